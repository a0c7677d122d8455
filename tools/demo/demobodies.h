// The AI of the demo room's two bodies. At its initialisation (event 4) each makes itself a body: a force
// record with gravity (0, 0, -9.81) and no friction, a contact record with restitution 0 and tangential
// factor 1, mass 1, awake; a body given a start speed then moves at it across gravity.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

struct DemoBodyKeys
{
    uint32_t instance;
    uint32_t model;
    uint32_t variables;
    uint32_t init;
};

// Makes the object dynamic with an AI instance under the keys, and adds the AI items.
void MakeDemoBody(WorldArchive& archive, GaoDesc& object, const DemoBodyKeys& keys, const Vec3& startSpeed);

} // namespace tvm_tools
