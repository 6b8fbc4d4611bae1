"""Lua for the level scripts' hints: how a script tells that the player has
done what a hint asks for, however it was done. A mouse's buttons and every
finger are touches, each in the lowest free slot, so the first finger is not
always slot 0: a second finger, or the right mouse button held while the left
one aims, comes in the next one. The Space key sprays without touching at
all. What a script always sees is the water leaving the nozzle and the
bodies moving, so a hint that asks for water or for a body to be moved waits
for that, and one that only tells something goes at the player's first touch
or spray.
"""

TOUCHING = """-- Whether a finger touches the screen, in any of the device's slots.
local function touching()
    for i = 0, 31 do
        if getTouch(i) then
            return true
        end
    end
    return false
end
"""

TOUCH_NEAR = """-- Whether a finger touches the screen within radius of (x, y), in any of
-- the device's slots.
local function touchNear(x, y, radius)
    for i = 0, 31 do
        local down, tx, ty = getTouch(i)
        if down and (tx - x) ^ 2 + (ty - y) ^ 2 < radius * radius then
            return true
        end
    end
    return false
end
"""

SPRAYING = """-- Whether water leaves the nozzle, however the spray is held: a finger or
-- the right mouse button on the spray button, or the Space key.
local function spraying()
    local x, y = getEmitterPos()
    return inFluid(x, y, 0.15)
end
"""

MOVED = """-- Whether the named body has left the place or turned from the angle it
-- had when first asked about, however it was moved (a finger, a second
-- finger, the water's push).
local function moved(name, start)
    local x, y, a = getPose(name)
    if not x then
        return false
    end
    if not start.x then
        start.x, start.y, start.a = x, y, a
    end
    return (x - start.x) ^ 2 + (y - start.y) ^ 2 > 0.02 ^ 2 or math.abs(a - start.a) > 0.05
end
"""

# A draw that follows no frame is not in play: the pause page, the cleared
# or the failed page is up. The script counts its frames in n.
IN_PLAY = """-- The game runs frame only in play: a draw that follows no frame is under
-- the pause, cleared or failed page, where no hint belongs.
local drawnAt = -1
local function inPlay()
    if drawnAt == n then
        return false
    end
    drawnAt = n
    return true
end
"""
