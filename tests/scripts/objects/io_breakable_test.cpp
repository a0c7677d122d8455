// The breakable: which hits break it, its staged break with its debris, targets and reports, its message
// table and its broken state kept for good.
#include "scripts/objects/io_breakable.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "tests/support/fighter_models.h"
#include "tests/support/io_manager_fixture.h"

#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_model.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace io_breakable_test
{
// Each test builds a breakable through the fixture, runs frames so its scripts can act, sends it
// hurts or messages, and then reads its script variables and the messages that reached plain
// receivers. The receivers take the places of the hint manager and the notified target, so notices
// and reports can be counted. Breakable() raises the init and start events itself, so whatever
// those handlers should see has to be set before it. Reloads are played by building a second
// breakable with the same owner key after a checkpoint message.
constexpr float kStep = 0.125f;
constexpr std::int32_t kTypeBreakable = 19;

// Holds the scene shared by the tests: the IO manager, a hint receiver, one player-side attacker
// and one Horde attacker. The breakable itself is made per test, because its filter and owner key
// differ.
class BreakableTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_Breakable::kModel, &IO_Manager::kModel, &fighter_models::kTalvan, &fighter_models::kHorde,
                   &FX_Manager::kModel},
                  {IO_Manager::kObjectKey, Hint_Manager::kObjectKey, FX_Manager::kObjectKey});
        FeedbackManager();
        StartIoManager();
        hints = Receiver();
        // From here a lookup of the hint manager's key yields this receiver, which is how a report
        // to the hints can be read back with Told(hints).
        MapObject(Hint_Manager::kObjectKey, hints);
        player = Actor(fighter_models::kTalvan, false);
        horde = Actor(fighter_models::kHorde, false);
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    // A breakable of id 21 with one debris entry, a notified target told 2/206 and a report value of 5.
    OBJ_GameObject* Breakable(std::int32_t filter, std::int32_t owner = -1)
    {
        OBJ_GameObject* breakable = Actor(IO_Breakable::kModel, false);
        AI_Obj_SetPosition(breakable, {2, 0, 0});
        AI_Instance* self = AI_InstanceOfObject(breakable);
        setVar<std::int32_t>(breakable, "mi_AttackerFilter", filter);
        setVar<std::int32_t>(breakable, "mi_IOId", 21);
        setVar<std::int32_t>(breakable, "mk_owner", owner);
        setVar<std::int32_t>(breakable, "mi_ReportValue", 5);
        OBJ_GameObject* debris = Plain();
        AI_Obj_SetPosition(debris, {2, 0, 1});
        SetAt(self, RunOf<std::uint32_t>(IO_Breakable::kVars, "mao_Debris"), 0, RefOf(debris));
        SetAt(self, RunOf<std::uint32_t>(IO_Breakable::kVars, "mao_NotifyTargets"), 0, RefOf(target));
        SetAt(self, RunOf<std::int32_t>(IO_Breakable::kVars, "mai_NotifyId"), 0, objects::kEventOn);
        AI_RaiseEvent(breakable, kEventInit);
        AI_RaiseEvent(breakable, kEventStart);
        return breakable;
    }
    void Hurt(OBJ_GameObject* breakable, OBJ_GameObject* by, std::int32_t word)
    {
        AI_Msg_SendFull(breakable, objects::kMsgHurt, by, nullptr, {}, {}, 0, 0, word, 0);
    }
    // The tests meet three resting stages: 4 after the first wave, 8 after the second and 12 once
    // fully broken.
    std::int32_t Stage(OBJ_GameObject* breakable) { return var<std::int32_t>(breakable, "mi_Stage"); }
    OBJ_GameObject* hints = nullptr;
    OBJ_GameObject* player = nullptr;
    OBJ_GameObject* horde = nullptr;
    // Null until a test assigns it, which has to happen before each call of Breakable() that
    // should notify a fresh receiver.
    OBJ_GameObject* target = nullptr;
};

