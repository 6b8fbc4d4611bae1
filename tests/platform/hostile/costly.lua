-- Hostile: library calls that cost milliseconds to seconds each, in loops,
-- every frame and in every draw.
local numbers = {}
for i = 1, 60000 do
    numbers[i] = (i * 7919) % 60000
end
local big = string.rep("x", 1e6)
local other = string.rep("x", 1e6 - 1) .. "y"
local refs = {}
for i = 1, 20000 do
    refs[i] = big
end

local calls = {
    function() table.sort(numbers) end,
    function() table.sort(refs) end,
    function() string.gsub(string.rep("a", 1e6), "", "") end,
    function() string.find(string.rep("a", 4000), "a-b") end,
    function() return string.rep("x", 1e6) end,
    function() collectgarbage("collect") end,
    function() return big < other end,
    function() return big:upper() end,
}

function frame()
    while true do
        for _, call in ipairs(calls) do
            pcall(call)
        end
    end
end

function draw()
    while true do
        pcall(function() return big < other end)
    end
end

-- Two long strings compared: one instruction whose work no count sees.
function drawFirst()
    local a, b = big, other
    while true do
        local z = a < b
    end
end
