// The climb onto a brute: refused in front of its body or when its foot and body disagree on the side
// (only the air flag then), started from behind with the approach's action set, the body as the target and
// the ride on track 2; and the side places without a target.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_hurtfixture.h"
#include "tests/support/channel_objects.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
constexpr std::uint32_t kRideKey = 0x1E00016C;
// The Brute's places the climb reads: the approach points (50 body, 51 foot) and the climb-on points.
constexpr int kHotSpots[] = {50, 51, 61, 62, 66, 67};

class TalvanBruteTest : public TalvanHurtTest
{
protected:
    TalvanBruteTest() { m_otherModels = {&kLater, &Brute::kModel, &Brute_Foot::kModel}; }
    void SetUp() override
    {
        TalvanHurtTest::SetUp();
        m_body = Actor(Brute::kModel, false, OBJ_ID_ANIMATED);
        m_foot = Actor(Brute_Foot::kModel, false);
        m_point = Plain();
        AI_Obj_SetPosition(m_body, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_body, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(m_point, {0.0f, -1.0f, 1.0f});
        std::vector<std::pair<int, OBJ_GameObject*>> spots;
        for (const int id : kHotSpots)
        {
            spots.emplace_back(id, m_point);
        }
        m_spots = std::make_unique<ChannelObjects>(m_body, spots);
        Set(AI_InstanceOfObject(m_foot), Brute_Foot::o_Owner, RefOf(m_body));
        Set(m_instance, Talvan::mo_Target, RefOf(m_foot));
    }
    void TearDown() override
    {
        m_spots.reset();
        TalvanHurtTest::TearDown();
    }
    // The climb asked for from where the player stands, onto the foot (0 or 1) of a Brute on the side.
    void Climb(std::int32_t foot, std::int32_t side, const MATH_Vector& at)
    {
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
    const Case cases[] = {
        {1, {0.0f, 1.0f, 0.0f}, 931}, {1, {-1.0f, 0.0f, 0.0f}, 931}, {1, {1.0f, 0.0f, 0.0f}, 932},
        {0, {0.0f, 1.0f, 0.0f}, 932}, {0, {-1.0f, 0.0f, 0.0f}, 931},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.foot << " " << c.pointSight.x);
        AI_Obj_SetUpAndSight(m_point, c.pointSight, {0.0f, 0.0f, 1.0f});
        Climb(c.foot, 1 - c.foot, {0.0f, -3.0f, 0.0f});
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_RideActionStart"), c.start);
    }
}

TEST_F(TalvanBruteTest, WithoutATargetTheSidePlaceChangesNothing)
{
    Set(m_instance, Talvan::mo_Target, kNoObject);
    Talvan::fn_SetAction(m_ref, 1);
    std::int32_t placed = 7;
    Talvan::fn_TryPlaceAtBruteSide(m_ref, &placed, 1);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(Action(), 1);
}

} // namespace
