// The action group: its members set going and waited for, the end pass with the next object and the
// notified, a member's own end report, the stop of a group that never started, and its state kept.
#include "scripts/objects/io_actiongroup.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scripts;

namespace io_actiongroup_test
{
// An eighth of a second is exact in binary floating point, so frame times add up without rounding:
// four frames are exactly 0.5 s.
constexpr float kStep = 0.125f;
const auto kMembers = RunOf<std::uint32_t>(IO_ActionGroup::kVars, "mao_Member");
const auto kKinds = RunOf<std::int32_t>(IO_ActionGroup::kVars, "mai_Kind");
const auto kStarts = RunOf<std::int32_t>(IO_ActionGroup::kVars, "mai_MemberStarts");
// The message arrays are flat with a stride of 15, one column per member: index m holds the
// message id of member m and index 15 + m its first parameter. For member 2 that would be 2 and
// 17.
const auto kStartMessages = RunOf<std::int32_t>(IO_ActionGroup::kVars, "maai_StartMessage");
const auto kEndMessages = RunOf<std::int32_t>(IO_ActionGroup::kVars, "maai_EndMessage");
const auto kSetUpMessages = RunOf<std::int32_t>(IO_ActionGroup::kVars, "maai_SetUpMessage");
const auto kEndAlways = RunOf<std::int32_t>(IO_ActionGroup::kVars, "mai_EndMessageAlways");
const auto kUpdateAtSetUp = RunOf<std::int32_t>(IO_ActionGroup::kVars, "mai_UpdateDisabledAtSetUp");
const auto kNotify = RunOf<std::uint32_t>(IO_ActionGroup::kVars, "mao_Notify");
const auto kStates = RunOf<std::int32_t>(IO_ActionGroup::kVars, "mai_MemberState");

// Each test builds a group with Group(), drives it with switch messages and frames, then reads the
// group's variables and the log of what the receivers were sent. The member pointers belong to the
// fixture and describe only the group built last.
class ActionGroupTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_ActionGroup::kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        StartIoManager();
        // One frame runs with the manager alone, before a test creates its first group.
        Frame(kStep);
    }
    // A group of two message members (member 0 sends 500/7 at the start and 501/8 at the end, 502 at
    // set-up; member 2 is started and waited for) and, with held, an action member 4 that never ends by
    // itself; a next object and one notified.
    OBJ_GameObject* Group(std::int32_t owner = -1, bool held = false)
    {
        // All variables are written before the init and start events are raised at the end,
        // because those events set the group up from them and restore saved state. A value set
        // later misses that pass.
        OBJ_GameObject* group = Actor(IO_ActionGroup::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(group);
        messageMember = Receiver();
        waitedMember = Receiver();
        SetAt(self, kMembers, 0, RefOf(messageMember));
        SetAt(self, kMembers, 2, RefOf(waitedMember));
        // Kind 3 is the message kind; the held member below gets kind 1, which makes a 104 from it
        // worth a diagnostic.
        SetAt(self, kKinds, 0, 3);
        SetAt(self, kKinds, 2, 3);
        // Only member 2 gets a start entry here. Member 0 has none and is still sent its 500 when
        // the group starts.
        SetAt(self, kStarts, 2, 1);
        SetAt(self, kStartMessages, 0, 500);
        SetAt(self, kStartMessages, 15, 7);
        SetAt(self, kEndMessages, 0, 501);
        SetAt(self, kEndMessages, 15, 8);
        SetAt(self, kSetUpMessages, 0, 502);
        // This mark lets 501 go out even in the silent end pass after a reload, where the next
        // object hears nothing.
        SetAt(self, kEndAlways, 0, 1);
        // All 15 member slots are filled, used or not, so no slot is left at its default.
        for (std::uint32_t i = 0; i < 15; ++i)
        {
            SetAt(self, kUpdateAtSetUp, i, -1);
        }
        if (held)
        {
            heldMember = Plain();
            // Slot 4 leaves gaps at 1 and 3, so the group has to step over empty members. Without
            // held, heldMember keeps whatever an earlier call stored.
            SetAt(self, kMembers, 4, RefOf(heldMember));
            SetAt(self, kKinds, 4, 1);
            SetAt(self, kStarts, 4, 1);
        }
        next = Receiver();
        notified = Receiver();
        setVar<std::uint32_t>(group, "mo_Next", RefOf(next));
        // Slot 0 stays empty, so the notified object is reached only if the group looks past a
        // gap.
        SetAt(self, kNotify, 1, RefOf(notified));
        setVar<std::int32_t>(group, "mk_owner", owner);
        setVar<std::int32_t>(group, "mi_IOId", 44);
        AI_RaiseEvent(group, kEventInit);
        AI_RaiseEvent(group, kEventStart);
        return group;
    }
    // The log is filtered by receiver and keeps its order. It is not cleared here, so an expected
    // list must also contain earlier messages, such as the 502 from set-up.
    std::vector<std::int32_t> Ids(OBJ_GameObject* receiver) const
    {
        std::vector<std::int32_t> ids;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == receiver)
            {
                ids.push_back(r.message.id);
            }
        }
        return ids;
    }
    OBJ_GameObject* messageMember = nullptr;
    OBJ_GameObject* waitedMember = nullptr;
    OBJ_GameObject* heldMember = nullptr;
    OBJ_GameObject* next = nullptr;
    OBJ_GameObject* notified = nullptr;
};

