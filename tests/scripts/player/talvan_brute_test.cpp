// The climb onto a brute: refused in front of its body or when its foot and body disagree on the side
// (only the air flag then), started from behind with the approach's action set, the body as the target and
// the ride on track 2; and the side places without a target.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "engine/collision/colvec.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/description.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_animated.h"
#include "tests/scripts/player/talvan_hurtfixture.h"
#include "tests/support/channel_objects.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_brute_test
{
// Checks the start of the climb and the lean of a rider, each on its own fixture. The first one
// builds a body and a foot, links them by the foot's owner, and gives the body's channels one
// shared object; the player targets the foot, and a climb that starts moves the target on to the
// body. Climb puts the player back to the same starting state before each attempt, so the cases of
// a table do not depend on each other. The second fixture calls the sway update directly with a
// fixed frame time and reads the sway vector and the weights of layers 1 to 4.
constexpr std::uint32_t kRideKey = 0x1E00016C;
// The Brute's places the climb reads: the approach points (50 body, 51 foot) and the climb-on points.
constexpr int kHotSpots[] = {50, 51, 61, 62, 66, 67};

class TalvanBruteTest : public TalvanHurtTest
{
protected:
    // The body and the foot are actors of these models, so the models must be known before SetUp
    // creates them.
    TalvanBruteTest() { m_otherModels = {&kLater, &Brute::kModel, &Brute_Foot::kModel}; }
    void SetUp() override
    {
        TalvanHurtTest::SetUp();
        m_body = Actor(Brute::kModel, false, OBJ_ID_ANIMATED);
        m_foot = Actor(Brute_Foot::kModel, false);
        m_point = Plain();
        // The body stands at the origin looking along +y, so a negative y is behind it. The point
        // that serves all the channels lies behind it at height 1.
        AI_Obj_SetPosition(m_body, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_body, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(m_point, {0.0f, -1.0f, 1.0f});
        std::vector<std::pair<int, OBJ_GameObject*>> spots;
        for (const int id : kHotSpots)
        {
            spots.emplace_back(id, m_point);
        }
        m_spots = std::make_unique<ChannelObjects>(m_body, spots);
        // The climb starts from the foot as target and reaches the body through this owner.
        Set(AI_InstanceOfObject(m_foot), Brute_Foot::o_Owner, RefOf(m_body));
        Set(m_instance, Talvan::mo_Target, RefOf(m_foot));
    }
    void TearDown() override
    {
        // The channel objects refer to the body and the point, so they go before the base
        // teardown.
        m_spots.reset();
        TalvanHurtTest::TearDown();
    }
    // The climb asked for from where the player stands, onto the foot (0 or 1) of a Brute on the side.
    void Climb(std::int32_t foot, std::int32_t side, const MATH_Vector& at)
    {
        // Undoes what a started climb leaves behind: its state, the ride on track 2, its action
        // and the target, which is then the body and no longer the foot. A refused climb must
        // leave the state, track and action set here as they are.
        Talvan::fn_SetState(m_ref, Talvan::state::EnemyVault);
        m_instance->tracks[2] = {};
        Talvan::fn_SetAction(m_ref, 1);
        Set(m_instance, Talvan::mo_Target, RefOf(m_foot));
        Set(AI_InstanceOfObject(m_foot), Brute_Foot::i_Foot, foot);
        Set(AI_InstanceOfObject(m_body), Brute::mi_Foot_Side, side);
        AI_Obj_SetPosition(m_player, at);
        Talvan::fn_StartBruteClimb(m_ref);
    }

    OBJ_GameObject* m_body = nullptr;
    OBJ_GameObject* m_foot = nullptr;
    OBJ_GameObject* m_point = nullptr;
    std::unique_ptr<ChannelObjects> m_spots;
};

TEST_F(TalvanBruteTest, TheClimbStartsFromBehindWhenFootAndBodyDisagree)
{
    struct Case
    {
        const char* what;
        std::int32_t foot, side;
        MATH_Vector at;
        bool starts;
    };
    // A climb from behind starts when the foot's number and the body's side differ, 1 with 0 or 0
    // with 1, and is refused when they are equal. The last case has a pair that would start from
    // behind and is refused only for the place, y 3 instead of -3.
    const Case cases[] = {
        {"behind, the foot side", 1, 0, {0.0f, -3.0f, 0.0f}, true},
        {"behind, the body side", 0, 1, {0.0f, -3.0f, 0.0f}, true},
        {"both 0", 0, 0, {0.0f, -3.0f, 0.0f}, false},
        {"both 1", 1, 1, {0.0f, -3.0f, 0.0f}, false},
        {"in front of the body", 1, 0, {0.0f, 3.0f, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Climb(c.foot, c.side, c.at);
        EXPECT_EQ(State(), c.starts ? Talvan::state::BruteRide : Talvan::state::EnemyVault);
        EXPECT_EQ(Action(), c.starts ? 927 : 1);
        EXPECT_EQ(Track2(), c.starts ? Function(kRideKey) : nullptr);
        if (c.starts)
        {
            // The rest is checked only for a climb that started. The foot's number picks the later
            // actions, 936 and 940 for foot 1, 935 and 939 for foot 0, and the height 1 of the
            // blend target is that of the shared point.
            EXPECT_EQ(Step(), 2801);
            EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(m_body)) << "the body is the target";
            EXPECT_EQ(var<std::int32_t>(m_player, "mi_RideActionLoop"), c.foot ? 936 : 935);
            EXPECT_EQ(var<std::int32_t>(m_player, "mi_RideActionEnd"), c.foot ? 940 : 939);
            EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_BlendToPos, 0).z, 1.0f) << "to the climb-on point";
        }
    }
}

TEST_F(TalvanBruteTest, TheApproachAngleChoosesTheStartAction)
{
    // The player behind the body; the approach point's sight turned either way from the way to it.
    struct Case
    {
        std::int32_t foot;
        MATH_Vector pointSight;
        std::int32_t start;
    };
    // Seen from above, the way from the player to the point runs along +y. With the point's sight
    // along it the foot decides, 931 for foot 1 and 932 for foot 0. A sight along -x gives 931 for
    // both feet, and one along +x, tried with foot 1, gives 932.
    const Case cases[] = {
        {1, {0.0f, 1.0f, 0.0f}, 931}, {1, {-1.0f, 0.0f, 0.0f}, 931}, {1, {1.0f, 0.0f, 0.0f}, 932},
        {0, {0.0f, 1.0f, 0.0f}, 932}, {0, {-1.0f, 0.0f, 0.0f}, 931},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.foot << " " << c.pointSight.x);
        AI_Obj_SetUpAndSight(m_point, c.pointSight, {0.0f, 0.0f, 1.0f});
        // The side is the opposite of the foot, 1 - foot, so that the climb is not refused and the
        // start action gets chosen.
        Climb(c.foot, 1 - c.foot, {0.0f, -3.0f, 0.0f});
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_RideActionStart"), c.start);
    }
}

