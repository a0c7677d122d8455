// AI messages: sending with event 9, the queue's take and find functions, the delayed list on exact
// clock times (rewinds included) and broadcast.
#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/objlists.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tvm_tools;

namespace aimessages_test
{
// Heard is a plain function with no access to the fixture, so it reports through this log.
// TearDown empties it to keep one test's events out of the next.
std::vector<std::string> g_log;

int Heard()
{
    // A nested run raises the frame base past the caller's.
    g_log.push_back("event9 base " + std::to_string(AI_FrameBase));
    return AI_kCompiledResult;
}

class MessageTest : public AiRunTest
{
protected:
    void TearDown() override
    {
        g_log.clear();
        AiRunTest::TearDown();
    }

    // An object that can receive, with an event-9 function.
    OBJ_GameObject* Receiver()
    {
        // The same function serves as the instance's track and as entry 9 of its event table,
        // after nine empty entries. The object also needs both flags below, since one without a
        // message queue receives nothing.
        AI_Function* heard = Compiled(Heard);
        AI_Instance* instance = Tracks({heard});
        Events(instance, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, heard});
        OBJ_GameObject* object = Object(instance, OBJ_ID_MESSAGE_QUEUE | OBJ_ID_AI);
        return object;
    }

    // The message starts zeroed, so sender, object and the remaining parameters are 0 unless a
    // test or the send fills them.
    static AI_Message WithId(std::int32_t id, std::int32_t parameter = 0)
    {
        AI_Message m{};
        m.id = id;
        m.i1 = parameter;
        return m;
    }

    // Sets both forms of the clock together so they agree. Near 17.5 s a float steps by about 2
    // microseconds, so checks one microsecond apart need the integer.
    static void AtMicro(std::int64_t micro)
    {
        TIM_Clock.gameTime = micro;
        TIM_Clock.gameTimeSeconds = static_cast<float>(micro) * 1e-6f;
    }
};

TEST_F(MessageTest, ASendWakesTheObjectRaisesEvent9NestedAndFillsTheSender)
{
    OBJ_GameObject* receiver = Receiver();
    OBJ_GameObject* sender = Object(Tracks({}));
    // The receiver is put into its waiting state first, so that the check after the send can see
    // it cleared.
    AI_Obj_ChangeExtendedBits(receiver, AI_kWaitForMessage, 0);
    AI_CurObject = AI_CallObject = sender;
    AI_Message m = WithId(4);
    AI_Msg_Send(receiver, &m);
    EXPECT_EQ(AI_Obj_TestExtendedBits(receiver, AI_kWaitForMessage), 0);
    EXPECT_EQ(m.sender, ADDR32_FromPtr(sender)) << "written into the given message";
    EXPECT_EQ(AI_Msg_GetCount(receiver), 1u);
    // A single entry shows that the event function ran once, within the send itself.
    EXPECT_EQ(g_log, std::vector<std::string>{"event9 base 128"});
    EXPECT_EQ(AI_CurObject, sender) << "the sender's context is back";

    // Native 8050 writes the sender back into the sent variable.
    AiVariablesFile vars;
    // This is the only variable, so it begins at the start of the instance's live data, and the
    // first word read back after the run is the message's sender.
    vars.variables = {AiScalar("m", 41, std::vector<std::uint32_t>(13, 0))};
    vars.variables[0].flags = 0;
    AiAssembler send(AiVariableMap(vars));
    send.Var("m").Constant(40, ADDR32_FromPtr(receiver)).Op(2054).Native(8050);
    AI_Function* f = FunctionNamingRecords(send.Finish());
    AI_Instance* instance = Instance(vars, {f});
    // The native takes the sender from the running context, so it is set before the run.
    AI_CurObject = AI_CallObject = sender;
    Run(f, instance);
    std::uint32_t written;
    std::memcpy(&written, instance->live, 4);
    EXPECT_EQ(written, ADDR32_FromPtr(sender));
    EXPECT_EQ(AI_Msg_GetCount(receiver), 2u);
}

