// stand-in: see sndeventhandles.h.
#include "engine/sound/sndeventhandles.h"

#include <map>

namespace
{
// Built on the first call, so it is ready even for code that runs during static initialisation.
std::map<long, void*>& Handles()
{
    static std::map<long, void*> handles;
    return handles;
}
} // namespace

void* SND_fn_hGetSoundEventHandleFromEditorId(long editorId)
{
    // Looking up with find keeps an unknown id from adding an empty entry.
    const auto found = Handles().find(editorId);
    return found == Handles().end() ? nullptr : found->second;
}

void SND_SetEventHandleOfEditorId(long editorId, void* handle)
{
    if (handle)
    {
        Handles()[editorId] = handle;
    }
    else
    {
        Handles().erase(editorId);
    }
}
