-- The gate swings on its hinge: shut for a while, then open, again
-- and again, turned towards the angle it should have now. A label
-- asks for water through the gap until water leaves the nozzle.
local clock = 0
local PERIOD = 3.0
local hint = 0
local HINT_BODY = "gate"
local TIP_X, TIP_Y = 0.21, -0.47
local hintRest

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_gate.png", false)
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
    local phase = (t % PERIOD) / PERIOD
    local open = 0
    if phase > 0.5 then
        open = math.sin((phase - 0.5) * 2 * math.pi)
    end
    rotateBody("gate", 1.4 * open, 0.3)
    if spraying() then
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
        drawTexture("hint", hint, px, py - 60 * 0.55, 0, 0.55)
    end
end