TEST_F(ActionGroupTest, SwitchedOnItsMembersGoTheGroupEndsAndTellsItsNextAndNotifiedObjects)
{
    OBJ_GameObject* group = Group();
    // The set-up message gets its frames before the switch, which shows that 502 does not depend
    // on the group being started.
    Frames(2, kStep);
    EXPECT_EQ(Ids(messageMember), std::vector<std::int32_t>{502}) << "its set-up message";
    AI_Msg_SendId(group, objects::kMsgSwitchOn, 0);
    Frames(4, kStep);
    EXPECT_EQ(var<std::int32_t>(group, "mi_Done"), 1);
    std::vector<std::int32_t> got = Ids(messageMember);
    std::sort(got.begin(), got.end()); // the start and end messages arrive in one frame, newest first
    EXPECT_EQ(got, (std::vector<std::int32_t>{500, 501, 502}));
    // The comparison above has already proved that exactly one 500 arrived, so this loop cannot
    // pass by finding none.
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == messageMember && r.message.id == 500)
        {
            EXPECT_EQ(r.message.i1, 7) << "its parameter";
        }
    }
    EXPECT_EQ(Ids(next), std::vector<std::int32_t>{110});
    ASSERT_EQ(Ids(notified), std::vector<std::int32_t>{110});
    // The count for the next object must stay at one; a restarted group would run its end pass
    // again and send a second 110.
    AI_Msg_SendId(group, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    EXPECT_EQ(Ids(next).size(), 1u) << "a done group does not start again";
}

TEST_F(ActionGroupTest, AMemberThatHasNotEndedHoldsTheGroupUntilItReportsItsEnd)
{
    OBJ_GameObject* group = Group(-1, true);
    AI_Msg_SendId(group, objects::kMsgSwitchOn, 0);
    // Six frames are 0.75 s, longer than the four in which the group without a held member
    // finishes.
    Frames(6, kStep);
    EXPECT_EQ(var<std::int32_t>(group, "mi_Done"), 0) << "its action never ends by itself";
    // A member's state is 1 while it runs and 2 once it has ended, as the switch-off test reads
    // for the same slot.
    EXPECT_EQ(GetAt(AI_InstanceOfObject(group), kStates, 4), 1);
    // Clearing here limits the count below to diagnostics caused by the report.
    m_diagnostics.clear();
    // The held member is given as the sender, which is how the group can tie the 104 to slot 4.
    // The report draws diagnostics because of the member's kind, yet it is accepted and the group
    // ends.
    Send(group, heldMember, 104);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(group, "mi_Done"), 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "IO_ActionGroup: 104 from a member that is not of the message kind"),
              2)
        << "104 from a member not of the message kind";
}

TEST_F(ActionGroupTest, SwitchedOffBeforeItStartedItEndsAtOnceWithItsEndPass)
{
    // The held member matters here: had the group started, slot 4 would keep it from ending within
    // two frames.
    OBJ_GameObject* group = Group(-1, true);
    AI_Msg_SendId(group, objects::kMsgSwitchOff, 0);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(group, "mi_Done"), 1);
    // The group is done without ever counting as started, so the two variables must not be treated
    // as implying each other.
    EXPECT_EQ(var<std::int32_t>(group, "mi_Started"), 0);
    EXPECT_EQ(GetAt(AI_InstanceOfObject(group), kStates, 4), 2) << "every member marked ended";
    EXPECT_EQ(Ids(next), std::vector<std::int32_t>{110});
}

TEST_F(ActionGroupTest, AGroupSavedDoneOrRunningComesBackDoneWithItsSilentEndPass)
{
    struct Case
    {
        const char* what;
        bool held;
        std::int32_t runningAsDone;
        std::int32_t done;
    };
    const Case cases[] = {
        {"finished", false, 0, 1},
        {"running, saved as done", true, 1, 1},
        {"running", true, 0, 0},
    };
    std::int32_t owner = 0x5C00E790;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh key for each case keeps the state saved by one from being restored in the next;
        // the first key used ends in 791.
        ++owner;
        OBJ_GameObject* group = Group(owner, c.held);
        // This must be set before the removal event, since it decides whether a group still
        // running is stored as done.
        setVar<std::int32_t>(group, "mi_SaveRunningAsDone", c.runningAsDone);
        AI_Msg_SendId(group, objects::kMsgSwitchOn, 0);
        Frames(3, kStep);
        // The removal event stores the state under the owner key while the object still exists; it
        // is destroyed only at the end of the case.
        AI_RaiseEvent(group, kEventRemoval);
        // The second group shares the key but gets new receivers, so from here next and
        // messageMember refer to the reloaded group and their logs start empty.
        OBJ_GameObject* reloaded = Group(owner);
        // No frame has run since the group was built, so the done state must come back during the
        // init and start events.
        EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Done"), c.done);
        Frames(2, kStep);
        EXPECT_TRUE(Ids(next).empty()) << "silent: no next object";
        if (c.done)
        {
            // The exact list also shows that 502 is missing: a group restored as done does not
            // send its set-up message.
            EXPECT_EQ(Ids(messageMember), std::vector<std::int32_t>{501}) << "only the end message marked always";
        }
        AI_Obj_Destroy(group);
        AI_Obj_Destroy(reloaded);
    }
}

} // namespace io_actiongroup_test
