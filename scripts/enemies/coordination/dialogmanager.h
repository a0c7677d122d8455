// The dialog manager: it decides which one-liners the fighters may say. A speaker asks for a line of a
// type for an actor id; the manager refuses without sounds, while the type cools down, while a cinematic
// plays or by chance, else hands the sound to the music manager and gives a ticket with which the speaker
// later reports the end of its line. A dialog set uploads the sounds. Every procedure takes the manager
// first.
#pragma once

#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::DialogManager
{

// The music request rows the manager sends.
inline constexpr std::int32_t kRowPeriodic = 3;
inline constexpr std::int32_t kRowSeven = 7;
inline constexpr std::int32_t kRowLine = 15;
inline constexpr std::int32_t kRowLineDone = 16;
inline constexpr std::int32_t kRowSpecificLine = 26;

int bhv_Messages();
int bhv_Start();
int bhv_StartFrame();
int bhv_Stop();
int bhv_Idle();
int bhv_Frame();

void fn_DialogGeneric_RandomPlay(ObjRef manager, std::int32_t* ticket, std::int32_t actor, std::int32_t type,
                                 ObjRef speaker);
void fni_DialogGeneric_SpecificPlay(ObjRef manager, std::int32_t* ticket, std::int32_t actor, std::int32_t type,
                                    ObjRef speaker, std::int32_t variant);
void fn_Dialog_Play(ObjRef manager, std::int32_t* ok, std::int32_t actor, std::int32_t type);
void fn_Dialog_OnSpeakerDone(ObjRef manager, std::int32_t* out, std::int32_t ticket, ObjRef speaker);
void fn_Dialog_CheckChance(ObjRef manager, std::int32_t* ok, std::int32_t actor, std::int32_t type);
void fni_Dialog_MainActorAllows(ObjRef manager, std::int32_t* out);
void fni_Ticket_Next(ObjRef manager, std::int32_t* out);
void fn_Cooldown_Start(ObjRef manager, std::int32_t actor, std::int32_t type);
void fn_Cooldown_Update(ObjRef manager);
void fn_MusicTimer_Update(ObjRef manager);
void fn_Music_RequestRow7(ObjRef manager);
void fn_Reset(ObjRef manager);
// Bank 1 for 1, bank 2 for any other value.
void fn_Bank_Clear(ObjRef manager, std::int32_t bank);
void fn_Bank_SetEntry(ObjRef manager, std::int32_t actor, std::int32_t type, std::int32_t variant, std::int32_t bank,
                      std::uint32_t sound);
void fn_Bank_Count(ObjRef manager);
void fni_HasSounds(ObjRef manager, std::int32_t* out);
void fn_ReadyFlag_Set(ObjRef manager);
void fn_ReadyFlag_Clear(ObjRef manager);
// 1 for the main actor's id 0, else 0.
void fni_Dialog_Row(ObjRef manager, std::int32_t* out, std::int32_t actor);

} // namespace scripts::DialogManager
