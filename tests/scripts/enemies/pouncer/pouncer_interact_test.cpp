// The other actors' interactions with a Pouncer through the actors' communication: the table of
// interactions, throws into flight and the finishing moves on a weak Pouncer.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/pouncer/pouncer.h"

#include <gtest/gtest.h>

namespace pouncer_interact_test
{
using namespace pouncer_scene;

class PouncerInteractTest : public PouncerScene
{
protected:
    OBJ_GameObject* Fighter(std::int32_t flags = 0x1, std::uint8_t itemFlags = 0)
    {
        OBJ_GameObject* pouncer = MakePouncer({0.5f, -1.5f, 0.0f});
        AI_Instance* self = Block(pouncer);
        Set(self, P::mi_Flags, flags);
        Set(self, P::mi_FlagsApplied, flags);
        // No refusing dodge: the table shows the interactions' own effects.
        Set(self, P::mf_InteractDodgeChance, 0.0f);
        Set(self, P::mf_BackInteractChance, 0.0f);
        RunBehaviour(pouncer, P::Behaviour::Fight);
        P::fn_SetMode(RefOf(pouncer), 7);
        PlayItem(pouncer, itemFlags);
        return pouncer;
    }
    // The interaction from the puppet through the combat manager; the answer comes back.
    AI_Message Interact(OBJ_GameObject* pouncer, std::int32_t interaction, std::int32_t word40 = 0,
                        std::int32_t word44 = 0)
    {
        AI_Message request{};
        request.sender = RefOf(puppet);
        request.id = 0x100000 | interaction;
        request.i1 = word40;
        request.i2 = word44;
        AI_Message answer{};
        fnm_ActorComm(&answer, RefOf(pouncer), &request);
        EXPECT_EQ(request.id, interaction) << "the caller's request is cut to its interaction";
        return answer;
    }
};

TEST_F(PouncerInteractTest, EachInteractionHasItsModeBehaviourAndAnswer)
{
    struct Case
    {
        std::int32_t interaction;
        std::int32_t flags;
        std::uint8_t item;
        std::int32_t answer;
        std::int32_t mode;
        P::Behaviour behaviour;
    };
    const Case cases[] = {
        {1, 0x1, 0x0, 0, 7, P::Behaviour::Fight},     // not interruptible
        {1, 0x9, 0x1, 1, 27, P::Behaviour::Reaction}, // the weapon strikes: 27
        {3, 0x1, 0x0, 1, 7, P::Behaviour::Fight},     // a hold-off only
        {15, 0x1, 0x0, 0, 7, P::Behaviour::Fight},    // refuses without item flag 0x4
        {16, 0x1, 0x4, 1, 30, P::Behaviour::Reaction}, {17, 0x1, 0x0, 1, 29, P::Behaviour::Reaction},
        {18, 0x1, 0x0, 1, 7, P::Behaviour::Fight},     {20, 0x1, 0x0, 1, 34, P::Behaviour::Reaction},
        {21, 0x1, 0x0, 1, 46, P::Behaviour::Fall},     {29, 0x1, 0x0, 1, 49, P::Behaviour::Fall},
        {23, 0x1, 0x0, 1, 32, P::Behaviour::Reaction}, {23, 0x21, 0x0, 1, 70, P::Behaviour::Death},
        {25, 0x1, 0x0, 0, 7, P::Behaviour::Fight}, // healthy: refused
        {30, 0x1, 0x0, 1, 56, P::Behaviour::Reaction}, {30, 0x21, 0x0, 1, 74, P::Behaviour::Death},
        {37, 0x1, 0x0, 0, 7, P::Behaviour::Fight}, // not in a reaction
        {41, 0x1, 0x0, 1, 39, P::Behaviour::Reaction}, {43, 0x1, 0x0, 1, 35, P::Behaviour::Reaction},
        {50, 0x1, 0x4, 0, 24, P::Behaviour::Reaction}, // taken, yet answered 0
        {14, 0x1, 0x0, 1, 7, P::Behaviour::Reaction},  {99, 0x1, 0x0, 0, 7, P::Behaviour::Fight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.interaction);
        OBJ_GameObject* pouncer = Fighter(c.flags, c.item);
        const AI_Message answer = Interact(pouncer, c.interaction);
        EXPECT_EQ(answer.id, c.answer);
        EXPECT_EQ(Mode(pouncer), c.mode);
        EXPECT_TRUE(Runs(pouncer, c.behaviour));
        AI_Obj_Destroy(pouncer);
        Frame();
    }
}

// Interaction 21 throws it: off its cell, carried, an empty hit list, mode 46 in thrown flight.
TEST_F(PouncerInteractTest, AThrowStartsAFlightWithAnEmptyHitList)
{
    OBJ_GameObject* pouncer = Fighter(0x1 | 0x8);
    Set(Block(pouncer), P::mi_HitCount, 3);
    EXPECT_EQ(Interact(pouncer, 21).id, 1);
    EXPECT_EQ(Mode(pouncer), 46);
    EXPECT_EQ(Flags(pouncer) & (0x1 | 0x8 | 0x4000), 0x4000);
    EXPECT_EQ(Get(Block(pouncer), P::mi_HitCount), 0);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Fall));
}

