#include "game/scripting/ScriptResource.h"

#include "game/Globals.h"
#include "game/resources/Snd.h"

Scripting::Resource::Resource(VuString const& n, VuString const& p, int t) : name(n), path(p), type(t)
{
}

Scripting::Resource::~Resource()
{
}

Scripting::Texture::Texture(VuString const& n, VuString const& p, bool s, long maxPixels)
    : Resource(n, p, TEXTURE), squash(s)
{
    rect.init(getPath(p).getCString(), p.contains(".png", true), 8, maxPixels);
}

// The rect's texture and buffers give their GL objects back as members.
Scripting::Texture::~Texture()
{
}

Scripting::Sound::Sound(VuString const& n, VuString const& p, long maxBytes)
    : Resource(n, p, SOUND), buffer(nullptr), decodedBytes(0)
{
    buffer = loadSound(getPath(p), maxBytes, &decodedBytes);
}

Scripting::Sound::~Sound()
{
    // Also stops every channel still playing it.
    if (buffer && gSnd)
        gSnd->audio.destroyBuffer(buffer);
    buffer = nullptr;
}
