-- Hostile: the state filled to its memory cap in every frame, with a
-- string table far larger than what it holds, so that the host's own
-- collection before the next entry is refused memory.
local names = {}
for i = 1, 100000 do
    names[i] = "name" .. i
end
names = nil
collectgarbage("collect")

hoard = {}

function frame()
    collectgarbage("stop")
    local size = 1e6
    while size >= 16 do
        while pcall(function() hoard[#hoard + 1] = string.rep("h", size) end) do
        end
        size = size / 4
    end
end
