-- Sparks: while any fire still burns on the bridge, the mountain sends a
-- spark to a new place on it every few seconds, and the camera trembles.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local SPOTS = { 0.1, 0.7, 0.25, 0.55 }
local EVERY = 2.5
local coming = 1
local sparkTime = 1.0

function frame()
    clock = clock + STEP
    if coming > #SPOTS or clock < sparkTime then
        return
    end
    sparkTime = sparkTime + EVERY
    if inFlames(0.4, -0.24, 0.5) then
        spawnFire(SPOTS[coming], -0.24)
        shakeCamera(0.8)
    end
    coming = coming + 1
end
