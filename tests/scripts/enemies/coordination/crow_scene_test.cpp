// The flock's road in frames: engaged, spawned and led to the main actor; the attack with one striker at
// a time; hits that hurt or kill; and the escape past the camera.
#include "tests/scripts/enemies/coordination/crowmanager_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/crow_vars.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace crow_scene_test
{
using namespace crow_fixture;

class CrowScene : public CrowFlockTest
{
};

TEST_F(CrowScene, AnEscapeWithCrowsAliveFliesThemThroughTheCameraAndEndsAtTheirPoint)
{
    Engage();
    std::vector<OBJ_GameObject*> crows = {Child(0), Child(1), Child(2)};
    const MATH_Vector camera{0.0f, -20.0f, 2.35f};
    Send(managerObject, sender, 111);
    Frame();
    std::vector<float> nearest(crows.size(), 1e9f);
    int frames = 0;
    while ((Get(Self(), mi_Flags) & kFinished) == 0 && frames < 60 * 20)
    {
        Frame();
        ++frames;
        for (std::size_t i = 0; i < crows.size(); ++i)
        {
            if (!AI_Obj_WasDestroyed(crows[i]))
            {
                nearest[i] = std::min(nearest[i], COL_Length(COL_Sub(PositionOf(RefOf(crows[i])), camera)));
            }
        }
    }
    EXPECT_NE(Get(Self(), mi_Flags) & kFinished, 0) << "the flock ended after " << frames << " frames";
    EXPECT_GT(frames, 60 * 5) << "the crows flew the way first";
    for (std::size_t i = 0; i < crows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(nearest[i], 3.0f) << "it passed the camera";
        EXPECT_TRUE(AI_Obj_WasDestroyed(crows[i]));
    }
}

} // namespace crow_scene_test
