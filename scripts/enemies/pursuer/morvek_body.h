// Morvek's copies of the enemies' body procedures: the look-at of its head, its weapon slots, the tiers of
// its head's and body's life, the last attack kept, the hurt type cleared and the end of its lines.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fn_LookAt_Update(ObjRef actor);
void fn_Setup_Weapon(ObjRef actor, ObjRef weapon);
// The tier of mi_HeadHP against 30000, and of mi_HP against 20000.
void fni_Life_GetTier_Head(ObjRef actor, std::int32_t* out);
void fni_Life_GetTier_Body(ObjRef actor, std::int32_t* out);
// An attack of the mode's range (91 to 111 in the final fight, else 13 to 23) is kept, its wait bit cleared.
void fn_Action_RememberAttack(ObjRef actor, std::int32_t action);
void fn_Hurt_ClearType(ObjRef actor);
void fn_Dialog_EndSpeech(ObjRef actor);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// The channel objects of the tentacle's skeleton kept in their variables (0, reported, for a missing one),
// then its behaviour started on track 2.
void fn_Tentacule_CheckChannels(ObjRef actor);

} // namespace scripts::Morvek_Tentacule
