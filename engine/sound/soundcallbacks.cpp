/*
 * Answers questions about sounding objects and the listener through plain functions grouped in
 * four constant sets. SNDG_TypeCallbacks hands out a set by kind, and its functions receive an
 * object handle that GameObject turns into a pointer, or null for the no-object value, before
 * world, physics or modifier data is read. Nothing is cached here, so answers follow the state at
 * the time of the call. Positions, velocities and axes leave through Put, which skips a null
 * target. The microphone functions stand outside the sets and ask the current listener.
 */
#include "engine/sound/soundcallbacks.h"

#include "engine/ai/aiglobals.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/reportqueries.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/strand.h"
#include "engine/sound/soundglue.h"
#include "engine/world/gameobject.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/soundlistener.h"
#include "engine/world/soundobjects.h"
#include "engine/world/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const OBJ_GameObject* GameObject(SndObject object)
{
    return object == SND_kNoObject ? nullptr : reinterpret_cast<const OBJ_GameObject*>(object);
}

void Put(float* vector, const MATH_Vector& value)
{
    if (vector)
    {
        vector[0] = value.x;
        vector[1] = value.y;
        vector[2] = value.z;
    }
}

// Rows 0 to 2 of the first matrix serve as the axes and row 3 as the position. Without an object
// the target keeps its old contents, unlike ObjectVelocity, which then writes zeros.
void PutRow(float* vector, const OBJ_GameObject* object, int row)
{
    if (object && vector)
    {
        const float* m = object->matrices[0].m[row];
        Put(vector, MATH_Vector{m[0], m[1], m[2]});
    }
}

// Stays zero for a missing object or one without a dynamics record.
MATH_Vector Velocity(const OBJ_GameObject* object)
{
    MATH_Vector v{0.0f, 0.0f, 0.0f};
    if (const DYN_DynamicsData* dynamics = object ? DYN_RecordOf(object) : nullptr)
    {
        DYN_GetVelocity(dynamics, &v);
    }
    return v;
}

std::int32_t Cut(std::int32_t value, std::int32_t high)
{
    return std::clamp<std::int32_t>(value, 0, high);
}

// A float cut to 0..high before it becomes an integer (toward zero), so data out of any range (NaN too)
// stays defined.
std::int32_t CutFloat(float value, std::int32_t high)
{
    // NaN fails the comparison and gives 0, and the limit is applied before the cast so that a
    // huge value cannot overflow it. With a high of 20, 7.9 gives 7 and 1e12 gives 20.
    return value > 0.0f ? static_cast<std::int32_t>(std::min(value, static_cast<float>(high))) : 0;
}

void Zero(SndObject, float* vector)
{
    Put(vector, MATH_Vector{0.0f, 0.0f, 0.0f});
}

void ObjectPosition(SndObject object, float* vector)
{
    PutRow(vector, GameObject(object), 3);
}

void ObjectVelocity(SndObject object, float* vector)
{
    Put(vector, Velocity(GameObject(object)));
}

// Only the pitch follows the time scale; pan and volume are set to a neutral 1. Each target may be
// null.
void TimeScale(SndObject, const SndEvent*, float* pitch, float* pan, float* volume)
{
    if (pitch)
    {
        *pitch = SNDG_GetSoundTimeScale();
    }
    if (pan)
    {
        *pan = 1.0f;
    }
    if (volume)
    {
        *volume = 1.0f;
    }
}

std::int32_t AlwaysZero(SndObject, std::int32_t)
{
    return 0;
}

std::int32_t SwitchValue(SndObject object, std::int32_t index)
{
    const OBJ_GameObject* o = GameObject(object);
    if (!o)
    {
        return 0;
    }
    if (index == 0)
    {
        // The masks are tried in this order and the first nonzero material wins, so a report under
        // 64 hides one under 128.
        for (std::int32_t mask : {64, 128, 0x100000})
        {
            if (const std::uint8_t material = COL_GetReportMaterial(o, o->world, mask))
            {
                return material;
            }
        }
        return 0;
    }
    const OBJ_SoundData* data = index == 1 ? OBJ_GetSoundData(o) : nullptr;
    return data ? static_cast<std::int32_t>(data->flags) : 0;
}

