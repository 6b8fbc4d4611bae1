-- A level script whose draw takes twice its share of every frame (the test
-- gives it work(seconds), which moves the clock its share is timed with):
-- never too slow for one frame, only for a window of them.
drawn = 0

function draw()
    drawn = drawn + 1
    if work then
        work(0.009)
    end
end
