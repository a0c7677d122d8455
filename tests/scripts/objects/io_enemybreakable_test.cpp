// The enemy breakable: only the hits of its breakers' model count; at its threshold it tells its
// receivers, hides itself and its three objects, clears its collision and breaks its pieces on its own
// delayed 110; a reload of a broken obstacle leaves it out of the way without telling anyone again.
#include "scripts/objects/io_enemybreakable.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace scripts;

namespace io_enemybreakable_test
{
constexpr float kStep = 0.1f;
// An id used for nothing else here, so Told can pick the break message out of all that was
// received.
constexpr std::int32_t kBreakId = 321;
// The four runs are parallel: one slot index gives the receiver, id, parameter and value of one
// break message.
const auto kTargets = RunOf<ObjRef>(IO_EnemyBreakable::kVars, "mao_BreakTargets");
const auto kIds = RunOf<std::int32_t>(IO_EnemyBreakable::kVars, "mai_BreakMsgId");
const auto kParams = RunOf<std::int32_t>(IO_EnemyBreakable::kVars, "mai_BreakMsgParam");
const auto kValues = RunOf<std::int32_t>(IO_EnemyBreakable::kVars, "mai_BreakMsgValue");
const auto kPieces = RunOf<ObjRef>(IO_EnemyBreakable::kVars, "mao_BreakPieces");
const auto kHidden = RunOf<ObjRef>(IO_EnemyBreakable::kVars, "mao_HiddenOnBreak");

// The obstacle tells its breakers by model, so this bare actor needs nothing but the right model
// key for its hits to count.
constexpr ModelDescription kBreaker =
    fighter_models::Bare("Breaker", IO_EnemyBreakable::kBreakerModelKey, kOwnVariablesFirst + 0x2EA);

class EnemyBreakableTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_EnemyBreakable::kModel, &kBreaker, &fighter_models::kStranger});
        breaker = Actor(kBreaker, false);
        stranger = Actor(fighter_models::kStranger, false);
        target = Receiver();
        piece = Actor(fighter_models::kStranger, false, OBJ_ID_AI | OBJ_ID_ANIMATED);
        // The kit lets the piece carry an action that can be set and read back; action 0 is whole
        // and action 1 is broken.
        kit = std::make_unique<TestActionKit>(piece);
        hidden = Plain();
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        // The kit was built on the piece, so it goes before the base class takes the scene down.
        kit.reset();
        ScriptTest::TearDown();
    }
    // Builds an obstacle around the shared target, piece and hidden object. An owner of -1 means
    // that nothing is saved, and the set-up reports it.
    OBJ_GameObject* Obstacle(std::int32_t hitsNeeded, std::int32_t owner = -1)
    {
        OBJ_GameObject* obstacle = Actor(IO_EnemyBreakable::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(obstacle);
        setVar<std::int32_t>(obstacle, "mi_HitsNeeded", hitsNeeded);
        setVar<std::int32_t>(obstacle, "mk_owner", owner);
        setVar<float>(obstacle, "mf_PieceDelay", 0.5f);
        SetAt(self, kTargets, 0, RefOf(target));
        SetAt(self, kIds, 0, kBreakId);
        SetAt(self, kParams, 0, 7);
        SetAt(self, kValues, 0, 9);
        SetAt(self, kPieces, 0, RefOf(piece));
        SetAt(self, kHidden, 0, RefOf(hidden));
        // Init and start are raised by hand once the variables are written, since a saved broken
        // state is applied on the way through them.
        AI_RaiseEvent(obstacle, kEventInit);
        AI_RaiseEvent(obstacle, kEventStart);
        return obstacle;
    }
    // The sender is what the obstacle judges a hit by, so it is filled in by hand. The frame at
    // the end makes the obstacle read this hit before the next one is sent.
    void Hit(OBJ_GameObject* obstacle, OBJ_GameObject* from)
    {
        AI_Message hit;
        AI_Msg_Reset(&hit);
        hit.sender = RefOf(from);
        hit.id = objects::kMsgHurt;
        AI_Msg_Send(obstacle, &hit);
        Frame(kStep);
    }
    // Counts the break messages over the whole test so far and checks the payload of each: the
    // parameter 7 arrives in i1 and the value 9 in i2.
    int Told() const
    {
        int n = 0;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == target && r.message.id == kBreakId)
            {
                ++n;
                EXPECT_EQ(r.message.i1, 7);
                EXPECT_EQ(r.message.i2, 9);
            }
        }
        return n;
    }
    static bool Hidden(const OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }

    OBJ_GameObject* breaker = nullptr;
    OBJ_GameObject* stranger = nullptr;
    OBJ_GameObject* target = nullptr;
    OBJ_GameObject* piece = nullptr;
    OBJ_GameObject* hidden = nullptr;
    std::unique_ptr<TestActionKit> kit;
};

