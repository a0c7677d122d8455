// The lever locks: five reported conditions open them, the first cleared closes them, the switch is sent
// back, the rotating levers' bands and the lever's thresholds, and the parameters that leave the queue.
#include "scripts/objects/io_leverlock.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace io_leverlock_test
{
constexpr float kStep = 0.125f;
// IO_Manager answers a lookup by id only for objects with this control flag on, so the switch
// needs it to be found under its number.
constexpr std::int32_t kActive = 0x40000;

// One message to a lock, in the order the tables below fill it. Levers report their angle in value
// with code 0; switches leave value at 0 and report 206 or 207 as the code. The io number tells
// the lock which of its conditions is meant, and id is the message's own id, which the lock can
// check as well.
struct Report
{
    std::int32_t id;
    std::int32_t io;
    float value;
    std::int32_t code;
};

class LeverLockTest : public IoManagerTest
{
protected:
    // The manager has to run before the switch can be registered with it. The switch is a
    // receiver, so what the lock sends back to it can be counted, and 10507 is the number under
    // which both locks know their first switch.
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_LeverLock::kModel, &IO_LeverLock2::kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        StartIoManager();
        lockSwitch = Receiver();
        AI_Obj_ChangeControlFlags(lockSwitch, kActive, 0);
        IO_Manager::fn_RegisterIO(RefOf(manager), RefOf(lockSwitch), 10507);
        Frame(kStep);
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    // The init and start events are raised by hand, so the lock is ready for messages when it is
    // returned. Locks made earlier in a test stay in the scene, but each report goes to one lock
    // alone.
    OBJ_GameObject* Lock(const ModelDescription& model)
    {
        OBJ_GameObject* lock = Actor(model, false);
        AI_RaiseEvent(lock, kEventInit);
        AI_RaiseEvent(lock, kEventStart);
        return lock;
    }
    static void Send(OBJ_GameObject* lock, const Report& r)
    {
        AI_Msg_SendFull(lock, r.id, nullptr, nullptr, {}, {}, r.value, 0, r.code, r.io);
    }
    // The GPs' open (206) and close (207) reports with the number, in order.
    std::vector<std::int32_t> Reported(std::int32_t number) const
    {
        std::vector<std::int32_t> codes;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == gp && r.message.id == objects::kMsgEvent && r.message.i2 == number)
            {
                codes.push_back(r.message.i1);
            }
        }
        return codes;
    }
    // Counts the 207 events that reached the switch; the comparison adds 1 for a match and 0
    // otherwise.
    int SentBack() const
    {
        int count = 0;
        for (const ReceivedMessage& r : Received())
        {
            count += r.receiver == lockSwitch && r.message.id == objects::kMsgEvent && r.message.i1 == 207;
        }
        return count;
    }
    OBJ_GameObject* lockSwitch = nullptr;
};

// Scene: the five reports in any order open the lock on the last one; a rotating lever leaving its band
// closes it again.
TEST_F(LeverLockTest, FiveReportsInAnyOrderOpenTheLockAndTheFirstClearedClosesIt)
{
    OBJ_GameObject* lock = Lock(IO_LeverLock::kModel);
    // Each report meets one condition. The angle -3.15 counts as -3.15 + 6.283185 = 3.133185 and
    // so falls in the same band as 3.15, and -1.6 lies below the lever's threshold of -1.5.
    const Report reports[] = {
        {2, 10513, -3.15f, 0}, {9, 10508, -1.6f, 0}, {2, 10514, 3.15f, 0}, {5, 10515, 0, 206}, {2, 10507, 0, 206},
    };
    // The check stands before the send, so it runs after none, one, two, three and four reports,
    // and the lock must still be silent each time.
    for (const Report& r : reports)
    {
        EXPECT_TRUE(Reported(5).empty()) << "not before the fifth";
        Send(lock, r);
        Frames(2, kStep); // the GP, listed first, hears the lock the frame after
    }
    EXPECT_EQ(Reported(5), std::vector<std::int32_t>{206});
    EXPECT_EQ(SentBack(), 1) << "the switch is sent back";
    EXPECT_EQ(var<std::int32_t>(lock, "mi_Open"), 1);
    Send(lock, {2, 10513, 3.1f, 0}); // the band's bounds are exclusive
    Frames(2, kStep);
    EXPECT_EQ(Reported(5), (std::vector<std::int32_t>{206, 207}));
    EXPECT_EQ(var<std::int32_t>(lock, "mi_Open"), 0);
    // Only the lever that left its band reports again. The other four conditions kept their state
    // while the lock was closed, so this one report is enough to open it.
    Send(lock, {2, 10513, 3.15f, 0});
    Frames(2, kStep);
    EXPECT_EQ(Reported(5), (std::vector<std::int32_t>{206, 207, 206})) << "open again on the condition set";
}

