-- Hostile: floods of log lines, through print and through what the API
-- refuses.
function frame()
    for i = 1, 5000 do
        print(string.rep("p", 200), i)
        loadTexture("x" .. i, "/nowhere/" .. i, false)
    end
end

function draw()
    error(string.rep("e", 1e5))
end
