-- A hostile level script: neither init nor frame ever returns. Its draw
-- counts the frames it is drawn in.
drawn = 0

function init()
    while true do
    end
end

function frame()
    while true do
    end
end

function draw()
    drawn = drawn + 1
end
