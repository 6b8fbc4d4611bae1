#include "platform/linux/SystemLibraries.h"

#include "base/VuArray.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace
{
// Appends the library's file name and its terminating zero.
int addName(dl_phdr_info* info, size_t, void* data)
{
    // The program itself ("") and the kernel's vDSO have no file to open.
    if (info->dlpi_name && info->dlpi_name[0] == '/')
    {
        VuArray<char>& names = *static_cast<VuArray<char>*>(data);
        for (char const* c = info->dlpi_name; *c; ++c)
            names.add(*c);
        names.add('\0');
    }
    return 0;
}
} // namespace

void keepSystemLibrariesLoaded()
{
    // The names are copied out first: opening a library from inside the walk
    // would take the loader's lock while the walk holds it.
    VuArray<char> names;
    dl_iterate_phdr(addName, &names);
    for (int at = 0; at < names.getCount(); at += (int)strlen(&names[at]) + 1)
    {
        // RTLD_NOLOAD opens nothing new; RTLD_NODELETE marks the library as
        // one that no later close unmaps. Our own reference is not needed.
        if (void* handle = dlopen(&names[at], RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
}
