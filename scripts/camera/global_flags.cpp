// The interface object's small shared state: the two flag sets (bit n of a set is bit n AND 31 of its word)
// and the word of four flags of the checkpoint record, the running total, the player's object slots, the
// difficulty, the registered flag, the level's state value and two words of the profile's persistent flags.
#include "engine/ai/natives/aisave.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Global
{
namespace
{
// A bit number is taken modulo 32.
std::int32_t BitOf(std::int32_t n)
{
    // The number is made unsigned before it is masked, so 33 gives bit 1 and -1 gives bit 31;
    // shifting an unsigned 1 keeps bit 31 well defined.
    return static_cast<std::int32_t>(1u << (static_cast<std::uint32_t>(n) & 31u));
}

// Adds the bit and leaves the others as they are. The answer is the mask of the bit, not the new
// word that SetFourBit gives.
std::int32_t SetFlag(ObjRef global, Var<std::int32_t> word, std::int32_t n)
{
    Procedure frame(global, kModel);
    Set(frame.instance(), word, Get(frame.instance(), word) | BitOf(n));
    return BitOf(n);
}

// The answer is brought to 0 or 1, because the masked word itself could be any power of two, or
// negative for bit 31.
void TestFlag(ObjRef global, Var<std::int32_t> word, std::int32_t* yes, std::int32_t n)
{
    Procedure frame(global, kModel);
    *yes = (Get(frame.instance(), word) & BitOf(n)) != 0 ? 1 : 0;
}

// Bit 0 to 3 of the word of four flags set or cleared; the new word.
std::int32_t SetFourBit(ObjRef global, std::int32_t bit, std::int32_t on)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t mask = BitOf(bit);
    const std::int32_t bits = Get(self, mi_CheckpointBits);
    // Any value of on other than 0 sets the bit. From 5, setting bit 1 gives 7 and clearing bit 0
    // gives 4.
    Set(self, mi_CheckpointBits, on != 0 ? bits | mask : bits & ~mask);
    return Get(self, mi_CheckpointBits);
}

void GetFourBit(ObjRef global, std::int32_t bit, std::int32_t* yes)
{
    TestFlag(global, mi_CheckpointBits, yes, bit);
}

// Slots 0 and 1 only; another index changes nothing.
void SetSlot(ObjRef global, Array<ObjRef> slots, std::int32_t i, ObjRef object)
{
    Procedure frame(global, kModel);
    // The check keeps any other index from reaching the array; nothing tells the caller that the
    // object was not stored.
    if (i == 0 || i == 1)
    {
        SetAt(frame.instance(), slots, i, object);
    }
}

void RecordProfileFlag(std::int32_t word, std::int32_t bit, std::int32_t skip)
{
    if (skip == 0)
    {
        AI_Save_SetProfileFlag(word, bit);
    }
}
} // namespace

std::int32_t fn_SetFlagA(ObjRef global, std::int32_t n)
{
    // Set A is the word that fn_SaveCheckpoint writes as record word 1. fn_RestoreCheckpoint
    // brings back bits 0 to 8 only, so a higher bit is lost at the next restore from a record.
    return SetFlag(global, mi_CheckpointWord1, n);
}

void fnb_TestFlagA(ObjRef global, std::int32_t* out, std::int32_t n)
{
    TestFlag(global, mi_CheckpointWord1, out, n);
}

std::int32_t fn_SetFlagB(ObjRef global, std::int32_t n)
{
    // Set B shares record word 0 with the counters and the four flags, starting at bit 18. Of this
    // set, too, only bits 0 to 8 come back on a restore.
    return SetFlag(global, mi_CheckpointBits2, n);
}

void fnb_TestFlagB(ObjRef global, std::int32_t* out, std::int32_t n)
{
    TestFlag(global, mi_CheckpointBits2, out, n);
}

std::int32_t fn_SetFlag4Bit0(ObjRef global, std::int32_t on)
{
    return SetFourBit(global, 0, on);
}

std::int32_t fn_SetFlag4Bit1(ObjRef global, std::int32_t on)
{
    return SetFourBit(global, 1, on);
}

