-- Hostile: a stream and a tree of coroutines, each shorter than the hook's
-- step, without end.
local function leaf()
    for i = 1, 300 do
    end
end

local function tree(depth)
    if depth == 0 then
        return leaf()
    end
    for i = 1, 2 do
        coroutine.resume(coroutine.create(tree), depth - 1)
    end
end

function init()
    while true do
        coroutine.wrap(leaf)()
    end
end

function frame()
    while true do
        tree(20)
    end
end
