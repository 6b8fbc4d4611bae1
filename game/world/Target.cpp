/*
 * Keeps a point's position as text and turns it into numbers in init. With "3.5 -2.0" x becomes
 * 3.5 and y -2; a later change of the text needs another init.
 */
#include "game/world/Target.h"

#include "game/world/World.h"

Target::Target() : x(0.0f), y(0.0f)
{
    properties.add("pos", "0.0 0.0");
}

Target::~Target()
{
    properties.clear();
}

void Target::init()
{
    VuString p = properties.getString("pos");
    x = p.getWord(0).toFloat();
    y = p.getWord(1).toFloat();
}

Target* World::createTarget()
{
    return adopt(targets);
}

void World::destroyTarget(Target* target)
{
    discard(targets, target);
}
