// The trapeze: it fires once when an actor hangs from it (or a message asks), telling its targets after
// their delays and the GPs, its message table, its reset cycle and its saved state.
#include "scripts/objects/io_trapezetrigger.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;

namespace io_trapezetrigger_test
{
// Runs the trapeze script in quarter-second frames and checks what reaches the objects round it.
// The fixture opens the scene, starts the manager and maps a rewind manager to its key; each test
// then builds trapezes and lets a first frame run their set-up before setting them off. Receivers
// record each message with the frame it came in, so a delay in seconds is checked as a number of
// frames. Script state is written and read by variable name, and saved records are told apart by
// owner key.
constexpr float kStep = 0.25f;

class TrapezeTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        // The scene must be open before the manager starts and before the rewind manager is made
        // and mapped; the mapping lets a test read the block time a firing leaves there.
        OpenScene({&IO_TrapezeTrigger::kModel, &IO_Manager::kModel, &VCR_Manager::kModel, &Talvan::kModel},
                  {IO_Manager::kObjectKey, VCR_Manager::kObjectKey});
        StartIoManager();
        rewindManager = QuietActor(VCR_Manager::kModel);
        MapObject(VCR_Manager::kObjectKey, rewindManager);
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    OBJ_GameObject* rewindManager = nullptr;
    // A trapeze of id 12 at (1, 2, 3) whose set-up runs in the first frame.
    OBJ_GameObject* Trapeze(std::int32_t owner = -1)
    {
        OBJ_GameObject* trapeze = Actor(IO_TrapezeTrigger::kModel, false);
        AI_Obj_SetPosition(trapeze, {1, 2, 3});
        setVar<std::int32_t>(trapeze, "mi_IOId", 12);
        // With -1, the default, the set-up reports a missing owner key; tests that need a record
        // pass a key of their own.
        setVar<std::int32_t>(trapeze, "mk_owner", owner);
        return trapeze;
    }
    void Target(OBJ_GameObject* trapeze, std::uint32_t i, OBJ_GameObject* target, std::int32_t kind, float delay,
                float first = 0.0f)
    {
        AI_Instance* self = AI_InstanceOfObject(trapeze);
        // One target is spread over several runs sharing the index i. The first delay is added to
        // the ordinary one on the first firing only: 1.0 and 0.5 give 1.5 s, then 0.5 s on later
        // firings.
        SetAt(self, RunOf<std::uint32_t>(IO_TrapezeTrigger::kVars, "mao_Targets"), i, RefOf(target));
        SetAt(self, RunOf<std::int32_t>(IO_TrapezeTrigger::kVars, "mai_TargetKind"), i, kind);
        SetAt(self, RunOf<float>(IO_TrapezeTrigger::kVars, "maf_TargetDelay"), i, delay);
        SetAt(self, RunOf<float>(IO_TrapezeTrigger::kVars, "maf_TargetFirstDelay"), i, first);
    }
};

