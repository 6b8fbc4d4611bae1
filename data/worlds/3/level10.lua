-- A burning rock crashes onto the middle of the bridge.
local clock = 0
local done1 = false

function frame()
    clock = clock + 0.016
    local t = clock
    if not done1 and t > 0.5 then
        done1 = true
        spawnRock(0.3, 1.2, 0.4, -0.3, 3, true)
    end
end
