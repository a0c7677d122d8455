// What hits do to a Pouncer, and how it dies: the damage rule with its weak floor, the hurt handler's
// refusals and reactions, the death with its double, the end of the death action, the deactivation; and
// the animation events that drive its strikes.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/pouncer/pouncer_attacks.h"
#include "scripts/enemies/pouncer/pouncer_hurt.h"

#include <gtest/gtest.h>

namespace pouncer_hurt_test
{
using namespace pouncer_scene;

// A sender of the model whose hits kill a Pouncer outright.
inline constexpr ModelDescription kSlayer = Kept("Slayer", 0x08000399, 0xCF3);

// The fixture puts a Pouncer straight into the fight and calls its hurt handler directly, so a
// test reads the handler's answer and the changed variables at once. Tests that need the later
// steps of a death run frames and end the action themselves.
class PouncerHurtTest : public PouncerScene
{
protected:
    // The extra model must be listed before the base set-up runs: that one appends its own models
    // to the same list and then builds the scene from it. Assigned afterwards, this line would
    // replace those entries.
    void SetUp() override
    {
        extraModels = {&kSlayer};
        PouncerScene::SetUp();
    }
    // A Pouncer in the fight: on its cell, its life full (100, weak at 40), the fight behaviour on track 2.
    OBJ_GameObject* Fighter()
    {
        // MakePouncer leaves it lurking and hidden, so the state of one that has already come out
        // is written by hand. Its allied type 1 differs from the puppet's 2; with equal types a
        // hit would cost no life.
        OBJ_GameObject* pouncer = MakePouncer({0.5f, -1.5f, 0.0f});
        AI_Instance* self = Block(pouncer);
        Set(self, P::mi_Flags, 0x1);
        Set(self, P::mi_FlagsApplied, 0x1);
        Set(self, P::mi_AlliedType, 1);
        RunBehaviour(pouncer, P::Behaviour::Fight);
        P::fn_SetMode(RefOf(pouncer), 7);
        P::fn_Sense(RefOf(pouncer));
        return pouncer;
    }
    // A hurt from the sender: damage, the attack word (kind in bits 0-3, type in bits 11-13) and the word
    // at 44 (1 or 2 kill).
    std::int32_t Hurt(OBJ_GameObject* pouncer, float damage, std::int32_t word, std::int32_t kill = 0,
                      OBJ_GameObject* sender = nullptr)
    {
        AI_Message m{};
        m.id = 1;
        m.sender = RefOf(sender ? sender : puppet);
        m.f1 = damage;
        m.i1 = word;
        m.i2 = kill;
        // Starts at a value neither outcome uses, so a handler that wrote no answer could not pass
        // for one that refused with 0.
        std::int32_t answer = -1;
        // The handler runs as the Pouncer's own procedure, as it would when its message is
        // delivered.
        AI_ProcedureScope scope(pouncer, Block(pouncer));
        P::fnm_Hurt(RefOf(pouncer), &answer, m);
        return answer;
    }
    static std::int32_t HP(OBJ_GameObject* pouncer) { return Get(Block(pouncer), P::mi_HP); }
};

// Calls the damage rule alone, without the hurt handler or any frame. A healthy actor loses life
// in full down to 40, and what is left of the hit counts a tenth; a weak one pays a tenth from the
// start. The kill flag takes all life from a weak actor, but from a healthy one only if the full
// damage would reach zero.
TEST_F(PouncerHurtTest, DamageStopsAtTheWeakFloorAndCountsATenthBeyondIt)
{
    struct Case
    {
        const char* what;
        std::int32_t hp;
        bool weak;
        float damage;
        std::int32_t kill;
        std::int32_t left;
        bool weakAfter;
    };
    // First row: 60 of the 70 bring 100 down to 40, the other 10 count as 1, leaving 39. Fourth
    // row: a tenth of 25 is 2.5, which rounds to the even 2, so 39 becomes 37. Sixth row: 100 - 70
    // would leave 30, so the flag does not kill and the result is again 39; in the last, 50 - 50
    // reaches zero.
    const Case cases[] = {
        {"70 from 100: the floor, then a tenth of the rest", 100, false, 70.0f, 0, 39, true},
        {"above the floor", 100, false, 30.0f, 0, 70, false},
        {"weak: a tenth", 39, true, 20.0f, 0, 37, true},
        {"weak: a tenth rounded half to even", 39, true, 25.0f, 0, 37, true},
        {"weak with the kill flag", 39, true, 1.0f, 1, 0, true},
        {"kill flag on a healthy actor it would not kill", 100, false, 70.0f, 1, 39, true},
        {"kill flag with damage to kill", 50, false, 50.0f, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Only the init event is raised, not the start: the rule needs the variables but no
        // running behaviour.
        OBJ_GameObject* pouncer = MakePouncer({0.5f, -1.5f, 0.0f}, false);
        AI_Instance* self = Block(pouncer);
        Set(self, P::mi_HP, c.hp);
        // Writing the whole word also clears 0x100, so finding that bit afterwards proves that
        // this hit set it.
        Set(self, P::mi_Flags, c.weak ? 0x20 : 0);
        Set(self, P::mo_DropTemplate, RefOf(Plain()));
        P::fn_TakeDamage(RefOf(pouncer), c.damage, c.kill);
        EXPECT_EQ(HP(pouncer), c.left);
        EXPECT_EQ(Flags(pouncer) & 0x120, c.weakAfter ? 0x120 : 0x100) << "weak from the floor on, hurt visuals due";
        // The right side holds in every row, as each either leaves life or carries the kill flag;
        // the drop template must therefore still be there each time.
        EXPECT_EQ(Get(self, P::mo_DropTemplate) != kNoObject, c.left > 0 || c.kill != 0)
            << "only a kill keeps the drop";
        AI_Obj_Destroy(pouncer);
    }
}

// The hurt handler: who may hurt it, when it ignores a hit, and which reaction follows.
TEST_F(PouncerHurtTest, TheHurtChoosesItsReactionOrIgnoresTheHit)
{
    OBJ_GameObject* slayer = QuietActor(kSlayer);
    struct Case
    {
        const char* what;
        // Runs after Fighter() and before the hit, to bring the Pouncer or the puppet into the
        // state the row is about.
        std::function<void(OBJ_GameObject*)> arrange;
        float damage;
        std::int32_t word;
        bool fromSlayer;
        // 1 when a reaction or the death follows, 0 when none does. A 0 does not mean that the hit
        // was free: the clinging and the flying Pouncer answer 0 and still drop to 90.
        std::int32_t answer;
        std::int32_t hp;
        std::int32_t mode; // -1: unchanged
        P::Behaviour behaviour;
    };
    const auto none = [](OBJ_GameObject*) {};
    // The word is built from the fields Hurt() describes: 1 << 11 is type 1 with kind 0, and a
    // plain 2 is kind 2 with type 0. The 0x300 lies in bits 8 and 9, outside both fields, and
    // knocks down by itself.
    const Case cases[] = {
        {"type 1: reaction 61", none, 10.0f, 1 << 11, false, 1, 90, 61, P::Behaviour::Reaction},
        {"type 2: reaction 60", none, 10.0f, 2 << 11, false, 1, 90, 60, P::Behaviour::Reaction},
        {"type 6: reaction 62", none, 10.0f, 6 << 11, false, 1, 90, 62, P::Behaviour::Reaction},
        {"type 0: reaction 59", none, 10.0f, 0, false, 1, 90, 59, P::Behaviour::Reaction},
        {"kind 2 knocks down", none, 10.0f, 2, false, 1, 90, 63, P::Behaviour::KnockDown},
        {"0x300 in the word knocks down", none, 10.0f, 0x300, false, 1, 90, 63, P::Behaviour::KnockDown},
        {"kind 1 kills", none, 1.0f, 1, false, 1, 0, 78, P::Behaviour::Death},
        {"a hit of the slayer model kills outright", none, 1.0f, 0, true, 1, 0, 78, P::Behaviour::Death},
        {"the same allied type costs nothing", [](OBJ_GameObject*) { g_puppet.info[kInfoAlliedType] = 1; }, 50.0f, 0,
         false, 1, 100, 59, P::Behaviour::Reaction},
        {"clinging: damage taken, no reaction", [](OBJ_GameObject* p) { P::fn_SetMode(RefOf(p), 16); }, 10.0f, 0, false,
         0, 90, 16, P::Behaviour::Fight},
        {"thrown flight: damage taken, no reaction", [](OBJ_GameObject* p) { RunBehaviour(p, P::Behaviour::Fall); },
         10.0f, 0, false, 0, 90, -1, P::Behaviour::Fall},
        {"leaping: ignored", [](OBJ_GameObject* p) { RunBehaviour(p, P::Behaviour::Leap); }, 10.0f, 0, false, 0, 100,
         -1, P::Behaviour::Leap},
        {"dead: ignored", [](OBJ_GameObject* p) { Set(Block(p), P::mi_HP, 0); }, 10.0f, 0, false, 0, 0, -1,
         P::Behaviour::Fight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew for each row, because the row with the same allied type changes the puppet's
        // entry to 1 and would otherwise make the later hits free.
        g_puppet.info[kInfoAlliedType] = 2;
        OBJ_GameObject* pouncer = Fighter();
        // Read before arrange, so -1 compares with the fight's mode. A row whose arrange sets
        // another mode has to name it, as the clinging one does with 16.
        const std::int32_t before = Mode(pouncer);
        c.arrange(pouncer);
        EXPECT_EQ(Hurt(pouncer, c.damage, c.word, 0, c.fromSlayer ? slayer : nullptr), c.answer);
        EXPECT_EQ(HP(pouncer), c.hp);
        EXPECT_EQ(Mode(pouncer), c.mode == -1 ? before : c.mode);
        EXPECT_TRUE(Runs(pouncer, c.behaviour));
        AI_Obj_Destroy(pouncer);
        Frame();
    }
}

// The hit during the player's slow motion sets the phase that gives 3.752 for one frame; the weak flag
// and the hurt visuals come with it.
TEST_F(PouncerHurtTest, SeventyOfAHundredLeavesItWeakAt39)
{
    OBJ_GameObject* pouncer = Fighter();
    EXPECT_EQ(Hurt(pouncer, 70.0f, 0), 1);
    EXPECT_EQ(HP(pouncer), 39);
    EXPECT_TRUE(Flags(pouncer) & 0x20);
    EXPECT_EQ(Mode(pouncer), 59);
    EXPECT_FLOAT_EQ(Get(Block(pouncer), P::mf_SlowPhase), 1.570796f);
    EXPECT_TRUE(Flags(pouncer) & 0x100) << "the hurt visuals are due";
}

// A kill-flagged hit of type 1 on the weak Pouncer: death mode 72, then the death's steps in the next
// frame, the end of the action and the destruction 10.6 s later.
TEST_F(PouncerHurtTest, TheDeathCountsTheKillDropsTheWeaponAndDestroysTheActorLater)
{
    OBJ_GameObject* pouncer = Fighter();
    AI_Instance* self = Block(pouncer);
    OBJ_GameObject* weapon = MakeWeapon(12);
    Set(self, P::mo_Weapon, RefOf(weapon));
    Set(self, P::mo_BodyTemplate, RefOf(Plain()));
    // The first hit only makes it weak, at 39. Without the kill flag the next hit of 5 would count
    // a tenth and leave it alive; with the flag it takes everything.
    Hurt(pouncer, 70.0f, 0);
    const std::int32_t kills = Get(Self(), mi_Counter);
    EXPECT_EQ(Hurt(pouncer, 5.0f, 1 << 11, 1), 1);
    EXPECT_EQ(HP(pouncer), 0);
    EXPECT_EQ(Mode(pouncer), 72);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Death));
    // The hit itself only marks the death's steps as due with 0x400; the next frame carries them
    // out and clears the bit, which is why the count and the double are checked after Frame().
    EXPECT_TRUE(Flags(pouncer) & 0x400);
    // Emptied here so that the request found below comes from the death's frame and not from the
    // hits before it.
    Camera::RequestLog().clear();
    Frame();
    EXPECT_EQ(Get(Self(), mi_Counter), kills + 1);
    EXPECT_EQ(Flags(pouncer) & 0x400, 0);
    EXPECT_NE(Get(self, P::mo_BodyDouble), kNoObject) << "blood off: the body double";
    const auto requests = CameraRequests();
    // Each pair is a message's id and first integer, so this looks for id 10 with 15, wherever it
    // stands among the requests.
    EXPECT_NE(std::find(requests.begin(), requests.end(), std::pair<std::int32_t, std::int32_t>{10, 15}),
              requests.end());

    EndAction(pouncer);
    Frame();
    EXPECT_TRUE(Flags(pouncer) & 0x4) << "killed";
    EXPECT_EQ(Get(self, P::mo_Weapon), kNoObject) << "the weapon dropped";
    EXPECT_FALSE(AI_Obj_WasDestroyed(weapon));
    const float due = Get(self, P::mf_StateTime);
    EXPECT_NEAR(due, AI_Time_GetCurrent() + 10.6f, 0.05f);
    // 600 frames of 1/60 s make 10 s, short of the 10.6; the 60 after them bring it to 11 s, past
    // it. The two checks thus enclose the moment of destruction.
    Frames(600, 1.0f / 60.0f);
    EXPECT_FALSE(AI_Obj_WasDestroyed(pouncer));
    Frames(60, 1.0f / 60.0f);
    EXPECT_TRUE(AI_Obj_WasDestroyed(pouncer)) << "destroyed 10.6 s after its death action, frames going on";
    Frames(10);
}

// With blood on, the death makes neither body double nor remains and moves no piece; it still counts the
// kill and tells the camera.
TEST_F(PouncerHurtTest, WithBloodOnTheDeathMakesNoDoublesButIsStillTold)
{
    // The scene's set-up turns blood off, so it is turned on here; the tear-down restores the
    // former setting.
    AI_Game_SetBloodOn(1);
    OBJ_GameObject* pouncer = Fighter();
    AI_Instance* self = Block(pouncer);
    // Both templates are given, so that the missing doubles result from the blood setting and not
    // from having nothing to make them from.
    Set(self, P::mo_BodyTemplate, RefOf(Plain()));
    Set(self, P::mo_RemainsTemplate, RefOf(Plain()));
    const std::int32_t kills = Get(Self(), mi_Counter);
    Camera::RequestLog().clear();
    EXPECT_EQ(Hurt(pouncer, 200.0f, 1 << 11, 1), 1);
    EXPECT_EQ(Mode(pouncer), 72);
    Frame();
    EXPECT_EQ(Get(Self(), mi_Counter), kills + 1);
    EXPECT_EQ(Get(self, P::mo_BodyDouble), kNoObject);
    EXPECT_EQ(Get(self, P::mo_RemainsDouble), kNoObject);
    EXPECT_EQ(Flags(pouncer) & 0x800, 0) << "no double in use";
    const auto requests = CameraRequests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), std::pair<std::int32_t, std::int32_t>{10, 15}),
              requests.end());
}