TEST_F(TrapezeTest, AnActorHangingFromItFiresItOnceTellingEachTargetAfterItsDelay)
{
    OBJ_GameObject* trapeze = Trapeze();
    OBJ_GameObject* now = Receiver();
    OBJ_GameObject* later = Receiver();
    OBJ_GameObject* odd = Receiver();
    // Slots 0, 3 and 5 leave gaps between them that the firing must pass over. Kind 0 is sent an
    // on event, kind 1 an off event, and 7 lies outside the known kinds.
    Target(trapeze, 0, now, 0, 0.0f);
    Target(trapeze, 3, later, 1, 0.5f, 1.0f);
    Target(trapeze, 5, odd, 7, 0.0f);
    setVar<std::int32_t>(trapeze, "mb_LimitRewind", 1);
    setVar<std::int32_t>(trapeze, "mb_ResetPlayerFlag", 1);
    Frame(kStep);
    std::int32_t typed = 0;
    IO_Manager::fn_GetTypedIOCount(RefOf(manager), &typed, objects::kTypeTrapeze);
    EXPECT_EQ(typed, 1) << "registered by its set-up";
    Frames(2, kStep);
    EXPECT_TRUE(Told(now).empty()) << "nobody on it";

    puppetModel = &Talvan::kModel;
    OBJ_GameObject* actor = Puppet();
    Frame(kStep); // the player's start-up runs first
    setVar<std::int32_t>(actor, "mb_InputOn", 1);
    AI_Obj_AttachToFather(actor, trapeze);
    Frame(kStep);
    // The zero point for the delays: 1.0 + 0.5 = 1.5 s is 6 frames of 0.25 s, so the 8 frames run
    // next leave two to spare.
    const int fired = m_frame;
    Frames(8, kStep);
    EXPECT_EQ(Told(now), (std::vector<std::pair<int, std::int32_t>>{{fired, objects::kEventOn}})) << "at once";
    EXPECT_EQ(Told(later), (std::vector<std::pair<int, std::int32_t>>{{fired + 6, objects::kEventOff}}))
        << "the first delay and its own: 1.5 s";
    EXPECT_TRUE(Told(odd).empty());
    EXPECT_TRUE(Reported("IO_TrapezeTrigger: a target kind outside 0 to 2 is skipped"));
    ASSERT_EQ(Told(gp).size(), 1u);
    EXPECT_EQ(Told(gp)[0].second, objects::kEventReport);
    EXPECT_FLOAT_EQ(var<float>(rewindManager, "mf_BlockTime"), 1.0f) << "rewinding blocked for a second";
    EXPECT_EQ(var<std::int32_t>(actor, "mb_InputOn"), 0) << "the player's control is off";
    EXPECT_EQ(var<std::int32_t>(trapeze, "mb_Fired"), 1);
    // The mask is 8, slot 3's bit alone, although slot 0 was told too.
    EXPECT_EQ(var<std::int32_t>(trapeze, "mi_SentMask"), 1 << 3);

    // After one frame off the trapeze the actor hangs on again while a switch-on arrives, so both
    // meet a trapeze whose mb_Fired is already 1.
    AI_Obj_DetachFromFather(actor);
    Frame(kStep);
    AI_Obj_AttachToFather(actor, trapeze);
    AI_Msg_SendId(trapeze, objects::kMsgSwitchOn, 0);
    Frames(8, kStep);
    EXPECT_EQ(Told(now).size(), 1u) << "fired once: a switch-on is refused";
    AI_Obj_DetachFromFather(actor);
}

TEST_F(TrapezeTest, AMessageFireSkipsItsFlaggedTargetsAndTheGPsAndADisabledOneTellsNobody)
{
    OBJ_GameObject* trapeze = Trapeze();
    OBJ_GameObject* told = Receiver();
    OBJ_GameObject* skipped = Receiver();
    Target(trapeze, 0, told, 2, 0.0f);
    Target(trapeze, 1, skipped, 0, 0.0f);
    SetAt(AI_InstanceOfObject(trapeze), RunOf<std::int32_t>(IO_TrapezeTrigger::kVars, "mai_TargetSkipOnMessage"), 1, 1);
    Frame(kStep);
    AI_Msg_SendId(trapeze, objects::kMsgSwitchOnFire, 0);
    Frames(3, kStep);
    EXPECT_EQ(Told(told).size(), 1u);
    EXPECT_TRUE(Told(skipped).empty());
    EXPECT_TRUE(Told(gp).empty()) << "a message fire reports nothing";
    EXPECT_EQ(var<std::int32_t>(trapeze, "mb_MessageFire"), 0);

    OBJ_GameObject* quiet = Trapeze();
    OBJ_GameObject* nobody = Receiver();
    Target(quiet, 0, nobody, 0, 0.0f);
    Frame(kStep);
    // Cleared after the set-up frame. Being disabled silences the targets but does not stop the
    // firing, so mb_Fired still goes to 1.
    setVar<std::int32_t>(quiet, "mb_Enabled", 0);
    AI_Obj_AttachToFather(Puppet(), quiet);
    Frames(3, kStep);
    AI_Obj_DetachFromFather(Puppet());
    EXPECT_TRUE(Told(nobody).empty());
    EXPECT_EQ(var<std::int32_t>(quiet, "mb_Fired"), 1) << "fired all the same";
}

