-- The cabin hangs from the cable and is pulled out along it and
-- back, six seconds a round.
local clock = 0
local PERIOD = 6.0
local FROM, TO = -0.2, 1.0

function frame()
    clock = clock + 0.016
    local t = clock
    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / PERIOD)
    moveBody("cabin", FROM + (TO - FROM) * s, 0.36, 0, 1)
end