TEST_F(TalvanBruteTest, WithoutATargetTheSidePlaceChangesNothing)
{
    Set(m_instance, Talvan::mo_Target, kNoObject);
    Talvan::fn_SetAction(m_ref, 1);
    // Starts at 7, which is not an answer, so the 0 must come from the call.
    std::int32_t placed = 7;
    Talvan::fn_TryPlaceAtBruteSide(m_ref, &placed, 1);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(Action(), 1);
}

// The rider's sway on his four lean layers, the player facing +x.
class TalvanRideSwayTest : public TalvanAnimatedTest
{
protected:
    TalvanRideSwayTest() { m_playerFlags |= OBJ_ID_EIGHT_LAYERS; }
    void SetUp() override
    {
        TalvanAnimatedTest::SetUp();
        // The update works on layers 1 to 4, so the action must list them; the last test leaves
        // them out on purpose.
        m_kit->ListLayers({1, 2, 3, 4});
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The clock is shared by the whole program, so its frame time is kept here and put back in
        // TearDown.
        m_savedFrameTime = TIM_Clock.frameTime;
        TIM_Clock.frameTime = kFrame;
    }
    void TearDown() override
    {
        TIM_Clock.frameTime = m_savedFrameTime;
        TalvanAnimatedTest::TearDown();
    }
    // One sway update after the player moved by `moved` since the last frame.
    void Sway(const MATH_Vector& sway, const MATH_Vector& moved)
    {
        Set(m_instance, Talvan::mv_RideVector, sway);
        // The player stands at the origin, so the last position is the move with its sign turned:
        // after a move of (-2, 0, 0) he must have been at (2, 0, 0).
        Set(m_instance, Talvan::mv_LastPos, MATH_Vector{-moved.x, -moved.y, -moved.z});
        AI_CurObject = m_player;
        Talvan::fn_UpdateRideSway(m_ref);
    }
    float Weight(int layer) const { return ANI_Get(m_player)->players[0]->controller.layers[layer].weight; }
    float SwayLength() const { return COL_Length(Get(m_instance, Talvan::mv_RideVector)); }

