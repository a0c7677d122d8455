// The universe's world requests and the map-change trigger: the first list loads without a world change,
// later ones after the load delay with one; the trigger's messages arm, disarm and fire it.
#include "engine/ai/aiinstrec.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/trig_changemap_model.h"
#include "scripts/camera/universe.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace universe_test
{
// Most tests here call the universe's main behaviour by hand through Turn, so one call is one turn
// and its return value can be checked: kGoOn while nothing changes the world, 3 when a load ends
// the turn. Requests go in through the universe's script variables and the outcome is read back
// from them and from the global world-change flag. The trigger test works differently: it sends
// messages, runs frames and reads what the trigger leaves in the universe and in the Global
// object.
constexpr std::int32_t kOtherList = 0x0F000041;

class UniverseTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Universe::kModel, &Global::kModel, &Trig_ChangeMap::kModel}, {Global::kObjectKey});
        universeObject = QuietActor(Universe::kModel);
        universe = AI_InstanceOfObject(universeObject);
        ENG_UniverseInstance = universe;
    }
    void TearDown() override
    {
        // A load of a later list leaves this set, and the stored records are global as well; both
        // would carry over into the next test.
        ENG_WorldChangePending = 0;
        ENG_UniverseInstance = nullptr;
        AI_InstRec_ClearAll();
        ScriptTest::TearDown();
    }
    // One turn of the universe's main track; what it returns.
    int Turn()
    {
        // Makes the universe the current object and instance for the call, as the behaviour is run
        // here outside the frame loop.
        AI_ProcedureScope scope(universeObject, universe);
        return Universe::bhv_Main();
    }
    bool HasRecord(std::int32_t key)
    {
        AI_ProcedureScope scope(universeObject, universe);
        return AI_InstRec_Find(key) != 0;
    }

    OBJ_GameObject* universeObject = nullptr;
    AI_Instance* universe = nullptr;
};

TEST_F(UniverseTest, TheFirstTurnLoadsTheStartListWithoutAWorldChange)
{
    // Non-zero on purpose, so the zeros below show that the first load clears both. The delay of 2
    // does not hold that load back.
    Set(universe, Universe::kNavMapBits, 0x55);
    Set(universe, Universe::kLoadDelay, 2);
    EXPECT_EQ(Turn(), kGoOn);
    EXPECT_EQ(Get(universe, Universe::kLoadedWorld), Universe::kStartWorldList);
    EXPECT_EQ(Get(universe, Universe::kRequestedWorld), Universe::kStartWorldList);
    EXPECT_EQ(Get(universe, Universe::kNavMapBits), 0);
    EXPECT_EQ(Get(universe, Universe::kLoadDelay), 0);
    EXPECT_EQ(ENG_WorldChangePending, 0);
}

// After the first load the delay counts 0, 1, 2, 3 and the request loads on the fourth turn; with the
// counter at 3 a request loads on the next turn. Each load of a later list ends the turn with the world
// change.
TEST_F(UniverseTest, ALaterRequestLoadsAfterTheDelayWithAWorldChange)
{
    struct Case
    {
        const char* what;
        std::int32_t delay;
        int waitingTurns;
    };
    const Case cases[] = {
        {"the counter at 0", 0, 3},
        {"the counter at 3", 3, 0},
    };
    // Uses up the start-list load; without it the first case would meet that branch instead of the
    // delayed one.
    Turn();
    std::int32_t list = kOtherList;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(universe, Universe::kLoadDelay, c.delay);
        Set(universe, Universe::kRequestedWorld, list);
        Set(universe, Universe::kReinitRequest, 1);
        for (int turn = 0; turn < c.waitingTurns; ++turn)
        {
            EXPECT_EQ(Turn(), kGoOn);
            // From 0 the three waiting turns bring the counter to 1, 2 and 3, and the turn after
            // them loads.
            EXPECT_NE(Get(universe, Universe::kLoadedWorld), list);
        }
        EXPECT_EQ(ENG_WorldChangePending, 0);
        EXPECT_EQ(Turn(), 3);
        EXPECT_EQ(Get(universe, Universe::kLoadedWorld), list);
        // Unlike the first load, a later one leaves the counter at 3, so each case sets its own
        // starting value.
        EXPECT_EQ(Get(universe, Universe::kLoadDelay), 3);
        EXPECT_EQ(Get(universe, Universe::kReinitRequest), 0);
        EXPECT_NE(ENG_WorldChangePending, 0);
        // Dropped by hand, since the next case checks that nothing is pending before its load.
        ENG_WorldChangePending = 0;
        // The next case needs a list that is not loaded yet: 0x0F000041 first, then 0x0F000042.
        ++list;
    }
}

