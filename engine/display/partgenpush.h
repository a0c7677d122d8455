// Pushes that objects moving through a particle generator's box hand to its entries. A push is a force
// record of the entry (partforce.h): its third direction value selects the kind the simulation applies.
#pragma once

#include "engine/base/mathtypes.h"

struct DISP_PartGenEntry;

struct DISP_PartGenPush
{
    MATH_Vector position;
    MATH_Vector direction;
    float strength;
    float parameters[7]; // the first is the push radius
    float unused;
    MATH_Vector firstRow; // set in axis mode only
};
static_assert(sizeof(DISP_PartGenPush) == 72);

// Appends a copy of the push to the entry's force list; the simulation consumes the list at its next step.
void DISP_PartGen_AddPush(DISP_PartGenEntry* entry, const DISP_PartGenPush* push);
