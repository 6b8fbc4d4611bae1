-- A burning rock crashes onto the middle of the bridge.
-- The clock counts the steps of play, so that it keeps time with the
-- falling rocks and the fire.
local clock = 0
local dropped = false

function frame()
    clock = clock + 0.016
    if not dropped and clock > 0.5 then
        dropped = true
        spawnRock(0.3, 1.2, 0.4, -0.3, 3, true)
    end
end
