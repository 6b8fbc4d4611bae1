-- Hostile: library functions that C code calls, each charged a unit or so
-- while it walks a table of 16,000 keys that are not integers: the order
-- function of table.sort, a comparison metamethod, the __index of gsub's
-- replacement table, print's tostring. In the load's init and in every
-- frame; pausedfromc.tail makes the same hold the pause page in draw.
-- The tables are built by the first hold, inside an entry, so that the
-- chunk itself is quick and the fence always stops an entry, however busy
-- the machine.
local keys, refs, shown, letters, calls

local function prepare()
    keys = {}
    for i = 1, 16000 do
        keys[i + 0.5] = true
    end
    setmetatable(keys, { __lt = table.maxn, __index = table.maxn, __tostring = table.maxn })
    refs = {}
    for i = 1, 3000 do
        refs[i] = keys
    end
    shown = {}
    for i = 1, 4000 do
        shown[i] = keys
    end
    letters = string.rep("a", 3000)
    calls = {
        function() table.sort(refs, table.maxn) end,
        function() table.sort(refs) end,
        function() string.gsub(letters, ".", keys) end,
        function() print(unpack(shown)) end,
    }
end

local function hold()
    if not calls then
        prepare()
    end
    while true do
        for _, call in ipairs(calls) do
            pcall(call)
        end
    end
end

function init()
    hold()
end

function frame()
    hold()
end
