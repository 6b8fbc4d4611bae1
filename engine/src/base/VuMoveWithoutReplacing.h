#pragma once

// Gives the file (or folder) at from the name to, unless something already
// has that name: then nothing changes, the answer is false and errno is
// EEXIST. Any other failure is false with errno from the call that failed,
// and leaves from where it was.
//
// The new name is added as a hard link, which the system refuses when the
// name is taken, and the old one removed; where the file system has no hard
// links for it (a folder, some removable media) the name is looked up first
// and the file renamed.
bool VuMoveWithoutReplacing(char const* from, char const* to);
