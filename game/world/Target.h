#pragma once

#include "game/world/PropertyBag.h"

// A fire start point: when a level starts, the fire lights one fire at each
// target. Its one setting is "pos".
class Target
{
public:
    Target();
    ~Target();

    // x and y from "pos".
    void init();

    float x; // world position
    float y;
    PropertyBag properties;

private:
    Target(Target const&) = delete;
    Target& operator=(Target const&) = delete;
};
