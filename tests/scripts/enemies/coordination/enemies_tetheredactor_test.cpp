// The tethered actor: switched on once and off for good, hit in place with the last hit's 3.5 s window,
// dying with its two notifications; its head on the body's channel, its tethers owned and dropped, its
// finished state kept over a reload.
#include "scripts/enemies/coordination/enemies_tetheredactor.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/menuingame.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_ownedfx_model.h"
#include "scripts/kit/vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"
#include "tests/support/script_fixture.h"
#include "tests/support/video_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace scripts;

namespace enemies_tetheredactor_test
{
namespace T = scripts::Enemies_TetheredActor;
constexpr float kStep = 0.1f;
// Given to both actors of the reload test, so that the second finds the state kept for the first.
// The other tests leave the key at -1.
constexpr std::int32_t kRecordKey = 0x5C00E7A2;

// Builds complete tethered actors together with the helpers that stand in for their animation and
// channels. Tests drive an actor with messages followed by frames, then read its variables, its
// tracks and the messages its targets received.
class TetheredActorTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&T::kModel, &Enemies_OwnedFX::kModel, &scripts::MenuInGame::kModel},
                  {scripts::MenuInGame::kObjectKey});
        menu = QuietActor(scripts::MenuInGame::kModel);
        // The menu is mapped under its object key so that the scripts can find it by that key; the
        // death by the boss sets its game-over variable.
        MapObject(scripts::MenuInGame::kObjectKey, menu);
    }
    void TearDown() override
    {
        // The helpers were built on the scene's objects, so they go before the base fixture tears
        // the scene down. Left to the fixture's destructor, they would outlive that teardown.
        heads.clear();
        bodies.clear();
        kits.clear();
        ScriptTest::TearDown();
    }
    struct Setup
    {
        int tethers = 2;
        std::int32_t recordKey = -1;
        bool head = true;
    };
    // A tethered actor of three hits with its head, its tethers, two targets (codes 0 and 7, the second a
    // second late) and the given record key, started as the engine starts it.
    OBJ_GameObject* Tethered(const Setup& s)
    {
        OBJ_GameObject* actor = Actor(T::kModel, false, OBJ_ID_AI | OBJ_ID_ANIMATED);
        kits.push_back(std::make_unique<TestActionKit>(actor));
        kits.back()->Play({{0, 0}}, 0);
        // Body and head each get objects on channels 29 and 30. The start hangs the head on the
        // body's 29 and stores the head's own two in the actor's variables.
        bodies.push_back(std::make_unique<ChannelObjects>(
            actor, std::vector<std::pair<int, OBJ_GameObject*>>{{29, Plain()}, {30, Plain()}}));
        AI_Instance* self = AI_InstanceOfObject(actor);
        if (s.head)
        {
            OBJ_GameObject* head = Plain(OBJ_ID_ANIMATED);
            heads.push_back(std::make_unique<ChannelObjects>(
                head, std::vector<std::pair<int, OBJ_GameObject*>>{{29, Plain()}, {30, Plain()}}));
            Set(self, T::mo_Head, RefOf(head));
        }
        for (int i = 0; i < s.tethers; ++i)
        {
            // Tethers fill the slots from 0 upwards, so with the default two, slots 2 and 3 stay
            // free for a test to use.
            SetAt(self, T::mao_Tethers, i, RefOf(Actor(Enemies_OwnedFX::kModel, false)));
        }
        // Overwritten by each call: after a second actor is built, the targets are those of the
        // second one.
        targets[0] = Receiver();
        targets[1] = Receiver();
        SetAt(self, T::mao_NotifyTarget, 0, RefOf(targets[0]));
        SetAt(self, T::mao_NotifyTarget, 1, RefOf(targets[1]));
        // The first slot keeps code 0 and no delay. The code decides the message sent at death: 0
        // goes out as message 110, while 7 goes out as message 2 carrying 7.
        SetAt(self, T::mai_NotifyCode, 1, 7);
        SetAt(self, T::maf_NotifyDelay, 1, 1.0f);
        Set(self, T::mi_HitCount, 3);
        // Far longer than any test here runs, so an idle variation cannot come in between; the
        // idle test shortens the running timer instead.
        Set(self, T::mf_IdlePeriod, 100.0f);
        Set(self, T::mi_RecordKey, s.recordKey);
        // Raised only after the variables are written, because the start reads them: it loads the
        // hits left from the hit count, places the head and takes the tethers.
        AI_RaiseEvent(actor, kEventInit);
        AI_RaiseEvent(actor, kEventStart);
        return actor;
    }
    static AI_Instance* Block(OBJ_GameObject* actor) { return AI_InstanceOfObject(actor); }
    static bool UpdateOff(OBJ_GameObject* object)
    {
        // An object counts as switched off when the hidden bit is set in its control flags.
        return (static_cast<std::uint32_t>(AI_Obj_GetControlFlags(object)) & OBJ_SF_HIDDEN) != 0;
    }
    static bool Runs(OBJ_GameObject* actor, int track, int (*function)())
    {
        // A track with nothing on it has a null function, which counts as not running.
        const AI_Function* f = Block(actor)->tracks[track].function;
        return f && f->compiled == function;
    }
    // Counts across everything received so far, so an expected 1 also shows that the message was
    // not sent a second time.
    int ReceivedBy(OBJ_GameObject* target, std::int32_t id, std::int32_t i1)
    {
        int n = 0;
        for (const ReceivedMessage& r : Received())
        {
            n += r.receiver == target && r.message.id == id && r.message.i1 == i1 ? 1 : 0;
        }
        return n;
    }

    // Held by pointer, so a helper keeps its address when the vector grows. An actor built without
    // a head adds nothing to the heads, so index i in that vector need not belong to the same
    // actor as index i in the other two.
    std::vector<std::unique_ptr<TestActionKit>> kits;
    std::vector<std::unique_ptr<ChannelObjects>> bodies;
    std::vector<std::unique_ptr<ChannelObjects>> heads;
    OBJ_GameObject* targets[2] = {};
    OBJ_GameObject* menu = nullptr;
};

