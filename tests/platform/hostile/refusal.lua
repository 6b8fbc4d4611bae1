-- Hostile: live data just under the memory cap, in many small tables, and
-- every frame's last entry ends on one refused allocation, so that the
-- whole state is collected after it, frame after frame.
live = {}
full = false

function frame()
    if full then
        return
    end
    for n = 1, 40 do
        local ok = pcall(function()
            local chunk = {}
            for i = 1, 1000 do
                chunk[i] = {}
            end
            live[#live + 1] = chunk
        end)
        if not ok then
            -- Room for the frames to come, never for the refused string.
            for i = 1, 20 do
                live[#live] = nil
            end
            full = true
            return
        end
    end
end

function drawOnTop()
    if full then
        pcall(string.rep, "x", 4e6)
    end
end
