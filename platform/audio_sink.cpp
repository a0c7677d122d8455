#include "platform/audio_sink.h"

#include "platform/backend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
struct Registered
{
    std::string name;
    AudioSinkFactory factory;
};

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<Registered>& Registry()
{
    static std::vector<Registered> registry;
    return registry;
}

const char* ChosenName()
{
    const char* name = std::getenv("TVM_AUDIO");
    if (name && *name)
    {
        return name;
    }
    return PLAT_Backend() == PLAT_BackendKind::Headless ? "null" : "sdl";
}
} // namespace

void PLAT_RegisterAudioSink(const char* name, AudioSinkFactory factory)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    for (Registered& entry : Registry())
    {
        if (entry.name == name)
        {
            entry.factory = factory;
            return;
        }
    }
    Registry().push_back({name, factory});
}

std::unique_ptr<AudioSink> PLAT_CreateAudioSink()
{
    const char* name = ChosenName();
    if (std::strcmp(name, "null") == 0)
    {
        return PLAT_CreateNullAudioSink();
    }
    AudioSinkFactory factory = nullptr;
    {
        std::lock_guard<std::mutex> hold(RegistryLock());
        for (const Registered& entry : Registry())
        {
            if (entry.name == name)
            {
                factory = entry.factory;
            }
        }
    }
    return factory ? factory() : nullptr;
}
