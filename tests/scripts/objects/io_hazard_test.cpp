// The hazard zone: switched on and off by the standard or its configured messages, it hurts the actor
// manager's actors inside its volume while on, builds its hurt message by its kind (the grid kind from the
// cell under the actor, never outside the grid) and keeps its on state.
#include "scripts/objects/io_hazard.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/actor_manager_scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace io_hazard_test
{
constexpr float kStep = 1.0f / 30.0f;

class HazardTest : public ActorManagerScene
{
protected:
    void SetUp() override
    {
        ActorManagerScene::SetUp();
        // The actor manager has to be there first, because a hazard looks for its victims among
        // the actors listed with it.
        OpenWithActorManager({&IO_Hazard::kModel});
        // Placed at 0.5, within the hazard's box of +-1, while the other at 5 is well outside it.
        inside = ListedActor(1, {0.5f, 0.0f, 0.0f});
        outside = ListedActor(1, {5.0f, 0.0f, 0.0f});
        Frame(kStep);
        m_diagnostics.clear();
    }
    // A hazard of the kind round the origin (a box of +-1), damage 10 and period 1, its events raised.
    OBJ_GameObject* Hazard(std::int32_t kind = 0, std::int32_t owner = -1)
    {
        OBJ_GameObject* hazard = Actor(IO_Hazard::kModel, false);
        ActiveBox(hazard, 1.0f);
        // Set before the events, since the set-up acts on the kind: a kind of 0 has turned into 12
        // by the time Hazard returns.
        setVar<std::int32_t>(hazard, "mi_HurtKind", kind);
        setVar<float>(hazard, "mf_Damage", 10.0f);
        setVar<float>(hazard, "mf_Period", 1.0f);
        setVar<std::int32_t>(hazard, "mk_owner", owner);
        AI_RaiseEvent(hazard, kEventInit);
        AI_RaiseEvent(hazard, kEventStart);
        return hazard;
    }
    int Hurts(OBJ_GameObject* actor) const
    {
        int count = 0;
        for (const ReceivedMessage& r : Received())
        {
            count += r.receiver == actor && r.message.id == objects::kMsgHurt;
        }
        return count;
    }
    OBJ_GameObject* inside = nullptr;
    OBJ_GameObject* outside = nullptr;
};

TEST_F(HazardTest, WhileOnItHurtsTheActorsInsideWithItsKindsMessage)
{
    OBJ_GameObject* hazard = Hazard();
    EXPECT_EQ(var<std::int32_t>(hazard, "mi_HurtKind"), 12) << "the default kind";
    Frames(3, kStep);
    EXPECT_EQ(Hurts(inside), 0) << "off";
    AI_Msg_SendId(hazard, objects::kMsgSwitchOn, 0);
    Frames(4, kStep);
    // Four frames are about 0.13 s, far less than the period of 1, so two or more hurts show that
    // the messages are not spaced out by the period.
    EXPECT_GE(Hurts(inside), 2);
    EXPECT_EQ(Hurts(outside), 0);
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == inside)
        {
            EXPECT_EQ(r.message.sender, RefOf(hazard));
            EXPECT_EQ(r.message.f1, 10.0f);
            // The kind is packed with a factor of 16 plus 1, so kind 12 gives 193; the grid kind 2
            // below gives 33 in the same way.
            EXPECT_EQ(r.message.i1, 16 * 12 + 1);
            EXPECT_EQ(r.message.i2, 0) << "the kind became 12 after the set-up gave kind 12 its info";
        }
    }
    AI_Msg_SendId(hazard, objects::kMsgSwitchOff, 0);
    Frames(2, kStep);
    // Counted after two frames, which let the off message take effect; from then on the number
    // must not grow.
    const int hurts = Hurts(inside);
    Frames(4, kStep);
    EXPECT_EQ(Hurts(inside), hurts) << "off again";
    AI_Message hurt{};
    // Calls the builder directly on a hazard that had kind 12 from the start, to compare with the
    // one above that got it by default.
    IO_Hazard::fn_BuildHurtMessage(RefOf(Hazard(12)), &hurt, RefOf(inside));
    EXPECT_EQ(hurt.i2, 1) << "kind 12 in the data gets its info at set-up";
}

