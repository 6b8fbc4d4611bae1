-- Hostile: resource names beside the data folder, in the data root: the
-- level's own script, a number and a table where a name goes, a ".." back
-- out of data/ and the data folder itself.
function init()
    local names = {"hostile/names.lua", 0.5, {}, "", "data/../hostile/names.lua", "data", "data/gfx"}
    for i, name in ipairs(names) do
        loadTexture("t" .. i, name, false)
        loadSound("s" .. i, name)
    end
end
