// The touched objects (boxes shoved away, hit notices) and the player's free zone.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box_model.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_touched_test
{
// Only an object of this model is expected to receive the hit message. kOther differs from it by
// name, key and variable, and stands for any touched object that isn't told.
constexpr ModelDescription kListener = OneWordModel("HitListener", 0x0800146E, kOwnVariablesFirst + 0x77);
constexpr ModelDescription kOther = OneWordModel("Other", kOwnKeyFirst + 0x78, kOwnVariablesFirst + 0x78);
// Serves both as the flags of every planted report and as the mask handed to the calls under test,
// so each planted report matches.
constexpr std::int32_t kMask = 0x80;

// Plants touches by hand: the tests write reports into the current world, which SetUp swaps in,
// and the player's functions are then called directly, with no collision step between.
class TalvanTouchedTest : public TalvanTest
{
protected:
    // Assigned, not appended, so this list replaces any the base classes built.
    TalvanTouchedTest() { m_otherModels = {&IO_Box::kModel, &kListener, &kOther}; }
    void SetUp() override
    {
        TalvanTest::SetUp();
        // Saved after the base SetUp, so TearDown puts back exactly the world the base left.
        m_world = WOR_CurrentWorld;
        WOR_CurrentWorld = World();
        // Brings the clock well past 0, so a take-off stamp one or two seconds before now is still
        // positive.
        RealFrame(10.0f);
    }
    void TearDown() override
    {
        // The planted reports point to this test's objects, so the list is emptied before the
        // world pointer changes back.
        World()->reportCount = 0;
        WOR_CurrentWorld = m_world;
        ScriptTest::TearDown();
    }
    // Appends one report with the player as the object and the other as the touched one. The tests
    // zero reportCount before each case, so at most two reports stand at once.
    void Touch(OBJ_GameObject* other)
    {
        COL_Report& r = World()->reports[World()->reportCount++];
        // Slots are reused from case to case, so the old contents are wiped before the fields are
        // filled.
        r = {};
        r.object = m_player;
        r.other = other;
        r.flags = kMask;
    }
    WOR_World* m_world = nullptr;
};

// A lone box is refused only when the player isn't walking to a target and took off less than two
// seconds ago. A second touched object lifts that condition, as the last row shows.
TEST_F(TalvanTouchedTest, OneTouchedBoxIsShovedOnlyWhileWalkingToATargetOrTwoSecondsAfterTheTakeOff)
{
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    float now = 0.0f;
    // Read once for all rows: no frame runs inside the loop, so now - sinceTakeOff gives exactly
    // the age in the row, and the 2.0 row tests the limit itself.
    Talvan::fn_GetRealTime(m_ref, &now);
    struct Case
    {
        const char* what;
        std::int32_t walking;
        float sinceTakeOff;
        int others; // touched objects of another model besides
        std::int32_t kicked;
    };
    const Case cases[] = {
        {"alone, just took off", 0, 1.0f, 0, 0},
        {"alone, walking to a target", 1, 1.0f, 0, 1},
        {"alone, two seconds after the take-off", 0, 2.0f, 0, 1},
        {"with another object", 0, 1.0f, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new box for each row, since mb_Shoving set by an earlier row would hide a missing
        // shove.
        OBJ_GameObject* box = Actor(IO_Box::kModel, false);
        AI_Instance* boxInstance = AI_InstanceOfObject(box);
        // With the player at the origin the flat offset is (3, 4), of length 5, which gives the
        // direction (0.6, 0.8). The height of 7 must drop out before normalising, or x would be
        // about 0.35.
        AI_Obj_SetPosition(box, {3.0f, 4.0f, 7.0f});
        World()->reportCount = 0;
        Touch(box);
        for (int i = 0; i < c.others; ++i)
        {
            Touch(Actor(kOther, false));
        }
        Set(m_instance, Talvan::mb_ObjectLinked, c.walking);
        Set(m_instance, Talvan::mf_FallStartTime, now - c.sinceTakeOff);
        // Neither 0 nor 1, so a result that is never written fails in every row.
        std::int32_t out = -1;
        Talvan::fnb_KickTouchedObjects(m_ref, &out, kMask);
        EXPECT_EQ(out, c.kicked);
        EXPECT_EQ(Get(boxInstance, IO_Box::mb_Shoving), c.kicked) << "the box's shove started";
        if (c.kicked)
        {
            const MATH_Vector along = Get(boxInstance, IO_Box::mv_ShoveDirection);
            EXPECT_NEAR(along.x, 0.6f, 1e-6f) << "flat, away from the player";
            EXPECT_NEAR(along.y, 0.8f, 1e-6f);
            EXPECT_EQ(along.z, 0.0f);
        }
    }
}

// With needTwo set, a listener is told only if at least two objects are touched, and the second
// needn't be a listener itself.
TEST_F(TalvanTouchedTest, ListenersAreToldOfTheHitWithTheNeedTwoRule)
{
    OBJ_GameObject* listener = Actor(kListener, false);
    OBJ_GameObject* other = Actor(kOther, false);
    struct Case
    {
        std::vector<OBJ_GameObject*> touched;
        std::int32_t needTwo;
        std::int32_t sent;
    };
    const Case cases[] = {
        {{listener}, 0, 1},
        {{listener}, 1, 0},
        {{listener, other}, 1, 1},
        {{other}, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The trace reads as tens for the touched count and units for needTwo: 21 is the third
        // row, while the first and last both show 10.
        SCOPED_TRACE(c.touched.size() * 10 + c.needTwo);
        World()->reportCount = 0;
        for (OBJ_GameObject* object : c.touched)
        {
            Touch(object);
        }
        // The listener is shared by all rows, so a message left from one would be counted in the
        // next.
        AI_Msg_Clear(listener);
        std::int32_t out = -1;
        Talvan::fnb_NotifyTouchedObjects(m_ref, &out, kMask, c.needTwo);
        EXPECT_EQ(out, c.sent);
        ASSERT_EQ(AI_Msg_GetCount(listener), static_cast<std::uint32_t>(c.sent));
        if (c.sent)
        {
            const AI_Message message = TakeNewest(listener);
            EXPECT_EQ(message.id, 788);
            EXPECT_EQ(message.f1, 1000.0f);
            EXPECT_EQ(message.i2, 1);
            EXPECT_EQ(message.sender, m_ref);
        }
    }
}

TEST_F(TalvanTouchedTest, TheFreeZoneIsClearedAndMovedOnlyWhileSet)
{
    AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
    Talvan::fn_MoveFreeZone(m_ref);
    Talvan::fn_SetFreeZone(m_ref, 0);
    EXPECT_TRUE(LiveFreeZones(m_freeZones).empty()) << "nothing to move or clear";
    Talvan::fn_SetFreeZone(m_ref, 1);
    std::vector<FreeZoneEntry> zones = LiveFreeZones(m_freeZones);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].source, m_ref);
    EXPECT_EQ(zones[0].ignored, kNoObject);
    EXPECT_EQ(zones[0].type, 1);
    EXPECT_EQ(zones[0].id, 3);
    EXPECT_EQ((std::vector<float>{zones[0].start.x, zones[0].start.y, zones[0].start.z}),
              (std::vector<float>{1, 2, 3}));
    EXPECT_FLOAT_EQ(zones[0].radius, 1.3125f);
    EXPECT_FLOAT_EQ(zones[0].lifetime, 0.2f);
    EXPECT_FLOAT_EQ(zones[0].leaveTime, 0.0f);
    AI_Obj_SetPosition(m_player, {4.0f, 5.0f, 6.0f});
    // Cut from 0.2 to 0.05 first; otherwise finding 0.2 after the move would not show that the
    // move renews it.
    Enemies_FightManager::fn_FreeZone_SetLifetime(m_freeZones, 0, 0.05f);
    Talvan::fn_MoveFreeZone(m_ref);
    zones = LiveFreeZones(m_freeZones);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ((std::vector<float>{zones[0].start.x, zones[0].start.y, zones[0].start.z}), (std::vector<float>{4, 5, 6}))
        << "moved to the player";
    EXPECT_FLOAT_EQ(zones[0].lifetime, 0.2f) << "and its lifetime renewed";
    Talvan::fn_SetFreeZone(m_ref, 0);
    // The zone sits at index 0 but has id 3, so a clear by id would leave index 0 in place with
    // type 1.
    EXPECT_TRUE(LiveFreeZones(m_freeZones).empty());
    EXPECT_EQ(GetAt(InstanceOf(m_freeZones), Enemies_FightManager::mai_ZoneType, 0), -1)
        << "the clear takes the zone's index, not its id";
}

} // namespace talvan_touched_test