// A thrown Pouncer whose landing ends 6 units below its target dies; its flight's first end only lands.
TEST_F(PouncerInteractTest, ALandingFarBelowTheTargetKills)
{
    OBJ_GameObject* pouncer = Fighter();
    EXPECT_EQ(Interact(pouncer, 21).id, 1);
    EndAction(pouncer);
    Frame();
    EXPECT_EQ(Mode(pouncer), 50) << "the flight's end starts the landing";
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Fall));
    PlayItem(pouncer, 0x10);
    EndAction(pouncer);
    AI_Obj_SetPosition(pouncer, {0.5f, -1.5f, -6.0f});
    Frame();
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Death));
    EXPECT_EQ(Flags(pouncer) & 0x4000, 0) << "no longer carried";
}

// Interaction 25 finishes a weak Pouncer and hands its weapon over; it dies through 69 and 76.
TEST_F(PouncerInteractTest, TheFinishingMoveKillsAWeakPouncerAndHandsOverItsWeapon)
{
    OBJ_GameObject* pouncer = Fighter(0x21);
    OBJ_GameObject* weapon = MakeWeapon(12);
    Set(Block(pouncer), P::mo_Weapon, RefOf(weapon));
    const AI_Message answer = Interact(pouncer, 25);
    EXPECT_EQ(answer.id, 1);
    EXPECT_EQ(answer.object, RefOf(weapon));
    EXPECT_EQ(answer.i1, 0);
    EXPECT_EQ(Mode(pouncer), 69);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Death));
    EndAction(pouncer);
    Frame();
    EXPECT_EQ(Mode(pouncer), 76);
    Frame();
    EXPECT_EQ(Flags(pouncer) & 0x400, 0) << "the death's steps ran";
}

// Interaction 42: the mode by the word at 44, damage only with a word at 40, and the band share.
TEST_F(PouncerInteractTest, TheHeldHitReportsHowFarLifeLiesInTheWeakBand)
{
    struct Case
    {
        std::int32_t word40;
        std::int32_t word44;
        std::int32_t hp;
        std::int32_t mode;
        std::int32_t hpAfter;
        float share;
    };
    const Case cases[] = {
        {0, 0, 100, 35, 100, 0.0f},
        {0, 3, 70, 38, 70, 0.5f},
        {1, 1, 70, 36, 50, 5.0f / 6.0f},
        {0, 7, 40, 7, 40, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word44);
        OBJ_GameObject* pouncer = Fighter();
        Set(Block(pouncer), P::mi_HP, c.hp);
        const AI_Message answer = Interact(pouncer, 42, c.word40, c.word44);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(Mode(pouncer), c.mode);
        EXPECT_EQ(Get(Block(pouncer), P::mi_HP), c.hpAfter);
        EXPECT_FLOAT_EQ(answer.f1, c.share);
        AI_Obj_Destroy(pouncer);
        Frame();
    }
}

} // namespace pouncer_interact_test