TEST_F(UniverseTest, OnlyTheMainMenuListClearsTheStoredRecords)
{
    constexpr std::int32_t kRecord = 0x5C001400;
    Turn();
    struct Case
    {
        std::int32_t list;
        bool kept;
    };
    for (const Case c : {Case{kOtherList, true}, Case{Universe::kMainMenuWorldList, false}})
    {
        SCOPED_TRACE(c.list);
        {
            // The record calls need a current instance too. The block closes this scope before
            // Turn opens its own.
            AI_ProcedureScope scope(universeObject, universe);
            AI_InstRec_AttachExtended(kRecord);
        }
        // With the counter full the request loads on the very next turn, so one Turn per case is
        // enough.
        Set(universe, Universe::kLoadDelay, 3);
        Set(universe, Universe::kRequestedWorld, c.list);
        EXPECT_EQ(Turn(), 3);
        EXPECT_EQ(HasRecord(kRecord), c.kept);
    }
}

TEST_F(UniverseTest, TheLoadCinematicPlaysOnceAndTheLoadDoneFlagDrops)
{
    Turn();
    Set(universe, Universe::kLoadCinematic, 12);
    Set(universe, Universe::kChangeMapWorld, kOtherList);
    Set(universe, Universe::kLoadDone, 1);
    Set(universe, Universe::kLoadDelay, 3);
    Set(universe, Universe::kRequestedWorld, kOtherList);
    EXPECT_EQ(Turn(), 3);
    // Back at -1, so the next load finds no cinematic left to play.
    EXPECT_EQ(Get(universe, Universe::kLoadCinematic), -1);
    EXPECT_EQ(Get(universe, Universe::kLoadDone), 0);
}

// 110 arms the trigger and starts its watch, 111 disarms it and stops the watch, 2 with 206 fires the map
// change with the trigger's world, entry and fade; 2 with another parameter does nothing.
TEST_F(UniverseTest, TheMapChangeTriggerTakesItsMessages)
{
    OBJ_GameObject* global = QuietActor(Global::kModel);
    // The trigger hands its fade time to the object under this key, so it has to be mapped before
    // the trigger fires.
    MapObject(Global::kObjectKey, global);
    OBJ_GameObject* trigger = Actor(Trig_ChangeMap::kModel);
    AI_Instance* self = AI_InstanceOfObject(trigger);
    Set(self, Trig_ChangeMap::mi_World, kOtherList);
    Set(self, Trig_ChangeMap::mi_Entry, 0x3300C41A);
    Set(self, Trig_ChangeMap::mf_FadeTime, 0.75f);
    const std::uint32_t watch = AI_ResolveKey(type::Function, Trig_ChangeMap::kWatchKey);
    // The watch runs on track 2; comparing its function with the resolved key shows whether it is
    // started or stopped.
    auto watching = [&] { return ADDR32_FromPtr(self->tracks[2].function) == watch; };
    auto send = [&](std::int32_t id, std::int32_t parameter)
    {
        AI_Message message{};
        message.id = id;
        message.i1 = parameter;
        AI_Msg_Send(trigger, &message);
        // One frame after the send, so the checks see the state with the message handled.
        Frame();
    };
    send(110, 0);
    EXPECT_EQ(Get(self, Trig_ChangeMap::mb_Armed), 1);
    EXPECT_TRUE(watching());
    send(111, 0);
    EXPECT_EQ(Get(self, Trig_ChangeMap::mb_Armed), 0);
    EXPECT_FALSE(watching());
    // Armed again after the 111, so the next two messages differ only in their parameter: 205
    // leaves the trigger armed and the universe without a request, 206 fires.
    send(110, 0);
    send(2, 205);
    EXPECT_EQ(Get(self, Trig_ChangeMap::mb_Armed), 1);
    EXPECT_EQ(Get(universe, Universe::kChangeMapWorld), -1);
    send(2, 206);
    // Firing disarms the trigger and stops its watch, so the same map change is not asked for
    // twice.
    EXPECT_EQ(Get(self, Trig_ChangeMap::mb_Armed), 0);
    EXPECT_FALSE(watching());
    EXPECT_EQ(Get(universe, Universe::kChangeMapWorld), kOtherList);
    EXPECT_EQ(Get(universe, Universe::kEntryWorld), 0x3300C41A);
    EXPECT_FLOAT_EQ(Get(AI_InstanceOfObject(global), Global::mf_MapChangeFade), 0.75f);
}

} // namespace universe_test
