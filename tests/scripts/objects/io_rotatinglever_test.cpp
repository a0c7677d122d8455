// The simpler lever's grab distance by its type, the actor's place at a lever, and its saved-state test.
#include "scripts/objects/io_rotatinglever.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/kit/procedure.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripts;

namespace
{

class SimpleLeverTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_RotatingLever::kModel});
        lever = Actor(IO_RotatingLever::kModel, false);
    }
    OBJ_GameObject* lever = nullptr;
};

TEST_F(SimpleLeverTest, TheGrabDistanceFollowsTheLeverType)
{
    struct Case
    {
        std::int32_t type;
        float distance;
        bool reported;
    };
    for (const Case& c :
         {Case{0, 1.2f, false}, Case{2, 1.2f, false}, Case{3, 1.0f, true}, Case{-1, 1.0f, true}})
    {
        SCOPED_TRACE(c.type);
        m_diagnostics.clear();
        setVar<std::int32_t>(lever, "mi_LeverType", c.type);
        float out = 0.0f;
        IO_RotatingLever::fn_GetGrabDistance(RefOf(lever), &out);
        EXPECT_EQ(out, c.distance);
        EXPECT_EQ(m_diagnostics.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(m_diagnostics[0], "Invalid lever type");
        }
    }
}

TEST_F(SimpleLeverTest, TheActorStandsOnTheSightLineAtItsOwnHeightFacingIt)
{
    OBJ_GameObject* actor = Plain();
    AI_Obj_SetPosition(lever, {0, 0, 5});
    AI_Obj_SetSightAndUp(lever, {0, 1, 0}, {0, 0, 1});
    AI_Obj_SetPosition(actor, {1, 3, 0});
    IO_RotatingLever::fn_PlaceActor(RefOf(lever), RefOf(actor), 2.0f, 0.6f);
    const MATH_Vector at = PositionOf(RefOf(actor));
    EXPECT_NEAR(at.x, 0.6f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);
    EXPECT_EQ(at.z, 0.0f) << "the lever's height is not the actor's";
    MATH_Vector sight{};
    AI_Obj_GetSight(actor, &sight);
    EXPECT_NEAR(sight.x, -1.0f, 1e-5f);
    EXPECT_NEAR(sight.y, 0.0f, 1e-5f);

    AI_Obj_SetPosition(actor, {0, 3, 0});
    IO_RotatingLever::fn_PlaceActor(RefOf(lever), RefOf(actor), 2.0f, 0.6f);
    AI_Obj_GetSight(actor, &sight);
    EXPECT_NEAR(sight.x, -1.0f, 1e-5f) << "on the line itself the actor keeps facing as it did";
    EXPECT_NEAR(PositionOf(RefOf(actor)).y, 2.0f, 1e-5f);
}

TEST_F(SimpleLeverTest, ASavedStateNeedsAnOwnerKeyAndItsRecord)
{
    std::int32_t out = -1;
    IO_RotatingLever::fn_HasSavedState(RefOf(lever), &out);
    EXPECT_EQ(out, 0) << "owner -1";
    const std::int32_t owner = 0x5C00E3B1;
    setVar<std::int32_t>(lever, "mk_owner", owner);
    IO_RotatingLever::fn_HasSavedState(RefOf(lever), &out);
    EXPECT_EQ(out, 0) << "no record yet";
    {
        Procedure frame(lever);
        AI_InstRec_Attach(owner);
    }
    IO_RotatingLever::fn_HasSavedState(RefOf(lever), &out);
    EXPECT_EQ(out, 1);
}

} // namespace