TEST_F(MessageTest, ObjectsThatCannotReceiveGetNothing)
{
    OBJ_GameObject* plain = Object(Tracks({}));
    AI_Message m = WithId(1);
    AI_Msg_Send(plain, &m);
    AI_Msg_SendId(nullptr, 1, 2);
    EXPECT_EQ(AI_Msg_GetCount(plain), 0u);
    // A message that cannot be received is dropped, not parked for later delivery.
    EXPECT_EQ(AI_Msg_DelayedCount(), 0u);
}

TEST_F(MessageTest, ASixthMessageWaitsForRoomInPostingOrder)
{
    OBJ_GameObject* receiver = Receiver();
    // The queue holds five messages, so ids 1 to 5 go in and 6 and 7 wait on the delayed list.
    for (int id = 1; id <= 7; ++id)
    {
        AI_Msg_SendId(receiver, id, 0);
    }
    EXPECT_EQ(AI_Msg_GetCount(receiver), 5u);
    EXPECT_EQ(AI_Msg_DelayedCount(), 2u);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetCount(receiver), 5u) << "still full";
    // One free slot lets in only the oldest waiting message: 6 lands at index 4 and 7 keeps
    // waiting.
    AI_Msg_TakeAt(receiver, 0);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetAt(receiver, 4)->id, 6);
    AI_Msg_Clear(receiver);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetAt(receiver, 0)->id, 7);
    // A count of 1 also shows that 6, delivered earlier, was not delivered a second time.
    EXPECT_EQ(AI_Msg_GetCount(receiver), 1u);
}

TEST_F(MessageTest, TakeAndFindFunctions)
{
    OBJ_GameObject* receiver = Receiver();
    // Queue order is 1/0x10, 2/0x01, 1/0x02, 3/0x04. Searching id 1 with -1 accepts the first
    // entry whatever its parameter, while 0x02 passes it over and finds index 2.
    for (auto [id, parameter] : {std::pair{1, 0x10}, {2, 0x01}, {1, 0x02}, {3, 0x04}})
    {
        AI_Msg_SendId(receiver, id, parameter);
    }
    EXPECT_EQ(AI_Msg_FindIndex(receiver, 1, -1), 0);
    EXPECT_EQ(AI_Msg_FindIndex(receiver, 1, 0x02), 2);
    EXPECT_EQ(AI_Msg_FindIndex(receiver, 9, -1), -1);
    EXPECT_TRUE(AI_Msg_Has(receiver, 1, 0x02));
    EXPECT_FALSE(AI_Msg_Has(receiver, 2, 0x02));
    EXPECT_EQ(AI_Msg_TakeLast(receiver)->id, 3) << "the newest";
    // Taking by id fills the gap with the last message, so order is not kept: after TakeLast
    // removed id 3, the queue goes from 1/0x10, 2/0x01, 1/0x02 to 1/0x02, 2/0x01. TakeAt, below,
    // shifts the rest down and keeps the order.
    const AI_Message* taken = AI_Msg_TakeById(receiver, 1);
    EXPECT_EQ(taken->i1, 0x10);
    EXPECT_EQ(AI_Msg_GetAt(receiver, 0)->i1, 0x02) << "the last one took its place";
    EXPECT_EQ(AI_Msg_GetCount(receiver), 2u);
    const AI_Message* at = AI_Msg_TakeAt(receiver, 0);
    EXPECT_EQ(at->i1, 0x02);
    EXPECT_EQ(AI_Msg_GetAt(receiver, 0)->id, 2) << "shifted down";
    EXPECT_EQ(AI_Msg_GetCount(receiver), 1u);
    EXPECT_EQ(AI_Msg_TakeAt(receiver, 3)->id, 0) << "out of range: the zeroed buffer";
    EXPECT_EQ(AI_Msg_GetAt(receiver, -1)->id, 0);
    EXPECT_EQ(AI_Msg_TakeById(receiver, 9)->id, 0);
    AI_Msg_TakeLast(receiver);
    EXPECT_EQ(AI_Msg_TakeLast(receiver)->id, 0) << "empty: slot 0 with id 0";
}

