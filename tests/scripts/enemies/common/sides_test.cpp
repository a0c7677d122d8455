// The sector of a point round an actor, the side a hit came from and the reset of the last hurt, over the
// copies on their stated rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "scripts/enemies/boss_fights/sivrena_hurt.h"
#include "scripts/enemies/common/common_sides.h"
#include "scripts/enemies/crowmaster/crowmaster_hurt.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_sides.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sides_test
{
using namespace navigation_fixture;

// Places points and targets round an actor and compares the answer with a table of expected
// numbers. The sector comes from the angle to the sight, and close to straight ahead also from the
// distance. The hurt side comes from where the target stands together with the stored direction of
// the hit. The shared sector function is called directly, while the copies are run on actors whose
// variables are set by hand or sampled by the update. The clear is checked with its flag at zero
// and then set.
TEST(DirectionSectorTest, EachSectorRoundAnActorFacingEast)
{
    struct Case
    {
        const char* what;
        float angle; // degrees from the sight, positive to the left
        float distance;
        std::int32_t sector;
    };
    const Case cases[] = {
        {"behind", 180.0f, 5.0f, 11},
        {"behind the right", -135.0f, 5.0f, 10},
        {"behind the left", 135.0f, 5.0f, 6},
        {"right", -90.0f, 5.0f, 9},
        {"left", 90.0f, 5.0f, 5},
        {"ahead of the right", -60.0f, 5.0f, 8},
        {"ahead of the left", 60.0f, 5.0f, 4},
        {"near ahead right", -30.0f, 5.0f, 7},
        {"near ahead left", 30.0f, 5.0f, 3},
        {"straight ahead", 0.0f, 5.0f, 1},
        {"ahead, off the body", 20.0f, 50.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float a = c.angle * 3.14159265f / 180.0f;
        // The point lies 3 above the actor, and height must not count. With it, the point straight
        // ahead at 5 would have a cosine of 5 / 5.83 = 0.857 and fall under the threshold of
        // 0.92388.
        const MATH_Vector point{c.distance * std::cos(a), c.distance * std::sin(a), 3.0f};
        EXPECT_EQ(scripts::common::fni_Direction_Sector({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, point, 0.92388f),
                  c.sector);
    }
    // 20 degrees off at 5: past the pursuer's last threshold and within the body's angle, short of the
    // other threshold.
    const MATH_Vector point{5.0f * std::cos(0.349f), 5.0f * std::sin(0.349f), 0.0f};
    // The cosine of 20 degrees is 0.9397. That is above 0.92388, the cosine of 22.5 degrees, so
    // the point is ahead. It is below 0.965926, the cosine of 15 degrees, so the second call
    // answers near ahead left.
    EXPECT_EQ(scripts::common::fni_Direction_Sector({}, {1.0f, 0.0f, 0.0f}, point, 0.92388f), 1);
    EXPECT_EQ(scripts::common::fni_Direction_Sector({}, {1.0f, 0.0f, 0.0f}, point, 0.965926f), 3);
}

class SidesTest : public NavigationTest
{
};

TEST_F(SidesTest, TheHurtSideFollowsEachCopysTable)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*side)(ObjRef, std::int32_t*);
        const char* direction;
        // The row is the target's place in the order of the where table below, and the column is
        // the stored direction minus 1.
        std::int32_t answers[4][3];
    };
    // In both copies a target behind swaps the answers 1 and 2 of a target in front. For a target
    // at the side, Morvek's answer ignores the direction: 2 on the right and 1 on the left.
    const Copy copies[] = {
        {&stated_models::kCrowMaster,
         scripts::CrowMaster::fni_GetHurtSide,
         "mi_Hurt_Zone",
         {{2, 1, 0}, {1, 2, 0}, {3, 0, 1}, {0, 3, 2}}},
        {&stated_models::kMorvek,
         scripts::Morvek::fni_GetHurtSide,
         "mi_Hurt_Direction",
         {{2, 1, 1}, {1, 2, 2}, {2, 2, 2}, {1, 1, 1}}},
    };
    // The target in front, behind, on the right (sight east: south) and on the left.
    const MATH_Vector where[] = {{5.0f, 1.0f, 0.0f}, {-5.0f, 1.0f, 0.0f}, {1.0f, -5.0f, 0.0f}, {1.0f, 5.0f, 0.0f}};
    for (const Copy& c : copies)
    {
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        // The sight goes straight into the sampled variable, so no update is needed. The actor
        // stands at the origin, where the target's position is also its offset.
        Set(b, StatedVar<MATH_Vector>(*c.model, "mv_Nav_Sight"), MATH_Vector{1.0f, 0.0f, 0.0f});
        for (int w = 0; w < 4; ++w)
        {
            for (int h = 0; h < 3; ++h)
            {
                SCOPED_TRACE(testing::Message() << c.model->name << " where " << w << " direction " << h + 1);
                Set(b, StatedVar<MATH_Vector>(*c.model, "mv_Target_Position"), where[w]);
                Set(b, StatedVar<std::int32_t>(*c.model, c.direction), h + 1);
                // Here -1 is not a possible answer, while 0 is one for CrowMaster, so a call that
                // writes nothing cannot pass as a 0.
                std::int32_t side = -1;
                c.side(RefOf(o), &side);
                EXPECT_EQ(side, c.answers[w][h]);
            }
        }
    }
}

