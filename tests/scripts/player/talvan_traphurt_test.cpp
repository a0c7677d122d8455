// The trap hurts: one row per trap type (the death cause and actions, the reaction, its follow-up and the
// facing), the state-21 gate, the death sequence of type 12 once, a trap object's push from behind and its
// alternative reaction, the hold of type 5 sub-mode 1, the knock-off from a column, and no sender.
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_hurtfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace scripts;

namespace talvan_traphurt_test
{
// At a right angle to the +Y facing that Fresh gives, so a turn along the push can't be mistaken
// for no turn.
constexpr MATH_Vector kSide{1.0f, 0.0f, 0.0f};

// Each check follows the same path: Fresh resets the player, Trap builds the message and Take
// hands it straight to the handler, without going through the message queue.
class TalvanTrapHurtTest : public TalvanHurtTest
{
protected:
    // Appended, so the models the base fixture needs stay in the list.
    TalvanTrapHurtTest() { m_otherModels.push_back(&IO_Traps::kModel); }
    void SetUp() override
    {
        TalvanHurtTest::SetUp();
        // Two possible senders stand at the same place ahead of the player: a plain object, and a
        // trap whose own variables can change the reaction.
        m_sender = Plain();
        AI_Obj_SetPosition(m_sender, {0.0f, 2.0f, 0.0f});
        m_trap = QuietActor(IO_Traps::kModel);
        AI_Obj_SetPosition(m_trap, {0.0f, 2.0f, 0.0f});
    }
    // The player back in movement at the origin facing +Y, with the life given.
    void Fresh(std::int32_t life, std::int32_t state = 3)
    {
        // The state is set first, so whatever entering it writes to the values below is
        // overridden.
        Talvan::fn_SetState(m_ref, state);
        m_instance->tracks[2] = {};
        Set(m_instance, Talvan::mi_Life, life);
        // 9 here and 1 in both death actions are markers: no test expects a trap to write them, so
        // finding them afterwards means they were left alone.
        Set(m_instance, Talvan::mi_DeathCause, 9);
        setVar<std::int32_t>(m_player, "mi_DeathAction1", 1);
        setVar<std::int32_t>(m_player, "mi_DeathAction2", 1);
        AI_Obj_DetachFromFather(m_player);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        // The sight is the first vector and the up the second, whatever the order in the
        // function's name; this is what makes the player face +Y.
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // Reported must see only what the next message causes.
        m_diagnostics.clear();
    }
    AI_Message Trap(std::int32_t type, std::int32_t subMode, float damage, OBJ_GameObject* sender,
                    const MATH_Vector& contact = {0.0f, 1.0f, 0.0f}, const MATH_Vector& push = kSide)
    {
        AI_Message m{};
        m.id = 1;
        // The type sits above the low four bits and bit 0 is set beside it: type 5 gives 0x51,
        // type 12 gives 0xC1.
        m.i1 = 0x1 | (type << 4);
        m.i2 = subMode;
        m.f1 = damage;
        m.vec1 = contact;
        m.vec2 = push;
        // A null sender becomes kNoObject, the case of a trap that names no object.
        m.sender = sender ? RefOf(sender) : kNoObject;
        return m;
    }
    std::int32_t Take(const AI_Message& m)
    {
        // A result the handler never writes stays -1 and matches neither 0 nor 1.
        std::int32_t handled = -1;
        Talvan::fnb_ProcessTrapMessages(m_ref, &handled, m);
        return handled;
    }
    std::int32_t DeathAction(int which)
    {
        return var<std::int32_t>(m_player, which == 1 ? "mi_DeathAction1" : "mi_DeathAction2");
    }
    bool Reported(const char* text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    OBJ_GameObject* m_sender = nullptr;
    OBJ_GameObject* m_trap = nullptr;
};

// Each row runs twice with a damage of 10: from life 100 the player survives at 90 and plays the
// reaction, from life 10 he dies at exactly 0 and plays the follow-up.
TEST_F(TalvanTrapHurtTest, EachTrapTypeSetsItsDeathActionsReactionFollowUpAndFacing)
{
    struct Case
    {
        const char* what;
        std::int32_t type;
        std::int32_t subMode;
        MATH_Vector contact;
        MATH_Vector push;
        std::int32_t cause;  // 9: left as it was
        std::int32_t death1; // 1: left as it was
        std::int32_t death2;
        std::int32_t reaction;
        std::int32_t followUp; // the action of the death when the hurt kills
        MATH_Vector facing;    // zero: the sight is left
    };
    const MATH_Vector ahead{0.0f, 1.0f, 0.0f};
    const MATH_Vector none{};
    // In the contact row (-2, 0, 5) loses its height and becomes (-1, 0, 0). For type 11 the sight
    // ends 45 degrees from ahead, on the side away from the push. The unknown type still costs
    // life and can kill, only with action 0 and no change to the cause or death actions.
    const Case cases[] = {
        {"2", 2, 0, ahead, kSide, 2, 431, 432, 411, 412, none},
        {"3 along the push negated", 3, 3, ahead, kSide, 3, 431, 432, 419, 422, {-1.0f, 0.0f, 0.0f}},
        {"3 along the push", 3, 1, ahead, kSide, 3, 431, 432, 419, 422, kSide},
        {"3 toward the contact", 3, 0, {-2.0f, 0.0f, 5.0f}, kSide, 3, 431, 432, 419, 422, {-1.0f, 0.0f, 0.0f}},
        {"4", 4, 0, ahead, kSide, 3, 431, 432, 419, 422, kSide},
        {"5, sub-mode 2", 5, 2, ahead, kSide, 2, 431, 432, 449, 422, none},
        {"5, sub-mode 3", 5, 3, ahead, kSide, 2, 431, 432, 419, 422, kSide},
        {"6 deflected a right angle", 6, 0, {0.0f, -1.0f, 0.0f}, kSide, 2, 431, 432, 419, 422, {0.0f, -1.0f, 0.0f}},
        {"7", 7, 0, ahead, kSide, 9, 431, 432, 449, 441, none},
        {"8", 8, 0, ahead, kSide, 2, 431, 432, 428, 429, kSide},
        {"11 deflected by the least angle", 11, 0, ahead, kSide, 3, 431, 432, 419, 422, {-0.707107f, 0.707107f, 0.0f}},
        {"13", 13, 0, ahead, kSide, 9, 1, 1, 459, 459, none},
        {"an unknown type", 9, 0, ahead, kSide, 9, 1, 1, 0, 0, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh(100);
        ASSERT_EQ(Take(Trap(c.type, c.subMode, 10.0f, m_sender, c.contact, c.push)), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), c.cause);
        EXPECT_EQ(DeathAction(1), c.death1);
        EXPECT_EQ(DeathAction(2), c.death2);
        EXPECT_EQ(Action(), c.reaction);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 90);
        // A zero facing in the row means the sight Fresh gave must remain, so it is compared with
        // ahead.
        const MATH_Vector expected = c.facing.x == 0.0f && c.facing.y == 0.0f ? ahead : c.facing;
        EXPECT_NEAR(Sight().x, expected.x, 1e-4f);
        EXPECT_NEAR(Sight().y, expected.y, 1e-4f);
        EXPECT_EQ(Reported("Talvan->fnb_ProcessTrapMessages() : Unhandled trap type"), c.type == 9);

        Fresh(10);
        ASSERT_EQ(Take(Trap(c.type, c.subMode, 10.0f, m_sender, c.contact, c.push)), 1);
        EXPECT_EQ(State(), Talvan::state::Dead);
        EXPECT_EQ(Action(), c.followUp) << "the death plays the follow-up";
    }
}

// Unlike an unknown type, an unknown sub-mode of type 5 refuses the whole message: it reports 0
// and takes no life.
TEST_F(TalvanTrapHurtTest, Type5OfNoKnownSubModeGivesNoReaction)
{
    Fresh(100);
    EXPECT_EQ(Take(Trap(5, 4, 10.0f, m_sender)), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 100);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), 9);
}

