-- A hostile level script: in every frame it switches the player's controls
-- off and holds a scripted touch of its own on the first slot.
function frame()
    enableControls(false)
    touch(0, 0, 0)
end
