/*
 * Works out expected boxes from the demo's descriptions alone, without loading a world.
 */
#include "tests/engine/world/demovolumeboxes.h"

#include "tools/demo/democube.h"
#include "tools/demo/demovolumes.h"

#include <algorithm>
#include <cmath>

using namespace tvm_tools;

std::array<float, 6> DemoTotemVolume()
{
    std::array<float, 6> box = {};
    float at[3] = {};
    for (std::size_t i = 0; i < kDemoTotemSteps.size(); ++i)
    {
        const Vec3& step = kDemoTotemSteps[i];
        // Steps add up: the third box is centred at the sum of the first three.
        at[0] += step.x;
        at[1] += step.y;
        at[2] += step.z;
        for (int c = 0; c < 3; ++c)
        {
            box[c] = std::min(box[c], at[c] - kDemoTotemHalfSizes[i]);
            box[3 + c] = std::max(box[3 + c], at[c] + kDemoTotemHalfSizes[i]);
        }
    }
    return box;
}

std::array<float, 6> DemoObeliskVolume()
{
    // Half-width of a square turned about z, for turns from 0 to 90 degrees: at 45 it is 1.414
    // half sizes.
    const float reach = kDemoCubeHalfSize * (std::cos(kDemoObeliskTurn) + std::sin(kDemoObeliskTurn));
    return {-reach, -reach, -kDemoCubeHalfSize, reach, reach, kDemoCubeHalfSize};
}