TEST_F(MessageTest, TheDelayedListAcrossRewinds)
{
    OBJ_GameObject* receiver = Receiver();
    const AI_Message m = WithId(5);
    // Posted at 2 s with a delay of 5 s, delivered at 7 s; at 10 s the clock goes back to 5 s and
    // reaches 7 s again.
    AtMicro(2000000);
    AI_Msg_PostDelayed(receiver, &m, 5.0f);
    AtMicro(7000000);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetCount(receiver), 1u);
    AtMicro(10000000);
    AI_Msg_DeliverDelayed();
    AtMicro(5000000);
    // This pass sees the clock behind the 7 s due time, so the entry that was already delivered
    // can fall due again. It stays in the list because it was posted at 2 s, before the restored
    // clock.
    AI_Msg_DeliverDelayed();
    AtMicro(7000000);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetCount(receiver), 2u) << "delivered again";

    // Delivered entries go 10.5 s after their due time.
    AtMicro(17500000);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_DelayedCount(), 1u);
    AtMicro(17500001);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_DelayedCount(), 0u);

    // Posted after the restored clock: removed.
    AtMicro(20000000);
    AI_Msg_PostDelayed(receiver, &m, 1.0f);
    // The entry was posted at 20 s, which at 16 s has not happened yet, so it goes even though it
    // was never delivered.
    AtMicro(16000000);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_DelayedCount(), 0u);
}

// A negative delay posts the message in the past, due at once: early in the clock, before the delay's
// span, it is still delivered at the next delivery.
TEST_F(MessageTest, ANegativeDelayIsDueAtOnceWhateverTheClock)
{
    OBJ_GameObject* receiver = Receiver();
    const AI_Message m = WithId(6);
    // Subtracting 10.5 s from 0 s or 2 s falls before the clock's zero, while 20 s gives 9.5 s, so
    // both sides are covered.
    for (std::int64_t clock : {0ll, 2000000ll, 20000000ll})
    {
        SCOPED_TRACE(clock);
        // Each round expects exactly one message, so the one from the round before must be
        // cleared.
        AI_Msg_Clear(receiver);
        AtMicro(clock);
        AI_Msg_PostDelayed(receiver, &m, -10.5f);
        AI_Msg_DeliverDelayed();
        EXPECT_EQ(AI_Msg_GetCount(receiver), 1u);
        // Moving just past 10.5 s drops the delivered entry, so the next round starts with an
        // empty delayed list even though its clock may be earlier.
        AtMicro(clock + 10500001);
        AI_Msg_DeliverDelayed();
        EXPECT_EQ(AI_Msg_DelayedCount(), 0u);
    }
}

TEST_F(MessageTest, AFullReceiversEntryGoesFiveSecondsOverdueAndBlockedReceiversWait)
{
    OBJ_GameObject* receiver = Receiver();
    for (int id = 1; id <= 6; ++id)
    {
        AI_Msg_SendId(receiver, id, 0);
    }
    // The numbers take the clock to start at 0: the sixth message is due at once, is kept at
    // exactly 5 s overdue and dropped one microsecond later, as the receiver never made room.
    AtMicro(5000000);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_DelayedCount(), 1u);
    AtMicro(5000001);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_DelayedCount(), 0u);

    // Emptying the queue makes sure that the blocked flag, not a full queue, is what holds the
    // next message back. The entry is kept meanwhile and arrives once the flag is cleared.
    AI_Msg_Clear(receiver);
    const AI_Message m = WithId(8);
    AI_Msg_PostDelayed(receiver, &m, 0.0f);
    receiver->secondFlags |= OBJ_SF_ACTIVATION_BLOCKED;
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetCount(receiver), 0u) << "skipped while blocked";
    receiver->secondFlags &= ~OBJ_SF_ACTIVATION_BLOCKED;
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetCount(receiver), 1u);
}