TEST_F(BreakableTest, OnlyTheHitsOfItsFilterBreakItAndNeverAnEnemyFamilys)
{
    struct Case
    {
        const char* what;
        std::int32_t filter;
        bool byPlayer;
        std::int32_t word;
        bool breaks;
    };
    // The rows come in contrasting pairs. Under filter 1, kind 4 breaks with second kind 1 but not
    // with 2; the word 20 that breaks under filter 1 fails under filter 5. Filter 2 refuses the
    // same player hit that filters 1 and 5 accept.
    const Case cases[] = {
        {"a Horde hit, filter 0", 0, false, 2, false},
        {"the player's blow of kind 3", 1, true, 3, false},
        {"the player's blow of kind 2", 1, true, 2, true},
        {"the player's blow of kind 4, second kind 1", 1, true, 4 | 1 << 4, true},
        {"the player's blow of kind 4, second kind 2", 1, true, 4 | 2 << 4, false},
        {"filter 5 takes kind 2 only", 5, true, 4 | 1 << 4, false},
        {"filter 5, kind 2", 5, true, 2, true},
        {"filter 2 wants another attacker", 2, true, 2, false},
        {"a filter outside the table", 9, true, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new target and breakable for each row keep the damage or notices of one row out of the
        // next.
        target = Receiver();
        OBJ_GameObject* breakable = Breakable(c.filter);
        Frame(kStep);
        Hurt(breakable, c.byPlayer ? player : horde, c.word);
        Frames(2, kStep);
        // Comparing two bools checks both directions: a row that must not break fails if stage 12
        // is reached, just as a breaking row fails if it is not.
        EXPECT_EQ(Stage(breakable) == 12, c.breaks);
        EXPECT_EQ(var<float>(breakable, "mf_Health") == 0.0f, c.breaks);
    }
}

// A qualifying hit leaves no health: the break goes from its first stage straight to the final wave.
TEST_F(BreakableTest, AQualifyingHitBreaksItInItsFinalWaveTellingItsTargetAndReportingAndItStaysBroken)
{
    // A real key in place of -1, because the second half of the test finds the saved state again
    // through it.
    constexpr std::int32_t kOwner = 0x5C00E720;
    target = Receiver();
    OBJ_GameObject* breakable = Breakable(1, kOwner);
    OBJ_GameObject* broken = Plain();
    OBJ_GameObject* intact = Plain();
    AI_Instance* self = AI_InstanceOfObject(breakable);
    SetAt(self, RunOf<std::uint32_t>(IO_Breakable::kVars, "mao_BrokenParts"), 0, RefOf(broken));
    SetAt(self, RunOf<std::uint32_t>(IO_Breakable::kVars, "mao_IntactParts"), 0, RefOf(intact));
    Frame(kStep);
    // The count is written through the pointer. Seeing 1 before the hit gives the later 0 its
    // meaning: the object was listed and then left the list.
    std::int32_t typed = 0;
    IO_Manager::fn_GetTypedIOCount(RefOf(manager), &typed, kTypeBreakable);
    EXPECT_EQ(typed, 1);
    // Filter 1 with a player's kind 2 is one of the breaking rows in the table above.
    Hurt(breakable, player, 2);
    Frames(3, kStep);
    EXPECT_EQ(Stage(breakable), 12);
    EXPECT_EQ(var<std::int32_t>(breakable, "mb_Broken"), 1);
    EXPECT_EQ(var<std::int32_t>(breakable, "mai_DebrisSpawned"), 1) << "its debris burst once";
    EXPECT_EQ(TakeRumbleRequests(), 1);
    IO_Manager::fn_GetTypedIOCount(RefOf(manager), &typed, kTypeBreakable);
    EXPECT_EQ(typed, 0) << "no collision, off the typed list";
    // An assertion that stops the test, because the next line indexes the first entry.
    ASSERT_EQ(Told(target).size(), 1u);
    EXPECT_EQ(Told(target)[0].second, objects::kEventOn);
    // The expected list borrows the message id from the real one, so this pins down the number of
    // messages, exactly one, and the parameter, but not the id.
    EXPECT_EQ(Told(gp), (std::vector<std::pair<int, std::int32_t>>{{Told(gp)[0].first, objects::kEventReport}}));
    ASSERT_EQ(Told(hints).size(), 1u);
    EXPECT_EQ(Told(hints)[0].second, objects::kEventReport);
    Hurt(breakable, player, 2);
    Frames(2, kStep);
    EXPECT_EQ(Told(target).size(), 1u) << "broken, it takes no more hits";

    // The checkpoint message makes the broken object store its state under its owner key; the
    // frame after it lets the script handle the message.
    AI_Msg_SendId(breakable, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    target = Receiver();
    // A new object with the same owner key plays the reloaded one. Nobody has hit it, so a stage
    // of 12 can only come from the stored state.
    OBJ_GameObject* reloaded = Breakable(1, kOwner);
    Frame(kStep);
    EXPECT_EQ(Stage(reloaded), 12) << "saved broken, it starts broken";
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_Broken"), 1);
    EXPECT_EQ(var<float>(reloaded, "mf_Health"), 0.0f);
    EXPECT_EQ(AI_InstanceOfObject(reloaded)->tracks[0].function, nullptr) << "and listens to nothing";
}

TEST_F(BreakableTest, ALoadedHealthRunsTheEarlierWavesAsItFalls)
{
    constexpr std::int32_t kOwner = 0x5C00E730;
    target = Receiver();
    OBJ_GameObject* first = Breakable(0, kOwner);
    Frame(kStep);
    // Health is written directly, since a qualifying hit would drop it to 0 and skip the waves
    // this test is about.
    setVar<float>(first, "mf_Health", 50.0f);
    AI_Msg_SendId(first, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frames(2, kStep);
    OBJ_GameObject* breakable = Breakable(0, kOwner);
    Frame(kStep);
    // The rest depends on the loaded 50: with no health left the break would run straight to stage
    // 12.
    ASSERT_EQ(var<float>(breakable, "mf_Health"), 50.0f);
    {
        // AI_Flow_SwitchTrack names no object, so it is called while a Procedure for the breakable
        // is in scope. The braces end that scope before the next message and frames.
        Procedure frame(breakable);
        // Starts the break function on track 2 by hand, without a breaking hit, so the health is
        // still 50 when it begins.
        AI_Flow_SwitchTrack(2, ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, IO_Breakable::kBreakKey})));
    }
    // Its set-up left it waiting for a message: an enemy's hit wakes it and breaks nothing.
    Hurt(breakable, horde, 2);
    Frames(2, kStep);
    EXPECT_EQ(Stage(breakable), 4) << "the first wave, then waiting for 30";
    // 20 is below the 30 being waited for but above 0, so exactly one more wave runs and the break
    // stops at stage 8.
    setVar<float>(breakable, "mf_Health", 20.0f);
    Frames(2, kStep);
    EXPECT_EQ(Stage(breakable), 8) << "the second wave, then waiting for 0";
    // Health is still 20 here; the switch-on message is what carries the break over its last wait.
    AI_Msg_SendId(breakable, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    EXPECT_EQ(Stage(breakable), 12) << "110 breaks it as a hit";
}

} // namespace io_breakable_test