TEST_F(TetheredActorTest, TheStartPutsTheHeadOnTheBodyAndTheTracksOnDisabledUntil110)
{
    OBJ_GameObject* actor = Tethered({});
    AI_Instance* self = Block(actor);
    OBJ_GameObject* head = ObjectOf(Get(self, T::mo_Head));
    // The head hangs on the object of the body's channel 29, not on the actor itself.
    EXPECT_EQ(AI_Obj_GetFather(head), bodies[0]->Of(29));
    EXPECT_EQ(ObjectOf(Get(self, T::mo_HeadChannel29)), heads[0]->Of(29));
    EXPECT_EQ(ObjectOf(Get(self, T::mo_HeadChannel30)), heads[0]->Of(30));
    EXPECT_EQ(Get(self, T::mi_HitsLeft), 3);
    EXPECT_EQ(AI_Act_GetAction(actor), T::kIdle);
    EXPECT_TRUE(Runs(actor, 0, T::bhv_Messages));
    EXPECT_TRUE(Runs(actor, 2, T::bhv_Frame));
    EXPECT_TRUE(Runs(actor, 4, T::bhv_UpdateFollow));
    OBJ_GameObject* tether = ObjectOf(GetAt(self, T::mao_Tethers, 0));
    EXPECT_EQ(Get(Block(tether), Enemies_OwnedFX::mo_Owner), RefOf(actor)) << "the actor owns its tethers";
    EXPECT_TRUE(UpdateOff(actor));
    EXPECT_FALSE(UpdateOff(head)) << "the head and the tethers are set up after the actor is disabled";
    // One frame is needed for track 4 to carry the actor's disabled state over to its head and
    // tethers.
    Frame(kStep);
    for (OBJ_GameObject* o : {actor, head, tether})
    {
        EXPECT_TRUE(UpdateOff(o)) << "the update follow disables them with the actor";
    }

    struct Case
    {
        std::int32_t id;
        std::int32_t active;
        std::int32_t finished;
        bool off;
    };
    const Case cases[] = {
        {111, 0, 0, true},  // off before any on: nothing
        {110, 1, 0, false}, // on
        {110, 1, 0, false}, // on again: nothing
        {111, 0, 1, true},  // off for good
        {110, 0, 1, true},  // no way back
    };
    // The rows are steps in the life of one actor, so their order matters: 111 finishes the actor
    // only once 110 has switched it on, and after that 110 does nothing.
    for (const Case& c : cases)
    {
        AI_Msg_SendId(actor, c.id, 0);
        Frame(kStep);
        EXPECT_EQ(Get(self, T::mi_Active), c.active) << c.id;
        EXPECT_EQ(Get(self, T::mi_Finished), c.finished) << c.id;
        EXPECT_EQ(UpdateOff(actor), c.off) << c.id;
        EXPECT_EQ(UpdateOff(head), c.off) << c.id;
        EXPECT_EQ(UpdateOff(tether), c.off) << c.id;
    }
}

