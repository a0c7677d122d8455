// The spawner's main road: a spawning zone armed by its start message makes its actors in one frame and
// sets each one up; the kills count, pass thresholds and, on the last, tell the notify objects; the saved
// state brings a reloaded spawner back; a manager's request makes what the templates allow.
#include "tests/scripts/enemies/coordination/spawner_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/airecord.h"

#include <gtest/gtest.h>

namespace spawner_scene_test
{
using namespace spawner_fixture;
// Adds three templates, each paired by index with a location, at x 0, 2 and 4. The tests drive the
// spawner through messages or direct calls and then read its flags, counts and lists, along with
// the recorded set-up calls and received messages.
class SpawnerScene : public SpawnerTest
{
protected:
    void SetUp() override
    {
        SpawnerTest::SetUp();
        for (int f = 0; f < 3; ++f)
        {
            templates.push_back(Template());
            locations.push_back(Location({2.0f * static_cast<float>(f), 3.0f, 0.0f}));
        }
    }
    // The spawner with the three templates, sent its start message, after the frames that make them.
    OBJ_GameObject* Started()
    {
        OBJ_GameObject* spawner = Spawner(templates, locations);
        Send(spawner, Plain(), 110);
        Frames(2);
        return spawner;
    }
    // The hit points drop to 0 first, because the fixture's information row reports 1 for an actor
    // without an entry, and a query during the kill should find the child dead. The child object
    // itself is not destroyed.
    void Kill(OBJ_GameObject* spawner, ObjRef child)
    {
        HitPoints()[child] = 0;
        S::fn_Msg_ChildActorKilled(RefOf(spawner), child);
    }
    // The messages the receiver got, as their ids.
    std::vector<std::int32_t> IdsTo(OBJ_GameObject* receiver)
    {
        std::vector<std::int32_t> ids;
        for (const ReceivedMessage& received : Received())
        {
            if (received.receiver == receiver)
            {
                ids.push_back(received.message.id);
            }
        }
        return ids;
    }

