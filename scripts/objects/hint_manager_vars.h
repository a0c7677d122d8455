// Handles of the hint manager's variables and the services its files share, made from the description.
#pragma once

#include "engine/ai/natives/aitext.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/hint_manager_model.h"

namespace scripts::Hint_Manager
{

// The last argument is the row's place in kVars, counted from 0. The numbers skip 0 and 2 because
// mt_Hint5 and mt_Hint6 stand there, and the hint texts get no handle in this header. A row
// inserted into kVars shifts every later place, so the numbers after it must be raised as well;
// adding at the end leaves them alone.
inline constexpr auto mi_Event125Value = VarOf<std::int32_t>(kVars, "mi_Event125Value", 1);
inline constexpr auto mi_Report4150 = VarOf<std::int32_t>(kVars, "mi_Report4150", 3);
// Starts at -1, unlike mi_Comm313, mi_Comm316 and mi_Comm318, whose rows give no start value. A
// plain test for nonzero is therefore true on the starting value.
inline constexpr auto mi_Comm310 = VarOf<std::int32_t>(kVars, "mi_Comm310", 4);
inline constexpr auto mi_PlayerHasItem = VarOf<std::int32_t>(kVars, "mi_PlayerHasItem", 5);
inline constexpr auto mi_Flag21 = VarOf<std::int32_t>(kVars, "mi_Flag21", 6);
inline constexpr auto mf_Timer36 = VarOf<float>(kVars, "mf_Timer36", 7);
inline constexpr auto mf_Event126Time = VarOf<float>(kVars, "mf_Event126Time", 8);
inline constexpr auto mi_Flag44 = VarOf<std::int32_t>(kVars, "mi_Flag44", 9);
inline constexpr auto mi_Zone4022 = VarOf<std::int32_t>(kVars, "mi_Zone4022", 10);
inline constexpr auto mi_Event126 = VarOf<std::int32_t>(kVars, "mi_Event126", 11);
inline constexpr auto mi_Comm318 = VarOf<std::int32_t>(kVars, "mi_Comm318", 12);
// Also starts at -1, as do mi_CommState and mi_CommValue, so compare with a definite code and
// don't test for nonzero.
inline constexpr auto mi_LastCommEvent = VarOf<std::int32_t>(kVars, "mi_LastCommEvent", 13);
inline constexpr auto mi_Comm70 = VarOf<std::int32_t>(kVars, "mi_Comm70", 14);
// Holds a hint number, or -1 at the start. Check for -1 before using it as an index into
// mai_Priority.
inline constexpr auto mi_Shown = VarOf<std::int32_t>(kVars, "mi_Shown", 15);
inline constexpr auto mf_Event125Time = VarOf<float>(kVars, "mf_Event125Time", 16);
inline constexpr auto mi_CommState = VarOf<std::int32_t>(kVars, "mi_CommState", 17);
// A run and not a single variable: the index is the hint number. Hint n lies at byte 84 + 4 * n,
// so hint 24, whose priority of 35 comes from the data, lies at 180.
inline constexpr auto mai_Priority = RunOf<std::int32_t>(kVars, "mai_Priority", 18);
inline constexpr auto mf_StepTime = VarOf<float>(kVars, "mf_StepTime", 19);
inline constexpr auto mi_Gate4 = VarOf<std::int32_t>(kVars, "mi_Gate4", 22);
inline constexpr auto mi_Flag428 = VarOf<std::int32_t>(kVars, "mi_Flag428", 23);
inline constexpr auto mi_TextAlpha = VarOf<std::int32_t>(kVars, "mi_TextAlpha", 24);
inline constexpr auto mi_Comm70Clear = VarOf<std::int32_t>(kVars, "mi_Comm70Clear", 25);
inline constexpr auto mi_Event127Dash = VarOf<std::int32_t>(kVars, "mi_Event127Dash", 26);
inline constexpr auto mi_Comm313 = VarOf<std::int32_t>(kVars, "mi_Comm313", 27);
// Drives the zone of hint 74, which reads it with fn_GetValue448 and proposes the hint while it is
// nonzero and the player flag is clear. Once the zone's question is answered yes, the zone sets it
// back to 0 with fn_SetValue448 and stops its track.
inline constexpr auto mi_Value448 = VarOf<std::int32_t>(kVars, "mi_Value448", 28);
inline constexpr auto mi_Gate22 = VarOf<std::int32_t>(kVars, "mi_Gate22", 31);
inline constexpr auto mi_Zone4022Seen = VarOf<std::int32_t>(kVars, "mi_Zone4022Seen", 32);
// Two ints, bank key then index, that make one text reference. It is kept apart from
// mt_ChosenText, so the text on screen and the newly chosen one can differ while the fades run.
// Read and write the pair through TextOf and SetText.
inline constexpr auto mt_ShownText = RunOf<std::int32_t>(kVars, "mt_ShownText", 33);
inline constexpr auto mi_Gate3 = VarOf<std::int32_t>(kVars, "mi_Gate3", 36);
// Starts at -1 together with mi_PrevCachedFlag, so the two compare equal until one of them is
// written, and neither holds a 0 or 1 before that.
inline constexpr auto mi_CachedFlag = VarOf<std::int32_t>(kVars, "mi_CachedFlag", 37);
inline constexpr auto mi_CommValue = VarOf<std::int32_t>(kVars, "mi_CommValue", 42);
inline constexpr auto mi_Comm316 = VarOf<std::int32_t>(kVars, "mi_Comm316", 43);
inline constexpr auto mi_Chosen = VarOf<std::int32_t>(kVars, "mi_Chosen", 44);
inline constexpr auto mi_Zone4023 = VarOf<std::int32_t>(kVars, "mi_Zone4023", 47);
inline constexpr auto mi_Report2100 = VarOf<std::int32_t>(kVars, "mi_Report2100", 48);
// Paired with mi_Prev576 in the same way: both start at -1 and so begin equal.
inline constexpr auto mi_Frame576 = VarOf<std::int32_t>(kVars, "mi_Frame576", 49);
inline constexpr auto mi_Zone4507 = VarOf<std::int32_t>(kVars, "mi_Zone4507", 54);
inline constexpr auto mi_PrevCachedFlag = VarOf<std::int32_t>(kVars, "mi_PrevCachedFlag", 55);
inline constexpr auto mi_Ended287 = VarOf<std::int32_t>(kVars, "mi_Ended287", 56);
inline constexpr auto mi_Flag624 = VarOf<std::int32_t>(kVars, "mi_Flag624", 57);
inline constexpr auto mf_Timer652 = VarOf<float>(kVars, "mf_Timer652", 61);
inline constexpr auto mf_Fade = VarOf<float>(kVars, "mf_Fade", 62);
inline constexpr auto mt_ChosenText = RunOf<std::int32_t>(kVars, "mt_ChosenText", 63);
// The row is of type::Object, but this handle reads it as a plain 32-bit value. The player setup
// function fills it on event 4, so it has no main actor to offer before then.
inline constexpr auto mo_Player = VarOf<std::uint32_t>(kVars, "mo_Player", 64);
inline constexpr auto mi_Zone1006 = VarOf<std::int32_t>(kVars, "mi_Zone1006", 67);
inline constexpr auto mi_Zone4507Seen = VarOf<std::int32_t>(kVars, "mi_Zone4507Seen", 68);
inline constexpr auto mi_Gate77 = VarOf<std::int32_t>(kVars, "mi_Gate77", 69);
inline constexpr auto mi_Prev576 = VarOf<std::int32_t>(kVars, "mi_Prev576", 70);
inline constexpr auto mi_Event126Value = VarOf<std::int32_t>(kVars, "mi_Event126Value", 71);
inline constexpr auto mf_Timer708 = VarOf<float>(kVars, "mf_Timer708", 72);
inline constexpr auto mf_PressStart = VarOf<float>(kVars, "mf_PressStart", 73);
inline constexpr auto mi_Gate78 = VarOf<std::int32_t>(kVars, "mi_Gate78", 77);
inline constexpr auto mi_Requested = VarOf<std::int32_t>(kVars, "mi_Requested", 78);
inline constexpr auto mf_PressNow = VarOf<float>(kVars, "mf_PressNow", 79);

// The universe's hint switches and counters.
inline constexpr auto kHintsAllowed = VarOf<std::int32_t>(Universe::kVars, "mb_InterfaceEnabled", 17);
// From kHintsAllowed on, the places count in Universe::kVars and not in the manager's table: 18 is
// mi_HintsOn there, but mai_Priority here. Use these handles only with the block from
// UniverseBlock(); with the manager's own instance they would reach unrelated bytes.
inline constexpr auto kHintsOn = VarOf<std::int32_t>(Universe::kVars, "mi_HintsOn", 18);
inline constexpr auto kHintSwitchEnabled = VarOf<std::int32_t>(Universe::kVars, "mi_HintSwitchEnabled", 19);
// The step and count values sit in the universe's block, not in the manager's 752 bytes, so
// setting the manager's variables back to their start values leaves them as they are.
inline constexpr auto kHintSteps_A = VarOf<std::int32_t>(Universe::kVars, "mi_HintSteps_A", 7);
inline constexpr auto kHintSteps_B = VarOf<std::int32_t>(Universe::kVars, "mi_HintSteps_B", 8);
inline constexpr auto kHintSteps_C = VarOf<std::int32_t>(Universe::kVars, "mi_HintSteps_C", 9);
inline constexpr auto kHintCount13 = VarOf<std::int32_t>(Universe::kVars, "mi_HintCount13", 10);
inline constexpr auto kHintCount28 = VarOf<std::int32_t>(Universe::kVars, "mi_HintCount28", 11);
inline constexpr auto kHintCount21 = VarOf<std::int32_t>(Universe::kVars, "mi_HintCount21", 12);

// A text reference kept as two ints.
AI_TextRef TextOf(const AI_Instance* self, Run<std::int32_t> text);
// Takes the whole reference because the index has meaning only within its bank: replacing one int
// alone would point at a text in the wrong bank.
void SetText(AI_Instance* self, Run<std::int32_t> text, const AI_TextRef& value);
// The universe's block (the game state's).
AI_Instance* UniverseBlock();
// The chooser's proposal of hint n with the text kept in the manager's block.
void Propose(ObjRef manager, std::int32_t n, Run<std::int32_t> text);
// The same without the priority test, with a text of any proposer.
void ProposeDirect(ObjRef manager, std::int32_t n, const AI_TextRef& text);
// fn_CanShow as a value, and the question about the main actor.
bool CanShow(ObjRef manager, std::int32_t n);
// The numbers come in the order fn_AskCombat takes them: kind, mask, code. A hint zone's question
// {4, 0x10000000, 3}, for example, would be passed as 4, 0x10000000, 3. The actor is no parameter,
// since the question is about the main actor.
bool Asks(ObjRef manager, std::int32_t kind, std::int32_t mask, std::int32_t code);
// Gives the flag as a bool, where fn_GetPlayerFlag writes an int through a pointer. Several zones
// hold their hint back while this flag is set.
bool PlayerFlag(ObjRef manager);

} // namespace scripts::Hint_Manager
