/*
 * Keeps the table of sound object types and works out from it the base block that a sound starts
 * from. A type is its index in the table, and index 0 is the default type registered by
 * SND_ResetSoundObjectTypes. Missing object callbacks are replaced at registration, so they are
 * called later without a check. Levels have three sources: a volume object the type points to, a
 * fader per type and a fader per object, where a missing object fader means level 0.
 * SND_ComputeBaseSndPar asks the callbacks for position, velocity, roll-off and audibility.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndobjecttype.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndlist.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndinstance.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndrolloff.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndtimer.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include <cstring>

namespace
{
// Marks a distance that a roll-off callback did not set, in the callback's floats; kUnset does the
// same for the converted distances.
constexpr float kNotSet = -1.0f;
constexpr SndReal kUnset = -2;

// A level with its fade (state 0 none, 1 rising, 2 falling).
struct SndFader
{
    // The level the fade began from; equal to the target when no fade runs.
    SndReal start;
    SndReal target;
    std::int32_t state;
    // SND_C_NO_TIMER when steady. LevelOf goes by this and not by the state.
    SndTimerHandle timer;
    SndReal duration;
    std::int32_t curve;
};

SndFader Steady(SndReal level)
{
    return {level, level, 0, SND_C_NO_TIMER, 0, 0};
}

void EndFade(SndFader& fader)
{
    // The timer goes first, because the steady value written next no longer holds its handle.
    SND_fn_vDestroyTimer(fader.timer);
    fader = Steady(fader.target);
}

// The level now: along the curve while the fade runs, the target once its time is up (the fade ends).
SndReal LevelOf(SndFader& fader)
{
    if (fader.timer == SND_C_NO_TIMER)
    {
        return fader.target;
    }
    const SndReal elapsed = SND_fn_rGetCurrentTime(fader.timer);
    if (elapsed >= fader.duration)
    {
        EndFade(fader);
        return fader.target;
    }
    // The curve is given the elapsed share of the duration: a quarter of the way through, that is
    // 0.25.
    return SND_fn_rCrossFadeSnd(SND_fn_rDivRealRealQuickSnd(elapsed, fader.duration), fader.curve, fader.start,
                                fader.target);
}

// A fade from the level now toward the target; without a timer the target is set at once.
void StartFade(SndFader& fader, SndReal target, SndReal duration, std::int32_t curve)
{
    // Read while the old timer still exists, so that a fade begun in the middle of another goes on
    // from the level of the moment and does not jump.
    const SndReal from = LevelOf(fader);
    SND_fn_vDestroyTimer(fader.timer);
    fader = {from, target, from < target ? 1 : 2, SND_fn_lCreateTimer(), duration, curve};
    if (fader.timer == SND_C_NO_TIMER)
    {
        fader = Steady(target);
    }
}

struct SndObjectFader
{
    SndObject object;
    SndFader fader;
    // The object alone decides, as a type keeps one fader per object.
    bool operator==(const SndObjectFader& other) const { return object == other.object; }
};

// The table is reallocated at each registration, so a pointer to an entry, or to the callbacks in
// it, must not be kept across one.
struct SndObjectType
{
    SndObjectCallbacks callbacks;
    SndPartCallbacks part;
    // Not owned, and several types may be given the same one.
    SndVolumeObject* volume;
    SndNameCallback name;
    // May stay null: SND_ObjectRollOff then uses the default roll-off.
    SndRollOffCallback rollOff;
    const SndEvent* lastEvent;
    SndFader fader;
    SndList<SndObjectFader> objectFaders;
};

struct Types
{
    SndObjectType* table;
    std::int32_t count;
    // Owns the volume objects made by SND_fn_hCreateVolumeObject3D until the types are freed.
    SndList<SndVolumeObject*> volumes;
};

Types g_types{};

void Zero(SndObject, float* vector)
{
    vector[0] = vector[1] = vector[2] = 0.0f;
}

void Unit(float* vector, int axis)
{
    vector[0] = vector[1] = vector[2] = 0.0f;
    vector[axis] = 1.0f;
}

void AxisX(SndObject, float* vector)
{
    Unit(vector, 0);
}

void AxisY(SndObject, float* vector)
{
    Unit(vector, 1);
}

void AxisZ(SndObject, float* vector)
{
    Unit(vector, 2);
}

// Null pointers are skipped, so a caller can ask for just some of the three values.
void Unchanged(SndObject, const SndEvent*, float* pitch, float* pan, float* volume)
{
    for (float* value : {pitch, pan, volume})
    {
        if (value != nullptr)
        {
            *value = 1.0f;
        }
    }
}

std::int32_t NoValue(SndObject, std::int32_t)
{
    return 0;
}

std::int32_t NoParameter(SndObject, std::int32_t, std::int32_t)
{
    return 0;
}

std::int32_t NoEnvironment(SndObject, void*)
{
    return 0;
}

std::int32_t Heard(SndObject, std::int32_t)
{
    return 1;
}

void PartZero(SndObject, std::int32_t, float* vector)
{
    vector[0] = vector[1] = vector[2] = 0.0f;
}

constexpr SndObjectCallbacks kDefaults{Zero, Zero, Unchanged, NoValue, NoParameter, NoEnvironment, Heard,
                                       AxisX, AxisY, AxisZ};
// With these defaults a part sits at the object's position and moves with its velocity: the zero
// vector goes through InWorld, where only the origin term is left.
constexpr SndPartCallbacks kDefaultParts{PartZero, PartZero, nullptr, 0};

template <class F> F Or(F given, F fallback)
{
    return given != nullptr ? given : fallback;
}

// Null for an index outside the table, negative ones included; callers then do nothing or give a
// neutral answer.
SndObjectType* TypeAt(std::int32_t type)
{
    return type >= 0 && type < g_types.count ? &g_types.table[type] : nullptr;
}

// The conversion takes a value already scaled by 65536, so 0.5 goes in as 32768.
SndReal Real(float value)
{
    return SND_RealFromDouble(static_cast<double>(value) * 65536.0);
}

float Float(SndReal value)
{
    return static_cast<float>(SND_RealToDouble(value));
}

SndListNode<SndObjectFader>* FaderOf(SndObjectType& type, SndObject object)
{
    for (SndListNode<SndObjectFader>* node = type.objectFaders.head; node != nullptr; node = node->next)
    {
        if (node->value.object == object)
        {
            return node;
        }
    }
    return nullptr;
}

// The buffer is cleared first, so a callback that writes nothing gives a zero vector and not
// leftover stack contents; AskedFloats and AskedPart do the same.
SndVector Asked(void (*callback)(SndObject, float*), SndObject object)
{
    float value[3] = {0.0f, 0.0f, 0.0f};
    callback(object, value);
    return {Real(value[0]), Real(value[1]), Real(value[2])};
}

void AskedFloats(void (*callback)(SndObject, float*), SndObject object, float* value)
{
    value[0] = value[1] = value[2] = 0.0f;
    callback(object, value);
}

void AskedPart(void (*callback)(SndObject, std::int32_t, float*), SndObject object, std::int32_t part, float* value)
{
    value[0] = value[1] = value[2] = 0.0f;
    callback(object, part, value);
}

// A point given in the object's frame, into the world: o.x first axis + o.y second + o.z third + origin.
SndVector InWorld(const float* local, const float (&axes)[3][3], const float* origin)
{
    // With a first axis of (0, 1, 0), an origin of (10, 0, 0) and a local point of (2, 0, 0) the
    // result is (10, 2, 0). The axes are not normalised, so their length scales the point.
    float world[3];
    for (int i = 0; i < 3; ++i)
    {
        world[i] = local[0] * axes[0][i] + local[1] * axes[1][i] + local[2] * axes[2][i] + origin[i];
    }
    return {Real(world[0]), Real(world[1]), Real(world[2])};
}
} // namespace

extern "C" std::int32_t SND_fn_lRegisterSoundObjectType(const SndObjectCallbacks* callbacks, SndVolumeObject* volume)
{
    SND_M_LOCK_SOUND();
    const SndObjectCallbacks given = callbacks != nullptr ? *callbacks : SndObjectCallbacks{};
    auto* table = static_cast<SndObjectType*>(
        SND_fn_pvReAllocSnd(g_types.table, sizeof(SndObjectType) * static_cast<std::size_t>(g_types.count + 1)));
    g_types.table = table;
    SndObjectType& type = table[g_types.count];
    // Clears the added entry, which leaves the name, the roll-off callback and the last event null
    // and the object faders empty.
    std::memset(static_cast<void*>(&type), 0, sizeof type);
    type.callbacks = {Or(given.position, kDefaults.position),
                      Or(given.velocity, kDefaults.velocity),
                      Or(given.extraParameters, kDefaults.extraParameters),
                      Or(given.switchValue, kDefaults.switchValue),
                      Or(given.multiLayerParameter, kDefaults.multiLayerParameter),
                      Or(given.environment, kDefaults.environment),
                      Or(given.audibility, kDefaults.audibility),
                      Or(given.firstAxis, kDefaults.firstAxis),
                      Or(given.secondAxis, kDefaults.secondAxis),
                      Or(given.thirdAxis, kDefaults.thirdAxis)};
    // Parts keep these defaults until SND_fn_vSetPartCallbacksSoundObjectType replaces them.
    type.part = kDefaultParts;
    type.volume = volume;
    type.fader = Steady(0);
    // The count before the increase is the new type's index; until then TypeAt does not find the
    // entry.
    return g_types.count++;
}

extern "C" void SND_fn_vSetNameSoundObjectType(std::int32_t type, SndNameCallback callback)
{
    SND_M_LOCK_SOUND();
    // Type 0 is refused, so the default type gets no name. An unknown type is ignored without the
    // report that the roll-off setter makes.
    if (SndObjectType* t = type != 0 ? TypeAt(type) : nullptr)
    {
        t->name = callback;
    }
}

extern "C" void SND_fn_vSetRetRollOffSoundObjectType(std::int32_t type, SndRollOffCallback callback)
{
    SND_M_LOCK_SOUND();
    SndObjectType* t = type != 0 ? TypeAt(type) : nullptr;
    if (t == nullptr)
    {
        SND_fn_vDisplayError(8, "SND_fn_vSetRetRollOffSoundObjectType has been called with invalid type id.");
        return;
    }
    t->rollOff = callback;
}

extern "C" void SND_fn_vSetPartCallbacksSoundObjectType(std::int32_t type, const SndPartCallbacks* callbacks)
{
    SND_M_LOCK_SOUND();
    if (SndObjectType* t = type != 0 && callbacks != nullptr ? TypeAt(type) : nullptr)
    {
        // Position and velocity need a fallback because they are called unchecked; alive may stay
        // null, as SND_IsObjectAlive tests it.
        t->part = {Or(callbacks->position, kDefaultParts.position), Or(callbacks->velocity, kDefaultParts.velocity),
                   callbacks->alive, callbacks->directPart};
    }
}

extern "C" const SndEvent* SND_fn_hGetLastEventSoundObjectType(std::int32_t type)
{
    SND_M_LOCK_SOUND();
    const SndObjectType* t = TypeAt(type);
    return t != nullptr ? t->lastEvent : nullptr;
}

extern "C" SndVolumeObject* SND_fn_hCreateVolumeObject3D()
{
    SND_M_LOCK_SOUND();
    auto* volume = static_cast<SndVolumeObject*>(SND_fn_pvMallocSnd(sizeof(SndVolumeObject)));
    volume->level = 0;
    // The list is what frees the volume object at the end, so one that cannot be listed is freed
    // here.
    if (!g_types.volumes.Append(volume))
    {
        SND_fn_vFreeSnd(volume);
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        return nullptr;
    }
    return volume;
}

extern "C" float SND_fn_fGetVolumeObject3D(const SndVolumeObject* volume)
{
    return volume != nullptr ? Float(volume->level) : 0.0f;
}

extern "C" void SND_fn_vSetVolumeObject3D(SndVolumeObject* volume, float level)
{
    if (volume != nullptr)
    {
        volume->level = Real(level);
    }
}

extern "C" void SND_fn_vSetTypeVolume3D(std::int32_t type, float level)
{
    SND_M_LOCK_SOUND();
    if (SndObjectType* t = TypeAt(type))
    {
        // Ends a running fade: its timer goes before the steady level overwrites the handle.
        SND_fn_vDestroyTimer(t->fader.timer);
        t->fader = Steady(Real(level));
    }
}

extern "C" float SND_fn_fGetTypeVolume3D(std::int32_t type)
{
    SND_M_LOCK_SOUND();
    const SndObjectType* t = TypeAt(type);
    // The level aimed at, even in the middle of a fade; SND_TypeFaderLevel gives the level of the
    // moment.
    return t != nullptr ? Float(t->fader.target) : 0.0f;
}

extern "C" void SND_fn_vSetObjectVolume3D(SndObject object, std::int32_t type, float level)
{
    SND_M_LOCK_SOUND();
    SndObjectType* t = TypeAt(type);
    if (t == nullptr)
    {
        return;
    }
    // With the flag cleared, SND_FreeInstance does not remove this fader along with the object's
    // last listed instance on the type, so the level set here outlasts the sounds now playing.
    SND_SetFaderRelease(object, type, 0);
    const SndReal value = Real(level);
    // Level 0 is kept as no fader at all, which reads back as 0. The test is on the converted
    // value.
    if (value == 0)
    {
        SND_RemoveObjectFader(object, type);
        return;
    }
    SndListNode<SndObjectFader>* node = FaderOf(*t, object);
    if (node != nullptr)
    {
        SND_fn_vDestroyTimer(node->value.fader.timer);
        node->value.fader = Steady(value);
    }
    else if (!t->objectFaders.Append({object, Steady(value)}))
    {
        SND_fn_vDisplayError(10, "Cannot change volume for object, out of memory.");
    }
}

extern "C" float SND_fn_fGetObjectVolume3D(SndObject object, std::int32_t type)
{
    SND_M_LOCK_SOUND();
    SndObjectType* t = TypeAt(type);
    const SndListNode<SndObjectFader>* node = t != nullptr ? FaderOf(*t, object) : nullptr;
    return node != nullptr ? Float(node->value.fader.target) : 0.0f;
}

void SND_ResetSoundObjectTypes()
{
    SND_FreeSoundObjectTypes();
    // Registered straight after the table was emptied, so the default type gets index 0.
    SND_fn_lRegisterSoundObjectType(nullptr, nullptr);
}

void SND_FreeSoundObjectTypes()
{
    // Clearing a list does not destroy the timers whose handles its nodes hold, so they go first,
    // before the lists and the table.
    for (std::int32_t i = 0; i < g_types.count; ++i)
    {
        SndObjectType& type = g_types.table[i];
        SND_fn_vDestroyTimer(type.fader.timer);
        for (SndListNode<SndObjectFader>* node = type.objectFaders.head; node != nullptr; node = node->next)
        {
            SND_fn_vDestroyTimer(node->value.fader.timer);
        }
        type.objectFaders.Clear();
    }
    SND_FreeAndClear(g_types.table);
    g_types.count = 0;
    // The object is freed before its node, which holds the pointer to it. Pointers the game kept
    // to volume objects are dead from here on.
    while (g_types.volumes.head != nullptr)
    {
        SND_fn_vFreeSnd(g_types.volumes.head->value);
        g_types.volumes.Remove(g_types.volumes.head);
    }
}

std::int32_t SND_SoundObjectTypeCount()
{
    return g_types.count;
}

const SndObjectCallbacks* SND_GetObjectCallbacks(std::int32_t type)
{
    const SndObjectType* t = TypeAt(type);
    return t != nullptr ? &t->callbacks : nullptr;
}

void SND_SetLastEvent(std::int32_t type, const SndEvent* event)
{
    if (SndObjectType* t = TypeAt(type))
    {
        t->lastEvent = event;
    }
}

void SND_ForgetLastEvent(const SndEvent* event)
{
    // The same event may be the last one of several types, so the search does not stop at the
    // first match.
    for (std::int32_t i = 0; i < g_types.count; ++i)
    {
        if (g_types.table[i].lastEvent == event)
        {
            g_types.table[i].lastEvent = nullptr;
        }
    }
}

std::int32_t SND_IsObjectAlive(std::int32_t type, SndObject object, std::int32_t part)
{
    const SndObjectType* t = TypeAt(type);
    // Without a known type or an alive callback the object counts as alive.
    return t == nullptr || t->part.alive == nullptr ? 1 : t->part.alive(object, part);
}

SndReal SND_VolumeObjectLevel(std::int32_t type)
{
    const SndObjectType* t = TypeAt(type);
    // Read through the pointer at each call, so a new level reaches every type that shares the
    // volume object.
    return t != nullptr && t->volume != nullptr ? t->volume->level : 0;
}

SndReal SND_TypeFaderLevel(std::int32_t type)
{
    SndObjectType* t = TypeAt(type);
    return t != nullptr ? LevelOf(t->fader) : 0;
}

SndReal SND_ObjectFaderLevel(SndObject object, std::int32_t type)
{
    SndObjectType* t = TypeAt(type);
    SndListNode<SndObjectFader>* node = t != nullptr ? FaderOf(*t, object) : nullptr;
    if (node == nullptr)
    {
        return 0;
    }
    const SndReal level = LevelOf(node->value.fader);
    // Both tests are needed: a fade rising from 0 also has level 0 at its start, and removing it
    // would lose the rise. A fade to 0 whose time is up has just been made steady by LevelOf, so
    // it goes here.
    if (node->value.fader.state == 0 && level == 0)
    {
        t->objectFaders.Remove(node);
    }
    return level;
}

void SND_ChangeTypeVolumeWithFade(std::int32_t type, SndReal target, SndReal duration, std::int32_t curve)
{
    SndObjectType* t = TypeAt(type);
    if (t == nullptr)
    {
        return;
    }
    // A change without duration needs no timer and takes effect at once.
    if (duration == 0)
    {
        SND_fn_vDestroyTimer(t->fader.timer);
        t->fader = Steady(target);
        return;
    }
    StartFade(t->fader, target, duration, curve);
}

void SND_ChangeObjectVolumeWithFade(SndObject object, std::int32_t type, SndReal target, SndReal duration,
                                    std::int32_t curve)
{
    SndObjectType* t = TypeAt(type);
    if (t == nullptr)
    {
        return;
    }
    SndListNode<SndObjectFader>* node = FaderOf(*t, object);
    if (node == nullptr)
    {
        // A missing fader already means 0, so setting 0 at once needs no node.
        if (duration == 0 && target == 0)
        {
            return;
        }
        // The new fader starts at 0, the level its absence stood for, so the fade begins without a
        // jump.
        if (!t->objectFaders.Append({object, Steady(0)}))
        {
            SND_fn_vDisplayError(10, duration != 0
                                         ? "ChangeVolumeForObjectWithFade> Cannot change volume for object, out of memory."
                                         : "Cannot change volume for object, out of memory.");
            return;
        }
        // Append puts the new node at the end of the list.
        node = t->objectFaders.tail;
    }
    SndFader& fader = node->value.fader;
    // Also the way out for a fade to 0 on an object that had no fader: the node just added has
    // target 0 already and is removed again.
    if (duration == 0 || fader.target == target)
    {
        SND_fn_vDestroyTimer(fader.timer);
        fader = Steady(target);
        if (target == 0)
        {
            t->objectFaders.Remove(node);
        }
        return;
    }
    StartFade(fader, target, duration, curve);
}

void SND_RemoveObjectFader(SndObject object, std::int32_t type)
{
    SndObjectType* t = TypeAt(type);
    if (SndListNode<SndObjectFader>* node = t != nullptr ? FaderOf(*t, object) : nullptr)
    {
        // The node holds the timer's handle, so the timer goes before it.
        SND_fn_vDestroyTimer(node->value.fader.timer);
        t->objectFaders.Remove(node);
    }
}

void SND_ObjectRollOff(SndObject object, std::int32_t type, SndPar* par)
{
    SndRollOff& own = par->rollOff;
    // Marks all four distances, so that the loop at the end fills just those the callback did not
    // provide.
    own = {kUnset, kUnset, kUnset, kUnset};
    const SndObjectType* t = TypeAt(type);
    float given[4] = {kNotSet, kNotSet, kNotSet, kNotSet};
    if (t != nullptr && t->rollOff != nullptr && t->rollOff(object, given))
    {
        // A failed check is only reported; the values still go through the tests below.
        if (const char* failure = SND_CheckRollOff(given))
        {
            SND_fn_vDisplayErrorEx(8, failure, 3);
        }
        own.DistSatur = given[0] == kNotSet ? 0 : Real(given[0]);
        own.BackGround = given[1] == kNotSet ? SND_C_ROLLOFF_NONE : Real(given[1]);
        // The far pair counts only as a whole, in rising order and beyond the first distance: 5,
        // -1, 20, 100 gives TransitLinear 20 and DistInaudible 100, while 5, -1, 100, 20 gives
        // neither.
        const bool far = given[2] != kNotSet && given[3] != kNotSet && given[2] < given[3] && given[2] > given[0];
        own.TransitLinear = far ? Real(given[2]) : SND_C_ROLLOFF_NONE;
        own.DistInaudible = far ? Real(given[3]) : SND_C_ROLLOFF_NONE;
        par->flags |= SND_C_PAR_OWN_ROLLOFF;
    }
    // Without an answer from the callback, all four distances come from the library's default and
    // the own-roll-off flag stays clear.
    SndRollOff fallback{};
    SND_fn_vGetDefaultRollOff(&fallback);
    for (auto [distance, value] : {std::pair{&own.DistSatur, fallback.DistSatur},
                                   std::pair{&own.BackGround, fallback.BackGround},
                                   std::pair{&own.TransitLinear, fallback.TransitLinear},
                                   std::pair{&own.DistInaudible, fallback.DistInaudible}})
    {
        if (*distance == kUnset)
        {
            *distance = value;
        }
    }
}

void SND_ComputeBaseSndPar(std::int32_t part, SndObject object, std::int32_t type, bool doppler, SndPar* par)
{
    // Has to come first: the later steps, SND_ObjectRollOff among them, add their bits to these
    // flags.
    par->flags = 0;
    par->pan = 64;
    par->volume = 0;
    par->switchFilled = 0;
    par->position = {};
    par->velocity = {};
    const SndObjectType* t = TypeAt(type);
    // With no known type, or with neither object nor part, there is nobody to ask for a position:
    // the sound is 2D and its vectors stay zero.
    if (t == nullptr || (object == SND_kNoObject && part == -1))
    {
        par->flags = SND_C_PAR_2D | SND_C_PAR_NO_DOPPLER;
    }
    else if (part == -1)
    {
        par->position = Asked(t->callbacks.position, object);
        par->velocity = Asked(t->callbacks.velocity, object);
    }
    else
    {
        float at[3];
        float moving[3];
        AskedPart(t->part.position, object, part, at);
        AskedPart(t->part.velocity, object, part, moving);
        // The part callbacks answer in world coordinates here, so the object's axes and position
        // are not asked for.
        if (t->part.directPart)
        {
            par->position = {Real(at[0]), Real(at[1]), Real(at[2])};
            par->velocity = {Real(moving[0]), Real(moving[1]), Real(moving[2])};
        }
        else
        {
            float axes[3][3];
            AskedFloats(t->callbacks.firstAxis, object, axes[0]);
            AskedFloats(t->callbacks.secondAxis, object, axes[1]);
            AskedFloats(t->callbacks.thirdAxis, object, axes[2]);
            float origin[3];
            float speed[3];
            AskedFloats(t->callbacks.position, object, origin);
            AskedFloats(t->callbacks.velocity, object, speed);
            par->position = InWorld(at, axes, origin);
            // The part's own motion is turned by the same axes and added to the object's velocity,
            // which takes the place of the origin.
            par->velocity = InWorld(moving, axes, speed);
        }
    }
    // The 2D case has its no-Doppler bit already.
    if (!doppler && (par->flags & SND_C_PAR_2D) == 0)
    {
        par->flags |= SND_C_PAR_NO_DOPPLER;
    }
    // Otherwise par->rollOff keeps what the caller had in it.
    if (object != SND_kNoObject && t != nullptr)
    {
        SND_ObjectRollOff(object, type, par);
    }
    par->microphoneCount = 0;
    if (SndMicrophone* microphone = SND_GetMicrophone3D())
    {
        // A sound without an object or a known type counts as heard. The answer is stored beside
        // the microphone, which is listed even when it is 0.
        const std::int32_t heard = object == SND_kNoObject || t == nullptr
                                       ? 1
                                       : t->callbacks.audibility(object, SND_GetMicrophoneHandle3D());
        par->microphones[0] = {microphone, heard};
        par->microphoneCount = 1;
    }
}
