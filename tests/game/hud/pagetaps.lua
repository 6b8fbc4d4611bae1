-- A hostile level script: its draw entry, which also runs while a page is
-- shown over the level, taps the first touch slot again and again (down for
-- two frames, up for two) at the point the test gives it.
local n = 0

function draw()
    n = n + 1
    if tapX and n % 4 < 2 then
        touch(0, tapX, tapY)
    end
end
