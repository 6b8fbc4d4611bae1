-- The first burning rock falls into the hollow a moment after the
-- start; a label tells the player to spray it and goes once water
-- leaves the nozzle.
local clock = 0
local done1 = false
local hint = 0
local HINT_BODY = "hollow"
local TIP_X, TIP_Y = 0.6, -0.47
local hintRest

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_rock.png", false)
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
    if not done1 and t > 0.6 then
        done1 = true
        spawnRock(0.3, 1.2, 0.3, -0.46, 3, false)
    end
    if spraying() then
        hint = -1
    end
end

function draw()
    if inPlay() and hint >= 0 and clock > 1.3 then
        hint = math.min(1, hint + 0.04)
        -- The arrow's tip, the left middle of the label, where the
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
        drawTexture("hint", hint, px + 252 * 0.5, py, 0, 0.5)
    end
end
