// The interface object's procedures: its tracks, the pads' stick state, map changes and the player's death,
// and the checkpoint record. Every procedure takes the interface object first.
#pragma once

#include "engine/ai/natives/aitext.h"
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
void fn_SetDifficulty(ObjRef global, std::int32_t difficulty);

// Flag sets A and B (bit n AND 31 of each word): setting answers the bit's mask, testing 1 when it is set.
std::int32_t fn_SetFlagA(ObjRef global, std::int32_t n);
void fnb_TestFlagA(ObjRef global, std::int32_t* out, std::int32_t n);
std::int32_t fn_SetFlagB(ObjRef global, std::int32_t n);
void fnb_TestFlagB(ObjRef global, std::int32_t* out, std::int32_t n);
// The record's word of four flags: bit 0 to 3 set (on not 0) or cleared, answering the new word; or tested.
std::int32_t fn_SetFlag4Bit0(ObjRef global, std::int32_t on);
std::int32_t fn_SetFlag4Bit1(ObjRef global, std::int32_t on);
void fn_SetFlag4Bit2(ObjRef global, std::int32_t on);
std::int32_t fn_SetFlag4Bit3(ObjRef global, std::int32_t on);
void fnb_GetFlag4Bit0(ObjRef global, std::int32_t* yes);
void fnb_GetFlag4Bit1(ObjRef global, std::int32_t* yes);
void fnb_GetFlag4Bit2(ObjRef global, std::int32_t* yes);
void fnb_GetFlag4Bit3(ObjRef global, std::int32_t* yes);
// The running total after adding n.
void fn_AddToTotal(ObjRef global, std::int32_t* total, std::int32_t n);
// The time attack runs (its word at byte 244).
void fn_SetTimeAttackMode(ObjRef global, std::int32_t value);
// The time attack's flag, which makes the player count his power gains into the running total.
void fni_IsCounterOn(ObjRef global, std::int32_t* out);
// Entry 0 or 1 of the player's camera slot tables A and B becomes the object; another entry is left alone.
void fn_SetPlayerSlotA(ObjRef global, std::int32_t slot, ObjRef object);
void fn_SetPlayerSlotB(ObjRef global, std::int32_t slot, ObjRef object);
// Entry 0 or 1 of table B; none for another entry.
void fno_GetPlayerSlotB(ObjRef global, ObjRef* object, std::int32_t slot);
// An interactive-object model marks its presence; the value kept is given.
void fn_SetRegistered(ObjRef global, std::int32_t* value, std::int32_t registered);
// Sets the bit of the id in word 0 (or word 2) of the profile's persistent flags and queues a profile
// save; nothing with a skip flag.
void fn_RecordProfileFlag0(ObjRef global, std::int32_t id, std::int32_t skip);
void fn_RecordProfileFlag2(ObjRef global, std::int32_t id, std::int32_t skip);

// The index of the key among the interface object's 52 keys (entry 0 is -1), -1 when absent.
void fn_InitKeyTable(ObjRef global);
void fni_FindKey(ObjRef global, std::int32_t* out, std::int32_t key);
// The stored instance records reset (counters kept) after the frames; cleared after countdown A runs out.
// The main track updates both every frame.
void fn_StartRecordResetCountdown(ObjRef global, std::int32_t frames);
void fn_UpdateRecordClearCountdownA(ObjRef global);
void fn_UpdateRecordResetCountdownB(ObjRef global);
// The main actor's control held off for the seconds (a shorter request while a longer lock runs changes
// nothing); the main track counts it down, and a cinematic or a world lock cuts it short.
void fn_RequestControlLock(ObjRef global, float seconds);
void fn_UpdateControlLock(ObjRef global);
// The work-in-progress text's two strings, shown or emptied.
void fn_SetWorkInProgress(ObjRef global, std::int32_t on);
// The area code set; a change of the area shown to one above 1 sends its title.
void fn_EnterArea(ObjRef global, std::int32_t code);
void fn_ShowAreaTitle(ObjRef global, std::int32_t number);
// The checkpoint saved and the interface object's record committed.
void fn_SaveCheckpointRecord(ObjRef global);
// The map change back to the last map change's world list and entry.
void fn_ReloadMap(ObjRef global);
// The streamed world alternative (0 none, 1 or 2), handed to the main actor too.
void fn_SetWorldAlternative(ObjRef global, std::int32_t alternative);
// The player character's two forms: each registers once; the active one (the wraith when the universe says
// so) becomes the main actor, joins the actor and sector managers, and the other is hidden.
void fn_RegisterPlayer(ObjRef global, ObjRef actor);
void fn_IsTalvanForm(ObjRef global, std::int32_t* yes, ObjRef actor);
void fn_IsAshWraightForm(ObjRef global, std::int32_t* yes, ObjRef actor);
// The registered object of the player's form 0 (Talvan) or 1 (the AshWraight), which holds that form's
// body; none for another form or before it registers.
void fno_GetShapeObject(ObjRef global, ObjRef* out, std::int32_t form);
// The main actor joins (on) or leaves the actor manager's type 0 and the sector manager's objects.
void fn_SetPlayerManaged(ObjRef global, std::int32_t on);
// out 1 unless the loaded world list is one of the five the player does not play (the main menu's among
// them).
void fnb_IsPlayableWorld(ObjRef global, std::int32_t* out);
// The seven world-variant choices kept in the universe, and set again from it (those not -1).
void fn_StoreWorldVariants(ObjRef global);
void fn_RestoreWorldVariants(ObjRef global);
// The player is lost: its event screen (unless an interactive object has registered) and the game-over
// page. Called every frame the loss holds.
void fn_OnPlayerDeath(ObjRef global);

// The black screen fade: kind 1 fades out over the time, any other kind in; then it holds.
void fn_ScreenFade(ObjRef global, std::int32_t kind, float time, float hold);
// The level's state value (its int at byte 316).
void fn_SetStateValue(ObjRef global, std::int32_t value);

// A burst of the environment particles at the point on a surface of the normal: kind 0 footsteps, 1 weapon
// hits, 2 and 3 the two step kinds, each on the generator the material's index names (nothing for
// material 0, a reported index past the tables, or another kind).
void fn_GenerateEnvironmentParticles(ObjRef global, std::int32_t kind, std::int32_t material, const MATH_Vector& point,
                                     const MATH_Vector& normal);

// The end of a time attack once its results are due: the time-attack mode its start set goes off.
void fn_ShowTimeAttackResults(ObjRef global);

// The event screens: an event number below 256, 256 to 511 or 512 to 516 lays its lines from one of three
// text banks as timed overlays over one of the thirteen event videos and plays it; other numbers show
// nothing.
void fn_ShowEventScreen(ObjRef global, std::int32_t number);
// One line's overlay of size s at y starting at b seconds; flags 1 plain, 2 shadow, 4 emphasis, 8 slide.
void fn_AddEventText(ObjRef global, AI_TextRef text, float size, float y, float start, std::int32_t flags);
// One timed effect of a line (kinds 0 appear, 1 disappear, 2 tint, 3 slide); -1 for another kind.
void fn_MakeTextEffect(ObjRef global, std::int32_t* out, std::int32_t kind, float time, std::int32_t flags);
void fni_GetTextLength(ObjRef global, std::int32_t* out, AI_TextRef text);

} // namespace scripts::Global