TEST_F(EnemyBreakableTest, OnlyTheBreakersHitsCountAndTheThresholdBreaksIt)
{
    struct Case
    {
        std::int32_t needed;
        int hitsToBreak;
    };
    // A threshold of 0 behaves like 1: the obstacle is whole after set-up and breaks on the first
    // counted hit, because the threshold is looked at when a hit arrives.
    for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}})
    {
        SCOPED_TRACE(c.needed);
        OBJ_GameObject* obstacle = Obstacle(c.needed);
        Hit(obstacle, stranger);
        Hit(obstacle, Puppet());
        EXPECT_EQ(var<std::int32_t>(obstacle, "mi_HitCount"), 0) << "other senders never count";
        for (int i = 0; i < c.hitsToBreak; ++i)
        {
            // Checked before each hit, so the obstacle must break on exactly the last one. With 3
            // needed it is still whole after hits 1 and 2.
            EXPECT_EQ(var<std::int32_t>(obstacle, "mi_Broken"), 0);
            Hit(obstacle, breaker);
        }
        EXPECT_EQ(var<std::int32_t>(obstacle, "mi_Broken"), 1);
        // One hit too many: the count stays at the number that broke it.
        Hit(obstacle, breaker);
        EXPECT_EQ(var<std::int32_t>(obstacle, "mi_HitCount"), c.hitsToBreak) << "no count once broken";
    }
}

TEST_F(EnemyBreakableTest, TheBreakTellsHidesAndBreaksThePiecesOnItsOwnDelayed110)
{
    OBJ_GameObject* obstacle = Obstacle(1);
    EXPECT_EQ(AI_Act_GetAction(piece), 0) << "whole at first";
    // The same id that the obstacle sends itself for its pieces, but from outside. If the sender
    // were not checked, the piece would break before any hit.
    AI_Msg_SendId(obstacle, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(piece), 0) << "another sender's 110 does nothing";
    Hit(obstacle, breaker);
    // Hit has already run the frame in which the obstacle broke; this one lets the target receive
    // what was sent then.
    Frame(kStep);
    EXPECT_EQ(Told(), 1);
    EXPECT_TRUE(Hidden(obstacle));
    EXPECT_TRUE(Hidden(hidden));
    EXPECT_EQ(AI_Act_GetAction(piece), 0) << "the pieces wait their delay";
    // The piece delay is 0.5 s, or five frames of 0.1 s. Six more frames, after the one above, are
    // safely past it.
    Frames(6, kStep);
    EXPECT_EQ(AI_Act_GetAction(piece), 1);
}

TEST_F(EnemyBreakableTest, ABrokenObstacleStaysOutOfTheWayAfterAReloadWithoutTellingAgain)
{
    constexpr std::int32_t kOwner = 0x5C00E7F0;
    OBJ_GameObject* obstacle = Obstacle(1, kOwner);
    Hit(obstacle, breaker);
    AI_RaiseEvent(obstacle, kEventSave);
    // Gives the break message time to arrive before the count is taken; otherwise it could turn up
    // later and look like a second telling.
    Frame(kStep);
    const int told = Told();
    // The hidden object and the piece are put back by hand, so if they are hidden and broken at
    // the end, the reloaded obstacle did it.
    AI_Obj_SetUpdateDisabled(hidden, 0);
    AI_Act_SetAction(piece, 0);
    OBJ_GameObject* reloaded = Obstacle(1, kOwner);
    // At 0.8 s this covers the 0.5 s piece delay, and it would also give a wrongly repeated break
    // message time to arrive.
    Frames(8, kStep);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Broken"), 1);
    EXPECT_EQ(AI_Act_GetAction(piece), 1);
    EXPECT_TRUE(Hidden(reloaded)) << "no longer in the way";
    EXPECT_TRUE(Hidden(hidden));
    EXPECT_EQ(Told(), told);

    m_diagnostics.clear();
    Obstacle(1);
    // Exactly one diagnostic: a missing owner key is reported once over init and start together,
    // and nothing else is.
    ASSERT_EQ(m_diagnostics.size(), 1u);
    EXPECT_EQ(m_diagnostics[0], "The owner key is not set for this object");
}

} // namespace io_enemybreakable_test
