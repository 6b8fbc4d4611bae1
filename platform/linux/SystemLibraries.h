#pragma once

// Keeps every shared library the process has loaded so far (the GL driver
// that EGL or SDL just opened, the libraries it pulled in) mapped until the
// process ends, even when its loader closes it again.
//
// Drivers keep blocks for the life of the process, and the leak check at
// exit names such a block by the library its allocation stack runs through.
// A driver closed between its start-up and the check leaves an unnamed stack
// ("<unknown module>") that no suppression can match, and whether a driver
// is closed early changes with its point release. Kept mapped, its blocks are
// seen from its own data, or named and suppressed by its name.
void keepSystemLibrariesLoaded();
