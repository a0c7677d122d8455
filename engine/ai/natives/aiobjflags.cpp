/*
 * Reads and edits the flag words and small coded bytes of a game object for scripts. The row table
 * at the end pairs ids with handlers that take the arguments from the script stack and call the
 * functions above it. Plain words are edited in place, while control and identity flags go through
 * the world's own setters. The squared bounding radius is a float kept as raw bits in the extended
 * part, so its writers and its reader share one layout.
 */
#include "engine/ai/natives/aiobjflags.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The second flags word has the control flags in its upper half and the state flags in its lower
// half; the user byte is bits 8 to 15, so it is part of the state half.
constexpr std::uint32_t kControlMask = 0xFFFF0000;
constexpr std::uint32_t kStateMask = 0xFFFF;
constexpr std::uint32_t kUserMask = 0xFF00;
constexpr std::uint16_t kRadiusComputed = 0x08;
constexpr std::uint8_t kSettableMisc2 = 0x0C;

// The extended part's word that the loader zeroes holds the squared bounding radius.
void SetRadiusSq(OBJ_ExtendedData* extended, float value)
{
    // The bits are copied, not converted, so AI_Obj_GetBoundingRadiusSq has to copy them back the
    // same way.
    std::memcpy(&extended->wordZero, &value, sizeof value);
}

std::uint32_t U(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Answers 1 or 0 instead of the masked bits, so a hit on bit 31 does not reach the script as a
// negative number.
std::int32_t Test(std::uint32_t word, std::uint32_t mask)
{
    return (word & mask) != 0 ? 1 : 0;
}

// The identity flag must be set as well as the pointer present; either one missing gives null.
OBJ_Visual* VisualOf(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}

std::int32_t GetStateFlags(OBJ_GameObject* object)
{
    return object ? static_cast<std::int32_t>(object->secondFlags & kStateMask) : 0;
}

// The byte stays in its place and is not shifted down: a user byte of 5 reads as 0x0500.
std::int32_t GetUserFlags(OBJ_GameObject* object)
{
    return object ? static_cast<std::int32_t>(object->secondFlags & kUserMask) : 0;
}

std::int32_t TestUserFlags(OBJ_GameObject* object, std::int32_t mask)
{
    // Mask bits outside the user byte are dropped, so a mask of 0x00FF gives 0 whatever the flags
    // are.
    return object ? Test(object->secondFlags, U(mask) & kUserMask) : 0;
}

std::int32_t ToggleUserFlags(OBJ_GameObject* object, std::int32_t mask)
{
    if (!object)
    {
        return 0;
    }
    object->secondFlags ^= U(mask) & kUserMask;
    // The whole second flags word is returned, control half included, not just the toggled byte.
    return static_cast<std::int32_t>(object->secondFlags);
}

std::int32_t GetExtendedBits(OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->extendedBits : 0;
}

std::int32_t TestExtendedBitsNative(OBJ_GameObject* object, std::int32_t mask)
{
    return AI_Obj_TestExtendedBits(object, mask) != 0 ? 1 : 0;
}

std::int32_t ToggleExtendedBits(OBJ_GameObject* object, std::int32_t mask)
{
    if (!object || !object->extended)
    {
        return 0;
    }
    // The cast keeps the low 16 bits of the mask, the width of the stored bits.
    object->extended->extendedBits ^= static_cast<std::uint16_t>(mask);
    return object->extended->extendedBits;
}

// Bit 0x02 of the flags byte of the first element of the object's collision geometry, as 2 or 0.
std::int32_t GetGeometryBit(OBJ_GameObject* object)
{
    // Each link from the object to its collision map is checked in turn, and a map without a first
    // element reads like no map.
    const OBJ_CollisionRecord* record = object && (object->identityFlags & OBJ_ID_COLLISION_MAP) && object->extended
                                            ? object->extended->collision
                                            : nullptr;
    const COL_CollisionSet* map = record ? record->map : nullptr;
    if (!map || map->count == 0 || !map->elements || !map->elements[0])
    {
        return 0;
    }
    return map->elements[0]->flags & 0x02;
}

std::int32_t GetIdentityFlags(OBJ_GameObject* object)
{
    return object ? static_cast<std::int32_t>(object->identityFlags) : 0;
}

std::int32_t GetMiscFlags2(OBJ_GameObject* object)
{
    // The byte is read as signed, so 0x80 comes back as -128.
    return object ? static_cast<std::int8_t>(object->stateBits) : 0;
}

void ChangeMiscFlags2(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (object)
    {
        // Clear is applied before set, and bits above 7 are cut off: 0x0F with set 0x10 and clear
        // 0x03 becomes 0x1C.
        object->stateBits = static_cast<std::uint8_t>(U(set) | (object->stateBits & ~U(clear)));
    }
}

void SetMiscFlags2Bits(OBJ_GameObject* object, std::int32_t bits)
{
    if (object)
    {
        // Only bits 0x04 and 0x08 can be raised this way: asking for 0x0F adds 0x0C. Nothing is
        // cleared.
        object->stateBits = static_cast<std::uint8_t>(object->stateBits | (U(bits) & kSettableMisc2));
    }
}

void SetBoundingRadiusSq(OBJ_GameObject* object, float value)
{
    if (object && object->extended)
    {
        // Stores the script's value as given, without raising the flag that
        // AI_Obj_ComputeBoundingRadiusSq sets.
        SetRadiusSq(object->extended, value);
    }
}

float GetLevelByte(OBJ_GameObject* object)
{
    // Maps 0 to 255 onto 0 to 1: a level of 51 gives 0.2.
    return object ? object->fadeLevel * (1.0f / 255.0f) : 0.0f;
}

float GetDistanceByte(OBJ_GameObject* object)
{
    return object ? AI_Obj_DecodeDistanceByte(object->byteA) : 0.0f;
}
} // namespace