// Message 111 takes it out through the death behaviour at mode 0; 110 before the end keeps it.
TEST_F(PouncerHurtTest, ADeactivatedPouncerIsDestroyedUnlessReactivatedFirst)
{
    OBJ_GameObject* pouncer = Fighter();
    Send(pouncer, Plain(), 111);
    Frame();
    // All three bits, 0x40000, 0x40 and 0x2, must be set, not just one of them.
    EXPECT_EQ(Flags(pouncer) & 0x40042, 0x40042);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Death));
    EXPECT_EQ(Mode(pouncer), 0);
    // The time stays at -1 until the action has ended; only then is a moment for the destruction
    // entered, and message 110 must arrive before it.
    EXPECT_EQ(Get(Block(pouncer), P::mf_StateTime), -1.0f);
    EndAction(pouncer);
    Frame();
    EXPECT_EQ(Flags(pouncer) & 0x4, 0) << "deactivated, not killed";
    EXPECT_NE(Get(Block(pouncer), P::mf_StateTime), -1.0f);
    Send(pouncer, Plain(), 110);
    Frame();
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Lurk)) << "the spawner's reactivation: lurking again";
    EXPECT_EQ(HP(pouncer), Get(Block(pouncer), P::mi_MaxHP));
    // About 11.7 s, longer than the 10.6 s a killed Pouncer has in the death test, so a
    // destruction still pending at that delay would show.
    Frames(700, 1.0f / 60.0f);
    EXPECT_FALSE(AI_Obj_WasDestroyed(pouncer));
}