void fn_SetFlag4Bit2(ObjRef global, std::int32_t on)
{
    // This bit chooses the map location for area codes 15 and 16. Setting it does not move the
    // location by itself; that happens at the next fn_SetAreaCode.
    SetFourBit(global, 2, on);
}

std::int32_t fn_SetFlag4Bit3(ObjRef global, std::int32_t on)
{
    // Works like bit 2, but for area codes 13 and 14.
    return SetFourBit(global, 3, on);
}

void fnb_GetFlag4Bit0(ObjRef global, std::int32_t* yes)
{
    GetFourBit(global, 0, yes);
}

void fnb_GetFlag4Bit1(ObjRef global, std::int32_t* yes)
{
    GetFourBit(global, 1, yes);
}

void fnb_GetFlag4Bit2(ObjRef global, std::int32_t* yes)
{
    GetFourBit(global, 2, yes);
}

void fnb_GetFlag4Bit3(ObjRef global, std::int32_t* yes)
{
    GetFourBit(global, 3, yes);
}

void fn_SetStateValue(ObjRef global, std::int32_t value)
{
    Procedure frame(global, kModel);
    Set(frame.instance(), mi_StateValue, value);
}

void fn_AddToTotal(ObjRef global, std::int32_t* total, std::int32_t n)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    // Added through WrappingSum because a plain signed sum that overflows is undefined in C++.
    Set(self, mi_RunningTotal, WrappingSum(Get(self, mi_RunningTotal), n));
    *total = Get(self, mi_RunningTotal);
}

// The same word is what fni_IsCounterOn gives out, so changing the mode also switches the
// counting.
void fn_SetTimeAttackMode(ObjRef global, std::int32_t value)
{
    Procedure frame(global, kModel);
    Set(frame.instance(), mi_TimeAttackMode, value);
}

void fn_ShowTimeAttackResults(ObjRef global)
{
    // Clearing the mode makes fni_IsCounterOn answer 0 from here on.
    fn_SetTimeAttackMode(global, 0);
}

void fni_IsCounterOn(ObjRef global, std::int32_t* out)
{
    // Gives the stored word as it is, so the answer is 0 or whatever value the mode was set to,
    // not strictly 1.
    Procedure frame(global, kModel);
    *out = Get(frame.instance(), mi_TimeAttackMode);
}

void fn_SetPlayerSlotA(ObjRef global, std::int32_t slot, ObjRef object)
{
    SetSlot(global, mao_PlayerSlotA, slot, object);
}

void fn_SetPlayerSlotB(ObjRef global, std::int32_t slot, ObjRef object)
{
    SetSlot(global, mao_PlayerSlotB, slot, object);
}

void fno_GetPlayerSlotB(ObjRef global, ObjRef* object, std::int32_t slot)
{
    // The index is checked before the array is read; any other slot gives kNoObject.
    Procedure frame(global, kModel);
    *object = slot == 0 || slot == 1 ? GetAt(frame.instance(), mao_PlayerSlotB, slot) : kNoObject;
}

void fn_SetDifficulty(ObjRef global, std::int32_t difficulty)
{
    Procedure frame(global, kModel);
    // Kept in the universe, where fni_GetDifficulty reads it, and not in the interface object's
    // block. The value is stored unchecked, so the caller has to keep it within 0 to 3.
    Set(camera::GameState(), Universe::kDifficulty, difficulty);
}

void fn_SetRegistered(ObjRef global, std::int32_t* value, std::int32_t registered)
{
    Procedure frame(global, kModel);
    Set(frame.instance(), mi_Registered, registered);
    // Only a registration is reported; setting the value back to 0 passes without a message.
    if (registered != 0)
    {
        Diag_Hook("Registered.");
    }
    *value = Get(frame.instance(), mi_Registered);
}

void fn_RecordProfileFlag0(ObjRef global, std::int32_t id, std::int32_t skip)
{
    Procedure frame(global, kModel);
    // The id goes on as the bit number without being taken modulo 32 here, unlike in the two flag
    // sets. Any skip other than 0 leaves the profile untouched.
    RecordProfileFlag(0, id, skip);
}

void fn_RecordProfileFlag2(ObjRef global, std::int32_t id, std::int32_t skip)
{
    Procedure frame(global, kModel);
    RecordProfileFlag(2, id, skip);
}

} // namespace scripts::Global
