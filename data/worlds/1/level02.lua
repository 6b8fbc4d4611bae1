-- Level 2 shows how to aim: a finger that drags round the nozzle, downward,
-- in the open sky to the right of the truck, until the aim has turned. It
-- stays in its place whatever the boom does, far from the nozzle (a drag
-- that starts at the nozzle raises or folds the boom), and goes while the
-- water passes it. Script pixels: 1024 by 768 from the top left, the
-- world's origin at (512, 384), 384 to a world unit.

local n = 0
local startAngle = nil
local aimed = false
local fade = 0
local dry = 0
local NX, NY = 96.0896, 192
local PATH_R, PATH_A0, PATH_A1 = 330, -8, -36
local ARC_X, ARC_Y = 443.59, 325
local LABEL_X, LABEL_Y = 680, 300
-- A circle round the whole hint, in world units, with room for three
-- frames of the stream's travel.
local CLEAR_X, CLEAR_Y, CLEAR_R = 0.193, 0.283, 1.111

function init()
    loadTexture("hand", "data/gfx/worlds/1/hint_hand.png", false)
    loadTexture("aim", "data/gfx/worlds/1/hint_aim.png", false)
    loadTexture("arc", "data/gfx/worlds/1/hint_arc.png", false)
end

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
    local angle = getEmitterAngle()
    if not startAngle then
        startAngle = angle
    end
    if math.abs(angle - startAngle) > 0.12 then
        aimed = true
    end
    if aimed then
        fade = math.max(0, fade - 0.1)
        return
    end
    -- Gone at once while water is near; back a little after it has passed.
    if inFluid(CLEAR_X, CLEAR_Y, CLEAR_R) then
        dry = 0
        fade = 0
    else
        dry = dry + 1
        if dry > 30 then
            fade = math.min(1, fade + 0.05)
        end
    end
end

function draw()
    if not inPlay() or fade <= 0 then
        return
    end
    -- A finger drawn along the path, round and round: press here, then move
    -- round the nozzle. Its tip is the bottom middle of its picture.
    local t = (n % 90) / 90
    local a = math.rad(PATH_A0 + (PATH_A1 - PATH_A0) * t)
    drawTexture("arc", fade, ARC_X, ARC_Y, 0, 1)
    drawTexture("hand", fade * math.min(1, 4 * (1 - t)), NX + PATH_R * math.cos(a), NY - PATH_R * math.sin(a) - 70, 0, 0.7)
    drawTexture("aim", fade, LABEL_X, LABEL_Y, 0, 1)
end
