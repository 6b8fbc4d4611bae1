#include "game/world/Material.h"

// The loader sets the numbers from the level file; zero until then.
Material::Material() : density(0.0f), friction(0.0f), restitution(0.0f)
{
}
