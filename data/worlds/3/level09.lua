-- Points at the ice block until it has been dragged from its place.
local clock = 0
local hint = 0
local HINT_BODY = "ice block"
local TIP_X, TIP_Y = 0.2, -0.4
local hintRest

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_grab.png", false)
end

local start = {}

-- Whether the named body has left the place or turned from the angle it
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
    if moved("ice block", start) then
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
        drawTexture("hint", hint, px, py - 60 * 0.5, 0, 0.5)
    end
end
