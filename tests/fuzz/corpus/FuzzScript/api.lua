local t = {} for i = 1, 10 do t[#t + 1] = string.format('%d', i) end
function init() loadTexture('drop', 'data/about/drop.png', false) loadSound('click2', 'data/snd/click.ogg') end
function frame() local x, y = getPixelCoord(0.5, -0.5) s = table.concat(t, ',') for w in s:gmatch('%d+') do x = x + #w end
  coroutine.wrap(function() return x end)() touch(0, 0.1, 0.2) spawnFire(0.2, -0.5) shakeCamera(0.3) playSound('click2', 0.5)
  local down, tx, ty = getTouch(0) enableControls(inFlames(0.2, -0.5, 0.1)) spawnRock(0, 1, 0.2, -0.5, 1, false) end
function draw() setCamera(10, 5, 1.5) drawTexture('drop', 0.5, 512, 384, 0.3, 1) emitFlower(0, 0, 0.01, 0.02) drawFlowers() end
