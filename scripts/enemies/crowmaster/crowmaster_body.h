// The CrowMaster's copies of the enemies' body procedures: its own visual, shape selections, head shape
// modifiers and cloth, the fall, its weapon slot and life tier, and its spawner and dialog links.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fn_Setup_Pelvis(ObjRef actor);
void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual);
void fn_ShapeChannels_Hide(ObjRef actor);
void fn_ShapeSelection_Apply(ObjRef actor, std::int32_t selection, ObjRef source);
void fn_Shape_Mdf46_Toggle(ObjRef actor, ObjRef object, std::int32_t firstOn, std::int32_t secondOn);
void fn_Cloth_Reset(ObjRef actor);
void fn_Cloth_Toggle(ObjRef actor, std::int32_t off);

void fn_Fall_Start(ObjRef actor, std::int32_t setMode);

void fn_Setup_Weapon(ObjRef actor, ObjRef weapon);
// The tier of mi_HP against 300.
void fni_Life_GetTier(ObjRef actor, std::int32_t* out);

void fn_Spawner_ReleaseReference(ObjRef actor);
void fn_Death_Start(ObjRef actor);
// Generic dialog of category 5, spoken only in fight configuration 32; the result is kept, 0 included.
void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t index);
void fn_Dialog_EndSpeech(ObjRef actor);

} // namespace scripts::CrowMaster
