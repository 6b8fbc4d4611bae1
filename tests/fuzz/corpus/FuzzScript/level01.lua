-- Level 1 shows a new player the two things the game needs: a pulsing hand
-- on the spray button until it is pressed, then a hand dragging round the
-- nozzle until the aim has turned. Script pixels: 1024 by 768 from the top
-- left, the world's origin at (512, 384), 384 pixels to a world unit.

local n = 0
local pressed = false
local startAngle = nil
local aimed = false
local fade = 0

function init()
    loadTexture("hand", "data/gfx/worlds/1/hint_hand.png", false)
    loadTexture("ring", "data/gfx/worlds/1/hint_ring.png", false)
    loadTexture("spray", "data/gfx/worlds/1/hint_spray.png", false)
    loadTexture("aim", "data/gfx/worlds/1/hint_aim.png", false)
    loadTexture("arc", "data/gfx/worlds/1/hint_arc.png", false)
end

local function toPixels(x, y)
    return 512 + 384 * x, 384 - 384 * y
end

local function touchNear(x, y, radius)
    for i = 0, 4 do
        local down, tx, ty = getTouch(i)
        if down and (tx - x) ^ 2 + (ty - y) ^ 2 < radius * radius then
            return true
        end
    end
    return false
end

function frame()
    n = n + 1
    local angle = getEmitterAngle()
    if not startAngle then
        startAngle = angle
    end
    local bx, by = getButtonPos()
    if not pressed and touchNear(bx, by, 0.3) then
        pressed = true
    end
    if math.abs(angle - startAngle) > 0.12 then
        aimed = true
    end
    if pressed and aimed then
        fade = math.max(0, fade - 0.05)
    else
        fade = math.min(1, fade + 0.05)
    end
end

-- The hand's finger tip is the bottom middle of its picture.
local function drawHand(alpha, x, y)
    drawTexture("hand", alpha, x, y - 100, 0, 1)
end

function draw()
    if fade <= 0 then
        return
    end
    local beat = 0.5 + 0.5 * math.sin(n * 0.12)
    if not pressed then
        local x, y = toPixels(getButtonPos())
        drawTexture("ring", fade * (0.5 + 0.5 * beat), x, y, 0, 1.1 + 0.25 * beat)
        drawHand(fade, x - 10, y - 30 - 22 * beat)
        drawTexture("spray", fade, x - 240, y - 250, 0, 1)
    elseif not aimed then
        -- A finger drawn along the arc, round and round: press anywhere,
        -- then move round the nozzle.
        local nx, ny = toPixels(getEmitterPos())
        local t = (n % 90) / 90
        local a = math.rad(25 - 60 * t)
        drawTexture("arc", fade, nx, ny, 0, 1.4)
        drawHand(fade * math.min(1, 4 * (1 - t)), nx + 190 * math.cos(a), ny - 190 * math.sin(a))
        drawTexture("aim", fade, nx + 340, ny + 200, 0, 1)
    end
end
