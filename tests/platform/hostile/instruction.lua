-- Hostile: single instructions on the longest strings a script can make:
-- comparisons of zero bytes, in a coroutine that last ran while the state
-- was small, resumed by every frame and by the host's own look-up of the
-- entry points the script leaves out.
local worker = coroutine.wrap(function()
    while true do
        if a then
            for i = 1, 900 do
                local z = a < b
            end
        end
        coroutine.yield()
    end
end)
worker()
a = string.rep("\0", 5e5)
b = string.rep("\0", 5e5 - 1) .. "\1"
setmetatable(_G, { __index = function(t, k)
    worker()
end })

function frame()
    while true do
        worker()
    end
end

function draw()
    worker()
end
