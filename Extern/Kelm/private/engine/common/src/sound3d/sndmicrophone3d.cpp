/*
 * Holds the one listener record and carries the game's vectors to the playback microphone.
 * SND_SynchroMicrophones3D asks the four callbacks, converts their floats and hands the result on;
 * without a microphone it does nothing. The callbacks are kept apart from the microphone, so they
 * may be set before it is created and they stay after it is destroyed. The extern "C" entry points
 * take the sound mutex themselves, while the refresh, the reset and the two queries take none.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"

namespace
{
constexpr std::int32_t kHandle = 1;

void Origin(float* vector)
{
    vector[0] = vector[1] = vector[2] = 0.0f;
}

void FrontAlongZ(float* vector)
{
    vector[0] = 0.0f;
    vector[1] = 0.0f;
    vector[2] = 1.0f;
}

void TopAlongX(float* vector)
{
    vector[0] = 1.0f;
    vector[1] = 0.0f;
    vector[2] = 0.0f;
}

struct Listener
{
    // Null while none exists; this pointer alone decides between handle 1 and -1.
    SndMicrophone* microphone;
    // In the order position, velocity, front, top. Never null, as a null one given is replaced by
    // its default, so they are called without a check.
    SndMicrophoneCallback callbacks[4];
};

Listener g_listener{nullptr, {Origin, Origin, FrontAlongZ, TopAlongX}};

// Each float is scaled by 65536 before the conversion: 1.5 goes in as 98304. The buffer starts at
// zero, so a callback that writes nothing gives a zero vector.
SndVector Asked(SndMicrophoneCallback callback)
{
    float value[3] = {0.0f, 0.0f, 0.0f};
    callback(value);
    return {SND_RealFromDouble(value[0] * 65536.0), SND_RealFromDouble(value[1] * 65536.0),
            SND_RealFromDouble(value[2] * 65536.0)};
}

bool IsZero(const SndVector& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}
} // namespace

extern "C" std::int32_t SND_fn_hCreateMicrophone3D()
{
    SND_M_LOCK_SOUND();
    if (g_listener.microphone != nullptr)
    {
        SND_fn_vDisplayError(8, "Too many microphone");
        return -1;
    }
    // Through the manager, so that the renderer's listener is enabled with the playback microphone. A manager
    // not started answers no microphone for one it made all the same: the microphone is then made here, so
    // that it has an owner (the listener calls do nothing until the manager starts).
    SndMicrophone* microphone = SND_GetManager().IsInitialised() ? SND_fn_hCreateMicrophoneSnd(nullptr)
                                                                 : SND_CreateMicrophone(nullptr);
    // On failure nothing is stored, so a later call may try again.
    if (microphone == nullptr || microphone == SND_C_INVALID_MICROPHONE)
    {
        return -1;
    }
    g_listener.microphone = microphone;
    return kHandle;
}

extern "C" void SND_fn_vDestroyMicrophones3D()
{
    SND_M_LOCK_SOUND();
    if (g_listener.microphone != nullptr)
    {
        SND_fn_vRemoveMicrophoneSnd(g_listener.microphone);
        // Cleared so that a second destroy does nothing and a new microphone can be created.
        g_listener.microphone = nullptr;
    }
}

extern "C" void SND_fn_vSetMicrophoneCallbacks3D(SndMicrophoneCallback position, SndMicrophoneCallback velocity,
                                                 SndMicrophoneCallback front, SndMicrophoneCallback top)
{
    SND_M_LOCK_SOUND();
    g_listener.callbacks[0] = position != nullptr ? position : Origin;
    g_listener.callbacks[1] = velocity != nullptr ? velocity : Origin;
    g_listener.callbacks[2] = front != nullptr ? front : FrontAlongZ;
    g_listener.callbacks[3] = top != nullptr ? top : TopAlongX;
}

void SND_ResetMicrophones3D()
{
    // Only drops the pointer: a microphone that still exists is not removed from the playback
    // layer, so it has to be destroyed before.
    g_listener = Listener{nullptr, {Origin, Origin, FrontAlongZ, TopAlongX}};
}

void SND_SynchroMicrophones3D()
{
    if (g_listener.microphone == nullptr)
    {
        return;
    }
    SndMicrophoneData data{Asked(g_listener.callbacks[0]), Asked(g_listener.callbacks[1]),
                           Asked(g_listener.callbacks[2]), Asked(g_listener.callbacks[3])};
    // A listener without orientation still needs one.
    if (IsZero(data.front))
    {
        data.front = {SND_C_ONE, 0, 0};
    }
    if (IsZero(data.top))
    {
        data.top = {0, SND_C_ONE, 0};
    }
    SND_fn_vUpdateMicrophoneSnd(g_listener.microphone, &data);
}

SndMicrophone* SND_GetMicrophone3D()
{
    return g_listener.microphone;
}

std::int32_t SND_GetMicrophoneHandle3D()
{
    return g_listener.microphone != nullptr ? kHandle : -1;
}