TEST_F(TalvanTrapHurtTest, WhenDeadOnlyTheSpecialTrapHitAndTheFirstDeathSequenceAreTaken)
{
    struct Case
    {
        const char* what;
        std::int32_t type;
        float damage;
        std::int32_t current;
        std::int32_t handled;
    };
    // The limit of 2000 is inclusive and belongs to type 2 alone. A current action of 444 means
    // the hold already runs, so the same hit isn't taken again.
    const Case cases[] = {
        {"type 2 at 1999", 2, 1999.0f, 0, 0},
        {"type 2 at 2000", 2, 2000.0f, 0, 1},
        {"type 2 at 2000 already held", 2, 2000.0f, 444, 0},
        {"type 4", 4, 2000.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh(0, Talvan::state::Dead);
        Set(m_instance, Talvan::mi_CurrentAction, c.current);
        EXPECT_EQ(Take(Trap(c.type, 0, c.damage, m_sender, {0.5f, 0.5f, 0.5f})), c.handled);
        if (c.handled)
        {
            EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToPos, 0).x, 0.5f, 1e-6f) << "held at the contact";
            EXPECT_EQ(DeathAction(1), 444);
        }
    }

    // Type 12 kills through its own sequence though the damage of 10 would leave 90 life, and the
    // flag it sets makes the second message return 0.
    Fresh(100);
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    ASSERT_EQ(Take(Trap(12, 0, 10.0f, m_sender)), 1);
    EXPECT_EQ(State(), Talvan::state::Dead);
    EXPECT_EQ(Step(), 2101);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), 4);
    EXPECT_EQ(DeathAction(1), 49);
    EXPECT_EQ(DeathAction(2), 50);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_TrapSequenceDone"), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_TimePowerOn), 0) << "the time powers stop";
    EXPECT_EQ(Take(Trap(12, 0, 10.0f, m_sender)), 0) << "once in state 21";

    Fresh(0, Talvan::state::Dead);
    // The earlier run left the flag at 1, which would refuse the message. Once cleared, the
    // sequence is taken even by a dead player, but the cause stays at Fresh's 9.
    setVar<std::int32_t>(m_player, "mb_TrapSequenceDone", 0);
    EXPECT_EQ(Take(Trap(12, 0, 10.0f, m_sender)), 1) << "dead by another cause: the sequence still runs";
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), 9) << "no new death";
}

