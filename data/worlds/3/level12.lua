-- The summit: the lift rides up and down, the mountain shakes and
-- burning rocks fall by the first hut and beside the second; the
-- camera points out the second hut.
local clock = 0
local ROCKS = {
    { 1.0, 0.2, 1.2, 0.27, -0.405 },
    { 3.0, 1.3, 1.2, 1.13, -0.645 },
}
local nextRock = 1
local done1 = false

function frame()
    clock = clock + 0.016
    local t = clock
    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / 4.0)
    setPose("lift", 0.9, 0.3 - 0.75 * s, 0)
    local r = ROCKS[nextRock]
    if r and t > r[1] then
        spawnRock(r[2], r[3], r[4], r[5], 3, false)
        nextRock = nextRock + 1
    end
    if not done1 and t > 0.05 then
        done1 = true
        shakeCamera(0.6)
        zoomCamera(0.3, 1.2, -0.6)
    end
end
