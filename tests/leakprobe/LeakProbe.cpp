// Leaks one block of ours on purpose, with the GL driver started and stopped
// as the tests do: the leak check must still name it and fail the run, so
// that its suppressions of the system's drivers are known to hide nothing of
// ours. Exits 0 by itself; only the leak check can make the run fail.

#include "base/VuMemory.h"
#include "base/VuString.h"
#include "platform/linux/HeadlessGlContext.h"

#include <cstdio>

// Kept where the optimiser cannot drop the allocation, and then forgotten.
VuString* volatile gLeakProbeBlock = nullptr;

int main()
{
    HeadlessGlContext gl;
    if (!gl.create(16, 16))
        printf("leak probe: no GL context; the leak is made without one\n");
    gLeakProbeBlock = new (VU_MEM_DEFAULT) VuString("a block nothing frees");
    gLeakProbeBlock = nullptr;
    gl.destroy();
    return 0;
}
