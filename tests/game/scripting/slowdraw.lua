-- A level script whose draw takes most of the fence in every frame (the
-- test gives it work(seconds), which moves the clock its share is timed
-- with).
drawn = 0

function draw()
    drawn = drawn + 1
    if work then
        work(0.9)
    end
end
