-- Hostile: a texture and a sound through a link in the level's folder that
-- leads out of the data folder.
function init()
    loadTexture("secret", "hostile/outside/passwd", false)
    loadSound("secret", "hostile/outside/passwd.wav")
end
