// A Disciple hurt through the combat manager's hurt interaction: refusals, the threshold rule as a fight
// plays it, the heavy hit's death, traps, the sender's position, hits of allies, the limit of a hit from
// behind while idling, and the guard memory's table.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

namespace disciple_hurt_test
{
using namespace disciple_fixture;

// The identity bit of an actor with an AI that the combat manager's queries look for.
constexpr std::uint32_t kFighter = 32;
// The main actor's allied type as the combat manager reads it; its questions all answer no.
std::int32_t g_allied = 2;
// Answers from a variable and not a constant, so that a test can make the main actor an ally of
// the Disciple.
void MainActorInfo(ObjRef, std::int32_t, std::int32_t* out)
{
    *out = g_allied;
}
void MainActorAnswers(ObjRef, AI_Message* answer, AI_Message*)
{
    answer->id = 0;
}
// The row is keyed by the model the puppet is given in the set-up, so the combat manager's
// question about the main actor's allied type ends in the function above.
constexpr DispatchRow<Combat_Manager::InfoFn> kInfoRows[] = {
    {scene_models::kReceiver.key, MainActorInfo, Combat_Manager::kInfoAlliedType}};
constexpr DispatchRow<Combat_Manager::CommFn> kCommRows[] = {{scene_models::kReceiver.key, MainActorAnswers}};

// A Disciple in the state where a hurt is accepted: mode 4, the combat behaviour on track 2, state
// 51, and 100 hit points with the threshold at 40. The hurts go through the combat manager, as in
// a fight, so its own questions about the sender are part of what is tested.
class DiscipleHurtScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        // Assigned before the base set-up, which adds its own models to this list; assigning it
        // afterwards would drop them.
        extraModels = {&scene_models::kReceiver};
        puppetModel = &scene_models::kReceiver;
        DiscipleTest::SetUp();
        // A global outlives the test that changed it, so it is put back for each one.
        g_allied = 2;
        Puppet()->identityFlags |= kFighter;
        Init();
        D::fn_ActorMode_Set(disciple, 4);
        RunOnTrack2(D::af_Bhv_Combat);
        Set(Block(), D::mi_State, 51);
        Life(100);
        m_diagnostics.clear();
    }
    // Starts the hit points over, with the mark of the reached threshold cleared. Without that, a
    // second scene in a test would begin as if the threshold had already been met.
    void Life(std::int32_t hp)
    {
        Set(Block(), D::mi_HP_Max, 100);
        Set(Block(), D::mi_HP_Threshold, 40);
        Set(Block(), D::mi_HP_ThresholdReached, 0);
        D::fn_HP_Set(disciple, hp);
    }
    // A hurt of the kind (and source) from the sender, with its damage and direction class.
    std::int32_t Hurt(std::int32_t kind, float damage, ObjRef sender = kMainActor, std::int32_t source = 0,
                      std::int32_t direction = 1, MATH_Vector at = {2.0f, 0.5f, 1.0f})
    {
        AI_Message m{};
        m.id = 1;
        m.sender = sender;
        m.vec1 = at;
        m.f1 = damage;
        // One number carries three fields: the kind in bits 0 to 3, the source from bit 4 and the
        // direction class from bit 11. The trap below, kind 1, source 4 and direction 1, is 1 + 64
        // + 2048 = 2113. A kind above 15 or a source above 127 would run into the next field.
        m.i1 = kind | (source << 4) | (direction << 11);
        // Neither 0 nor 1, so a hurt that wrote no answer shows up.
        std::int32_t out = -1;
        Combat_Manager::fni_ActorInteraction_Hurt(manager, &out, disciple, m);
        return out;
    }
    std::int32_t HP() { return Get(Block(), D::mi_HP); }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    TestRows<DispatchTable<Combat_Manager::InfoFn>> info{Combat_Manager::InfoTable(), kInfoRows};
    TestRows<DispatchTable<Combat_Manager::CommFn>> answers{Combat_Manager::CommunicationTable(), kCommRows};
};

TEST_F(DiscipleHurtScene, OrdinaryHitsFallToTheThresholdWithItsEffectsAndThenCountATenth)
{
    EXPECT_EQ(Hurt(0, 30.0f), 1);
    EXPECT_EQ(HP(), 70);
    EXPECT_GE(Action(), 16);
    EXPECT_LE(Action(), 19);
    EXPECT_EQ(Get(Block(), D::mi_State), 111) << "through the reaction's entry";
    EXPECT_EQ(Get(Block(), D::mi_HitsTaken), 1);
    EXPECT_FALSE(DialogAsked(4));

    // 70 - 30 lands exactly on the threshold of 40, which is enough to set the mark and to ask for
    // the line.
    Hurt(0, 30.0f);
    EXPECT_EQ(HP(), 40);
    EXPECT_EQ(Get(Block(), D::mi_HP_ThresholdReached), 1);
    EXPECT_TRUE(DialogAsked(4)) << "dialog category 4";

    // Once the threshold is reached a tenth of the damage counts: 10 takes 1 off, from 40 to 39.
    Hurt(0, 10.0f);
    EXPECT_EQ(HP(), 39);
}

TEST_F(DiscipleHurtScene, AHeavyHitOfSevenTenthsKillsAndAnswersNo)
{
    // 70 is seven tenths of the maximum of 100. A heavy hit of that size kills outright and is not
    // held at the threshold of 40.
    EXPECT_EQ(Hurt(2, 70.0f), 0);
    EXPECT_EQ(HP(), 0);
    EXPECT_EQ(Action(), 15);
    EXPECT_EQ(Get(Block(), D::mi_State), 179);
    EXPECT_EQ(Get(Block(), D::mi_Dead), 1) << "the body kill";

    Life(100);
    // The death left its own state behind; 51 is set again so that the second hit is accepted.
    Set(Block(), D::mi_State, 51);
    EXPECT_EQ(Hurt(2, 20.0f), 0) << "a heavy hit answers 0 even when it only hurts";
    EXPECT_EQ(HP(), 80);
    EXPECT_EQ(Action(), 15);
}

