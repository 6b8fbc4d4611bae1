// The symbol check's own test: a library that calls what only Linux has,
// which tools/check_symbols.py must report (tools/test.sh runs it on this
// library as well as on ours). Nothing links it.

#include <EGL/egl.h>
#include <cstdio>
#include <fcntl.h>

int symbolProbeMoveAside(char const* from, char const* to)
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

void* symbolProbeGlFunction(char const* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
