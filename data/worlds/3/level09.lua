-- Points at the ice block until it has been dragged from its place.
local clock = 0
local hint = 0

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

function frame()
    clock = clock + 0.016
    local t = clock
    if moved("ice block", start) then
        hint = -1
    end
end

function draw()
    if hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 500, 500, 0, 0.8)
    end
end
