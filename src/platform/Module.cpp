#include "platform/Module.h"

#include <dlfcn.h>

namespace quorvane::Module {

void* entry(const char* fileName, const char* entryName)
{
    // Called from the program itself, so that the loader searches the program's own run path. The
    // module's symbols stay local: nothing else binds to them.
    void* module = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw ModuleError(dlerror());
    void* found = dlsym(module, entryName);
    if (!found)
        throw ModuleError(dlerror());
    return found;
}

} // namespace quorvane::Module
