#pragma once

// Whether a link may leave the game: an http, https or mailto scheme (any
// case), something after it, and no spaces or control characters anywhere.
bool isSafeUrl(char const* url);