TEST_F(SidesTest, MorvekSeesAPointBehindAsSectorElevenAndAheadAsOne)
{
    OBJ_GameObject* o = Make(stated_models::kMorvek, {2.0f, 2.0f, 0.0f});
    AI_Obj_SetSightAndUp(o, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // The update runs after the turn so that the sampled position and sight describe the actor as
    // placed. Facing +y from y 2, the point at y -3 is 5 behind and the one at y 9 is 7 ahead.
    scripts::Morvek::fn_Navigation_UpdateState(RefOf(o));
    std::int32_t sector = 0;
    scripts::Morvek::fni_GetTargetSector(RefOf(o), &sector, {2.0f, -3.0f, 0.0f});
    EXPECT_EQ(sector, 11);
    scripts::Morvek::fni_GetTargetSector(RefOf(o), &sector, {2.0f, 9.0f, 0.0f});
    EXPECT_EQ(sector, 1);
}

TEST_F(SidesTest, TheHurtClearResetsTheDescriptionOnlyWithTheFlag)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*clear)(ObjRef);
        // The flag word first; the word set to -1 and the one set to 1.
        const char* words[10];
        const char* vectors[2];
        const char* minusOne;
        const char* one;
    };
    // The same name can play different parts in the two models: mi_Hurt_Type is the word reset to
    // -1 for Sivrena but the flag word for CrowMaster. Names must not be carried from one row to
    // the other.
    const Copy copies[] = {
        {&stated_models::kSivrena,
         scripts::Sivrena::fn_Hurt_Clear,
         {"mi_Hurt_Kind", "mi_Hurt_Sub", "mi_Hurt_Strength", "mi_Hurt_Direction", "mi_Hurt_Bits19", "mi_Hurt_Bits14",
          "mi_Hurt_Flags", "mi_Hurt_Bits44_19", "mo_Attacker", "mo_HurtObject"},
         {"mv_AttackerPosition", "mv_HurtDirection"},
         "mi_Hurt_Type",
         "mi_Hurt_Bits44_21"},
        {&stated_models::kCrowMaster,
         scripts::CrowMaster::fn_Hurt_Clear,
         {"mi_Hurt_Type", "mi_Hurt_Param4", "mi_Hurt_Strength", "mi_Hurt_Zone", "mi_Hurt_Param19", "mi_Hurt_Param14",
          "mi_Hurt_Flags", "mi_Hurt_ParamB19", "mo_Hurt_Attacker", "mo_Hurt_Object"},
         {"mv_Hurt_Position", "mv_Hurt_Direction"},
         "mi_Hurt_WeaponId",
         "mi_Hurt_ParamB21"},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        // Gives the description values that differ from what a clear leaves, so that a word the
        // clear skips shows up. Object references are written as plain 32-bit words too.
        const auto fill = [&](std::int32_t kind)
        {
            for (const char* w : c.words)
            {
                Set(b, StatedVar<std::int32_t>(*c.model, w), 7);
            }
            // Must follow the loop, which has just written 7 into the flag word along with the
            // others.
            Set(b, StatedVar<std::int32_t>(*c.model, c.words[0]), kind);
            for (const char* v : c.vectors)
            {
                Set(b, StatedVar<MATH_Vector>(*c.model, v), MATH_Vector{1.0f, 2.0f, 3.0f});
            }
            Set(b, StatedVar<std::int32_t>(*c.model, c.minusOne), 4);
            Set(b, StatedVar<std::int32_t>(*c.model, c.one), 4);
            Set(b, StatedVar<float>(*c.model, "mf_Hurt_Damage"), 9.0f);
        };
        fill(0);
        c.clear(RefOf(o));
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.words[1])), 7) << "no hurt: nothing changes";
        EXPECT_EQ(Get(b, StatedVar<float>(*c.model, "mf_Hurt_Damage")), 9.0f);
        // Any nonzero flag would do. The full description is filled again, so this half does not
        // depend on the first.
        fill(4);
        c.clear(RefOf(o));
        for (const char* w : c.words)
        {
            // The flag word is among these, so the clear also resets its own condition, and a
            // second call would change nothing.
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, w)), 0) << w;
        }
        for (const char* v : c.vectors)
        {
            EXPECT_EQ(Get(b, StatedVar<MATH_Vector>(*c.model, v)).y, 0.0f) << v;
        }
        // These two words do not go back to zero like the rest, which is why they are kept out of
        // the list of words.
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.minusOne)), -1);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.one)), 1);
        EXPECT_EQ(Get(b, StatedVar<float>(*c.model, "mf_Hurt_Damage")), 0.0f);
    }
}

} // namespace sides_test