// Code 213 starts a strike: parameter 2 sets 0x8 and takes the weapon's damage, parameter 4 sets
// 0x10 and takes the shield's; 214 clears the same bit and leaves the damage alone. 400 clears
// 0x2, and 401 exchanges 0x40 for 0x1000. 403 and the unknown 999 change neither word, yet are
// answered with 1 too.
TEST_F(PouncerHurtTest, TheAnimationEventsSwitchTheStrikesAndAreAlwaysAnswered)
{
    OBJ_GameObject* pouncer = Fighter();
    AI_Instance* self = Block(pouncer);
    Set(self, P::mo_Weapon, RefOf(MakeWeapon(12)));
    // The shield is a weapon object here because its damage word is read as well; 7 against 12
    // shows which of the two was used.
    Set(self, P::mo_Shield, RefOf(MakeWeapon(7)));
    struct Case
    {
        std::int32_t code;
        std::int32_t parameter;
        std::int32_t flagsBefore;
        std::int32_t flagsAfter;
        std::int32_t damage;
    };
    const Case cases[] = {
        {213, 2, 0x1, 0x9, 12}, {214, 2, 0x9, 0x1, 10},     {213, 4, 0x1, 0x11, 7}, {214, 4, 0x11, 0x1, 10},
        {400, 0, 0x3, 0x1, 10}, {401, 0, 0x41, 0x1001, 10}, {403, 0, 0x1, 0x1, 10}, {999, 5, 0x1, 0x1, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Set(self, P::mi_Flags, c.flagsBefore);
        // 10 matches neither object's damage, so a row that expects 10 shows that the event left
        // the word as it was.
        Set(self, P::mi_Damage, 10);
        AI_Message event{};
        event.id = 2;
        event.i1 = c.code;
        event.i2 = c.parameter;
        AI_Message answer{};
        P::fnm_AnimEvent(RefOf(pouncer), &answer, event);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(Get(self, P::mi_Flags), c.flagsAfter);
        EXPECT_EQ(Get(self, P::mi_Damage), c.damage);
        if (c.code == 213)
        {
            EXPECT_EQ(Get(self, P::mi_HitCount), 666) << "the list is emptied at the next hit test";
        }
    }
}

} // namespace pouncer_hurt_test
