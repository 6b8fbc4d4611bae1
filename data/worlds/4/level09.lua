-- The burning bridge: while the bridge still burns, sparks light it again
-- at new places, each with a tremble of the camera.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local SPOTS = { -0.15, 0.12, -0.05 }
local EVERY = 2.5
local next = 1
local nextTime = 1.0

function frame()
    clock = clock + STEP
    if next > #SPOTS or clock < nextTime then
        return
    end
    nextTime = nextTime + EVERY
    if inFlames(-0.01, -0.19, 0.4) then
        spawnFire(SPOTS[next], -0.19)
        shakeCamera(0.8)
    end
    next = next + 1
end
