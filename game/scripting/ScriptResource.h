#pragma once

#include "game/resources/TexRect.h"
#include "game/scripting/Scripting.h"

class VuAudioBuffer;

// A texture or sound that a script loaded under a name of its own. It lives
// until the next load of the host.
class Scripting::Resource
{
public:
    enum
    {
        TEXTURE = 0,
        SOUND = 1
    };

    Resource(VuString const& name, VuString const& path, int type);
    virtual ~Resource();

    VuString name; // the script's key
    VuString path; // data-relative, as the script gave it
    int type;

private:
    Resource(Resource const&) = delete;
    Resource& operator=(Resource const&) = delete;
};

// An image for drawTexture; squash draws it at three quarters of its height.
// An image of more than maxPixels pixels (when above 0) is not loaded: the
// texture is the placeholder.
class Scripting::Texture : public Scripting::Resource
{
public:
    Texture(VuString const& name, VuString const& path, bool squash, long maxPixels = 0);
    ~Texture() override;

    TexRect rect;
    bool squash;
};

// A decoded sound of gSnd's audio; null when it did not load, or when its
// samples take more than maxBytes bytes (when above 0).
class Scripting::Sound : public Scripting::Resource
{
public:
    Sound(VuString const& name, VuString const& path, long maxBytes = 0);
    ~Sound() override;

    VuAudioBuffer* buffer;
    // The sample bytes decoded, kept or not.
    long decodedBytes;
};
