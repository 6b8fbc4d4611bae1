-- The shutter: the steel shutter in the cave's mouth rises and falls on a
-- steady beat, open for a little over a second of every three.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local DOWN_Y = -0.6
local UP_Y = -0.15
local PERIOD = 3.0
local X = 0.5

local function height(t)
    local phase = (t % PERIOD) / PERIOD
    -- closed, rising, open, falling
    if phase < 0.4 then
        return DOWN_Y
    elseif phase < 0.5 then
        return DOWN_Y + (UP_Y - DOWN_Y) * (phase - 0.4) / 0.1
    elseif phase < 0.9 then
        return UP_Y
    end
    return UP_Y + (DOWN_Y - UP_Y) * (phase - 0.9) / 0.1
end

function frame()
    clock = clock + STEP
    setPose("shutter", X, height(clock), 0)
end