TEST_F(DiscipleHurtScene, RefusedHurtsLeaveTheHitPoints)
{
    struct Case
    {
        std::int32_t mode, state, hp;
    };
    // Each case differs from the accepted set-up of mode 4, state 51 and 100 hit points in a
    // single value, so the refusal can be put down to that value.
    for (const Case c : {Case{2, 51, 100}, Case{4, 190, 100}, Case{4, 113, 100}, Case{4, 166, 100}, Case{4, 51, 0}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " state " << c.state << " hp " << c.hp);
        Set(Block(), D::mi_ActorMode, c.mode);
        Set(Block(), D::mi_State, c.state);
        Life(c.hp);
        EXPECT_EQ(Hurt(0, 30.0f), 0);
        EXPECT_EQ(HP(), c.hp);
    }
}

TEST_F(DiscipleHurtScene, ATrapKillsWhateverTheHitPoints)
{
    // The damage is 0, so the death comes from the kind of hurt and not from a sum. Unlike the
    // heavy hit, it answers 1.
    EXPECT_EQ(Hurt(1, 0.0f, kMainActor, 4), 1);
    EXPECT_EQ(HP(), 0);
    EXPECT_TRUE(Reported("Disciple: TRAPS - BladeWall"));
    EXPECT_EQ(Get(Block(), D::mi_State), 179);
    EXPECT_EQ(Get(Block(), D::mi_GuardFlags), 0);
}

TEST_F(DiscipleHurtScene, AnAllyDoesNoDamageAndAZeroPositionIsTheSendersUnlessItIsTheMainActor)
{
    g_allied = 1;
    // The main actor's answer and this variable now hold the same type, which is what makes the
    // two allies.
    Set(Block(), D::mi_AlliedType, 1);
    // The empty position is the zero vector. From the main actor it is kept as it is; from the
    // stone below it is replaced by the stone's own place, and the message is reported.
    Hurt(0, 30.0f, kMainActor, 0, 1, {});
    EXPECT_EQ(HP(), 100) << "same allied type";
    EXPECT_EQ(Get(Block(), D::v_Hurt_Position).x, 0.0f) << "kept for the main actor";

    OBJ_GameObject* stone = Plain();
    AI_Obj_SetPosition(stone, {5.0f, 1.0f, 0.0f});
    Hurt(0, 30.0f, RefOf(stone), 0, 0, {});
    EXPECT_TRUE(Reported("DISCIPLE:: The Position in {msg_vec1} is invalid. Check the sender hurt message"));
    EXPECT_FLOAT_EQ(Get(Block(), D::v_Hurt_Position).x, 5.0f);
    EXPECT_EQ(Get(Block(), D::mi_Hurt_Direction), 3) << "no direction becomes 3";
    EXPECT_EQ(HP(), 100);
}

TEST_F(DiscipleHurtScene, AHitFromBehindWhileIdlingBringsItToTheThreshold)
{
    RunOnTrack2(D::af_Bhv_Idle);
    // The main actor stands at the origin and the Disciple at x 2, so the sender lies toward -x. A
    // sight along +x has it behind, and the -x sight further down has it in front.
    Set(Block(), D::v_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
    // 100 - 50 would leave 50, above the threshold; from behind while idling the result is lowered
    // to 40.
    Hurt(0, 50.0f);
    EXPECT_EQ(HP(), 40) << "a hit that would leave it above the threshold";
    EXPECT_EQ(Get(Block(), D::mi_HP_ThresholdReached), 1);

    // Clears the mark along with restoring the hit points, so that the next hit counts whole and
    // not as a tenth.
    Life(100);
    Set(Block(), D::v_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
    Hurt(0, 50.0f);
    EXPECT_EQ(HP(), 50) << "from the front the damage is whole";
}

TEST_F(DiscipleHurtScene, TheGuardMemoryFollowsItsTable)
{
    struct Case
    {
        std::uint32_t first, second, word;
    };
    // The word is what is left after two registrations. Here a repeated 1024, 4 or 0x20000000
    // leaves 0, while a repeated 0x40000000 keeps its bit. After 0x20000000, a 4 is added shifted
    // up by 16 bits, as 0x40000; after 32, a 64 takes its place unshifted. The three words that
    // are not 0 also have the top bit set.
    const Case cases[] = {
        {1024, 1024, 0},
        {0x20000000, 0x20000000, 0},
        {0x40000000, 0x40000000, 0xc0000000u},
        {0x20000000, 4, 0xa0040000u},
        {4, 4, 0},
        {32, 64, 0x80000040u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        // The memory carries over from call to call, so the word and the timer are emptied before
        // each pair.
        Set(Block(), D::mi_GuardFlags, 0);
        Set(Block(), D::f_GuardTimer, 0.0f);
        D::fn_Guard_Register(disciple, static_cast<std::int32_t>(c.first));
        D::fn_Guard_Register(disciple, static_cast<std::int32_t>(c.second));
        EXPECT_EQ(static_cast<std::uint32_t>(Get(Block(), D::mi_GuardFlags)), c.word);
        // The timer stands at 3 after the second call, even where the word itself came out as 0.
        EXPECT_FLOAT_EQ(Get(Block(), D::f_GuardTimer), 3.0f);
    }
}

} // namespace disciple_hurt_test