TEST_F(MessageTest, RemoveDelayedForMatchesTheReceiverOrTheMessagesObject)
{
    OBJ_GameObject* a = Receiver();
    OBJ_GameObject* b = Receiver();
    AI_Message aboutB = WithId(1);
    aboutB.object = ADDR32_FromPtr(b);
    AI_Msg_PostDelayed(a, &aboutB, 1.0f);
    const AI_Message plain = WithId(2);
    AI_Msg_PostDelayed(a, &plain, 1.0f);
    AI_Msg_PostDelayed(b, &plain, 1.0f);
    // Of the three entries, the first goes because its message names b as its object and the third
    // because b is its receiver. The plain message to a remains.
    AI_Msg_RemoveDelayedFor(b);
    EXPECT_EQ(AI_Msg_DelayedCount(), 1u);
}

TEST_F(MessageTest, BroadcastSkipsDeactivatedObjectsAndObjectsWithoutAQueue)
{
    OBJ_GameObject* live = Receiver();
    OBJ_GameObject* deactivated = Receiver();
    deactivated->secondFlags |= OBJ_SF_REMOVED;
    // This object runs AI but has no message queue, so the broadcast must pass over it.
    OBJ_GameObject* mute = Object(Tracks({}), OBJ_ID_AI);
    WOR_World* world = World();
    // The broadcast goes through the loaded worlds, so the test sets up that list itself. The
    // world is cast because the push helper takes object pointers.
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(world));
    for (OBJ_GameObject* object : {live, deactivated, mute})
    {
        WOR_Table_Push(&world->allObjects, object);
    }
    const AI_Message m = WithId(3);
    AI_Msg_Broadcast(&m);
    EXPECT_EQ(AI_Msg_GetCount(live), 1u);
    EXPECT_EQ(AI_Msg_GetCount(deactivated), 0u);
    EXPECT_EQ(AI_Msg_GetCount(mute), 0u);
    // The objects leave the world's table, and the list is freed, before the fixture tears them
    // down, so neither is left holding stale pointers.
    for (OBJ_GameObject* object : {live, deactivated, mute})
    {
        WOR_Table_Remove(&world->allObjects, object);
    }
    MEM_PairArray_Free(&ENG_LoadedWorlds);
}

TEST_F(MessageTest, ARemovedObjectLeavesTheDelayedListAndThePartner)
{
    OBJ_GameObject* keep = Receiver();
    // Created directly and not through the fixture, because the test removes this object itself.
    OBJ_GameObject* gone = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_MESSAGE_QUEUE);
    gone->secondFlags |= OBJ_SF_PRESENT;
    AI_Message about = WithId(1);
    about.object = ADDR32_FromPtr(gone);
    // One entry only mentions the object in its message and the other is addressed to it. Both
    // hold its address, so removal has to purge both.
    AI_Msg_PostDelayed(keep, &about, 1.0f);
    AI_Msg_PostDelayed(gone, &about, 1.0f);
    AI_CurObject = AI_CallObject = gone;
    // Native 8062 makes the current object the message partner, which the removal must then reset
    // to null.
    AI_Function* f = Function(AiAssembler().Native(8062).Finish());
    Run(f, nullptr);
    ASSERT_EQ(AI_Msg_GetPartner(), gone);
    OBJ_GameObject_Remove(gone, 0);
    EXPECT_EQ(AI_Msg_DelayedCount(), 0u);
    EXPECT_EQ(AI_Msg_GetPartner(), nullptr);
    // The clock is now past the 1 s delay, so an entry left behind would be delivered to keep
    // here.
    AtMicro(2000000);
    AI_Msg_DeliverDelayed();
    EXPECT_EQ(AI_Msg_GetCount(keep), 0u);
}

} // namespace aimessages_test