// Behind or ahead is judged against the +Y facing: a push of +Y comes from behind, -Y from ahead.
// The alternative flag changes only the reaction (423 to 424), while the follow-up depends on the
// side alone.
TEST_F(TalvanTrapHurtTest, ATrapObjectPushingFromBehindTurnsTheReactionAroundAndItsFlagPicksTheAlternative)
{
    struct Case
    {
        const char* what;
        MATH_Vector push;
        std::int32_t alternative;
        std::int32_t reaction;
        std::int32_t followUp;
    };
    const Case cases[] = {
        {"from behind", {0.0f, 1.0f, 0.0f}, 0, 423, 426},
        {"from behind, alternative", {0.0f, 1.0f, 0.0f}, 1, 424, 426},
        {"from ahead, alternative", {0.0f, -1.0f, 0.0f}, 1, 420, 422},
        {"no push, alternative", {}, 1, 420, 422},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This is the trap's own variable; the push in the message stays kSide in every row, so
        // only the trap's direction can cause the differences.
        setVar<MATH_Vector>(m_trap, "mv_HurtDirection", c.push);
        setVar<std::int32_t>(m_trap, "mb_PushAlongTravel", c.alternative);
        Fresh(100);
        ASSERT_EQ(Take(Trap(4, 0, 10.0f, m_trap)), 1);
        const bool pushed = c.push.y != 0.0f;
        // With a push the reaction is read from the first blend slot, whose low 16 bits hold the
        // action; without one it is the current action.
        EXPECT_EQ(pushed ? GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0) & 0xFFFF : Action(), c.reaction);
        Fresh(10);
        ASSERT_EQ(Take(Trap(4, 0, 10.0f, m_trap)), 1);
        EXPECT_EQ(Action(), c.followUp);
    }
    // The spike line's reaction of type 2.
    setVar<MATH_Vector>(m_trap, "mv_HurtDirection", MATH_Vector{});
    // The same type 2 gives 411 from a plain sender in the table above, and 413 from a trap of
    // this kind.
    setVar<std::int32_t>(m_trap, "mi_Kind", 14);
    Fresh(100);
    ASSERT_EQ(Take(Trap(2, 0, 10.0f, m_trap)), 1);
    EXPECT_EQ(Action(), 413);
}

// The holder looks along -Y, so its plane is y = 3. The player slides along that sight, which
// keeps x at 0 and not the holder's 0.3, and ends half a unit past the plane, at 3 - 0.5 = 2.5.
// His height is one below the holder's: 2 - 1 = 1.
TEST_F(TalvanTrapHurtTest, HeldByAnObjectThePlayerIsPutOnItsPlaneBelowItAndAttached)
{
    OBJ_GameObject* holder = Plain();
    AI_Obj_SetPosition(holder, {0.3f, 3.0f, 2.0f});
    AI_Obj_SetUpAndSight(holder, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Fresh(100);
    AI_Message m = Trap(5, 1, 10.0f, m_sender);
    // The holder travels in its own field, apart from the sender, and it is the holder that must
    // become the father.
    m.object = RefOf(holder);
    ASSERT_EQ(Take(m), 1);
    EXPECT_NEAR(Position().x, 0.0f, 1e-4f) << "along the holder's sight from the player";
    EXPECT_NEAR(Position().y, 2.5f, 1e-4f) << "half the sight past the plane";
    EXPECT_NEAR(Position().z, 1.0f, 1e-4f);
    EXPECT_NEAR(Sight().y, 1.0f, 1e-4f) << "the holder's sight turned to the way the player faced";
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_player), holder);
    EXPECT_EQ(Action(), 416);
}

TEST_F(TalvanTrapHurtTest, OnAColumnThePlayerIsKnockedOffAgainstTheFacingAndWithoutASenderTheTrapIsWhereHeIs)
{
    Fresh(100, Talvan::state::ColumnOrStrand);
    ASSERT_EQ(Take(Trap(4, 0, 10.0f, m_sender, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f})), 1);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(m_player, &speed);
    // Type 4 faces the player along the push, here -Y, so a speed of +3 on y is against that
    // facing.
    EXPECT_NEAR(speed.y, 3.0f, 1e-4f) << "thrown against the facing";
    EXPECT_EQ(State(), Talvan::state::Air);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 90);

    Fresh(100);
    // A place away from both the origin and the message's contact (0, 1, 0), so the blend target
    // can only match if it was taken from the player's own position.
    AI_Obj_SetPosition(m_player, {4.0f, 5.0f, 6.0f});
    ASSERT_EQ(Take(Trap(2, 0, 10.0f, nullptr)), 1);
    const MATH_Vector at = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.y, 5.0f);
    EXPECT_EQ(at.z, 6.0f);
}

} // namespace talvan_traphurt_test
