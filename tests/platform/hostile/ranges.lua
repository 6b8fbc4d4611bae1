-- Hostile: ranges and counts Lua 5.1 cannot count, in every frame.
local calls = {
    function() return unpack({}, -2 ^ 31, 2 ^ 31 - 1) end,
    function() table.insert({}, -2 ^ 31 + 1, 1) end,
    function() table.insert({}, 2 ^ 31, 1) end,
    function() return select(-2 ^ 31, 1, 2) end,
    function() return table.concat({}, "", -2 ^ 31, 2 ^ 31 - 1) end,
    function() return string.byte("abc", -2 ^ 40, 2 ^ 40) end,
    function() return string.sub("abc", -1e300, 1e300) end,
    function() return string.rep("", 2 ^ 40) end,
    function() return math.random(-2 ^ 31, 2 ^ 31 - 1) end,
}

function frame()
    for i = 1, 50 do
        for _, call in ipairs(calls) do
            pcall(call)
        end
    end
end
