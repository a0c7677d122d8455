// The filters' index of reports by object, the lookup and the cell tree against the plain scans and the walk over
// every cell: two copies of the benchmark's scene run the same physics frames, one each way, and every
// frame's report array (record by record, objects matched by their place in the scene) and every body's
// matrix must be the same.
#include "engine/collision/reportindex.h"

#include "engine/base/engclock.h"
#include "engine/collision/colpass.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "tests/support/physics_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace reportindex_test
{
struct Frames
{
    // The bodies start with the same spread of velocities in every copy, so that they run into each
    // other and into the walls.
    Frames(int bodies) : scene(bodies, true)
    {
        for (std::size_t i = 0; i < scene.bodies.size(); ++i)
        {
            DYN_DynamicsData* record = scene.bodies[i]->base->dynamics;
            record->momentum = {static_cast<float>(static_cast<int>(i % 7) - 3),
                                static_cast<float>(static_cast<int>(i % 5) - 2), 0.0f};
        }
        names[nullptr] = -2;
        names[scene.room] = -1;
        for (std::size_t i = 0; i < scene.bodies.size(); ++i)
        {
            names[scene.bodies[i]] = static_cast<int>(i);
        }
    }

    // In a lookup scope, as the update pass runs them.
    void Run(bool plain)
    {
        const COL_ReportLookupScope lookup;
        WOR_CurrentWorld = scene.world;
        COL_PlainReportScans = plain;
        COL_PlainCellWalk = plain;
        DYN_StepWorld(scene.world);
        COL_WorldPass(scene.world);
        DYN_ResolveReports(scene.world, 0);
        COL_PlainReportScans = false;
        COL_PlainCellWalk = false;
    }

    int Name(const OBJ_GameObject* object) const
    {
        const auto found = names.find(object);
        return found == names.end() ? -3 : found->second;
    }

    PhysicsScene scene;
    std::map<const OBJ_GameObject*, int> names;
};

bool SameReport(const Frames& a, const COL_Report& x, const Frames& b, const COL_Report& y)
{
    return a.Name(x.object) == b.Name(y.object) && a.Name(x.other) == b.Name(y.other) &&
           std::memcmp(&x.point, &y.point, sizeof(MATH_Vector) * 3) == 0 && x.material == y.material &&
           x.flags == y.flags && x.element == y.element && x.face == y.face && x.userValue == y.userValue;
}

TEST(ReportIndex, IndexAndCellTreeGiveTheArraysOfThePlainScans)
{
    const float savedFrameTime = TIM_Clock.frameTime;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    {
        Frames indexed(200);
        Frames plain(200);
        int shared = 0; // frames where some object has more than one report
        std::uint32_t superseded = 0;
        for (int frame = 0; frame < 150; ++frame)
        {
            SCOPED_TRACE(frame);
            indexed.Run(false);
            plain.Run(true);
            const WOR_World& w1 = *indexed.scene.world;
            const WOR_World& w2 = *plain.scene.world;
            ASSERT_EQ(w1.reportCount, w2.reportCount);
            std::map<const OBJ_GameObject*, int> perObject;
            for (std::uint32_t i = 0; i < w1.reportCount; ++i)
            {
                ASSERT_TRUE(SameReport(indexed, w1.reports[i], plain, w2.reports[i])) << "report " << i;
                superseded += (w1.reports[i].flags & COL_RF_SUPERSEDED) != 0;
                ++perObject[w1.reports[i].object];
            }
            shared += std::any_of(perObject.begin(), perObject.end(), [](const auto& p) { return p.second > 1; });
            for (std::size_t b = 0; b < indexed.scene.bodies.size(); ++b)
            {
                ASSERT_EQ(std::memcmp(indexed.scene.bodies[b]->matrices[0].m, plain.scene.bodies[b]->matrices[0].m,
                                      sizeof(float) * 16),
                          0)
                    << "body " << b;
            }
        }
        // The frames exercised what the index serves: objects with several reports, some superseded.
        EXPECT_GT(shared, 100);
        EXPECT_GT(superseded, 0u);
    }
    TIM_Clock.frameTime = savedFrameTime;
}

} // namespace reportindex_test
