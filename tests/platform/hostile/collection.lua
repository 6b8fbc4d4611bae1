-- Hostile: the state filled to its memory cap in every frame, with a
-- string table far larger than what it holds, so that the host's own
-- collection before the next entry is refused memory.
local names = {}
for i = 1, 60000 do
    names[i] = "name" .. i
end

hoard = {}

function init()
    names = nil
    collectgarbage("collect")
end

function frame()
    collectgarbage("stop")
    for _, size in ipairs({ 1e5, 1e3 }) do
        while pcall(function() hoard[#hoard + 1] = string.rep("h", size) .. #hoard end) do
        end
    end
end
