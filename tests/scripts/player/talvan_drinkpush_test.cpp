// Drinking in water below full life and the push of the block face in front: which face is pushed, where
// the player goes, and what the camera object is told.
#include "engine/ai/aimessages.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_drinkpush_test
{
// Calls the function that starts a drink or a push in small rooms and checks its answer, the loop
// actions, the target and sight in blend slot 0, and the message sent to a listener mapped under
// the camera's key. Water underfoot together with a life below the maximum chooses the drink;
// otherwise a push face ahead is looked for, and without one the answer is 0 and no message goes
// out. Among several faces, distance decides first and squareness settles a near tie.
constexpr std::uint32_t kCameraKey = 0xCC000403;
constexpr std::uint32_t kLoopedActionsKey = 0x057CCC10;
constexpr std::uint32_t kPushFace = 0x200000;
constexpr MATH_Vector kFacingPlayer{0.0f, -1.0f, 0.0f};
constexpr MATH_Vector kAhead{0.0f, 1.0f, 0.0f};

constexpr ModelDescription kCamera = OneWordModel("CameraListener", kOwnKeyFirst + 0x82, kOwnVariablesFirst + 0x82);

class TalvanDrinkPushTest : public TalvanProbeTest
{
protected:
    TalvanDrinkPushTest()
    {
        m_otherModels = {&kCamera};
        m_archiveItems = {{kCameraKey, std::vector<std::uint8_t>(4, 0)}};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_camera = Actor(kCamera, false);
        MapObject(kCameraKey, m_camera);
        // The maximum that the tests' life values are measured against: 50 counts as hurt, 100 as
        // full.
        Set(m_instance, Talvan::mi_LifeMax, 100);
    }
    void TearDown() override { TalvanProbeTest::TearDown(); }
    // A ground report under the player on the material id.
    void Ground(std::uint16_t material)
    {
        // The material is a member, so the address handed to OnGround stays good after this method
        // returns.
        m_material = {};
        m_material.id = material;
        OnGround(&m_material);
    }
    // Slot 0 holds the single step the call sets up, here the place the player is to move to.
    MATH_Vector Target() const { return GetAt(m_instance, Talvan::mav_BlendToPos, 0); }
    MATH_Vector StepSight() const { return GetAt(m_instance, Talvan::mav_BlendToSight, 0); }

    OBJ_GameObject* m_camera = nullptr;
    COL_SurfaceMaterial m_material{};
};

TEST_F(TalvanDrinkPushTest, WaterBelowFullLifeDrinksAndOtherwiseTheBlockAheadIsPushed)
{
    struct Case
    {
        const char* what;
        std::uint16_t material; // 0: no ground report
        std::int32_t life;
        bool drinks;
    };
    // A push face stands ahead in each row, so the first row also shows that drinking goes before
    // pushing.
    const Case cases[] = {
        {"in water, hurt", 53, 50, true},
        {"in water, full life", 53, 100, false},
        {"on other ground, hurt", 4, 50, false},
        {"no ground report, hurt", 0, 50, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        OBJ_GameObject* block = AddEdges({Edge({-0.5f, 0.6f, 0.8f}, {0.5f, 0.6f, 0.8f}, kFacingPlayer, kPushFace)});
        if (c.material != 0)
        {
            Ground(c.material);
        }
        // With a life of 50 the whole word is 196658, far above the maximum of 100, so a
        // comparison of the full word would never find the player hurt.
        Set(m_instance, Talvan::mi_Life, (3 << 16) | c.life); // only the low half is the life
        // Messages from earlier rows are dropped, so the count of 1 below belongs to this call.
        AI_Msg_Clear(m_camera);
        std::int32_t out = 0;
        Talvan::fn_TryStartDrinkOrPush(m_ref, &out, kAhead);
        EXPECT_EQ(out, 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LoopActionC), c.drinks ? 404 : 401);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LoopActionB), c.drinks ? 405 : 402);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LoopActionA), c.drinks ? 406 : 403);
        EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), c.drinks ? kNoObject : RefOf(block));
        ASSERT_EQ(AI_Msg_GetCount(m_camera), 1u);
        const AI_Message told = TakeNewest(m_camera);
        EXPECT_EQ(told.id, 2);
        EXPECT_EQ(told.i1, 206);
        EXPECT_EQ(told.i2, c.drinks ? 0 : 1);
        EXPECT_EQ(told.object, c.drinks ? kNoObject : RefOf(block));
        EXPECT_EQ(told.sender, m_ref);
        EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStepCount), 1);
        // The slot has to hold the function found under this key. The check against 0 further down
        // keeps two failed lookups from passing as equal.
        KeyCache<1> looped({{type::Function, kLoopedActionsKey}});
        looped.Refresh();
        EXPECT_EQ(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), looped[0]);
        EXPECT_NE(looped[0], 0u);
        EXPECT_NEAR(GetAt(m_instance, Talvan::maf_JumpParams, 0), c.drinks ? 0.4f : 0.2f, 1e-6f);
        if (c.drinks)
        {
            EXPECT_FLOAT_EQ(Target().y, 0.0f) << "drinking where it stands";
            EXPECT_NEAR(StepSight().y, 1.0f, 1e-5f) << "facing on";
        }
        else
        {
            // The face lies at y 0.6, and 0.6 less 0.5 gives 0.1.
            EXPECT_NEAR(Target().y, 0.1f, 1e-5f) << "half a unit back from the face";
            EXPECT_NEAR(StepSight().y, 1.0f, 1e-5f);
        }
    }
}