// A lock takes the newest message first. The report with code 260 is thus handled before the
// lever's, although it was sent after it, and handling it ends the lock's work for that frame. The
// lever's -2.0 stays queued and sets its condition one frame later; it is delayed, not lost.
TEST_F(LeverLockTest, AStepOrActivationParameterLeavesTheRestOfTheQueueForTheNextFrame)
{
    OBJ_GameObject* lock = Lock(IO_LeverLock::kModel);
    Send(lock, {9, 10508, -2.0f, 0});
    Send(lock, {2, 4711, 0, 260}); // taken first: the newest
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(lock, "mi_CondLever"), 0) << "still queued";
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(lock, "mi_CondLever"), 1);
}

TEST_F(LeverLockTest, EachLockReadsItsOwnIdsBandsAndThresholds)
{
    // One report to a fresh lock and the condition variable it should or should not set. A single
    // report cannot open a lock, which needs five, so the cases look at the condition instead of
    // the messages sent out.
    struct Case
    {
        const char* what;
        const ModelDescription* model;
        Report report;
        const char* condition;
        std::int32_t expected;
    };
    // Angles are brought into one turn before the band is tested: 3.15 with 40 full turns added is
    // again 3.15, and -4.71 + 6.283185 = 1.573185 lies in lock 2's band while 1.6 does not. The
    // thresholds are exclusive, so -1.5 and 0 themselves do not hold. The second switch differs as
    // well: lock 1 wants 206 from 10515, lock 2 wants 207 from 10516.
    const Case cases[] = {
        {"a lever below -1.5 holds", &IO_LeverLock::kModel, {9, 10508, -1.6f, 0}, "mi_CondLever", 1},
        {"a lever of -1.5 does not", &IO_LeverLock::kModel, {9, 10508, -1.5f, 0}, "mi_CondLever", 0},
        {"-3.15 rad counts as 3.133185", &IO_LeverLock::kModel, {3, 10513, -3.15f, 0}, "mi_CondRotA", 1},
        {"3.2 lies outside", &IO_LeverLock::kModel, {3, 10514, 3.2f, 0}, "mi_CondRotB", 0},
        {"a far wound angle", &IO_LeverLock::kModel, {3, 10514, 3.15f + 6.283185f * 40, 0}, "mi_CondRotB", 1},
        {"the switch with another id", &IO_LeverLock::kModel, {7, 10507, 0, 206}, "mi_CondSwitchA", 0},
        {"the second switch on 206", &IO_LeverLock::kModel, {4, 10515, 0, 206}, "mi_CondSwitchB", 1},
        {"lock 2: a lever above 0", &IO_LeverLock2::kModel, {9, 10508, 0.01f, 0}, "mi_CondLever", 1},
        {"lock 2: a lever of 0", &IO_LeverLock2::kModel, {9, 10508, 0.0f, 0}, "mi_CondLever", 0},
        {"lock 2: -4.71 rad counts as 1.573185", &IO_LeverLock2::kModel, {2, 10511, -4.71f, 0}, "mi_CondRotB", 1},
        {"lock 2: 1.6 lies outside", &IO_LeverLock2::kModel, {2, 10511, 1.6f, 0}, "mi_CondRotB", 0},
        {"lock 2: its other lever's band", &IO_LeverLock2::kModel, {2, 10512, 3.15f, 0}, "mi_CondRotA", 1},
        {"lock 2: the second switch on 206", &IO_LeverLock2::kModel, {2, 10516, 0, 206}, "mi_CondSwitchB", 0},
        {"lock 2: the second switch on 207", &IO_LeverLock2::kModel, {2, 10516, 0, 207}, "mi_CondSwitchB", 1},
        {"lock 2: lock 1's ids", &IO_LeverLock2::kModel, {2, 10513, 3.15f, 0}, "mi_CondRotA", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new lock for each case starts with its conditions at 0, so nothing set by the case
        // before can pass for a result.
        OBJ_GameObject* lock = Lock(*c.model);
        Send(lock, c.report);
        Frame(kStep);
        EXPECT_EQ(var<std::int32_t>(lock, c.condition), c.expected);
    }
}

TEST_F(LeverLockTest, TheSecondLockReportsSixAndTellsTheHookOfACheckpoint)
{
    OBJ_GameObject* lock = Lock(IO_LeverLock2::kModel);
    // The second switch has to report 207 here, while the first still has to report 206. This is
    // why a 207 from 10507 further down clears a condition and closes the lock.
    const Report reports[] = {
        {2, 10512, 3.15f, 0}, {9, 10508, 1.0f, 0}, {2, 10511, 1.55f, 0}, {5, 10516, 0, 207}, {2, 10507, 0, 206},
    };
    for (const Report& r : reports)
    {
        Send(lock, r);
        Frames(2, kStep);
    }
    EXPECT_EQ(Reported(6), std::vector<std::int32_t>{206});
    Send(lock, {2, 10507, 0, 207});
    Frames(2, kStep);
    EXPECT_EQ(Reported(6), (std::vector<std::int32_t>{206, 207}));
    // The list is compared as a whole, so what the lock logged while opening and closing has to go
    // first. The notification must then leave exactly one entry, the lock's name.
    m_diagnostics.clear();
    AI_Msg_SendId(lock, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"IO_LeverLock2"});
}

} // namespace io_leverlock_test
