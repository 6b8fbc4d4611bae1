#pragma once

#include "base/VuString.h"
#include "gfx/VuTexture.h"

// A named set of physical defaults with a repeating texture. Bodies name
// their material; a body whose own density, friction or restitution is
// negative takes the material's value, and the name also picks the body's
// impact sounds. Made and destroyed through the world.
class Material
{
public:
    Material();

    VuString name;        // what bodies give as their "material"
    VuString texturePath; // data-relative image path
    float density;
    float friction;
    float restitution;
    VuTexture texture;    // loaded after the level has been read, repeating

private:
    Material(Material const&) = delete;
    Material& operator=(Material const&) = delete;
};
