// The hint manager: what its choosers, the hint zones, the combat manager's actor communication and the
// objects that report to it call. The first argument is the manager unless said otherwise.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aitext.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/hint_manager_model.h"

#include <cstdint>

namespace scripts::Hint_Manager
{

int bhv_Messages();
int bhv_Init();
int bhv_DisplaySetup();
int bhv_Main();
int bhv_PlayerSetup();
int bhv_FadeIn();
int bhv_FadeOut();
int bhv_GeneralChooser();
int bhv_FirstLesson();
int bhv_SecondLesson();
int bhv_ThirdLesson();

// 1 when no hint is chosen in this frame or the chosen one's priority is below hint n's.
void fn_CanShow(ObjRef manager, std::int32_t* out, std::int32_t n);
// Makes hint n with the text the frame's choice when fn_CanShow allows it.
void fn_RequestHint(ObjRef manager, std::int32_t n, const AI_TextRef* text);
// The frame's choice reaches the screen: n -1 withdraws the shown hint, another n fades the old text out
// and the chosen one in.
void fn_Display(ObjRef manager, std::int32_t n);
// 1 when the recorded main actor's word at byte 136 is 2; computed once a frame.
void fn_GetPlayerFlag(ObjRef manager, std::int32_t* out);
void fn_IsCommState(ObjRef manager, std::int32_t* out, std::int32_t value);
void fn_IsLastCommEvent(ObjRef manager, std::int32_t* out, std::int32_t value);
void fn_GetCommValue(ObjRef manager, std::int32_t* out);
void fn_SetValue448(ObjRef manager, std::int32_t value);
void fn_GetValue448(ObjRef manager, std::int32_t* out);
// 1 for the hints whose text blinks once shown.
void fn_IsBlinking(ObjRef manager, std::int32_t* out, std::int32_t n);
// Asks the combat manager about the object with the question (kind | mask, code); out 1 when it answers 1.
void fn_AskCombat(ObjRef asker, std::int32_t* out, ObjRef object, std::int32_t kind, std::int32_t mask,
                  std::int32_t code);
// The manager's answer to actor communication: the codes it records answer 1, any other nothing.
void fn_OnActorComm(ObjRef manager, AI_Message* reply, const AI_Message& request);

// Questions about the main actor, asked for the object they run for.
void fni_AskPlayer_A2_1(ObjRef object, std::int32_t* out);
void fni_AskPlayer_A2_2(ObjRef object, std::int32_t* out);
void fni_AskPlayer_A2_3(ObjRef object, std::int32_t* out);
void fni_AskPlayer_A4_3(ObjRef object, std::int32_t* out);
void fni_AskPlayer_A4_5(ObjRef object, std::int32_t* out);
void fni_AskPlayer_A4_6(ObjRef object, std::int32_t* out);
void fni_AskPlayer_B9_4(ObjRef object, std::int32_t* out);
void fni_AskPlayer_B12_1(ObjRef object, std::int32_t* out);
void fni_AskPlayer_C1_0(ObjRef object, std::int32_t* out);
// The index 0 to 2 asks code index + 1; any other writes -1 and asks nothing.
void fni_AskPlayer_B4_ByIndex(ObjRef object, std::int32_t* out, std::int32_t index);

} // namespace scripts::Hint_Manager