// The percentage of the link modifier's entries with a nonzero value, rounded down: 2 of 3 gives
// 200 / 3 = 66. The 64-bit count keeps the multiplication by 100 from overflowing.
std::int32_t ActiveShare(const OBJ_GameObject* object)
{
    const MDF_Modifier* link = MDF_FindLinkModifier(object);
    const auto* data = link ? static_cast<const MDF_EntryData*>(link->data) : nullptr;
    // An empty entry array has no share rather than a division by zero.
    if (!data || data->count == 0 || !data->entries)
    {
        return 0;
    }
    std::int64_t active = 0;
    for (std::uint32_t i = 0; i < data->count; ++i)
    {
        active += data->entries[i].value != 0;
    }
    return static_cast<std::int32_t>(active * 100 / data->count);
}

std::int32_t Parameter(SndObject object, std::int32_t index, std::int32_t)
{
    const OBJ_GameObject* o = GameObject(object);
    if (!o)
    {
        return 0;
    }
    switch (index)
    {
    case 0:
        return CutFloat(MDF_Strands_GetMeanDisplacement(o), 20);
    case 1:
    {
        const MATH_Vector v = Velocity(o);
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Speed is rounded to the nearest whole number, not cut as in the other cases: 7.6 gives
        // 8. The limit is a long to match what lround returns.
        return Cut(static_cast<std::int32_t>(std::min(std::lround(length), 20L)), 20);
    }
    case 2:
        // A level of 1.0 gives 50, and 2.0 or more gives 100.
        return CutFloat(VCR_GetLevelWord() * 50.0f, 100);
    case 3:
        return Cut(ActiveShare(o), 100);
    default:
        return 0;
    }
}

std::int32_t Audible(SndObject object, std::int32_t)
{
    const OBJ_GameObject* o = GameObject(object);
    // The null test must come first: without it a missing object would match a global entry that
    // is null.
    if (o && (o == AI_GlobalObjects[0] || o == AI_GlobalObjects[1]))
    {
        return 1;
    }
    const std::uint32_t world = o && o->world ? o->world->worldKey : 0xFFFFFFFFu;
    int count = 0;
    const std::uint32_t* ids = ENG_MainActorWorldIds(&count);
    // The binary search relies on the ids being in ascending order. An object without a world
    // searches for 0xFFFFFFFF.
    return std::binary_search(ids, ids + count, world) ? 0 : 1;
}

void FirstAxis(SndObject object, float* vector)
{
    PutRow(vector, GameObject(object), 0);
}

void SecondAxis(SndObject object, float* vector)
{
    PutRow(vector, GameObject(object), 1);
}

void ThirdAxis(SndObject object, float* vector)
{
    PutRow(vector, GameObject(object), 2);
}

// A bounded copy that always ends the text, also when it fills the buffer.
void CopyName(const char* name, char* buffer, std::int32_t length)
{
    if (!buffer || length <= 0)
    {
        return;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(length));
    std::strncpy(buffer, name, static_cast<std::size_t>(length) - 1);
}

void VoiceName(SndObject object, char* buffer, std::int32_t length)
{
    CopyName(object == SND_kNoObject ? "Ghost Object" : "Lips:", buffer, length);
}

void CharacterName(SndObject object, char* buffer, std::int32_t length)
{
    CopyName(object == SND_kNoObject ? "Ghost Object" : "Perso:", buffer, length);
}

void MusicName(SndObject, char* buffer, std::int32_t length)
{
    CopyName("music ???", buffer, length);
}

