// The descent along a strand's track of paired points: a point that travels down from where the track was
// grabbed, swings sideways in modes 2 and 4, pins the track above it onto its curve and separates those
// points from their partners. All positions are in the owner's local space.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct MDF_StrandData;

// Reinitialisation: the track sorted by height, the top point chosen, the run state cleared.
void MDF_Strand_ResetDescent(MDF_StrandData* strand);
// The apply's steps: before the forces, with the step time stored; after the relaxation.
void MDF_Strand_StepDescent(MDF_StrandData* strand);
void MDF_Strand_PlaceNextPoint(MDF_StrandData* strand);

// Kind 1 swings towards positive x, 2 towards negative x, any other goes straight down.
void MDF_Strand_SetDescentMode(MDF_StrandData* strand, int kind);
void MDF_Strand_StartDescent(MDF_StrandData* strand);
void MDF_Strand_StopDescent(MDF_StrandData* strand);
// Chooses the grab point and the descent point from a world point and direction; returns the descent point
// in world space (the owner's translation when the strand has no track to hold on to).
MATH_Vector MDF_Strand_ProjectOnTrack(MDF_StrandData* strand, const MATH_Vector* point, const MATH_Vector* direction);
MATH_Vector MDF_Strand_GetDescentPointWorld(MDF_StrandData* strand);
// The phase, the progress within it and the whole progress go by the distance travelled over the descent
// distance; a descent distance of 0 or less counts as a complete descent.
int MDF_Strand_GetDescentPhase(const MDF_StrandData* strand);
float MDF_Strand_GetPhaseProgress(const MDF_StrandData* strand);
float MDF_Strand_GetDescentProgress(const MDF_StrandData* strand);
int MDF_Strand_IsDescentActive(const MDF_StrandData* strand);
float MDF_Strand_GetDescentSpeed(const MDF_StrandData* strand);
void MDF_Strand_SetDescentSpeed(MDF_StrandData* strand, float speed);
