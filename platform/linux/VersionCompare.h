#pragma once

// Compares two version strings as the shell's system-version check does:
// runs of digits by their value, everything else character by character, so
// "3.10" comes after "3.1" and "3.1" after "3.0". -1, 0 or 1.
int compareVersions(char const* a, char const* b);
