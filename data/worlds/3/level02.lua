-- A label over the deck says which material burns; it goes at the
-- player's first touch or spray.
local clock = 0
local hint = 0
local HINT_BODY = "deck"
local TIP_X, TIP_Y = 0.6, -0.06
local hintRest

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_steel.png", false)
end

-- Whether a finger touches the screen, in any of the device's slots.
local function touching()
    for i = 0, 31 do
        if getTouch(i) then
            return true
        end
    end
    return false
end

-- Whether water leaves the nozzle, however the spray is held: a finger or
-- the right mouse button on the spray button, or the Space key.
local function spraying()
    local x, y = getEmitterPos()
    return inFluid(x, y, 0.15)
end

local n = 0
-- The game runs frame only in play: a draw that follows no frame is under
-- the pause, cleared or failed page, where no hint belongs.
local drawnAt = -1
local function inPlay()
    if drawnAt == n then
        return false
    end
    drawnAt = n
    return true
end

function frame()
    n = n + 1
    clock = clock + 0.016
    local t = clock
    if clock > 1.5 and (touching() or spraying()) then
        hint = -1
    end
end

function draw()
    if inPlay() and hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        -- The arrow's tip, the bottom middle of the label, where the
        -- body has gone since it first rested.
        local x, y = getPose(HINT_BODY)
        if x and not hintRest then
            hintRest = { x = x, y = y }
        end
        local px, py = TIP_X, TIP_Y
        if x then
            px, py = px + x - hintRest.x, py + y - hintRest.y
        end
        px, py = getPixelCoord(px, py)
        drawTexture("hint", hint, px, py - 60 * 0.6, 0, 0.6)
    end
end
