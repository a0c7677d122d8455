/*
 * Resolves the name of a sound output to a sink: libraries put named factories into a
 * mutex-guarded registry, and TVM_AUDIO or the backend's default picks one. "null" is answered
 * directly and needs no entry. The name is looked up afresh on each call, so a sink must be
 * registered before the choice is checked or created.
 */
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

// Built on first use, so a static object of another library can register whatever the order of
// initialisation.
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
    // Asking for the backend also selects it, and ends the process when TVM_BACKEND is unusable.
    return PLAT_Backend() == PLAT_BackendKind::Headless ? "null" : "sdl";
}
AudioSinkFactory Factory(const char* name)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    for (const Registered& entry : Registry())
    {
        if (entry.name == name)
        {
            return entry.factory;
        }
    }
    return nullptr;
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

bool PLAT_CheckAudioChoice(std::string* problem)
{
    const char* name = ChosenName();
    if (std::strcmp(name, "null") == 0 || Factory(name))
    {
        return true;
    }
    std::string choices = "null";
    {
        // Factory has released this non-recursive mutex by now, so it can be taken again.
        std::lock_guard<std::mutex> hold(RegistryLock());
        for (const Registered& entry : Registry())
        {
            choices += ", " + entry.name;
        }
    }
    *problem = std::string("TVM_AUDIO=\"") + name + "\" is not an audio output (available: " + choices + ")";
    return false;
}

std::unique_ptr<AudioSink> PLAT_CreateAudioSink(std::string* problem)
{
    const char* name = ChosenName();
    if (std::strcmp(name, "null") == 0)
    {
        return PLAT_CreateNullAudioSink();
    }
    if (const AudioSinkFactory factory = Factory(name))
    {
        return factory();
    }
    PLAT_CheckAudioChoice(problem);
    return nullptr;
}
