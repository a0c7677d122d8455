// The body of the enemies' footsteps and ground impacts: the two impact messages to the feedback object,
// graded by the distance to the camera, and the particle entries placed on the ground.
#pragma once

#include "scripts/kit/objref.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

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

// A step's particle entries by its effect kind, over the family's thirteen generators in their table order:
// 1424, 1428, 1588, 1656, 1740, 1744, 1824, 2256, 2416, 2508, 2512, 2572, 2576 as the pursuing boss lays
// them out (the Brute's step generators 01 to 13).
using StepGenerators = std::array<ObjRef, 13>;
std::vector<StepEntry> StepEntries(const StepGenerators& generators, std::int32_t kind);

// The two impact messages of the actor's step to the feedback object. Without the camera the text is
// reported and the step counts as far away.
void Impact_Send(OBJ_GameObject* actor, ObjRef camera, ObjRef feedback, const ImpactTable& table);
// One entry of each set generator at the object's position, in order.
void Impact_AddEntries(OBJ_GameObject* at, std::span<const StepEntry> entries);

} // namespace scripts::common