TEST_F(TrapezeTest, TheMessageFunctionSwitchesAsItsTableSays)
{
    // A row holds the message, the two values forced on the trapeze before it, and what must hold
    // one frame later. Id 2 carries its request in code, 206 or 207, while 110 and 111 are
    // requests by themselves.
    struct Case
    {
        const char* what;
        std::int32_t id, code;
        float f1;
        std::int32_t firedBefore, stateBefore;
        std::int32_t fired, switchedOff, messageFire;
        bool watching, committed, reported;
    };
    // Switching off sets mb_Fired as well as mb_SwitchedOff and stops the track that watches for
    // an actor. With mb_Fired 1 and state 2 the same message changes neither and only reports. An
    // f1 of 2.0 on 2/207 also leaves a saved record.
    const Case cases[] = {
        {"110 switches on", 110, 0, 0, 0, 0, 0, 0, 0, true, false, false},
        {"2/206 switches on", 2, 206, 0, 0, 0, 0, 0, 0, true, false, false},
        {"110 is refused once fired", 110, 0, 0, 1, 0, 1, 0, 0, true, false, false},
        {"111 switches off", 111, 0, 0, 0, 0, 1, 1, 0, false, false, false},
        {"2/207 switches off and 2.0 commits", 2, 207, 2.0f, 0, 0, 1, 1, 0, false, true, false},
        {"111 on a firing trapeze reports", 111, 0, 0, 1, 2, 1, 0, 0, true, false, true},
        {"other ids are ignored", 300, 0, 0, 0, 0, 0, 0, 0, true, false, false},
    };
    // Raised by one for each row, giving 0x5C00E601 to 0x5C00E607, so the record one row commits
    // is not found by the next.
    std::int32_t owner = 0x5C00E600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_diagnostics.clear();
        OBJ_GameObject* trapeze = Trapeze(++owner);
        Frame(kStep);
        // Forced after the set-up frame, so the set-up cannot write over them before the message
        // is taken.
        setVar<std::int32_t>(trapeze, "mb_Fired", c.firedBefore);
        setVar<std::int32_t>(trapeze, "mi_State", c.stateBefore);
        AI_Msg_SendFull(trapeze, c.id, nullptr, nullptr, {}, {}, c.f1, 0, c.code, 0);
        Frame(kStep);
        EXPECT_EQ(var<std::int32_t>(trapeze, "mb_Fired"), c.fired);
        EXPECT_EQ(var<std::int32_t>(trapeze, "mb_SwitchedOff"), c.switchedOff);
        EXPECT_EQ(AI_InstanceOfObject(trapeze)->tracks[2].function != nullptr, c.watching);
        std::int32_t saved = 0;
        IO_TrapezeTrigger::fn_HasSavedState(RefOf(trapeze), &saved);
        EXPECT_EQ(saved == 1, c.committed);
        EXPECT_EQ(Reported("IO_TrapezeTrigger: switched off while it fires"), c.reported);
    }
}

