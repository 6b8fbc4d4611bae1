-- Hostile: the player's controls off and every scripted touch held, in
-- every frame.
function frame()
    enableControls(false)
    for i = 0, 7 do
        touch(i, 0, 0)
    end
end
