#pragma once

// Uniform numbers from the C library's rand(), the same generator Lua's
// math.random uses. Both ranges may give b itself for rand()'s 64 largest
// values; callers that index with the int form clamp.
float VuRnd(float a, float b);
int VuRnd(int a, int b);