    std::vector<ObjRef> templates;
    std::vector<ObjRef> locations;
};

TEST_F(SpawnerScene, TheStartMessageMakesOneActorPerTemplateAtItsLocationAndSetsEachUp)
{
    OBJ_GameObject* spawner = Started();
    const std::vector<ObjRef> children = Children(spawner);
    ASSERT_EQ(children.size(), 3u);
    // Each of the three children gets five set-up calls.
    ASSERT_EQ(SetupCalls().size(), 15u);
    for (std::size_t f = 0; f < 3; ++f)
    {
        SCOPED_TRACE(f);
        EXPECT_NE(children[f], templates[f]) << "a copy, not the template";
        const MATH_Vector at = PositionOf(children[f]);
        const MATH_Vector expected = PositionOf(locations[f]);
        EXPECT_EQ(at.x, expected.x);
        EXPECT_EQ(at.y, expected.y);
        EXPECT_EQ(at.z, expected.z);
        MATH_Vector sight{};
        AI_Obj_GetSight(ObjectOf(children[f]), &sight);
        EXPECT_NEAR(sight.y, 1.0f, 1e-5f) << "the location's placement is copied";
        // The calls for one child stand together and the children follow template order, so child
        // f owns entries 5 * f to 5 * f + 4. The order within the five is checked too.
        const SetupCall* calls = &SetupCalls()[5 * f];
        const SetupCall expectedCalls[] = {{kAllied, children[f], 1},
                                           {kLocation, children[f], locations[f]},
                                           {kWeapon, children[f], kNoObject},
                                           {kSpawnerRow, children[f], RefOf(spawner)},
                                           {kFlags, children[f], 0}};
        for (int k = 0; k < 5; ++k)
        {
            EXPECT_EQ(calls[k].what, expectedCalls[k].what);
            EXPECT_EQ(calls[k].actor, expectedCalls[k].actor);
            EXPECT_EQ(calls[k].value, expectedCalls[k].value);
        }
    }
    EXPECT_TRUE(Flags(spawner) & S::kComplete);
    EXPECT_TRUE(Flags(spawner) & S::kArmed);
    EXPECT_EQ(Track2(spawner), nullptr) << "the complete generation stops its track";

    Send(spawner, Plain(), 110);
    Frames(2);
    EXPECT_EQ(Children(spawner).size(), 3u) << "an armed spawner ignores its start message";
    EXPECT_EQ(SetupCalls().size(), 15u);
}

TEST_F(SpawnerScene, KillsPassTheThresholdsAndTheLastOneTellsTheNotifyObject)
{
    OBJ_GameObject* receiver = Receiver();
    OBJ_GameObject* notified = Receiver();
    // Made without its events, so that the thresholds, receivers and delay are in place before
    // init and start run.
    OBJ_GameObject* spawner = Spawner(templates, locations, false);
    AI_Instance* self = AI_InstanceOfObject(spawner);
    Set(self, S::mi_ThresholdDivisor, 1);
    SetAt(self, S::maf_KillThresholds, 0, 1.0f);
    SetAt(self, S::maf_KillThresholds, 1, 2.0f);
    SetAt(self, S::mao_ThresholdReceivers, {0, 0}, RefOf(receiver));
    SetAt(self, S::mao_ThresholdReceivers, {1, 0}, RefOf(receiver));
    SetAt(self, S::mao_NotifyObjects, 0, RefOf(notified));
    SetAt(self, S::maf_NotifyDelay, 0, 0.5f);
    AI_RaiseEvent(spawner, kEventInit);
    AI_RaiseEvent(spawner, kEventStart);
    Send(spawner, Plain(), 110);
    Frames(2);
    const std::vector<ObjRef> children = Children(spawner);
    ASSERT_EQ(children.size(), 3u);

    // A threshold must be exceeded, not just reached: with the divisor 1, threshold 1 sends its
    // message at the second kill and threshold 2 at the third.
    const std::size_t expectedToReceiver[] = {0, 1, 2};
    for (std::size_t k = 0; k < 3; ++k)
    {
        Kill(spawner, children[k]);
        Frame(0.1f);
        EXPECT_EQ(IdsTo(receiver).size(), expectedToReceiver[k]) << "after kill " << k + 1;
    }
    for (const std::int32_t id : IdsTo(receiver))
    {
        EXPECT_EQ(id, 110);
    }
    EXPECT_TRUE(IdsTo(notified).empty()) << "the notice waits its delay";
    // One frame of 0.1 has passed since the last kill; five more bring the time to 0.6, past the
    // delay of 0.5.
    Frames(5, 0.1f);
    ASSERT_EQ(IdsTo(notified).size(), 1u);
    const AI_Message& notice = Received().back().message;
    EXPECT_EQ(notice.id, 104);
    EXPECT_EQ(notice.object, RefOf(spawner));
    EXPECT_EQ(notice.sender, RefOf(notified));
    EXPECT_TRUE(Flags(spawner) & S::kAllDead);
    EXPECT_EQ(Get(self, S::mi_KillCount), 3);
    // The kills leave the references in place, in the order the children were made.
    ASSERT_EQ(Get(self, S::mi_ReferenceCount), 3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(GetAt(self, S::mao_References, i), children[static_cast<std::size_t>(i)]);
    }

    // Stopped and armed again: every template was killed, so nothing is made.
    Send(spawner, Plain(), 111);
    // The stop needs frames to finish, and the spawner must be idle again before the next 110 is a
    // fair trial of the start.
    Frames(3);
    EXPECT_TRUE(Flags(spawner) & S::kIdle);
    const std::size_t setups = SetupCalls().size();
    Send(spawner, Plain(), 110);
    Frames(2);
    EXPECT_EQ(Get(self, S::mi_ChildCount), 0);
    EXPECT_EQ(SetupCalls().size(), setups);
    EXPECT_FALSE(Flags(spawner) & S::kArmed) << "the start finds as many kills as templates and does not arm";

    // Armed all the same, with as many kills as templates or more (as a restore may leave it), the
    // generation completes without making anything: no template comes back.
    for (const std::int32_t kills : {3, 4})
    {
        SCOPED_TRACE(kills);
        Set(self, S::mi_KillCount, kills);
        // Requests are left waiting on purpose, so only the kill count can hold the generation
        // back. With 4 kills, three templates less the kills gives -1, so the check must cope with
        // a result below zero as well as with zero.
        Set(self, S::mi_RequestCount, 5);
        Set(self, S::mi_Flags, S::kIdle);
        S::fn_Generation_Start(RefOf(spawner));
        Frames(2);
        EXPECT_EQ(Get(self, S::mi_ChildCount), 0);
        EXPECT_EQ(SetupCalls().size(), setups);
        EXPECT_TRUE(Flags(spawner) & S::kComplete);
    }
}

TEST_F(SpawnerScene, AReloadedSpawnerComesBackArmedWithItsKillsAndMakesTheLivingAgain)
{
    OBJ_GameObject* before = Started();
    const std::vector<ObjRef> children = Children(before);
    ASSERT_EQ(children.size(), 3u);
    Kill(before, children[0]);
    AI_Msg_SendId(before, S::kMsgCommand, S::kCommandSave);
    // The save command is a message, so it takes a frame to be handled before the second spawner
    // looks for the record.
    Frame();

    // The reload: a fresh spawner of the same key, whose start message is never sent.
    const std::size_t setups = SetupCalls().size();
    OBJ_GameObject* after = Spawner(templates, locations, false);
    // The record is found by this key, so it has to be set before init and start run.
    Set(AI_InstanceOfObject(after), S::mi_InstanceKey, Get(AI_InstanceOfObject(before), S::mi_InstanceKey));
    AI_RaiseEvent(after, kEventInit);
    AI_RaiseEvent(after, kEventStart);
    // Read straight after the start event, before a frame has run: the saved state alone arms the
    // spawner.
    EXPECT_TRUE(Flags(after) & S::kArmed);
    EXPECT_EQ(Get(AI_InstanceOfObject(after), S::mi_KillCount), 1);
    Frames(2);
    EXPECT_EQ(Children(after).size(), 2u);
    // Three templates less one kill leave two children, at five set-up calls each.
    EXPECT_EQ(SetupCalls().size(), setups + 10);
}

TEST_F(SpawnerScene, AnExpiredRecordStartsTheSpawnerAfresh)
{
    OBJ_GameObject* before = Spawner(templates, locations, false);
    Set(AI_InstanceOfObject(before), S::mi_RememberStart, 1);
    // 0.05 minutes is 3 seconds, and the four frames of one second below outlast it.
    Set(AI_InstanceOfObject(before), S::mf_ExpiryMinutes, 0.05f);
    AI_RaiseEvent(before, kEventInit);
    AI_RaiseEvent(before, kEventStart);
    Send(before, Plain(), 110);
    Frames(2);
    const std::vector<ObjRef> children = Children(before);
    ASSERT_EQ(children.size(), 3u);
    Kill(before, children[0]);
    // Saves by direct call, with one kill on record; were that record still valid, the second
    // spawner would make two actors instead of three.
    S::MemSave(RefOf(before));
    Frames(4, 1.0f);

    OBJ_GameObject* after = Spawner(templates, locations, false);
    AI_Instance* self = AI_InstanceOfObject(after);
    Set(self, S::mi_InstanceKey, Get(AI_InstanceOfObject(before), S::mi_InstanceKey));
    Set(self, S::mi_RememberStart, 1);
    Set(self, S::mf_ExpiryMinutes, 0.05f);
    AI_RaiseEvent(after, kEventInit);
    AI_RaiseEvent(after, kEventStart);
    // An expired record leaves nothing behind: no kills, no start time, and a request for each of
    // the three templates.
    EXPECT_EQ(Get(self, S::mi_KillCount), 0);
    EXPECT_EQ(Get(self, S::mi_RequestCount), 3);
    EXPECT_EQ(Get(self, S::mf_StartTime), 0.0f);
    EXPECT_NE(std::find(m_diagnostics.begin(), m_diagnostics.end(), "Restart Spawner behavior since it expired"),
              m_diagnostics.end());
    Frames(2);
    EXPECT_EQ(Children(after).size(), 3u);
}

TEST_F(SpawnerScene, AManagersRequestMakesWhatTheTemplatesAllowAndTheGoArrivesASecondLater)
{
    OBJ_GameObject* spawner = Spawner({templates[0]}, {locations[0]}, false);
    AI_Instance* self = AI_InstanceOfObject(spawner);
    Set(self, S::mi_RespawnZone, 1);
    AI_RaiseEvent(spawner, kEventInit);
    AI_RaiseEvent(spawner, kEventStart);
    S::fn_Manager_Attach(RefOf(spawner));
    std::int32_t available = 0;
    S::fni_Manager_GetAvailable(RefOf(spawner), &available);
    EXPECT_EQ(available, 1);

    std::int32_t refused = -1;
    // One template can serve one of the three, so two are reported as refused.
    S::fn_Manager_RequestGeneration(RefOf(spawner), &refused, 3);
    EXPECT_EQ(refused, 2);
    S::fni_Manager_GetAvailable(RefOf(spawner), &available);
    // The waiting request counts in full, not just the part that can be served: 1 - 3 = -2.
    EXPECT_EQ(available, -2) << "one template less the request of 3 that waits";
    Frame(0.25f);
    const std::vector<ObjRef> children = Children(spawner);
    ASSERT_EQ(children.size(), 1u);
    S::fni_Manager_GetAvailable(RefOf(spawner), &available);
    // Once the request is served it no longer counts, and the living child does not lower the
    // number either.
    EXPECT_EQ(available, 1) << "the request is made";
    OBJ_GameObject* child = ObjectOf(children[0]);
    // Looks for the go in the child's own message queue, so it sees the message as soon as it is
    // delivered.
    const auto goes = [&] { return AI_Msg_FindIndex(child, S::kMsgCommand, S::kCommandGo) >= 0; };
    // Three frames make 0.75 seconds since the child was seen, short of the second; two more make
    // 1.25.
    Frames(3, 0.25f);
    EXPECT_FALSE(goes()) << "the go waits a second";
    Frames(2, 0.25f);
    EXPECT_TRUE(goes());

    // Only the count is written, with no children behind it, to reach the limit directly.
    Set(self, S::mi_ChildCount, 4);
    S::fn_Manager_RequestGeneration(RefOf(spawner), &refused, 3);
    EXPECT_EQ(refused, 3) << "four live children refuse the request in full";
}

// The stop dismisses the children; one that never leaves the list is sent 111 once a frame and holds the
// stop; once the list is empty the spawner returns to idle after its delay.
TEST_F(SpawnerScene, TheStopDismissesTheChildrenAndReturnsToIdleAfterItsDelay)
{
    OBJ_GameObject* spawner = Started();
    AI_Instance* self = AI_InstanceOfObject(spawner);
    Set(self, S::mf_StopDelay, 0.5f);
    const std::vector<ObjRef> children = Children(spawner);
    ASSERT_EQ(children.size(), 3u);
    for (const ObjRef child : children)
    {
        // Empties the queues so that the counts below include only what the stop sends.
        AI_Msg_Clear(ObjectOf(child));
    }
    Send(spawner, Plain(), 111);
    Frame(0.1f);
    EXPECT_TRUE(Flags(spawner) & S::kStopping);
    for (const ObjRef child : children)
    {
        EXPECT_EQ(AI_Msg_GetCount(ObjectOf(child)), 1u);
        AI_Msg_Clear(ObjectOf(child));
    }
    Frame(0.1f);
    for (const ObjRef child : children)
    {
        EXPECT_EQ(AI_Msg_GetCount(ObjectOf(child)), 1u) << "once a frame while it stays listed";
    }
    for (const ObjRef child : children)
    {
        // Takes the child off the list of children but keeps its reference, which is why the
        // reference count stays at 3.
        S::fn_Child_Remove(RefOf(spawner), child);
    }
    EXPECT_EQ(Get(self, S::mi_ReferenceCount), 3);
    // Counted from the emptied list, four frames make 0.4, short of the delay of 0.5, and two more
    // make 0.6.
    Frames(4, 0.1f);
    EXPECT_TRUE(Flags(spawner) & S::kStopping) << "the delay has not run out";
    Frames(2, 0.1f);
    // The mask also proves that the stopping and armed flags are gone, not just that idle and
    // stopped are set.
    EXPECT_EQ(Flags(spawner) & (S::kIdle | S::kStopped | S::kStopping | S::kArmed), S::kIdle | S::kStopped);
    EXPECT_EQ(Track2(spawner), nullptr);
}

// The children leave through the protocol (removed, then discarded) before they are destroyed; the
// spawner itself is destroyed with a reference still kept; the frames, the generation and the release of
// references run on.
TEST_F(SpawnerScene, ChildrenAndTheSpawnerDestroyedMidRunLeaveNothingBehind)
{
    OBJ_GameObject* spawner = Started();
    const std::vector<ObjRef> children = Children(spawner);
    ASSERT_EQ(children.size(), 3u);
    // Both lists must let go of the child before it is destroyed, or the spawner would keep a
    // reference to an object that no longer exists.
    S::fn_Child_Remove(RefOf(spawner), children[0]);
    S::fn_Child_RemoveReference(RefOf(spawner), children[0]);
    AI_Obj_Destroy(ObjectOf(children[0]));
    Kill(spawner, children[1]);
    // Killed but alive again by its hit points: its kept reference can then be taken back at the
    // next start.
    HitPoints()[children[1]] = 1;
    Send(spawner, Plain(), 111);
    Frames(2);
    // Leaves only the child list, so this child too can come back through its reference.
    S::fn_Child_Remove(RefOf(spawner), children[2]);
    Frames(2);
    Send(spawner, Plain(), 110);
    Frames(2);
    EXPECT_EQ(Children(spawner).size(), 2u) << "the two kept references of the same type and alive come back";
    S::fn_References_Release(RefOf(spawner));
    AI_Obj_Destroy(spawner);
    // No expectation follows; the test passes if the frames run on with the spawner gone.
    Frames(3);
}

} // namespace spawner_scene_test