TEST_F(TrapezeTest, TheResetCycleSwitchesItsKindTwoTargetsOffAndLetsItFireAgain)
{
    OBJ_GameObject* trapeze = Trapeze();
    OBJ_GameObject* both = Receiver();
    OBJ_GameObject* once = Receiver();
    Target(trapeze, 0, both, 2, 0.0f);
    Target(trapeze, 1, once, 0, 0.5f, 1.0f);
    Frame(kStep);
    AI_Msg_SendId(trapeze, objects::kMsgSwitchOnFire, 0);
    Frames(8, kStep);
    ASSERT_EQ(Told(once).size(), 1u);
    // State 4 with mb_ResetCycle raised puts the trapeze straight at its reset. That brings the
    // state and mb_Fired back to 0, without which the second fire message would be refused.
    setVar<std::int32_t>(trapeze, "mi_State", 4);
    setVar<std::int32_t>(trapeze, "mb_ResetCycle", 1);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(trapeze, "mi_State"), 0);
    EXPECT_EQ(var<std::int32_t>(trapeze, "mb_Fired"), 0);
    EXPECT_EQ(Told(both).back().second, objects::kEventOff) << "kind 2 is switched off by the reset";
    const std::size_t before = Told(once).size();
    AI_Msg_SendId(trapeze, objects::kMsgSwitchOnFire, 0);
    Frame(kStep);
    const int fired = m_frame;
    Frames(4, kStep);
    ASSERT_EQ(Told(once).size(), before + 1);
    // 0.5 s is 2 frames; had the first delay counted again it would be 6.
    EXPECT_EQ(Told(once).back().first, fired + 2) << "later firings take only the target's own delay";
}

TEST_F(TrapezeTest, ItsSavedStateAndPositionComeBackAndWithoutARecordItAsks)
{
    constexpr std::int32_t kOwner = 0x5C00E6A0;
    OBJ_GameObject* trapeze = Trapeze(kOwner);
    Frame(kStep);
    setVar<std::int32_t>(trapeze, "mb_SavedFlag", 1);
    setVar<std::int32_t>(trapeze, "mb_Fired", 1);
    setVar<std::int32_t>(trapeze, "mi_State", 2);
    setVar<std::int32_t>(trapeze, "mi_SentMask", 0x3FF);
    // Moved away from the (1, 2, 3) the helper gives each trapeze, so 4 and 6 on the second one
    // can only come from the record made at the checkpoint.
    AI_Obj_SetPosition(trapeze, {4, 5, 6});
    AI_Msg_SendId(trapeze, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);

    OBJ_GameObject* again = Trapeze(kOwner);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(again, "mb_SavedFlag"), 1);
    EXPECT_EQ(var<std::int32_t>(again, "mb_Fired"), 1);
    EXPECT_EQ(var<std::int32_t>(again, "mi_SentMask"), 0x3FF);
    EXPECT_EQ(PositionOf(RefOf(again)).x, 4.0f);
    EXPECT_EQ(PositionOf(RefOf(again)).z, 6.0f);
    EXPECT_EQ(var<std::int32_t>(again, "mi_State"), 0) << "a saved state 2 waits for its start tracks, then is idle";

    // Counts the requests the GPs have had since the test began, so the number only grows: 1 from
    // the first trapeze, still 1 after the restored one, 2 with the unused key, 3 with the one
    // that always asks.
    const auto asks = [&]
    {
        const auto told = Told(gp);
        return std::count_if(told.begin(), told.end(),
                             [](const auto& t) { return t.second == objects::kEventRequest; });
    };
    EXPECT_EQ(asks(), 1) << "the first had no record yet and asked; the restored one does not";
    OBJ_GameObject* fresh = Trapeze(kOwner + 1);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(fresh, "mb_Fired"), 0);
    EXPECT_EQ(asks(), 2) << "no record: it asks the GPs through the manager";
    OBJ_GameObject* asking = Trapeze(kOwner);
    // Set before the first frame, because the set-up chooses between loading and asking. A record
    // exists under kOwner with mb_Fired 1, yet the value here stays 0.
    setVar<std::int32_t>(asking, "mb_AlwaysAsk", 1);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(asking, "mb_Fired"), 0) << "always asking, it never loads";
    EXPECT_EQ(asks(), 3);
    Trapeze(-1);
    Frame(kStep);
    EXPECT_TRUE(Reported("The owner key is not set for this object [IO_TrapezeTrigger]"));
}

} // namespace io_trapezetrigger_test
