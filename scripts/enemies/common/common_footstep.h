// The body of the enemies' footsteps and ground impacts: the two impact messages to the feedback object,
// graded by the distance to the camera, and the particle entries placed on the ground.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>
#include <span>

struct OBJ_GameObject;

namespace scripts::common
{

// Where an impact is quieter: the actions of the range only shake when near.
struct ImpactTable
{
    std::int32_t quietFirst;
    std::int32_t quietLast;
    const char* noCamera;
};

// Axes of a particle entry: A and B fixed, S the object's own sight and world X and Z axes.
enum class EntryAxes
{
    A,
    B,
    S,
};
struct StepEntry
{
    ObjRef generator;
    EntryAxes axes;
};

// The two impact messages of the actor's step to the feedback object. Without the camera the text is
// reported and the step counts as far away.
void Impact_Send(OBJ_GameObject* actor, ObjRef camera, ObjRef feedback, const ImpactTable& table);
// One entry of each set generator at the object's position, in order.
void Impact_AddEntries(OBJ_GameObject* at, std::span<const StepEntry> entries);

} // namespace scripts::common
