-- Level 3 has two fires: arrows over both and a label until the player
-- first sprays, so that no one stops after the near one.

local n = 0
local sprayed = false
local fade = 0
local FIRES = { { -0.25, -0.56 }, { 1.05, -0.23 } }

function init()
    loadTexture("down", "data/gfx/worlds/1/hint_down.png", false)
    loadTexture("every", "data/gfx/worlds/1/hint_every.png", false)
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
    local bx, by = getButtonPos()
    if touchNear(bx, by, 0.3) then
        sprayed = true
    end
    if sprayed then
        fade = math.max(0, fade - 0.02)
    else
        fade = math.min(1, fade + 0.05)
    end
end

function draw()
    if fade <= 0 then
        return
    end
    local bob = 12 * math.sin(n * 0.12)
    for _, f in ipairs(FIRES) do
        local x, y = toPixels(f[1], f[2])
        drawTexture("down", fade, x, y - 150 + bob, 0, 1)
    end
    drawTexture("every", fade, 512, 150, 0, 1)
end
