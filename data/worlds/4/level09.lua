-- The burning bridge: while the bridge still burns, sparks light it again
-- at new places, each with a tremble of the camera.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local SPOTS = { -0.15, 0.12, -0.05 }
local EVERY = 2.5
local coming = 1
local sparkTime = 1.0

function frame()
    clock = clock + STEP
    if coming > #SPOTS or clock < sparkTime then
        return
    end
    sparkTime = sparkTime + EVERY
    if inFlames(-0.01, -0.19, 0.4) then
        spawnFire(SPOTS[coming], -0.19)
        shakeCamera(0.8)
    end
    coming = coming + 1
end
