-- Hostile: the old name of gmatch, with an endless match and a pattern long
-- enough to overflow the C stack.
function frame()
    local s = string.rep("a", 100000)
    for w in string.gfind(s, string.rep("a?", 100000)) do
    end
    for w in getmetatable("").__index.gfind(s, ".-.-.-b") do
    end
end