TEST_F(HazardTest, ItsConfiguredMessagesReplaceTheStandardOnes)
{
    struct Case
    {
        const char* what;
        std::int32_t custom;
        std::int32_t id;
        std::int32_t code;
        std::int32_t on;
    };
    // With the configured messages in force, id 2 needs the parameter 206 to switch on and the
    // standard 110 has no effect. An on message of plain 55 names no parameter, so the 3 sent with
    // it is accepted.
    const Case cases[] = {
        {"standard 110", 0, 110, 0, 1},
        {"standard Event 206", 0, 2, 206, 1},
        {"standard Event 207", 0, 2, 207, 0},
        {"configured id and parameter", 1, 2, 206, 1},
        {"configured id, another parameter", 1, 2, 207, 0},
        {"110 while configured", 1, 110, 0, 0},
        {"a configured id of any parameter", 1, 55, 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* hazard = Hazard();
        setVar<std::int32_t>(hazard, "mb_CustomMessages", c.custom);
        // 0x00CE0002 stands for id 2 with parameter 0xCE = 206, and 0x00D00002 for id 2 with 208,
        // so the 207 sent in one case matches neither.
        setVar<std::int32_t>(hazard, "mi_OnMessage", c.id == 55 ? 55 : 0x00CE0002);
        setVar<std::int32_t>(hazard, "mi_OffMessage", 0x00D00002);
        AI_Msg_SendFull(hazard, c.id, nullptr, nullptr, {}, {}, 0, 0, c.code, 0);
        Frame(kStep);
        EXPECT_EQ(var<std::int32_t>(hazard, "mb_On"), c.on);
        // Removes the hazard before the next case, so that those already switched on do not pile
        // up in the scene.
        AI_Obj_Destroy(hazard);
    }
}

TEST_F(HazardTest, TheGridKindHurtsFromTheCellUnderTheActorKeptInsideTheGrid)
{
    OBJ_GameObject* hazard = Hazard(2);
    setVar<std::int32_t>(hazard, "mi_CellsX", 3);
    setVar<std::int32_t>(hazard, "mi_CellsY", 2);
    struct Case
    {
        MATH_Vector actor;
        MATH_Vector expected;
    };
    // Cells are one unit wide and start at the hazard's place, and the message carries the cell's
    // centre: x 1.2 is in cell 1, centre 1.5, and y 0.7 in cell 0, centre 0.5. With 3 by 2 cells,
    // x 7 is held at cell 2, centre 2.5, and x -3 at cell 0.
    const Case cases[] = {
        {{1.2f, 0.7f, 0.0f}, {1.5f, 0.5f, 1.0f}},
        {{7.0f, 5.0f, 0.0f}, {2.5f, 1.5f, 1.0f}},   // past the last cells
        {{-3.0f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}}, // before the first
    };
    for (const Case& c : cases)
    {
        AI_Obj_SetPosition(inside, c.actor);
        AI_Message hurt{};
        IO_Hazard::fn_BuildHurtMessage(RefOf(hazard), &hurt, RefOf(inside));
        EXPECT_NEAR(hurt.vec1.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(hurt.vec1.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(hurt.vec1.z, c.expected.z, 1e-5f);
        EXPECT_EQ(hurt.i1, 16 * 2 + 1);
    }
    // With zero cells the last index would be -1; counting them as one leaves cell 0 and its
    // centre at 0.5.
    setVar<std::int32_t>(hazard, "mi_CellsX", 0);
    AI_Message hurt{};
    IO_Hazard::fn_BuildHurtMessage(RefOf(hazard), &hurt, RefOf(inside));
    EXPECT_NEAR(hurt.vec1.x, 0.5f, 1e-5f) << "no cells count as one";
    setVar<std::int32_t>(hazard, "mi_HurtKind", 1);
    setVar<std::int32_t>(hazard, "mi_HurtCode", 3);
    IO_Hazard::fn_BuildHurtMessage(RefOf(hazard), &hurt, RefOf(inside));
    // Kind 1 builds its code from mi_HurtCode: 256 * 3 = 0x300, and with the base 0x106814 that
    // makes 0x106B14.
    EXPECT_EQ(hurt.i1, 256 * 3 + 0x106814);
    EXPECT_EQ(hurt.vec1.x, 0.0f) << "the hazard's own place";
}

TEST_F(HazardTest, ItsOnStateComesBackAfterAReload)
{
    constexpr std::int32_t kOwner = 0x5C00E7A0;
    OBJ_GameObject* hazard = Hazard(0, kOwner);
    AI_Msg_SendId(hazard, objects::kMsgSwitchOn, 0);
    // The on message needs its own frame before the checkpoint is sent, so that the state saved is
    // already on.
    Frame(kStep);
    AI_Msg_SendId(hazard, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    // No frame runs between this call and the checks, so the on state and the running track must
    // come from the two events raised in Hazard.
    OBJ_GameObject* reloaded = Hazard(0, kOwner);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_On"), 1);
    EXPECT_NE(AI_InstanceOfObject(reloaded)->tracks[2].function, nullptr) << "hurting again";
}

} // namespace io_hazard_test
