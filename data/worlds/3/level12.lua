-- The summit: the lift rides up and down, the mountain shakes and burning
-- rocks fall by the first hut and beside the second; the camera
-- points out the second hut.
-- The clock counts the steps of play, so that it keeps time with the
-- falling rocks and the fire.
local clock = 0
local PERIOD = 4.0
local LOW, HIGH = -0.45, 0.3
local ROCKS = {
    { 1.0, 0.2, 1.2, 0.27, -0.405 },
    { 3.0, 1.3, 1.2, 1.13, -0.645 },
}
local next = 1
local zoomed = false

function frame()
    clock = clock + 0.016
    local t = clock
    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / PERIOD)
    setPose("lift", 0.9, HIGH - (HIGH - LOW) * s, 0)
    if not zoomed and t > 0.05 then
        zoomed = true
        shakeCamera(0.6)
        zoomCamera(0.3, 1.2, -0.6)
    end
    local r = ROCKS[next]
    if r and t > r[1] then
        spawnRock(r[2], r[3], r[4], r[5], 3, false)
        next = next + 1
    end
end