void AI_Obj_ChangeUserFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (object)
    {
        // Both masks are cut to the user byte, so the control flags and the low state byte survive
        // any argument. With 0x0300, set 0x0400 and clear 0x0100 the byte becomes 0x0600.
        object->secondFlags = (object->secondFlags & ~(U(clear) & kUserMask)) | (U(set) & kUserMask);
    }
}

std::int32_t AI_Obj_ChangeControlFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (!object)
    {
        return 0;
    }
    // The control mask applies to the old flags only; low bits in set stay in v and are cut from
    // the returned value. The result comes from v and is not read back from the object.
    const std::uint32_t v = U(set) | (object->secondFlags & ~U(clear) & kControlMask);
    OBJ_SetControlFlags(object, v);
    return static_cast<std::int32_t>(v & kControlMask);
}

std::int32_t AI_Obj_GetControlFlags(OBJ_GameObject* object)
{
    return object ? static_cast<std::int32_t>(object->secondFlags & kControlMask) : 0;
}

void AI_Obj_ChangeExtendedBits(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (object && object->extended)
    {
        std::uint16_t& bits = object->extended->extendedBits;
        bits = static_cast<std::uint16_t>((bits & ~U(clear)) | U(set));
    }
}

std::int32_t AI_Obj_TestExtendedBits(OBJ_GameObject* object, std::int32_t mask)
{
    return object && object->extended ? static_cast<std::int32_t>(object->extended->extendedBits & U(mask)) : 0;
}

void AI_Obj_ChangeExtendedFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (object && object->extended)
    {
        std::uint16_t& flags = object->extended->extendedFlags;
        flags = static_cast<std::uint16_t>((flags & ~U(clear)) | U(set));
    }
}

std::int32_t AI_Obj_TestExtendedFlags(OBJ_GameObject* object, std::uint32_t mask)
{
    if (!object || !object->extended)
    {
        // An empty mask asks for nothing, so it holds here just as it does for an object with
        // extended data.
        return mask == 0 ? 1 : 0;
    }
    // All bits of the mask are needed: flags 0x0C pass for 0x08 but not for 0x18. The flags are 16
    // bits wide, so a mask with a higher bit gives 0.
    return (object->extended->extendedFlags & mask) == mask ? 1 : 0;
}

std::int32_t AI_Obj_GetExtendedFlagBits(OBJ_GameObject* object, std::int32_t mask)
{
    return object && object->extended ? static_cast<std::int32_t>(object->extended->extendedFlags & U(mask)) : 0;
}

float AI_Obj_GetBoundingRadiusSq(const OBJ_GameObject* object)
{
    float value = 0.0f;
    if (object && object->extended)
    {
        std::memcpy(&value, &object->extended->wordZero, sizeof value);
    }
    return value;
}

