-- The camera swings up to the summit to show the fire, then a
-- burning rock comes down on the slope below it.
local clock = 0
local done1 = false
local done2 = false

function frame()
    clock = clock + 0.016
    local t = clock
    if not done1 and t > 0.05 then
        done1 = true
        zoomCamera(0.5, 0.85, 0.35)
    end
    if not done2 and t > 1.2 then
        done2 = true
        spawnRock(1.3, 1.2, 0.55, 0.01, 3, false)
    end
end