// Returns 0 and leaves the array untouched when there is no sound data or flag bit 1 is set.
// Otherwise it fills four floats, so the caller must provide room for them; flag bit 2 puts -1 in
// place of the background value.
std::int32_t ObjectRollOff(SndObject object, float* rollOff)
{
    const OBJ_SoundData* data = OBJ_GetSoundData(GameObject(object));
    if (!data || (data->flags & 1))
    {
        return 0;
    }
    rollOff[0] = data->saturation;
    rollOff[1] = (data->flags & 2) ? -1.0f : data->background;
    rollOff[2] = data->transition;
    rollOff[3] = data->inaudible;
    return 1;
}

// Part 1 is the centre of the object's music zone and part 2 its sound offset. Other parts, or a
// missing zone, give the zero vector.
void PartPoint(SndObject object, std::int32_t part, float* vector)
{
    const OBJ_GameObject* o = GameObject(object);
    MATH_Vector point{0.0f, 0.0f, 0.0f};
    if (part == 1)
    {
        const MDF_Modifier* zone = MDF_FindModifier(o, MDF_TYPE_MUSIC_ZONE, 1, 0);
        if (zone && zone->data)
        {
            MDF_MusicZone_GetCentre(&static_cast<const MDF_MusicZoneData*>(zone->data)->zone, &point);
        }
    }
    else if (part == 2)
    {
        SNDG_GetObjectSoundOffset(SNDG_GetObjectSoundSlots(), o, &point);
    }
    Put(vector, point);
}

void PartZero(SndObject, std::int32_t, float* vector)
{
    Put(vector, MATH_Vector{0.0f, 0.0f, 0.0f});
}

std::int32_t AlwaysAlive(SndObject, std::int32_t)
{
    return 1;
}

constexpr SndPartCallbacks kParts{PartPoint, PartZero, AlwaysAlive, 0};

// Indexed directly by SNDG_TypeKind, so the order must match that enum. The first and last sets
// differ only in Parameter; the middle two differ in the name function and in Audible.
const SndSoundTypeSet kSets[] = {
    {{Zero, Zero, TimeScale, AlwaysZero, Parameter, nullptr, nullptr, nullptr, nullptr, nullptr},
     MusicName,
     nullptr,
     kParts},
    {{ObjectPosition, ObjectVelocity, TimeScale, SwitchValue, Parameter, nullptr, nullptr, FirstAxis, SecondAxis,
      ThirdAxis},
     VoiceName,
     ObjectRollOff,
     kParts},
    {{ObjectPosition, ObjectVelocity, TimeScale, SwitchValue, Parameter, nullptr, Audible, FirstAxis, SecondAxis,
      ThirdAxis},
     CharacterName,
     ObjectRollOff,
     kParts},
    {{Zero, Zero, TimeScale, AlwaysZero, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     MusicName,
     nullptr,
     kParts},
};

// Taking the query as a member pointer lets the four microphone functions share one rule: without
// a listener the answer is the zero vector.
void Listener(void (SoundListener::*query)(MATH_Vector*) const, float* vector)
{
    MATH_Vector v{0.0f, 0.0f, 0.0f};
    if (const SoundListener* listener = SNDG_GetListener())
    {
        (listener->*query)(&v);
    }
    Put(vector, v);
}

} // namespace

const SndSoundTypeSet& SNDG_TypeCallbacks(SNDG_TypeKind kind)
{
    // The kind is not range-checked and must be 0 to 3. The returned reference stays valid for the
    // whole run.
    return kSets[kind];
}

void SNDG_MicrophonePosition(float* vector)
{
    Listener(&SoundListener::GetPosition, vector);
}

void SNDG_MicrophoneVelocity(float* vector)
{
    Listener(&SoundListener::GetVelocity, vector);
}

void SNDG_MicrophoneFront(float* vector)
{
    Listener(&SoundListener::GetUp, vector);
}

void SNDG_MicrophoneTop(float* vector)
{
    Listener(&SoundListener::GetFront, vector);
}
