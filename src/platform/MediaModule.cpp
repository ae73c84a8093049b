#include "platform/MediaModule.h"

#include "platform/Module.h"

namespace quorvane {

MediaModule& MediaModule::get()
{
    using Entry = MediaModule* (*)();
    // Loaded once; a failed load is tried again at the next use.
    static MediaModule* const module = reinterpret_cast<Entry>(
        Module::entry(QUORVANE_MEDIA_MODULE, "quorvane_media_module"))();
    return *module;
}

} // namespace quorvane
