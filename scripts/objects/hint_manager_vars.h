// Handles of the hint manager's variables and the services its files share, made from the description.
#pragma once

#include "engine/ai/natives/aitext.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/hint_manager_model.h"

namespace scripts::Hint_Manager
{

inline constexpr auto mi_Event125Value = VarOf<std::int32_t>(kVars, "mi_Event125Value");
inline constexpr auto mi_Report4150 = VarOf<std::int32_t>(kVars, "mi_Report4150");
inline constexpr auto mi_Comm310 = VarOf<std::int32_t>(kVars, "mi_Comm310");
inline constexpr auto mi_PlayerHasItem = VarOf<std::int32_t>(kVars, "mi_PlayerHasItem");
inline constexpr auto mi_Flag21 = VarOf<std::int32_t>(kVars, "mi_Flag21");
inline constexpr auto mf_Timer36 = VarOf<float>(kVars, "mf_Timer36");
inline constexpr auto mf_Event126Time = VarOf<float>(kVars, "mf_Event126Time");
inline constexpr auto mi_Flag44 = VarOf<std::int32_t>(kVars, "mi_Flag44");
inline constexpr auto mi_Zone4022 = VarOf<std::int32_t>(kVars, "mi_Zone4022");
inline constexpr auto mi_Event126 = VarOf<std::int32_t>(kVars, "mi_Event126");
inline constexpr auto mi_Comm318 = VarOf<std::int32_t>(kVars, "mi_Comm318");
inline constexpr auto mi_LastCommEvent = VarOf<std::int32_t>(kVars, "mi_LastCommEvent");
inline constexpr auto mi_Comm70 = VarOf<std::int32_t>(kVars, "mi_Comm70");
inline constexpr auto mi_Shown = VarOf<std::int32_t>(kVars, "mi_Shown");
inline constexpr auto mf_Event125Time = VarOf<float>(kVars, "mf_Event125Time");
inline constexpr auto mi_CommState = VarOf<std::int32_t>(kVars, "mi_CommState");
inline constexpr auto mai_Priority = RunOf<std::int32_t>(kVars, "mai_Priority");
inline constexpr auto mf_StepTime = VarOf<float>(kVars, "mf_StepTime");
inline constexpr auto mi_Gate4 = VarOf<std::int32_t>(kVars, "mi_Gate4");
inline constexpr auto mi_Flag428 = VarOf<std::int32_t>(kVars, "mi_Flag428");
inline constexpr auto mi_TextAlpha = VarOf<std::int32_t>(kVars, "mi_TextAlpha");
inline constexpr auto mi_Comm70Clear = VarOf<std::int32_t>(kVars, "mi_Comm70Clear");
inline constexpr auto mi_Event127Dash = VarOf<std::int32_t>(kVars, "mi_Event127Dash");
inline constexpr auto mi_Comm313 = VarOf<std::int32_t>(kVars, "mi_Comm313");
inline constexpr auto mi_Value448 = VarOf<std::int32_t>(kVars, "mi_Value448");
inline constexpr auto mi_Gate22 = VarOf<std::int32_t>(kVars, "mi_Gate22");
inline constexpr auto mi_Zone4022Seen = VarOf<std::int32_t>(kVars, "mi_Zone4022Seen");
inline constexpr auto mt_ShownText = RunOf<std::int32_t>(kVars, "mt_ShownText");
inline constexpr auto mi_Gate3 = VarOf<std::int32_t>(kVars, "mi_Gate3");
inline constexpr auto mi_CachedFlag = VarOf<std::int32_t>(kVars, "mi_CachedFlag");
inline constexpr auto mi_CommValue = VarOf<std::int32_t>(kVars, "mi_CommValue");
inline constexpr auto mi_Comm316 = VarOf<std::int32_t>(kVars, "mi_Comm316");
inline constexpr auto mi_Chosen = VarOf<std::int32_t>(kVars, "mi_Chosen");
inline constexpr auto mi_Zone4023 = VarOf<std::int32_t>(kVars, "mi_Zone4023");
inline constexpr auto mi_Report2100 = VarOf<std::int32_t>(kVars, "mi_Report2100");
inline constexpr auto mi_Frame576 = VarOf<std::int32_t>(kVars, "mi_Frame576");
inline constexpr auto mi_Zone4507 = VarOf<std::int32_t>(kVars, "mi_Zone4507");
inline constexpr auto mi_PrevCachedFlag = VarOf<std::int32_t>(kVars, "mi_PrevCachedFlag");
inline constexpr auto mi_Ended287 = VarOf<std::int32_t>(kVars, "mi_Ended287");
inline constexpr auto mi_Flag624 = VarOf<std::int32_t>(kVars, "mi_Flag624");
inline constexpr auto mf_Timer652 = VarOf<float>(kVars, "mf_Timer652");
inline constexpr auto mf_Fade = VarOf<float>(kVars, "mf_Fade");
inline constexpr auto mt_ChosenText = RunOf<std::int32_t>(kVars, "mt_ChosenText");
inline constexpr auto mo_Player = VarOf<std::uint32_t>(kVars, "mo_Player");
inline constexpr auto mi_Zone1006 = VarOf<std::int32_t>(kVars, "mi_Zone1006");
inline constexpr auto mi_Zone4507Seen = VarOf<std::int32_t>(kVars, "mi_Zone4507Seen");
inline constexpr auto mi_Gate77 = VarOf<std::int32_t>(kVars, "mi_Gate77");
inline constexpr auto mi_Prev576 = VarOf<std::int32_t>(kVars, "mi_Prev576");
inline constexpr auto mi_Event126Value = VarOf<std::int32_t>(kVars, "mi_Event126Value");
inline constexpr auto mf_Timer708 = VarOf<float>(kVars, "mf_Timer708");
inline constexpr auto mf_PressStart = VarOf<float>(kVars, "mf_PressStart");
inline constexpr auto mi_Gate78 = VarOf<std::int32_t>(kVars, "mi_Gate78");
inline constexpr auto mi_Requested = VarOf<std::int32_t>(kVars, "mi_Requested");
inline constexpr auto mf_PressNow = VarOf<float>(kVars, "mf_PressNow");

// The universe's hint switches and counters.
inline constexpr auto kHintsAllowed = VarOf<std::int32_t>(Universe::kVars, "mb_InterfaceEnabled");
inline constexpr auto kHintsOn = VarOf<std::int32_t>(Universe::kVars, "mi_HintsOn");
inline constexpr auto kHintSwitchEnabled = VarOf<std::int32_t>(Universe::kVars, "mi_HintSwitchEnabled");
inline constexpr auto kHintSteps_A = VarOf<std::int32_t>(Universe::kVars, "mi_HintSteps_A");
inline constexpr auto kHintSteps_B = VarOf<std::int32_t>(Universe::kVars, "mi_HintSteps_B");
inline constexpr auto kHintSteps_C = VarOf<std::int32_t>(Universe::kVars, "mi_HintSteps_C");
inline constexpr auto kHintCount13 = VarOf<std::int32_t>(Universe::kVars, "mi_HintCount13");
inline constexpr auto kHintCount28 = VarOf<std::int32_t>(Universe::kVars, "mi_HintCount28");
inline constexpr auto kHintCount21 = VarOf<std::int32_t>(Universe::kVars, "mi_HintCount21");

// A text reference kept as two ints.
AI_TextRef TextOf(const AI_Instance* self, Run<std::int32_t> text);
void SetText(AI_Instance* self, Run<std::int32_t> text, const AI_TextRef& value);
// The universe's block (the game state's).
AI_Instance* UniverseBlock();
// The chooser's proposal of hint n with the text kept in the manager's block.
void Propose(ObjRef manager, std::int32_t n, Run<std::int32_t> text);
// The same without the priority test, with a text of any proposer.
void ProposeDirect(ObjRef manager, std::int32_t n, const AI_TextRef& text);
// fn_CanShow as a value, and the question about the main actor.
bool CanShow(ObjRef manager, std::int32_t n);
bool Asks(ObjRef manager, std::int32_t kind, std::int32_t mask, std::int32_t code);
bool PlayerFlag(ObjRef manager);

} // namespace scripts::Hint_Manager
