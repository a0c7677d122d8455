// The sound object types of the 3-D interface: the game registers a type with callbacks that answer for
// one of its objects (where it is, how it moves, its axes, its parameters); the library asks them every
// frame. Objects are pointer-sized values, -1 for none. The type table grows and may move: types are
// named by index. Volume objects add a level to every sound of the types that share them; a type's and an
// object's own levels live in their faders.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

struct SndEvent;
struct SndPar;

using SndObject = std::intptr_t;
inline constexpr SndObject SND_kNoObject = -1;

struct SndObjectCallbacks
{
    void (*position)(SndObject object, float* vector);
    void (*velocity)(SndObject object, float* vector);
    void (*extraParameters)(SndObject object, const SndEvent* event, float* pitch, float* pan, float* volume);
    std::int32_t (*switchValue)(SndObject object, std::int32_t index);
    std::int32_t (*multiLayerParameter)(SndObject object, std::int32_t index, std::int32_t mode);
    std::int32_t (*environment)(SndObject object, void* block);
    std::int32_t (*audibility)(SndObject object, std::int32_t microphone);
    void (*firstAxis)(SndObject object, float* vector);
    void (*secondAxis)(SndObject object, float* vector);
    void (*thirdAxis)(SndObject object, float* vector);
};

struct SndPartCallbacks
{
    void (*position)(SndObject object, std::int32_t part, float* vector);
    void (*velocity)(SndObject object, std::int32_t part, float* vector);
    std::int32_t (*alive)(SndObject object, std::int32_t part); // null: always alive
    std::int32_t directPart; // set: the part callbacks answer in the world, not in the object's frame
};

using SndNameCallback = void (*)(SndObject object, char* buffer, std::int32_t length);
// True when the object has a roll-off of its own: four floats in the order of SndRollOff, -1.0 not set.
using SndRollOffCallback = std::int32_t (*)(SndObject object, float* rollOff);

struct SndVolumeObject
{
    SndReal level; // dB
};

extern "C"
{
// The new type's index; null callbacks take their slot's default.
std::int32_t SND_fn_lRegisterSoundObjectType(const SndObjectCallbacks* callbacks, SndVolumeObject* volume);
// Ignored for type 0 and types out of range.
void SND_fn_vSetNameSoundObjectType(std::int32_t type, SndNameCallback callback);
void SND_fn_vSetRetRollOffSoundObjectType(std::int32_t type, SndRollOffCallback callback);
void SND_fn_vSetPartCallbacksSoundObjectType(std::int32_t type, const SndPartCallbacks* callbacks);
const SndEvent* SND_fn_hGetLastEventSoundObjectType(std::int32_t type);

SndVolumeObject* SND_fn_hCreateVolumeObject3D();
float SND_fn_fGetVolumeObject3D(const SndVolumeObject* volume);
void SND_fn_vSetVolumeObject3D(SndVolumeObject* volume, float level);

void SND_fn_vSetTypeVolume3D(std::int32_t type, float level);
float SND_fn_fGetTypeVolume3D(std::int32_t type);
// Level 0 removes the object's fader; the getter answers 0 without one.
void SND_fn_vSetObjectVolume3D(SndObject object, std::int32_t type, float level);
float SND_fn_fGetObjectVolume3D(SndObject object, std::int32_t type);
}

// The library start's type table: type 0 with the default callbacks, no volume object; and its release
// (the volume objects too).
void SND_ResetSoundObjectTypes();
void SND_FreeSoundObjectTypes();
std::int32_t SND_SoundObjectTypeCount();
// The type's callbacks as registered (with the defaults filled in); null for an index out of range.
const SndObjectCallbacks* SND_GetObjectCallbacks(std::int32_t type);
void SND_SetLastEvent(std::int32_t type, const SndEvent* event);
// Clears every type's last event that is this one (it is being unloaded).
void SND_ForgetLastEvent(const SndEvent* event);
// The type's alive test for a part of the object (1 without one).
std::int32_t SND_IsObjectAlive(std::int32_t type, SndObject object, std::int32_t part);

// The levels a type adds to its sounds: its volume object's, its fader's and the object's fader's, each as
// it stands now (a fade whose time is up ends; an object fader that ends at 0 dB is removed).
SndReal SND_VolumeObjectLevel(std::int32_t type);
SndReal SND_TypeFaderLevel(std::int32_t type);
SndReal SND_ObjectFaderLevel(SndObject object, std::int32_t type);
// Level changes of volume-change events: a fade from the level now toward the target (duration 0: at
// once); an object's fader is made at 0 dB when missing and removed when it is set to 0 dB.
void SND_ChangeTypeVolumeWithFade(std::int32_t type, SndReal target, SndReal duration, std::int32_t curve);
void SND_ChangeObjectVolumeWithFade(SndObject object, std::int32_t type, SndReal target, SndReal duration,
                                    std::int32_t curve);
void SND_RemoveObjectFader(SndObject object, std::int32_t type);

// The roll-off of an object of the type into the block (its own when the type's callback gives one,
// checked and reported but used; every distance it leaves takes the default).
void SND_ObjectRollOff(SndObject object, std::int32_t type, SndPar* par);
// The base parameter block of a (part, object, type): flags, pan, volume, position and velocity, the
// roll-off and the microphone entries; pitch and the rest stay as the caller set them.
void SND_ComputeBaseSndPar(std::int32_t part, SndObject object, std::int32_t type, bool doppler, SndPar* par);