TEST_F(TetheredActorTest, ThreeHitsKillItWhenTheLastComesWithinTheWindowAndTheDeathIsToldOnce)
{
    OBJ_GameObject* actor = Tethered({});
    AI_Instance* self = Block(actor);
    AI_Msg_SendId(actor, 110, 0);
    Frame(kStep);
    struct Case
    {
        float wait; // seconds before the hit
        std::int32_t left;
        std::int32_t action;
    };
    // Three hits are needed at first: the first leaves 2, the second leaves 1 and starts the 3.5 s
    // window. The third comes 4 s later, so the count goes back to 2 before the hit is taken and 1
    // is left again. The fourth comes after 1 s, inside the new window, and kills.
    const Case cases[] = {
        {0.0f, 2, T::kHitReaction},
        {0.5f, 1, T::kHitReaction}, // the window opens
        {4.0f, 1, T::kHitReaction}, // too late: two were needed again, one is left
        {1.0f, 0, T::kDeath},
    };
    for (const Case& c : cases)
    {
        // The reaction played out: back to the idle, which has not ended.
        kits[0]->EndAction();
        Frame(kStep);
        kits[0]->Play({{0, 0}}, 0);
        // The wait is turned into whole frames, 4.0 s into 40 of 0.1 s. The frame before and the
        // frame after come on top, so a wait close to 3.5 s would not tell the two sides of the
        // window apart.
        Frames(static_cast<int>(c.wait / kStep), kStep);
        AI_Msg_SendId(actor, 1, 0);
        Frame(kStep);
        EXPECT_EQ(Get(self, T::mi_HitsLeft), c.left) << c.wait;
        EXPECT_EQ(AI_Act_GetAction(actor), c.action) << c.wait;
    }
    EXPECT_EQ(self->tracks[2].function, nullptr) << "the death stops the frame track";
    EXPECT_EQ(ReceivedBy(targets[0], 110, 0), 1) << "code 0 sends 110 at once";
    EXPECT_EQ(ReceivedBy(targets[1], 2, 7), 0) << "the second waits its second";
    // 1.2 s, enough to pass the second target's delay of 1 s.
    Frames(12, kStep);
    EXPECT_EQ(ReceivedBy(targets[1], 2, 7), 1);
    // A further hit must neither take the count below 0 nor set off the notifications again.
    AI_Msg_SendId(actor, 1, 0);
    Frames(3, kStep);
    EXPECT_EQ(Get(self, T::mi_HitsLeft), 0) << "a dead actor takes no hit";
    EXPECT_EQ(ReceivedBy(targets[0], 110, 0), 1);
}

TEST_F(TetheredActorTest, ATetherHeldTwiceIsDroppedFromBothSlotsThroughTheCombatManagersRow)
{
    OBJ_GameObject* actor = Tethered({});
    AI_Instance* self = Block(actor);
    const ObjRef tether = GetAt(self, T::mao_Tethers, 0);
    // The same tether now sits in slots 0 and 3, so a removal that stops at the first match would
    // leave slot 3 filled.
    SetAt(self, T::mao_Tethers, 3, tether);
    Combat_Manager::fn_Reference_RemoveFromActor(kNoObject, RefOf(actor), tether);
    EXPECT_EQ(GetAt(self, T::mao_Tethers, 0), kNoObject);
    EXPECT_EQ(GetAt(self, T::mao_Tethers, 3), kNoObject);
    EXPECT_NE(GetAt(self, T::mao_Tethers, 1), kNoObject) << "the other tether stays";

    // Read before the removal event, which empties the slot; the object is still needed to check
    // that it was disabled and has no owner.
    const ObjRef other = GetAt(self, T::mao_Tethers, 1);
    AI_RaiseEvent(actor, kEventRemoval);
    EXPECT_EQ(GetAt(self, T::mao_Tethers, 1), kNoObject);
    EXPECT_TRUE(UpdateOff(ObjectOf(other)));
    EXPECT_EQ(Get(Block(ObjectOf(other)), Enemies_OwnedFX::mo_Owner), kNoObject) << "the owner released";
}

