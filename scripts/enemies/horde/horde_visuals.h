// The Horde's look: the animation speed that ramps toward an imposed factor, the head that turns toward
// what it watches within its limits, the weapon trails' fades, the extra body pieces hidden at random, the
// pelvis visual shared with other channels, the head's modifiers, and a charger's boost sparks and end.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Imposes the factor (on 1) or removes it (on 0); any new aimed speed restarts the ramp.
void fn_Anim_SetFrequencyFactor(ObjRef actor, std::int32_t on, float factor);
// Takes the animation's base speed again when the action or its item changed, keeping the speed's ratio.
void fn_Anim_CheckActionChange(ObjRef actor);
// Each frame: the speed ramps toward its aim without passing it.
void fn_Anim_UpdateFrequency(ObjRef actor);
// Each frame: the head of slot s aims at the look target within the yaw and pitch limits, or drifts back.
void fn_Head_LookAt(ObjRef actor, std::int32_t slot, ObjRef head, float yawFrom, float yawTo, float pitchLower,
                    float pitchUpper);
void fn_WeaponTrail_Fade(ObjRef actor);
void fn_PartGen_Attach(ObjRef actor);
void fn_ExtraChannels_Randomise(ObjRef actor);
void fn_Pelvis_Setup(ObjRef actor);
// The listed channels of the source take the visual object's graphics.
void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual);
// Entries 0 and 1 of the head's type-46 modifiers on (1) or off.
void fn_HeadModifier_Set(ObjRef actor, ObjRef object, std::int32_t on0, std::int32_t on1);
// The boost's countdown and its sparks, denser as the boost runs out.
void fn_Boost_Sparks(ObjRef actor);
// Each frame: the sparks; a charger whose boost ran out gives its attack turn back and falls dead.
void fn_Boost_Update(ObjRef actor);

} // namespace scripts::Horde
