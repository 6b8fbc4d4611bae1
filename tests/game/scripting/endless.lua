-- A hostile level script: neither init nor frame ever returns. Each counts
-- its calls, and its draw the frames it is drawn in.
drawn = 0
inits = 0
frames = 0

function init()
    inits = inits + 1
    while true do
    end
end

function frame()
    frames = frames + 1
    while true do
    end
end

function draw()
    drawn = drawn + 1
end
