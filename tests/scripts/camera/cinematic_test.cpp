// The cinematic's procedures that other models call: the running-cinematics count the interface object
// keeps, and the actor slots with their place markers.
#include "scripts/camera/cinematic.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace cinematic_test
{
// Each test starts from a scene holding one cinematic and one global object, and calls the
// cinematic's static procedures with a reference to the object concerned. The running count lives
// on the global object, the actor slots and place markers on the cinematic, so the two kinds of
// call take different references. Results are read back from script variables or an out parameter,
// and refusals from the fixture's diagnostics.
const auto mao_Actors = ArrayOf<ObjRef>(Cinematic::kVars, "mao_Actors");
const auto mab_ActorSet = ArrayOf<std::int32_t>(Cinematic::kVars, "mab_ActorSet");
const auto mao_PlaceRef = ArrayOf<ObjRef>(Cinematic::kVars, "mao_PlaceRef");

class CinematicTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Cinematic::kModel, &Global::kModel});
        global = RefOf(QuietActor(Global::kModel));
        cinematic = RefOf(QuietActor(Cinematic::kModel));
    }
    bool Running() const
    {
        // Starts at 0, so a call that wrote nothing would read as not running.
        std::int32_t out = 0;
        Cinematic::fni_IsCinematicRunning(global, &out);
        return out != 0;
    }
    int Reports(const char* text) const
    {
        return static_cast<int>(std::count(m_diagnostics.begin(), m_diagnostics.end(), text));
    }

    ObjRef global = kNoObject;
    ObjRef cinematic = kNoObject;
};

// Two cinematics raise the count to 2; lowering it stops at 0 however often an end lowers it.
TEST_F(CinematicTest, TheRunningCountNeverFallsBelowZero)
{
    EXPECT_FALSE(Running());
    Cinematic::fn_RaiseRunningCount(global);
    Cinematic::fn_RaiseRunningCount(global);
    EXPECT_EQ(Get(InstanceOf(global), Global::mi_RunningCinematics), 2);
    EXPECT_TRUE(Running());
    // Three lowerings against two raises take the count through 1, 0 and 0; the last one tests the
    // floor, where plain subtraction would leave -1.
    for (int i = 0; i < 3; ++i)
    {
        Cinematic::fn_LowerRunningCount(global);
    }
    EXPECT_EQ(Get(InstanceOf(global), Global::mi_RunningCinematics), 0);
    EXPECT_FALSE(Running());
}

// Slots 0 to 15 take their actor; above 15 the cinematic reports the index, below 0 the array does, and
// neither stores anything.
TEST_F(CinematicTest, AnActorGoesIntoItsSlotAndABadIndexIsRefused)
{
    const ObjRef actor = RefOf(Plain());
    const struct
    {
        std::int32_t index;
        bool stored;
        const char* report;
    } cases[] = {{0, true, nullptr},
                 {15, true, nullptr},
                 {16, false, "AI Error: Invalid Index used for the Scripted Path"},
                 {-1, false, "index outside its array"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        // Without this the report for index 16 would still be there when -1 is tried.
        m_diagnostics.clear();
        Cinematic::fn_SetActor(cinematic, actor, c.index);
        // A refused index has no slot of its own to read back, so its report is checked instead.
        if (c.stored)
        {
            EXPECT_EQ(GetAt(InstanceOf(cinematic), mao_Actors, c.index), actor);
            EXPECT_EQ(GetAt(InstanceOf(cinematic), mab_ActorSet, c.index), 1);
        }
        if (c.report)
        {
            EXPECT_GT(Reports(c.report), 0);
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty());
        }
    }
    // Slots 0 and 15 were filled above; those between must still be unset, which also shows that
    // no bad index landed there.
    for (std::int32_t i = 1; i < 15; ++i)
    {
        EXPECT_EQ(GetAt(InstanceOf(cinematic), mab_ActorSet, i), 0) << i;
    }
}

TEST_F(CinematicTest, ASlotsPlaceIsWhereItsMarkerStands)
{
    OBJ_GameObject* marker = Plain();
    AI_Obj_SetPosition(marker, {2.0f, -3.0f, 1.5f});
    SetAt(InstanceOf(cinematic), mao_PlaceRef, 4, RefOf(marker));
    // Matches neither expected place, so an output left unwritten fails.
    MATH_Vector at{9.0f, 9.0f, 9.0f};
    Cinematic::fnv_GetActorPlacePosition(cinematic, &at, 4);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 1.5f);
    // The vector still holds slot 4's place, so x = 0 shows that the empty slot overwrites it.
    Cinematic::fnv_GetActorPlacePosition(cinematic, &at, 5);
    EXPECT_EQ(at.x, 0.0f) << "no marker: the origin";
}

} // namespace cinematic_test