TEST_F(TetheredActorTest, WithoutATetherTheHeadsChannelsStayUnsetAndWithoutAHeadItIsReported)
{
    OBJ_GameObject* loose = Tethered({.tethers = 0});
    EXPECT_EQ(Get(Block(loose), T::mo_HeadChannel29), kNoObject);
    EXPECT_EQ(Get(Block(loose), T::mo_HeadChannel30), kNoObject);
    // The first actor's reports are dropped, so the count below belongs to the headless one alone.
    m_diagnostics.clear();
    Tethered({.tethers = 0, .head = false});
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Unable to Setup the Head of the actor"), 1);
}

TEST_F(TetheredActorTest, AFinishedActorStaysOffAfterAReload)
{
    OBJ_GameObject* first = Tethered({.recordKey = kRecordKey});
    AI_Msg_SendId(first, 110, 0);
    Frame(kStep);
    AI_Msg_SendId(first, 111, 0);
    Frame(kStep);
    AI_Msg_SendId(first, 7, 1);
    Frame(kStep);
    // The setup never writes the finished variable, so the 1 read below can only come from the
    // state kept under the shared key.
    OBJ_GameObject* reloaded = Tethered({.recordKey = kRecordKey});
    AI_Instance* self = Block(reloaded);
    EXPECT_EQ(Get(self, T::mi_Finished), 1);
    EXPECT_EQ(self->tracks[0].function, nullptr) << "no track is put on";
    EXPECT_EQ(self->tracks[2].function, nullptr);
    EXPECT_TRUE(UpdateOff(reloaded));
    // The hit count was set to 3 as usual; 0 left shows that the start did not load it for a
    // finished actor.
    EXPECT_EQ(Get(self, T::mi_HitsLeft), 0) << "it takes no hit";
}

TEST_F(TetheredActorTest, Message574AloneOrAsTheCodeOf2PlaysTheDeathByTheBoss)
{
    OBJ_GameObject* actor = Tethered({});
    VideoRequests videos;
    // Message 2 carries the kind of hit in its code, and only 574 asks for this death; 575 is a
    // neighbouring code that must not. The third value serves as the number of reports, as whether
    // a video is requested, and as the menu's game-over value.
    for (const auto& [id, code, plays] : {std::tuple{2, 575, 0}, std::tuple{2, 574, 1}, std::tuple{574, 0, 1}})
    {
        SCOPED_TRACE(testing::Message() << id << " " << code);
        // One actor and one menu serve all three rows, so the traces of the previous death are
        // wiped before the next message.
        m_diagnostics.clear();
        videos.clear();
        Set(AI_InstanceOfObject(menu), scripts::MenuInGame::mb_GameOver, 0);
        AI_Msg_SendId(actor, id, code);
        Frame(kStep);
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "-  Playing Death by Boss  - "), plays);
        EXPECT_EQ(videos.names(), plays ? std::vector<std::string>{"GO_Boss.bik"} : std::vector<std::string>{});
        EXPECT_EQ(Get(AI_InstanceOfObject(menu), scripts::MenuInGame::mb_GameOver), plays) << "the game-over page";
    }
}

TEST_F(TetheredActorTest, TheIdleVariesWhenItsTimerRunsOutAndAnEndedActionGoesBackToTheIdle)
{
    OBJ_GameObject* actor = Tethered({});
    AI_Instance* self = Block(actor);
    AI_Msg_SendId(actor, 110, 0);
    Frame(kStep);
    // With frames of 0.1 s the timer still has 0.05 s after the first and runs out in the second,
    // which picks a variation and reloads the period.
    Set(self, T::mf_IdleTimer, 0.15f);
    Frames(2, kStep);
    const std::int32_t variation = AI_Act_GetAction(actor);
    // Either variation is accepted, as the test does not fix which one is picked.
    EXPECT_TRUE(variation == T::kIdleVariation || variation == T::kIdleOther) << variation;
    EXPECT_NEAR(Get(self, T::mf_IdleTimer), 100.0f, 0.2f) << "reloaded from the period";
    kits[0]->EndAction();
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(actor), T::kIdle);
}

} // namespace enemies_tetheredactor_test
