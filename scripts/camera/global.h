// The interface object's procedures: its tracks, the pads' stick state, map changes and the player's death,
// and the checkpoint record. Every procedure takes the interface object first.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Global
{

// The interface object's key.
inline constexpr std::uint32_t kObjectKey = 0x4e000254;

// Registered functions.
int bhv_Start();
int bhv_Main();
int bhv_WaitMapChange();
int bhv_SetupEffect();
int bhv_Restore();
int bhv_ClearPresent();

// The flag's age: 0 while clear, 1 in its first turn set, 2 later.
void fn_AgeFlag(ObjRef global);
// The last step of the end sequence, by its kind.
void fn_EndSequenceStep(ObjRef global);
void fnb_GetFlag(ObjRef global, std::int32_t* out);

// Pads 0 and 1: every stick vector and length cleared, the buttons reset and the next turn's flush asked.
void fn_ResetInput(ObjRef global);
// The pad's camera or movement stick of this turn, negated; the null vector for another pad.
void fnv_GetCameraStick(ObjRef global, MATH_Vector* out, std::int32_t pad);
void fnv_GetMoveStick(ObjRef global, MATH_Vector* out, std::int32_t pad);

// A map change to the world list, entering the world, after a fade of the seconds; the world list already
// loaded (or -1) re-initialises it.
void fn_RequestMapChange(ObjRef global, std::int32_t worldList, std::int32_t entryWorld, float fade);
void fn_ApplyMapChange(ObjRef global);
void fn_GotoMapAt(ObjRef global, std::int32_t worldList, std::int32_t entryWorld);
void fn_GotoMap(ObjRef global, std::int32_t worldList);

// The checkpoint record: the checkpoint world, the two counters, the flag words.
void fn_SaveCheckpoint(ObjRef global);
void fn_RestoreCheckpoint(ObjRef global);
void fn_SetAreaCode(ObjRef global, std::int32_t code);
// The world variants of the entry world (nothing for a world the table lacks).
void fn_SetWorldVariants(ObjRef global, std::int32_t entryWorld);

// The two counters packed as hundreds x 100 + units: which 0 the units, any other the hundreds.
void fni_GetCount(ObjRef global, std::int32_t* out, std::int32_t which);
void fn_SetCount(ObjRef global, std::int32_t which, std::int32_t value);

// The difficulty level, 0 to 3; the object is not read.
void fni_GetDifficulty(ObjRef object, std::int32_t* out);

// Flag sets A and B (bit n AND 31 of each word): setting answers the bit's mask, testing 1 when it is set.
std::int32_t fn_SetFlagA(ObjRef global, std::int32_t n);
void fnb_TestFlagA(ObjRef global, std::int32_t* out, std::int32_t n);
std::int32_t fn_SetFlagB(ObjRef global, std::int32_t n);
void fnb_TestFlagB(ObjRef global, std::int32_t* out, std::int32_t n);

// stand-in: the area codes with their titles, the environment particles, the player's death screens, the
// profile flags, the control lock, the record countdowns, the key table, the work-in-progress text, the
// world alternative, the screen fade, the event messages and the player's camera slots are not built yet. Each logs what it is handed in the stand-ins' log (talvan_calllog.h)
// while a test records.
void fn_EnterArea(ObjRef global, std::int32_t stage);
void fn_GenerateEnvironmentParticles(ObjRef global, std::int32_t kind, std::int32_t material,
                                     const MATH_Vector& point, const MATH_Vector& direction);
// The player is lost; called every frame the loss holds.
void fn_OnPlayerDeath(ObjRef global);
// Records the bit of the id in the profile's first or second word of persistent flags (nothing with a skip
// flag).
void fn_RecordProfileFlag0(ObjRef global, std::int32_t id, std::int32_t skip);
void fn_RecordProfileFlag2(ObjRef global, std::int32_t id, std::int32_t skip);
// The screen fades (kind 0: to black) over the two durations.
void fn_ScreenFade(ObjRef global, std::int32_t kind, float fadeIn, float fadeOut);
// Entry 0 or 1 of the player's camera slot tables A and B becomes the object; another entry is left alone.
void fn_SetPlayerSlotA(ObjRef global, std::int32_t slot, ObjRef object);
void fn_SetPlayerSlotB(ObjRef global, std::int32_t slot, ObjRef object);
void fn_UpdateControlLock(ObjRef global);
void fn_UpdateRecordResetCountdownB(ObjRef global);
void fn_UpdateRecordClearCountdownA(ObjRef global);
void fn_InitKeyTable(ObjRef global);
void fn_SetWorkInProgress(ObjRef global, std::int32_t on);
void fn_SetWorldAlternative(ObjRef global, std::int32_t alternative);
// The index of the key among the interface object's 52 keys, -1 when absent; the stand-in's is -1.
void fni_FindKey(ObjRef global, std::int32_t* out, std::int32_t key);
// The camera manager's relay of an interactive object's Event 206 or 207 to its target.
void fn_RelayIO(ObjRef manager, ObjRef target, std::int32_t value);
// The on-screen event message of the number (below 256, 256 to 511 and 512 to 516 from three text banks).
void fn_ShowEventScreen(ObjRef global, std::int32_t number);

} // namespace scripts::Global