    // An eighth of a second is exact in binary, so the expected values carry no rounding from the
    // frame time.
    static constexpr float kFrame = 0.125f;
    float m_savedFrameTime = 0.0f;
};

TEST_F(TalvanRideSwayTest, AStandingRidersSwayFadesOnTheLayerOfItsSide)
{
    struct Case
    {
        const char* what;
        MATH_Vector sway;
        int layer; // the layer that takes the whole weight
    };
    const Case cases[] = {
        {"along the sight", {0.5f, 0.0f, 0.0f}, 1},
        {"against it", {-0.5f, 0.0f, 0.0f}, 2},
        {"to the left", {0.0f, 0.5f, 0.0f}, 3},
        {"to the right", {0.0f, -0.5f, 0.0f}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sway(c.sway, {});
        // Standing still, the sway loses the share given by the frame time: 0.5 * (1 - 0.125) =
        // 0.4375.
        const float faded = 0.5f * (1.0f - kFrame);
        EXPECT_NEAR(SwayLength(), faded, 1e-5f) << "lost by the frame time";
        for (int layer = 1; layer <= 4; ++layer)
        {
            EXPECT_NEAR(Weight(layer), layer == c.layer ? faded : 0.0f, 1e-5f) << "layer " << layer;
            EXPECT_NE(AI_Ani_GetLayerKeepWeight(m_player, layer), 0) << "layer " << layer;
        }
    }
    // The two weights add up to the length of the sway, not to the sum of its x and y parts, so a
    // diagonal lean is no stronger than a straight one.
    Sway({0.25f, 0.25f, 0.0f}, {});
    EXPECT_NEAR(Weight(1), Weight(3), 1e-5f) << "half way between two layers they share the weight";
    EXPECT_NEAR(Weight(1) + Weight(3), SwayLength(), 1e-5f);
}

TEST_F(TalvanRideSwayTest, AMovingRidersSwayGrowsByThreeTimesTheFrameTimeAndStopsAtOne)
{
    // One frame may add at most 3 * 0.125 = 0.375, so the move of 2 counts only that much. The
    // sway points against the move: back along -x gives a lean along +x, on layer 1.
    Sway({}, {-2.0f, 0.0f, 0.0f});
    EXPECT_NEAR(SwayLength(), 3.0f * kFrame, 1e-5f) << "the move is cut to the most a frame adds";
    EXPECT_NEAR(Weight(1), 3.0f * kFrame, 1e-5f) << "moved back, the body leans along the sight";
    // 0.9 + 0.375 would be 1.275, so here the upper limit of 1 decides.
    Sway({0.9f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f});
    EXPECT_NEAR(SwayLength(), 1.0f, 1e-5f);
    EXPECT_NEAR(Weight(1), 1.0f, 1e-5f);
}

TEST_F(TalvanRideSwayTest, WithoutTheFirstLeanLayerNothingChanges)
{
    // The old kit is released first, because a plain assignment would build the new one on the
    // same player while the old one still existed. The new kit lists no layers, and the sway then
    // stays at 0.5 without even fading.
    m_kit.reset();
    m_kit = std::make_unique<TestActionKit>(m_player);
    Sway({0.5f, 0.0f, 0.0f}, {});
    EXPECT_FLOAT_EQ(SwayLength(), 0.5f);
}

} // namespace talvan_brute_test
