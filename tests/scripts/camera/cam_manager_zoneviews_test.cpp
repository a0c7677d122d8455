// The camera manager's zone views: what a slot of row 0 resolves to, kept from turn to turn, and dropped
// whenever it could be wrong.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "scripts/camera/cam_manager_zoneviews.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace cam_manager_zoneviews_test
{
// Checks that a view kept for a slot gives way as soon as the slot's zone, a global slot's object
// or an object's instance changes. The tests ask for a slot, change one of these and ask for the
// same slot again, comparing the object and its live block with the current ones.
class ZoneViewsTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Cam_Zone::kModel});
        zoneA = Actor(Cam_Zone::kModel, false);
        zoneB = Actor(Cam_Zone::kModel, false);
        plain = Plain();
    }
    void TearDown() override
    {
        // The global slot may still name a zone of this scene, so it is cleared before the base
        // class takes the scene down.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    const CAM_Manager::ZoneView& At(std::size_t slot, ObjRef zone)
    {
        // The check goes before the look-up so that views made stale since the last call are
        // dropped first.
        views.Check();
        return views.At(slot, zone);
    }

    // One set of views lasts for the whole test, so a second look-up meets what the first one
    // kept.
    CAM_Manager::ZoneViews views;
    OBJ_GameObject* zoneA = nullptr;
    OBJ_GameObject* zoneB = nullptr;
    OBJ_GameObject* plain = nullptr;
};

TEST_F(ZoneViewsTest, ASlotShowsTheZoneItHoldsNowAndOnlyZonesHaveAView)
{
    EXPECT_EQ(At(0, RefOf(zoneA)).object, zoneA);
    EXPECT_EQ(At(0, RefOf(zoneA)).block.live, AI_InstanceOfObject(zoneA)->live);
    setVar<std::int32_t>(zoneA, "mb_Active", 7);
    EXPECT_EQ(Get(At(0, RefOf(zoneA)).block, Cam_Zone::mb_Active), 7) << "the words are read where they live";
    EXPECT_EQ(At(0, RefOf(zoneB)).object, zoneB) << "the slot holds another zone";
    EXPECT_EQ(At(0, RefOf(zoneB)).block.live, AI_InstanceOfObject(zoneB)->live);
    const struct
    {
        const char* name;
        ObjRef zone;
    } noZone[] = {{"no object", kNoObject}, {"an object without AI", RefOf(plain)}, {"not loaded", kNotLoaded}};
    for (const auto& c : noZone)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(1, c.zone).object, nullptr);
        EXPECT_EQ(At(1, c.zone).block.live, nullptr);
    }
}

TEST_F(ZoneViewsTest, AGlobalSlotsNumberFollowsWhatTheSlotHolds)
{
    // The reference kMainActor stays the same number while the object behind slot 0 changes, so
    // comparing references alone would still give zone A.
    AI_Glob_SetObject(zoneA, 0);
    EXPECT_EQ(At(2, kMainActor).object, zoneA);
    AI_Glob_SetObject(zoneB, 0);
    EXPECT_EQ(At(2, kMainActor).object, zoneB);
}

// Without the instances' epoch the view would go on reading the block the object no longer runs.
TEST_F(ZoneViewsTest, AnObjectGivenAnotherInstanceIsResolvedAgain)
{
    AI_Instance* original = AI_InstanceOfObject(zoneA);
    ASSERT_EQ(At(0, RefOf(zoneA)).block.live, original->live);
    // Zone A keeps its reference but now runs a copy of zone B's instance.
    AI_CloneInstance(zoneB, zoneA);
    AI_Instance* copy = AI_InstanceOfObject(zoneA);
    ASSERT_NE(copy, original);
    EXPECT_EQ(At(0, RefOf(zoneA)).block.live, copy->live);
    // The original is put back before the copy is freed, so the object does not point at a freed
    // instance.
    zoneA->extended->ai = original;
    AI_FreeInstance(copy);
    EXPECT_EQ(At(0, RefOf(zoneA)).block.live, original->live) << "and again once the copy is freed";
}

} // namespace cam_manager_zoneviews_test