TEST_F(TalvanDrinkPushTest, OfTwoFacesAsNearTheOneFacedMoreSquarelyIsPushed)
{
    // A unit vector, as 0.36 and 0.64 add up to 1. Against the sight along +y it reaches 0.8 where
    // the square normal reaches 1, so the square face wins a tie.
    const MATH_Vector slanted{0.6f, -0.8f, 0.0f};
    struct Case
    {
        const char* what;
        float firstY, secondY;
        MATH_Vector firstNormal, secondNormal;
        // The target lies half a unit out along the face's normal from the point ahead at x 0: 0.5
        // times 0.6 is 0.3 for the slanted face, while the square normal has no x part.
        float targetX; // 0 for the square face, 0.3 for the slanted one
    };
    // Faces 0.005 apart count as equally near and the squarer one wins; at 0.1 apart the nearer
    // one wins although it is slanted.
    const Case cases[] = {
        // The square face lies a little farther, within the tie: it is pushed whichever comes first.
        {"the square face second", 0.6f, 0.605f, slanted, kFacingPlayer, 0.0f},
        {"the square face first", 0.605f, 0.6f, kFacingPlayer, slanted, 0.0f},
        {"the slanted face nearer by more than the tie", 0.5f, 0.6f, slanted, kFacingPlayer, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        AddEdges({Edge({-0.5f, c.firstY, 0.8f}, {0.5f, c.firstY, 0.8f}, c.firstNormal, kPushFace),
                  Edge({-0.5f, c.secondY, 0.8f}, {0.5f, c.secondY, 0.8f}, c.secondNormal, kPushFace)});
        std::int32_t out = 0;
        Talvan::fn_TryStartDrinkOrPush(m_ref, &out, kAhead);
        ASSERT_EQ(out, 1);
        EXPECT_NEAR(Target().x, c.targetX, 1e-4f);
    }
}

TEST_F(TalvanDrinkPushTest, AShortFaceIsPushedFromItsMiddleAndOtherEdgesAreNoFaces)
{
    // This face is 0.6 long and runs from -0.2 to 0.4, so its middle is at 0.1 while the player
    // stands opposite 0. The faces in the other tests are centred on 0 and could not tell the two
    // apart.
    AddEdges({Edge({-0.2f, 0.6f, 0.8f}, {0.4f, 0.6f, 0.8f}, kFacingPlayer, kPushFace)});
    std::int32_t out = 0;
    Talvan::fn_TryStartDrinkOrPush(m_ref, &out, kAhead);
    ASSERT_EQ(out, 1);
    EXPECT_NEAR(Target().x, 0.1f, 1e-4f);

    NewRoom();
    // The push-face bit is set here too, but the extra bit is enough to rule the edge out.
    AddEdges({Edge({-0.5f, 0.6f, 0.8f}, {0.5f, 0.6f, 0.8f}, kFacingPlayer, kPushFace | 0x10)});
    // The 7 is a marker that a started drink or push would overwrite. The answer still holds 1
    // from the push above, so the 0 checked below was written by this call.
    Set(m_instance, Talvan::mi_LoopActionC, 7);
    AI_Msg_Clear(m_camera);
    Talvan::fn_TryStartDrinkOrPush(m_ref, &out, kAhead);
    EXPECT_EQ(out, 0) << "flags other than exactly a push face";
    EXPECT_EQ(Get(m_instance, Talvan::mi_LoopActionC), 7);
    EXPECT_EQ(AI_Msg_GetCount(m_camera), 0u);
}

TEST_F(TalvanDrinkPushTest, SomethingJustAheadTurnsTheDrinkerAround)
{
    Ground(53);
    Set(m_instance, Talvan::mi_Life, 50);
    // A small box 0.3 to 0.5 ahead and about 1 up, clear of the ground. The drink still starts,
    // but the step's sight turns from +y to -y.
    AddFloor({-0.1f, 0.3f, 0.9f}, {0.1f, 0.5f, 1.1f});
    std::int32_t out = 0;
    Talvan::fn_TryStartDrinkOrPush(m_ref, &out, kAhead);
    ASSERT_EQ(out, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_LoopActionC), 404);
    EXPECT_NEAR(StepSight().y, -1.0f, 1e-5f);
}

} // namespace talvan_drinkpush_test
