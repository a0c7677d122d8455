// The Assassin's own tracks and answers: its set-up and start, the deactivation and the two kinds of
// reactivation, one-hit deaths and their actions, the destruction after the death action, its strikes and
// its answers to the combat manager and to the actors' questions.
#include "tests/scripts/enemies/assassin/assassin_scene.h"

#include "scripts/enemies/assassin/assassin_death.h"
#include "scripts/enemies/assassin/assassin_setup.h"
#include "scripts/enemies/assassin/assassin_tracks.h"

#include <gtest/gtest.h>

namespace assassin_test
{
using namespace assassin_scene;

// Tests the Assassin script both by calling its functions directly and by sending it messages and
// letting frames pass. Results are read back from the variables and tracks of its block, its
// current action, its flags and what the strikes deliver. Hurt and Dying open a procedure scope on
// that block around their call, while Info calls straight through the object reference. Hurt and
// Info seed their result with -1, so a call that writes nothing cannot pass for an expected
// answer. Several tests reuse one Assassin over a table of cases, so each round must first put
// back the state it depends on.
class AssassinTest : public AssassinScene
{
protected:
    bool Dying() const
    {
        AI_ProcedureScope scope(assassin, Block());
        return A::RunsBehaviour(A::Behaviour::Death);
    }
    std::int32_t Info(std::int32_t code) const
    {
        std::int32_t out = -1;
        A::fni_GetActorInfo(me, &out, code);
        return out;
    }
    std::int32_t Hurt(float damage)
    {
        AI_Message hurt{};
        hurt.id = 1;
        hurt.sender = RefOf(puppet);
        hurt.f1 = damage;
        std::int32_t answer = -1;
        AI_ProcedureScope scope(assassin, Block());
        A::fnm_Hurt(me, &answer, hurt);
        return answer;
    }
};

TEST_F(AssassinTest, TheStartTakesTheMainActorAndAFirstLocationOnly)
{
    EXPECT_EQ(Get(Block(), A::mo_Target), RefOf(puppet));
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(AI_Act_GetAction(assassin), 0);
    OBJ_GameObject* first = Plain();
    AI_Obj_SetPosition(first, {3.0f, 4.0f, 5.0f});
    A::fn_Setup_Location(me, RefOf(first));
    OBJ_GameObject* second = Plain();
    AI_Obj_SetPosition(second, {9.0f, 9.0f, 9.0f});
    A::fn_Setup_Location(me, RefOf(second));
    EXPECT_EQ(Get(Block(), A::mo_Location), RefOf(first));
    // The wall point is the first location itself, x 3 of (3, 4, 5), not the 9 of the second.
    const MATH_Vector wall = Get(Block(), A::mv_WallPoint);
    EXPECT_EQ(wall.x, 3.0f);
    MATH_Vector at{};
    AI_Obj_GetPosition(assassin, &at);
    EXPECT_EQ(at.y, 4.0f) << "a second location does not move it";
}

// Every hit kills, also an ally's of no damage; the death action by where it clings and what it did.
TEST_F(AssassinTest, AnyHurtKillsWithTheDeathActionOfItsPlace)
{
    struct Case
    {
        std::int32_t flags;
        std::int32_t action;
        std::int32_t death;
    };
    // The first two rows share action 24 and differ only in 0x8, which alone turns death action 27
    // into 15. Without 0x8 the current action decides: 24 gives 27, 25 gives 28 and 21 gives 29.
    const Case cases[] = {{0x8 | 0x90, 24, 15}, {0x90, 24, 27}, {0x90, 25, 28}, {0x90, 21, 29}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        // With 0x30 added the rows start from 0xB8 or 0xB0, so 0x10, 0x20 and 0x80 are really set
        // and the hit has to clear them.
        Set(Block(), A::mi_Flags, c.flags | 0x30);
        Set(Block(), A::mi_FlagsApplied, c.flags | 0x30);
        AI_Act_SetAction(assassin, c.action);
        // The same Assassin dies in each round; without emptying track 2, the death behaviour of
        // the round before would satisfy Dying().
        Block()->tracks[2].function = nullptr;
        EXPECT_EQ(Hurt(0.0f), 1);
        EXPECT_EQ(AI_Act_GetAction(assassin), c.death);
        EXPECT_EQ(Flags() & (0x10 | 0x20 | 0x80 | 0x100), 0);
        EXPECT_EQ(Get(Block(), A::mf_StateTime), -1.0f);
        EXPECT_TRUE(Dying());
        EXPECT_EQ(Info(0x2), 0) << "no life while dying";
    }
}

TEST_F(AssassinTest, TheDeathActionHidesAndKillsItThenItIsDestroyed)
{
    EXPECT_EQ(Info(0x2), 10);
    EXPECT_EQ(Info(0x4), 10);
    Hurt(5.0f);
    kit->EndAction();
    Frame();
    EXPECT_EQ(Flags() & 0x6, 0x6);
    // The hit leaves this time at -1 and the end of the death action replaces it, so the wait for
    // destruction counts from here and not from the hit.
    EXPECT_NE(Get(Block(), A::mf_StateTime), -1.0f);
    // With frames of 1/60 s, 10.6 s is 636 frames: 600 fall short of it and 640 in total pass it.
    Frames(600);
    EXPECT_FALSE(AI_Obj_WasDestroyed(assassin));
    Frames(40);
    EXPECT_TRUE(AI_Obj_WasDestroyed(assassin)) << "10.6 s after the death action";
}

// 111 leaves hidden, waiting and deactivated only; the deactivation dies at action 0 and still counts
// its life; a restore and 110 in one frame reactivate by rewind, without restarting the behaviour.
TEST_F(AssassinTest, DeactivationAndReactivationByRewind)
{
    // These three bits make 0x8C and none belongs to the expected 0x242, so the exact comparison
    // below shows that 111 drops them all.
    Set(Block(), A::mi_Flags, 0x4 | 0x80 | 0x8);
    Set(Block(), A::mi_FlagsApplied, 0x4 | 0x80 | 0x8);
    Send(assassin, Plain(), 111);
    Frame();
    EXPECT_EQ(Flags(), 0x242);
    EXPECT_TRUE(Dying());
    EXPECT_EQ(AI_Act_GetAction(assassin), 0);
    EXPECT_EQ(Info(0x2), 10) << "a deactivated Assassin still answers its life";
    // Kept to compare after the reactivation: an unchanged pointer on track 2 means no other
    // behaviour was put there.
    AI_Function* death = Block()->tracks[2].function;
    AI_RaiseEvent(assassin, kEventRewind);
    // Only the deactivated bit 0x200 is cleared, by hand instead of through message 110. No frame
    // runs after the rewind event, so both fall into the same frame.
    Set(Block(), A::mi_Flags, Flags() & ~0x200);
    {
        AI_ProcedureScope scope(assassin, Block());
        A::fn_Flags_Apply(me);
    }
    EXPECT_EQ(Block()->tracks[2].function, death) << "by rewind: the behaviour is not restarted";
}

// Deactivated, it is destroyed 10.6 s after its action 0 ends, unless its spawner reactivates it first:
// then it finds its wall again from its wall point.
TEST_F(AssassinTest, ADeactivatedAssassinIsDestroyedUnlessReactivatedFirst)
{
    for (const bool reactivated : {false, true})
    {
        SCOPED_TRACE(reactivated);
        // The first round ends with its Assassin destroyed, so each round builds a new one. The
        // old kit is dropped first, and the reference must be taken again because it named the
        // former object.
        kit.reset();
        assassin = MakeAssassin();
        me = RefOf(assassin);
        Set(Block(), A::mv_WallPoint, MATH_Vector{2.0f, 3.0f, 0.0f});
        Send(assassin, Plain(), 111);
        Frame();
        ASSERT_TRUE(Dying());
        kit->EndAction();
        Frame();
        // Bit 0x4 is what a death by a hit sets at the end of its action; here the same behaviour
        // ends its action without it.
        EXPECT_EQ(Flags() & 0x4, 0) << "deactivated, not killed";
        if (reactivated)
        {
            Send(assassin, Plain(), 110);
            Frame();
            EXPECT_TRUE(Runs(A::Behaviour::WallStart));
            EXPECT_FLOAT_EQ(Position().y, 3.0f) << "back on its wall point";
        }
        // Both rounds wait the same 640 frames, past the 636 that 10.6 s take at 1/60 s each, so
        // only the reactivation can explain a survivor.
        Frames(640);
        EXPECT_EQ(AI_Obj_WasDestroyed(assassin), !reactivated);
    }
}

TEST_F(AssassinTest, StrikesOfKindZeroDealOneAndOthersTheWeaponsDamage)
{
    OBJ_GameObject* weapon = QuietActor(Weapon::kModel);
    setVar<std::int32_t>(weapon, "mi_ThrowDamage", 12);
    Set(Block(), A::mo_Weapon, RefOf(weapon));
    struct Case
    {
        std::int32_t kind;
        std::int32_t flags;
        float damage;
        std::int32_t word;
    };
    // The last two rows differ only in flag 0x8: with 0x1 alone the word carries 0x1000, with 0x9
    // it carries 0x800 as for no flags. The damage stays at the weapon's 12 in both.
    const Case cases[] = {{0, 0x0, 1.0f, 0x100814}, {2, 0x1, 12.0f, 0x101014}, {2, 0x9, 12.0f, 0x100814}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Set(Block(), A::mi_Flags, c.flags);
        Set(Block(), A::mi_FlagsApplied, c.flags);
        // The received messages pile up over the rounds, so the size is taken before each strike;
        // one more afterwards means exactly one message per strike.
        const std::size_t before = Received().size();
        A::fn_Strike(me, c.kind);
        Frame();
        ASSERT_EQ(Received().size(), before + 1);
        const AI_Message got = Received().back().message;
        EXPECT_EQ(got.id, 1);
        EXPECT_EQ(got.f1, c.damage);
        EXPECT_EQ(got.i1, c.word);
    }
}

TEST_F(AssassinTest, ItsQuestionsAndInformationAnswerByTheirBits)
{
    struct Case
    {
        std::uint32_t id;
        std::int32_t answer;
    };
    // Bit 0x2 is answered 1 under 0x1000000 and under 0x2000000 but 0 with neither, so a question
    // needs its group bit as well as its own.
    const Case cases[] = {{0x1000002, 1}, {0x1000200, 1}, {0x1000001, 0},
                          {0x2000002, 1}, {0x2000004, 0}, {0x0000002, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        AI_Message request{};
        request.id = static_cast<std::int32_t>(c.id);
        AI_Message answer{};
        A::fnm_ActorComm_Queries(me, &answer, request);
        EXPECT_EQ(answer.id, c.answer);
    }
    A::fn_Setup_AlliedType(me, 3);
    EXPECT_EQ(Info(0x10), 3);
    EXPECT_EQ(Info(0x1), 128);
    // An empty code still writes its result: 0 comes back, not the -1 that Info starts from.
    EXPECT_EQ(Info(0x0), 0);
    // One object is held in two variables, so a single removal has to clear both, while the
    // target, another object, stays.
    const ObjRef zone = RefOf(Plain());
    Set(Block(), A::mo_WallZone, zone);
    Set(Block(), A::mo_Spawner, zone);
    A::fn_Reference_Remove(me, zone);
    EXPECT_EQ(Get(Block(), A::mo_WallZone), kNoObject);
    EXPECT_EQ(Get(Block(), A::mo_Spawner), kNoObject);
    EXPECT_EQ(Get(Block(), A::mo_Target), RefOf(puppet)) << "only what designates the object";
}

} // namespace assassin_test
