-- The mill's beam turns steadily on its hub; a burning rock lands at
-- the top of the icy slope and slides down to the curb by the
-- hut.
local clock = 0
local done1 = false

function frame()
    clock = clock + 0.016
    local t = clock
    setAngularVelocity("beam", -1.2)
    if not done1 and t > 0.8 then
        done1 = true
        spawnRock(0.65, 1.2, 0.65, -0.2, 3, true)
    end
end
