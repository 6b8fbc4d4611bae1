-- The camera swings up to the summit to show the fire, then a burning
-- rock comes down on the slope below it.
-- The clock counts the steps of play, so that it keeps time with the
-- falling rocks and the fire.
local clock = 0
local zoomed = false
local dropped = false

function frame()
    clock = clock + 0.016
    local t = clock
    if not zoomed and t > 0.05 then
        zoomed = true
        zoomCamera(0.5, 0.85, 0.35)
    end
    if not dropped and t > 1.2 then
        dropped = true
        spawnRock(1.3, 1.2, 0.55, 0.01, 3, false)
    end
end
