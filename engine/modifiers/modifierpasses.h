// stand-in: the modifier types have no passes yet: the walkers run nothing and the two-bone refresh does
// nothing.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

// The object's modifiers whose flags meet the mask run their pass, then those of the second pass.
void MDF_RunPass(OBJ_GameObject* object, std::uint32_t mask);
void MDF_RunSecondPass(OBJ_GameObject* object);
// The two-bone modifiers of the channels of an animated object take the new pose.
void MDF_RefreshTwoBoneModifiers(OBJ_GameObject* object);