// Takes the farthest corner of the box from the object's origin. Without a volume, or with one
// that is no box, both corners stay zero and the stored value is 8.
void AI_Obj_ComputeBoundingRadiusSq(OBJ_GameObject* object)
{
    if (!object || !object->extended)
    {
        return;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    if (const OBJ_BoundingVolume* volume = object->volume)
    {
        std::uint32_t kind;
        // The word of max.z doubles as the kind of volume. The two highest patterns, which are NaN
        // as floats, mark the shapes without box corners, so the word must be compared as bits
        // before it is used as a coordinate.
        std::memcpy(&kind, &volume->max.z, sizeof kind);
        if (kind < 0xFFFFFFFE)
        {
            a = volume->min;
            b = volume->max;
        }
    }
    // The larger absolute value on each axis covers a box that is not centred on the origin.
    // Corners (-3, 0, 0) and (1, 4, 0) give (3, 4, 0), length 5 and a stored 33.
    const MATH_Vector e{std::max(std::fabs(a.x), std::fabs(b.x)), std::max(std::fabs(a.y), std::fabs(b.y)),
                        std::max(std::fabs(a.z), std::fabs(b.z))};
    const float length = MATH_Vec3Length(&e);
    object->extended->extendedFlags |= kRadiusComputed;
    SetRadiusSq(object->extended, length * length + 8.0f);
}

void AI_Obj_ChangeIdentityFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (object)
    {
        const std::uint32_t old = object->identityFlags;
        // The word is not written directly, because identity bits go with records of the object
        // that this call also manages.
        OBJ_ChangeIdentityFlags(object, U(set) | (old & ~U(clear)), old);
    }
}

std::int32_t AI_Obj_TestIdentityFlags(OBJ_GameObject* object, std::int32_t mask)
{
    return object ? Test(object->identityFlags, U(mask)) : 0;
}

std::int32_t AI_Obj_GetMiscFlags(OBJ_GameObject* object)
{
    return object ? object->byteB : 0;
}

std::int32_t AI_Obj_ChangeMiscFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (!object)
    {
        // -1 cannot be mistaken for a flags byte, which a 0 could be.
        return -1;
    }
    object->byteB = static_cast<std::uint8_t>(U(set) | (object->byteB & ~U(clear)));
    return object->byteB;
}

void AI_Obj_ChangeVisualFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    if (OBJ_Visual* visual = VisualOf(object))
    {
        // The order is the reverse of the other change functions: flags 0x1 with set 0x6 and clear
        // 0x2 become 0x5.
        visual->flags = (visual->flags | U(set)) & ~U(clear);
    }
}

float AI_Obj_DecodeDistanceByte(std::uint8_t code)
{
    // Steps of 8 up to 1016 for code 127, then steps of 64 from 1024 for code 128 to 9152 for code
    // 255. Subtracting 112 makes the two ranges join without a gap.
    return code < 128 ? 8.0f * code : 64.0f * (code - 112);
}

// The handler template derives the stack arguments from each implementation's signature, so
// changing a parameter's type, number or order changes what the script must push.
const AI_NativeRow AI_ObjFlagRows[] = {
    {8115, AI_Obj_Native<AI_Obj_ChangeControlFlags>},
    {8116, AI_Obj_Native<AI_Obj_GetControlFlags>},
    {8117, AI_Obj_Native<GetStateFlags>},
    {8131, AI_Obj_Native<AI_Obj_ChangeUserFlags>},
    {8132, AI_Obj_Native<GetUserFlags>},
    {8135, AI_Obj_Native<TestUserFlags>},
    {8136, AI_Obj_Native<ToggleUserFlags>},
    {8133, AI_Obj_Native<AI_Obj_ChangeExtendedBits>},
    {8134, AI_Obj_Native<GetExtendedBits>},
    {8137, AI_Obj_Native<TestExtendedBitsNative>},
    {8145, AI_Obj_Native<ToggleExtendedBits>},
    {8167, AI_Obj_Native<AI_Obj_ChangeExtendedFlags>},
    {8169, AI_Obj_Native<SetBoundingRadiusSq>},
    {8171, AI_Obj_Native<AI_Obj_ComputeBoundingRadiusSq>},
    {8161, AI_Obj_Native<AI_Obj_ChangeIdentityFlags>},
    {8130, AI_Obj_Native<GetIdentityFlags>},
    {8142, AI_Obj_Native<AI_Obj_TestIdentityFlags>},
    {8139, AI_Obj_Native<AI_Obj_GetMiscFlags>},
    {8138, AI_Obj_Native<AI_Obj_ChangeMiscFlags>},
    {8162, AI_Obj_Native<GetMiscFlags2>},
    {8140, AI_Obj_Native<ChangeMiscFlags2>},
    {8141, AI_Obj_Native<SetMiscFlags2Bits>},
    {8143, AI_Obj_Native<GetLevelByte>},
    {8144, AI_Obj_Native<GetDistanceByte>},
    {8177, AI_Obj_Native<AI_Obj_ChangeVisualFlags>},
    {15789, AI_Obj_Native<AI_Obj_TestExtendedFlags>},
    {8175, AI_Obj_Native<GetGeometryBit>},
};
const std::size_t AI_ObjFlagRowCount = sizeof AI_ObjFlagRows / sizeof AI_ObjFlagRows[0];
