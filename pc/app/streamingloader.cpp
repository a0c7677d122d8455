/*
 * Gives the video side one loader to call: the replacement if one is set, else a forwarder to
 * g_DynamicLoading.
 */
#include "pc/app/streamingloader.h"

#include "engine/world/dynamicloading.h"

#include <atomic>

namespace
{
class WorldStreamingLoader : public StreamingLoader
{
public:
    void SetLoadAllowed(bool allowed) override { g_DynamicLoading->SetLoadAllowed(allowed); }
    bool IsIdle() const override { return g_DynamicLoading->IsIdle(); }
    void Resume() override { g_DynamicLoading->Resume(); }
};

WorldStreamingLoader g_world;
std::atomic<StreamingLoader*> g_replacement{nullptr};
} // namespace

StreamingLoader* APP_StreamingLoader()
{
    if (StreamingLoader* replacement = g_replacement.load())
        return replacement;
    // The forwarder uses g_DynamicLoading without a test, so it is handed out only while that
    // pointer is set.
    return g_DynamicLoading ? &g_world : nullptr;
}

void APP_SetStreamingLoader(StreamingLoader* loader)
{
    g_replacement = loader;
}
