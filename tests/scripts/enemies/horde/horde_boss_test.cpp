// The Horde boss in its arena: its set-up by difficulty, the dormant wait until 7/3, the managers seeing
// it through its body, hits and the phase change into the charge runs, the knock-back, its answers to the
// managers' questions, its effects, and its death: the listener told, the boss sunk and gone, nothing left
// that lists its body.
#include "scripts/enemies/horde/horde_boss.h"

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/player/talvan_model.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace horde_boss_test
{
namespace B = scripts::Horde_Boss;
using namespace combat_manager_fixture;
// The axis about which the signed angles of the attack test are measured.
constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};
constexpr std::uint32_t kFeedbackKey = 0x320031FA;

// The main actor's answers: yes to the questions listed (code | class), no to the others.
std::vector<std::int32_t> g_yes;
// Answers for the main actor from the list g_yes. The list is a global because a dispatch row
// holds a plain function, which can carry no state of the test.
void MainActorAnswers(ObjRef, AI_Message* answer, AI_Message* request)
{
    answer->id = std::find(g_yes.begin(), g_yes.end(), request->id) != g_yes.end() ? 1 : 0;
}
// The row is keyed by the receiver model, so it speaks for the main actor while that model stands
// in for it, and not when a test uses the player's model.
constexpr DispatchRow<Combat_Manager::CommFn> kMainActorRows[] = {{scene_models::kReceiver.key, MainActorAnswers}};

// Builds the arena, the managers and a main actor, and Boss() then adds the boss itself. The boss
// comes as two objects: bossObject runs its script, while body is what the managers list, ask and
// hurt, and each names the other. Tests either let frames run or write the boss's fields and call
// one procedure. What the boss sends out is read from the messages kept by the receivers.
class HordeBossTest : public CombatManagerTest
{
protected:
    // The main actor's model: a receiver that keeps what it is sent, unless a test takes the player.
    const ModelDescription* mainModel = &scene_models::kReceiver;
    void SetUp() override
    {
        extraModels = {&B::kModel, &HordeOwner::kModel, &scene_models::kReceiver};
        // The receiver model is in the list already, so just another model is added.
        if (mainModel != &scene_models::kReceiver)
        {
            extraModels.push_back(mainModel);
        }
        puppetModel = mainModel;
        // A global list outlives a test, so it is emptied both here and in TearDown.
        g_yes.clear();
        // The models, the puppet's model and the keys are inherited settings, so they are all
        // filled before the base set-up runs.
        extraKeys = {B::kArenaKey, B::kPostAKey, B::kPostBKey, kFeedbackKey};
        CombatManagerTest::SetUp();
        AI_Obj_ChangeControlFlags(Puppet(), kControlActive, 0);
        AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
        StartWithProbes();
        fightObject = StartFightManager();
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
        Floor();
        // The arena's centre lies at (0, 10) with a post 5 to either side of it. The main actor
        // stands at the origin and the boss will stand at (0, 6), facing questions of distance
        // along y and of side along x.
        arena = Plain();
        AI_Obj_SetPosition(arena, {0.0f, 10.0f, 0.0f});
        MapObject(B::kArenaKey, arena);
        postA = Plain();
        AI_Obj_SetPosition(postA, {-5.0f, 10.0f, 0.0f});
        MapObject(B::kPostAKey, postA);
        postB = Plain();
        AI_Obj_SetPosition(postB, {5.0f, 10.0f, 0.0f});
        MapObject(B::kPostBKey, postB);
        // Two plain receivers: one under the key for feedback messages, one that the boss is given
        // as its death listener. Neither acts on what it gets; the tests read it back.
        feedback = Receiver();
        MapObject(kFeedbackKey, feedback);
        listener = Receiver();
    }
    // The channels and the action kit were made for the boss object, so they go before the base
    // class takes the objects down.
    void TearDown() override
    {
        g_yes.clear();
        channels.reset();
        kit.reset();
        CombatManagerTest::TearDown();
    }
    // The boss of 1000 hit points at the difficulty, with its body, its skeleton's channels, the death
    // listener, set up and started as the engine starts it.
    void Boss(std::int32_t difficulty = 1)
    {
        // Set before the init event below, during which the boss scales its hit points by it.
        Set(universe, Universe::kDifficulty, difficulty);
        bossObject = Actor(B::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        boss = RefOf(bossObject);
        AI_Obj_SetPosition(bossObject, {0.0f, 6.0f, 0.0f});
        kit = std::make_unique<TestActionKit>(bossObject);
        kit->Play({{0, 0}}, 0);
        std::vector<std::pair<int, OBJ_GameObject*>> list;
        // Channel ids that the tests and the set-up look up later: 8 becomes part 0 and 30 the
        // head, while 50 and 41 serve as the two ends of a blade.
        for (int id : {99, 30, 50, 41, 8, 7, 4, 1})
        {
            list.emplace_back(id, Plain());
        }
        channels = std::make_unique<ChannelObjects>(bossObject, list);
        body = Actor(HordeOwner::kModel, false);
        // The link from the body to the boss. Together with mo_Body below it lets a question or a
        // hit that reaches the body be answered by the boss.
        Set(AI_InstanceOfObject(body), HordeOwner::mo_Boss, boss);
        self = AI_InstanceOfObject(bossObject);
        // The level's values go in before init, which reads and changes them: 1000 hit points are
        // the base that the difficulty multiplies.
        Set(self, B::mi_HitPointsMax, 1000);
        Set(self, B::mo_Body, RefOf(body));
        Set(self, B::mo_DeathListener, RefOf(listener));
        Set(self, B::mi_AlliedType, 1);
        AI_RaiseEvent(bossObject, kEventInit);
        AI_RaiseEvent(bossObject, kEventStart);
    }
    // The wake-up as the level's trigger sends it.
    void Wake()
    {
        AI_Msg_SendId(bossObject, 7, 3);
        Frame();
    }
    // Tells whether a track is running the given behaviour, by comparing the function pointer. A
    // track with no function answers no instead of being read through null.
    bool Runs(int track, int (*function)())
    {
        const AI_Function* f = self->tracks[track].function;
        return f && f->compiled == function;
    }
    // Looks through all the slots of the fight manager's list, so the answer does not depend on
    // where the body was entered.
    bool FightListsBody()
    {
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::uint32_t i = 0; i < Enemies_FightManager::mao_Actors.count; ++i)
        {
            if (ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == body)
            {
                return true;
            }
        }
        return false;
    }
    // Puts a question to the body, as the managers do, and not to the boss. The reply starts
    // empty, so an unanswered question reads as id 0.
    AI_Message Ask(std::int32_t id, std::int32_t i1 = 0)
    {
        AI_Message request{};
        request.id = id;
        request.i1 = i1;
        AI_Message reply{};
        Combat_Manager::fnm_ActorComm(&reply, RefOf(body), &request);
        return reply;
    }
    // Sends a hurt message (id 1) to the body through the manager and returns the answer. The word
    // i1 carries the kind of hit, with 0 for an ordinary one, and the sender is the one who hit.
    std::int32_t Hurt(std::int32_t i1, OBJ_GameObject* from)
    {
        AI_Message hurt{};
        hurt.id = 1;
        hurt.i1 = i1;
        hurt.sender = RefOf(from);
        std::int32_t out = -1;
        Combat_Manager::fni_ActorInteraction_Hurt(manager, &out, RefOf(body), hurt);
        return out;
    }

    OBJ_GameObject* fightObject = nullptr;
    OBJ_GameObject* actorManager = nullptr;
    OBJ_GameObject* arena = nullptr;
    OBJ_GameObject* postA = nullptr;
    OBJ_GameObject* postB = nullptr;
    OBJ_GameObject* feedback = nullptr;
    OBJ_GameObject* listener = nullptr;
    OBJ_GameObject* bossObject = nullptr;
    OBJ_GameObject* body = nullptr;
    ObjRef boss = kNoObject;
    AI_Instance* self = nullptr;
    std::unique_ptr<TestActionKit> kit;
    std::unique_ptr<ChannelObjects> channels;
    // The added rows are a member, so they are in place before SetUp runs and last as long as the
    // test object.
    TestRows<DispatchTable<Combat_Manager::CommFn>> mainActorAnswers{Combat_Manager::CommunicationTable(),
                                                                     kMainActorRows};
};

TEST_F(HordeBossTest, TheSetUpScalesTheHitPointsByTheDifficultyAndFillsTheTuningTable)
{
    struct Case
    {
        std::int32_t difficulty;
        std::int32_t hitPoints;
    };
    // The factors are 0.75, 1, 1.5 and 1.75. Each turn builds a new boss with its base of 1000, so
    // no factor is applied on top of another, and the checks after the loop read the last boss.
    for (const Case& c : {Case{0, 750}, Case{1, 1000}, Case{2, 1500}, Case{3, 1750}})
    {
        Boss(c.difficulty);
        EXPECT_EQ(Get(self, B::mi_HitPointsMax), c.hitPoints) << c.difficulty;
        EXPECT_FLOAT_EQ(Get(self, B::mf_HitPoints), static_cast<float>(c.hitPoints)) << c.difficulty;
    }
    // The table holds seven values per phase, so entry 5 of phase 2 is at 5 + 14 = 19.
    EXPECT_FLOAT_EQ(GetAt(self, B::maf_Tuning, 5 + 7 * 2), 16.0f) << "walk speed of phase 2";
    // Read as bits, 13 is 8 + 4 + 1: the attack kinds 1, 4 and 8 without 2, the same bits that
    // fn_Attack_Choose takes.
    EXPECT_FLOAT_EQ(GetAt(self, B::maf_Tuning, 6 + 7 * 1), 13.0f) << "attack kinds of phase 1";
    EXPECT_EQ(ObjectOf(GetAt(self, B::mao_Part, 0)), channels->Of(8));
    // Part 4 is the head, and -1 marks it as having no entry; the test of the hits relies on it.
    EXPECT_EQ(GetAt(self, B::mai_PartEffect, 4), -1);
    EXPECT_EQ(ObjectOf(Get(self, B::mo_Head)), channels->Of(30));
    EXPECT_FLOAT_EQ(Get(self, B::mv_Post).y, 10.0f) << "the arena's position";
    EXPECT_EQ(Get(self, B::mo_Target), kMainActor);
}

TEST_F(HordeBossTest, ItSleepsUntil7Slash3ThenTheManagersSeeItsBodyAndItWalksToAPost)
{
    Boss();
    Frame();
    // After a frame of sleep nobody knows of the boss yet: slot 1 is empty and the fight manager
    // does not list the body.
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr);
    EXPECT_FALSE(FightListsBody());
    EXPECT_NE(AI_Obj_GetControlFlags(bossObject) & static_cast<std::int32_t>(OBJ_SF_HIDDEN), 0) << "not updated";
    Wake();
    EXPECT_EQ(AI_Glob_GetObject(1), body) << "the interface's boss bar reads slot 1";
    EXPECT_TRUE(FightListsBody());
    // The actor manager and slot 1 both hold the body, not the boss object, so anything that reads
    // them reaches the boss through mo_Boss.
    EXPECT_EQ(Actor_Manager::fno_GetActiveActor(RefOf(actorManager), 1, 0), RefOf(body));
    EXPECT_TRUE(Runs(2, B::bhv_GoToPost));
    EXPECT_EQ(AI_Act_GetAction(bossObject), B::kActionWalk);
    const MATH_Vector destination = Get(self, B::mv_Destination);
    EXPECT_FLOAT_EQ(destination.x, -5.0f) << "post A while the target is not in its volume";
    // The post stands at height 0, and the boss's goal is 2 above it.
    EXPECT_FLOAT_EQ(destination.z, 2.0f);
}

TEST_F(HordeBossTest, HitsBringThePhaseChangeAt400AndAPartWithoutAnEntryCostsNothing)
{
    Boss();
    Wake();
    // The target (the puppet at the origin) stands nearest to part 4, the head's channel, which has no entry.
    AI_Obj_SetPosition(channels->Of(30), {0.0f, 0.0f, 1.0f});
    // Picks the part nearest to the target from the channels' present places, so it has to run
    // after they are moved.
    B::fn_Target_Sense(boss);
    // The answer 5 and the unchanged 1000 points go together: the hit met a part that cannot be
    // hurt.
    EXPECT_EQ(Hurt(0, Puppet()), 5);
    EXPECT_FLOAT_EQ(Get(self, B::mf_HitPoints), 1000.0f);
    AI_Obj_SetPosition(channels->Of(8), {0.0f, 0.0f, 1.0f});
    AI_Obj_SetPosition(channels->Of(30), {0.0f, 3.0f, 1.0f});
    // An ordinary hit on part 0 costs 10, so 405 becomes 395 and this one hit crosses the 400.
    Set(self, B::mf_HitPoints, 405.0f);
    EXPECT_EQ(Hurt(0, Puppet()), 0);
    EXPECT_FLOAT_EQ(Get(self, B::mf_HitPoints), 395.0f);
    EXPECT_EQ(Get(self, B::mi_PhaseChange), 1);
    EXPECT_TRUE(Runs(2, B::bhv_GoToPost)) << "an ordinary hit does not knock it back";

    // Called directly, so the test need not wait for the boss to act on the flag. The change leads
    // into phase 1 and grants six charges.
    B::fn_PhaseChange(boss);
    EXPECT_EQ(Get(self, B::mi_Phase), 1);
    EXPECT_EQ(Get(self, B::mi_ChargesLeft), 6);
    EXPECT_TRUE(Runs(2, B::bhv_Charges));
    EXPECT_EQ(AI_Act_GetAction(bossObject), B::kActionWalk);
    // The flag is lowered by hand and the points put far below 400, so the charges still left are
    // what keeps the next hit from raising it.
    Set(self, B::mi_PhaseChange, 0);
    Set(self, B::mf_HitPoints, 100.0f);
    Hurt(0, Puppet());
    EXPECT_EQ(Get(self, B::mi_PhaseChange), 0) << "no phase change while charges are left";
}

TEST_F(HordeBossTest, ASpecialHitKnocksItBackAndDuringTheChargesTheRunsResumeWithoutANewPhase)
{
    Boss();
    Wake();
    // Puts the boss in the middle of its charge runs, with three left, without playing the first
    // ones.
    Set(self, B::mi_ChargesLeft, 3);
    Set(self, B::mi_Phase, 1);
    OBJ_GameObject* hitter = Plain();
    AI_Obj_SetPosition(hitter, {0.0f, 0.0f, 0.0f});
    // The low bits hold the kind, 2 for a special hit, and the size starts at bit 14: 3 << 14 is
    // 49152, so the word is 49154.
    EXPECT_EQ(Hurt(2 | (3 << 14), hitter), 0);
    EXPECT_FLOAT_EQ(Get(self, B::mf_HitPoints), 800.0f) << "a size-3 special hit costs 200";
    EXPECT_TRUE(Runs(2, B::bhv_KnockBack));
    EXPECT_EQ(AI_Act_GetAction(bossObject), B::kActionKnockBack);
    const MATH_Vector destination = Get(self, B::mv_Destination);
    // The hitter is at the origin and the boss at (0, 6), so away means +y: 6 + 16 = 22.
    EXPECT_NEAR(destination.y, 6.0f + 16.0f, 1e-4f) << "16 units away from the hitter";
    EXPECT_FLOAT_EQ(destination.z, 2.0f) << "at the post's height + 2";
    // The knock-back lasts as long as its action. Once that is over, a frame moves the boss on,
    // and the charges left decide that it returns to the runs.
    kit->EndAction();
    Frame();
    EXPECT_TRUE(Runs(2, B::bhv_Charges));
    EXPECT_EQ(Get(self, B::mi_Phase), 1) << "the charges resume in the same phase";
    EXPECT_EQ(Get(self, B::mi_ChargesLeft), 3);
}

TEST_F(HordeBossTest, TheManagersQuestionsAreAnsweredThroughTheBody)
{
    Boss();
    Frame();
    // The cast is needed because the value has the sign bit set and does not fit a positive 32-bit
    // integer.
    EXPECT_EQ(Ask(static_cast<std::int32_t>(0x80000001u)).id, 0) << "Mode while dormant";
    Wake();
    // The clock stands past the engage time, 5 against 4, so the boss counts as engaged.
    Set(self, B::mf_Now, 5.0f);
    Set(self, B::mf_EngageTime, 4.0f);
    struct Case
    {
        std::int32_t id;
        std::int32_t i1;
        std::int32_t answer;
        const char* why;
    };
    // An id is made of a class in its high bits and a code in its low ones: 0x1000000 | 14 is code
    // 14 of the class CanIDO. The same code can get other answers in other classes, as 2 does here
    // for AreYou, Position, Life and Mode.
    const Case cases[] = {
        {0x100000 | 1, 0, 0, "an interaction is refused"},
        {0x1000000 | 14, 0, 1, "CanIDO 14"},
        {0x1000000 | 512, 0, 0, "CanIDO 512 while it walks to its post"},
        {0x1000000 | 7, 0, 0, "another CanIDO"},
        {0x2000000 | 2, 0, 1, "AreYou 2 once engaged"},
        {0x4000000 | 2, 0, 0, "another query class"},
        {static_cast<std::int32_t>(0x20000000), 0, 1, "Action"},
        {0x10000000 | 1, 0, 0, "Position 1"},
        {0x10000000 | 2, 0, 1, "Position 2 out of the fight"},
        {0x10000000 | 5, 0, 1, "Position, another code"},
        {0x40000000 | 1, 0, 1, "Life 1"},
        {0x40000000 | 1, 1, 0, "Life 1 with the word 1"},
        {0x40000000 | 2, 0, 0, "Life 2 while alive"},
        {static_cast<std::int32_t>(0x80000001u), 0, 1, "Mode 1"},
        {static_cast<std::int32_t>(0x80000002u), 0, 1, "Mode 2 answers as Mode 1"},
        {0x00012345, 0, 0, "no class: an empty reply"},
    };
    for (const Case& c : cases)
    {
        const AI_Message reply = Ask(c.id, c.i1);
        EXPECT_EQ(reply.id, c.answer) << c.why;
    }
    // The question went to the body, but the reply names the boss object as its sender.
    EXPECT_EQ(Ask(0x100000 | 1).sender, RefOf(bossObject)) << "the refusal comes from the boss";

    // The hit points are a float, while the manager deals in whole numbers: 412.6 becomes 413 and
    // is not cut to 412.
    Set(self, B::mf_HitPoints, 412.6f);
    std::int32_t out = -1;
    Combat_Manager::fni_GetActorType(manager, &out, RefOf(body));
    EXPECT_EQ(out, 128);
    Combat_Manager::fni_GetActorHP(manager, &out, RefOf(body));
    EXPECT_EQ(out, 413) << "rounded";
    Combat_Manager::fni_GetActorMaxHP(manager, &out, RefOf(body));
    EXPECT_EQ(out, 1000);
}

TEST_F(HordeBossTest, EffectCodesAreParticleEntriesBelow1000AndFeedbackMessagesFromThere)
{
    Boss();
    struct Case
    {
        std::int32_t code;
        int messages;
        float length;
    };
    for (const Case& c : {Case{500, 0, 0.0f}, Case{1000, 2, 180.0f}, Case{1002, 2, 180.0f}})
    {
        // The list of received messages grows through the whole test, so the number before the
        // call marks where this code's messages begin.
        const auto before = Received().size();
        B::fn_Effect(boss, c.code);
        Frame();
        ASSERT_EQ(static_cast<int>(Received().size() - before), c.messages) << c.code;
        for (std::size_t i = before; i < Received().size(); ++i)
        {
            const AI_Message& m = Received()[i].message;
            EXPECT_EQ(m.id, 8);
            // The two messages of a feedback code differ by i1: 12 is the shake and names the
            // boss, 50 carries the length in f2 and no object.
            EXPECT_TRUE(m.i1 == 12 || m.i1 == 50) << m.i1;
            EXPECT_EQ(m.object, m.i1 == 12 ? boss : kNoObject) << "the shake names the boss";
            EXPECT_FLOAT_EQ(m.f2, m.i1 == 50 ? c.length : 0.0f) << c.code;
        }
    }
}

TEST_F(HordeBossTest, AtZeroItTellsItsListenerSinksAndIsGoneAndNothingListsItsBody)
{
    Boss();
    Wake();
    AI_Obj_SetPosition(channels->Of(8), {0.0f, 0.0f, 1.0f});
    B::fn_Target_Sense(boss);
    // With 5 points left, an ordinary hit of 10 takes the boss below zero. Otherwise such a hit
    // does not knock it back.
    Set(self, B::mf_HitPoints, 5.0f);
    Hurt(0, Puppet());
    EXPECT_TRUE(Runs(2, B::bhv_KnockBack)) << "the last hit knocks it back";
    // The end goes in steps: the knock-back has to play out before the sinking begins, and the
    // frame after that removes the boss.
    kit->EndAction();
    Frame();
    EXPECT_TRUE(Runs(2, B::bhv_Sink));
    Frame();
    int told = 0;
    for (const ReceivedMessage& r : Received())
    {
        // Receiver, id and sender are all checked, and the matches are counted, so a second report
        // of the same death would fail too.
        told += r.receiver == listener && r.message.id == 110 && r.message.sender == boss ? 1 : 0;
    }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(AI_Obj_WasDestroyed(bossObject));
    // The body is looked for after the destroyed objects are cleared away, when nothing of the
    // boss can answer for it any more.
    AI_Obj_ClearDestroyedList();
    EXPECT_FALSE(FightListsBody());
    EXPECT_EQ(Actor_Manager::fno_GetActiveActor(RefOf(actorManager), 1, 0), kNoObject);
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr);
    // The object is gone, so the pointer is dropped before more frames run. Those frames would
    // show a manager that still followed a reference to it.
    bossObject = nullptr;
    Frames(3);
}

TEST_F(HordeBossTest, TheAttackIsChosenByTheZoneTheLeanAndTheTimers)
{
    Boss();
    // The main actor says yes to this one question, on which the near moves to the front depend;
    // the end of the test takes the yes away.
    g_yes = {0x2000000 | 14};
    struct Case
    {
        float angle; // from the direction to the target to the sight
        float distSq;
        float lean; // its magnitude 0.5 or more is leaning
        // One bit for each group of attacks: 4 allows the near ones, 2 attack 11, 1 attack 12 and
        // 8 the throw.
        std::int32_t kinds;
        float outOfReach;
        std::int32_t action; // 1: nothing chosen
        // Each row starts with 0.5, so a 0.5 expected here means that the choice left the lean
        // target alone. Otherwise a lean chosen for a side stays at 1 or -1, and a front move or a
        // turn sets 0.
        float leanTarget;
        const char* why;
    };
    // A squared distance of 9 is near, 3 units; 64 is far, 8 units. Among the near rows the angle
    // picks the zone and the lean must already be on that side: at 0.8 with a lean of 0.8 attack 8
    // starts, with no lean nothing does. The first row shows that more than 2 s out of reach come
    // before all of this, even with a target that is near and ahead.
    const Case cases[] = {
        {0.0f, 9.0f, 0.0f, 4, 3.0f, 12, 0.0f, "out of reach over 2 s: attack 12 before anything"},
        {0.0f, 9.0f, 0.0f, 4, 0.0f, 6, 0.0f, "ahead and near: attack 6"},
        {0.0f, 9.0f, 0.8f, 4, 0.0f, 1, 0.5f, "ahead but leaning: nothing else is tried"},
        {0.8f, 9.0f, 0.8f, 4, 0.0f, 8, 1.0f, "to one side leaning that way: attack 8"},
        {0.8f, 9.0f, 0.0f, 4, 0.0f, 1, 0.5f, "to one side, not leaning: nothing"},
        {-1.0f, 9.0f, -0.8f, 4, 0.0f, 7, -1.0f, "to the other side: attack 7"},
        {1.5f, 9.0f, 0.8f, 4, 0.0f, 10, 1.0f, "far to one side: attack 10"},
        {-1.5f, 9.0f, -0.8f, 4, 0.0f, 9, -1.0f, "far to the other: attack 9"},
        {2.5f, 9.0f, 0.8f, 4, 0.0f, B::kActionTurnRight, 0.0f, "behind, leaning: the turn"},
        {-2.5f, 9.0f, -0.8f, 4, 0.0f, B::kActionTurnLeft, 0.0f, "behind the other way"},
        {0.0f, 64.0f, 0.0f, 2, 0.0f, 11, 0.0f, "far, facing the post: attack 11"},
        {0.0f, 64.0f, 0.0f, 1, 0.0f, 12, 0.0f, "far, facing the post: attack 12"},
        {0.0f, 64.0f, 0.0f, 8, 0.0f, B::kActionThrow, 0.0f, "far, the target ahead: action 14"},
    };
    for (const Case& c : cases)
    {
        // The boss at (0, 6) facing the post at (0, 10); the target at the angle and the distance.
        const float d = std::sqrt(c.distSq);
        const MATH_Vector sight{0.0f, 1.0f, 0.0f};
        Set(self, B::mv_Position, MATH_Vector{0.0f, 6.0f, 0.0f});
        Set(self, B::mv_Sight, sight);
        // Turns the angle into a place: x takes the sine and y the cosine, since the sight runs
        // along +y. For 1.5 and a distance of 3 the target is at about (2.99, 6.21), to the right
        // and hardly ahead.
        const MATH_Vector target{d * std::sin(c.angle), 6.0f + d * std::cos(c.angle), 0.0f};
        const MATH_Vector to{target.x, target.y - 6.0f, 0.0f};
        // Confirms the sign of the angle before the choice is tested, so that a mirrored layout
        // cannot pass for a wrong choice.
        ASSERT_NEAR(AI_Vec_SignedAngle(&to, &sight, &kUp), c.angle, 1e-4f) << c.why;
        Set(self, B::mv_TargetPos, target);
        Set(self, B::mf_TargetDistSq, c.distSq);
        // The dot product is the distance times the cosine: 3 when the target is straight ahead,
        // about -2.4 at 2.5 radians, where it is behind.
        Set(self, B::mf_TargetAhead, COL_Dot(to, sight));
        Set(self, B::mf_Lean, c.lean);
        Set(self, B::mi_Leaning, std::fabs(c.lean) >= 0.5f ? 1 : 0);
        Set(self, B::mf_LeanTarget, 0.5f);
        Set(self, B::mf_OutOfReach, c.outOfReach);
        Set(self, B::mf_CloseTime, 0.0f);
        // At time 100 with the three timers at 0, each timed attack is due, so the rows depend on
        // the zone, the lean and the kinds alone.
        Set(self, B::mf_Now, 100.0f);
        for (const auto timer : {B::mf_NextAttack11, B::mf_NextAttack12, B::mf_NextAction14})
        {
            Set(self, timer, 0.0f);
        }
        AI_Act_SetAction(bossObject, 1);
        B::fn_Attack_Choose(boss, c.kinds);
        EXPECT_EQ(AI_Act_GetAction(bossObject), c.action) << c.why;
        EXPECT_FLOAT_EQ(Get(self, B::mf_LeanTarget), c.leanTarget) << c.why;
    }
    g_yes.clear();
    // The geometry of the last row remains, with the target straight ahead, and the distance is
    // now near. With the main actor's yes this chose attack 6; without it nothing starts.
    Set(self, B::mf_TargetDistSq, 9.0f);
    Set(self, B::mi_Leaning, 0);
    Set(self, B::mf_OutOfReach, 0.0f);
    AI_Act_SetAction(bossObject, 1);
    B::fn_Attack_Choose(boss, 4);
    EXPECT_EQ(AI_Act_GetAction(bossObject), 1) << "a target that is not reachable takes no front move";
}

// The blade is the line between two channels, and the test works on its movement from one call to
// the next. A hit is remembered until the attack's end message, so one swing cannot hurt twice.
TEST_F(HordeBossTest, ASweepAcrossTheTargetsZoneHurtsItOncePerAttack)
{
    Boss();
    AddQueryableZones(Puppet(), World(), 1.5f, 3, 0);
    // Gives weapon 0 its two ends and a damage of 25; the hurt message below has to carry that
    // damage in f1.
    SetAt(self, B::mai_SweepChannelB, 0, 50);
    SetAt(self, B::mai_SweepChannelA, 0, 41);
    SetAt(self, B::mai_WeaponDamage, 0, 25);
    Set(self, B::mv_Sight, MATH_Vector{0.0f, -1.0f, 0.0f});
    Set(self, B::mv_AxisX, MATH_Vector{1.0f, 0.0f, 0.0f});
    // Lays the blade across x from -1 to 1 at the given y and tests it once. Successive calls with
    // different y make it sweep along y.
    const auto blade = [&](float y)
    {
        AI_Obj_SetPosition(channels->Of(50), {-1.0f, y, 0.0f});
        AI_Obj_SetPosition(channels->Of(41), {1.0f, y, 0.0f});
        B::fn_Sweep_Test(boss);
    };
    // Counts all the hurts since the test began, because the received messages are not cleared:
    // the expected numbers are totals, 1, then 2, then still 2.
    const auto hurts = [&]
    {
        Frame();
        int n = 0;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == Puppet() && r.message.id == 1)
            {
                ++n;
                EXPECT_EQ(r.message.sender, boss);
                EXPECT_EQ(r.message.i1, 0xC814 + 0x100100) << "weapon 0 at a target that is not down";
                EXPECT_FLOAT_EQ(r.message.f1, 25.0f);
                // The vector is 3 along the sight (0, -1, 0) plus 1 along the axis X: (1, -3).
                EXPECT_FLOAT_EQ(r.message.vec2.y, -3.0f);
                EXPECT_FLOAT_EQ(r.message.vec2.x, 1.0f);
            }
        }
        return n;
    };
    B::fn_Sweep_SetWeapon(boss, 0);
    // Both 1.6 and -1.6 lie outside the zone of 1.5, so neither place touches it; the step between
    // them passes through it and hurts. The last step, from -3 back to 3, crosses it again and
    // must not count.
    for (float y : {3.0f, 1.6f, -1.6f, -3.0f, 3.0f})
    {
        blade(y);
    }
    EXPECT_EQ(hurts(), 1) << "the first crossing hurts; the rest of the attack does not";
    AI_Message end{};
    // Message 2 with the word 214 ends the attack and clears the memory of the hit. Without it the
    // crossing that follows would be ignored as well.
    end.id = 2;
    end.i1 = 214;
    B::fn_Msg_Handle(boss, end);
    B::fn_Sweep_SetWeapon(boss, 0);
    for (float y : {3.0f, -3.0f})
    {
        blade(y);
    }
    EXPECT_EQ(hurts(), 2) << "the next attack hurts once more";
    // Weapon 7 has no entry among the five, so a full crossing adds nothing to the total.
    B::fn_Sweep_SetWeapon(boss, 7);
    blade(3.0f);
    blade(-3.0f);
    EXPECT_EQ(hurts(), 2) << "a weapon beyond the five tests nothing";
}

TEST_F(HordeBossTest, TheGridKeepingSlidesAPositionInAForbiddenCellBackAlongTheBlockedAxis)
{
    Boss();
    struct Case
    {
        std::vector<MATH_Vector> walls; // cells of type 2
        MATH_Vector lastGood;
        MATH_Vector position;
        // The cell values that are forbidden, as bits: 2 matches the walls set here, while 32 lets
        // the boss stand in them.
        std::int32_t mask;
        MATH_Vector kept;
        const char* why;
    };
    // The step goes from (0.5, 0.5) toward the cell that is blocked. With a wall at the corner
    // (1.5, 1.5) alone, both axes go back. With (1.5, 0.5) blocked too, the move along x is what
    // fails, so x returns to 0.5 and y keeps its 1.5. A last good point of zero counts as none,
    // and the position stays as it is.
    const Case cases[] = {
        {{{1.5f, 0.5f, 0.0f}}, {}, {1.5f, 0.5f, 0.0f}, 1, {1.5f, 0.5f, 0.0f}, "no good point yet and on the grid"},
        {{{1.5f, 0.5f, 0.0f}}, {0.5f, 0.5f, 0.0f}, {1.5f, 0.5f, 0.0f}, 2, {0.5f, 0.5f, 0.0f}, "back along x"},
        {{{1.5f, 1.5f, 0.0f}},
         {0.5f, 0.5f, 0.0f},
         {1.5f, 1.5f, 0.0f},
         2,
         {0.5f, 0.5f, 0.0f},
         "a corner: back entirely"},
        {{{1.5f, 1.5f, 0.0f}, {1.5f, 0.5f, 0.0f}},
         {0.5f, 0.5f, 0.0f},
         {1.5f, 1.5f, 0.0f},
         2,
         {0.5f, 1.5f, 0.0f},
         "a wall along x: it slides along y"},
        {{{1.5f, 0.5f, 0.0f}}, {0.5f, 0.5f, 0.0f}, {1.5f, 0.5f, 0.0f}, 32, {1.5f, 0.5f, 0.0f}, "another mask"},
    };
    for (const Case& c : cases)
    {
        for (const MATH_Vector& w : c.walls)
        {
            AI_Grid_SetCellAtPoint(&w, 2);
        }
        // The place is written to the object as well as to the boss's own field, so both agree
        // when the procedure starts; the result is then read from the object.
        AI_Obj_SetPosition(bossObject, c.position);
        Set(self, B::mv_Position, c.position);
        Set(self, B::mv_LastGoodPos, c.lastGood);
        B::fn_KeepOnGrid(boss, c.mask);
        MATH_Vector at{};
        AI_Obj_GetPosition(bossObject, &at);
        EXPECT_FLOAT_EQ(at.x, c.kept.x) << c.why;
        EXPECT_FLOAT_EQ(at.y, c.kept.y) << c.why;
        // The grid is shared by the rows, so each one takes its walls away again.
        for (const MATH_Vector& w : c.walls)
        {
            AI_Grid_SetCellAtPoint(&w, 0);
        }
    }
}

TEST_F(HordeBossTest, ABossReleasedMidFightLeavesTheManagersAndSlot1AndTheRunGoesOn)
{
    Boss();
    Wake();
    // Ends the present action and plays a few frames, so the release comes in the middle of a
    // fight and not at the wake-up.
    kit->EndAction();
    Frames(5);
    ASSERT_TRUE(FightListsBody());
    // The removal event alone has to undo the entries. They are checked before the object is
    // destroyed, so the destruction cannot be what cleared them.
    AI_RaiseEvent(bossObject, kEventRemoval);
    EXPECT_FALSE(FightListsBody());
    EXPECT_EQ(Actor_Manager::fno_GetActiveActor(RefOf(actorManager), 1, 0), kNoObject);
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr);
    AI_Obj_Destroy(bossObject);
    Frames(5);
    AI_RaiseEvent(bossObject, kEventRemoval);
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr) << "a second release changes nothing";
}

// The boss's target as the game has it: the player, whose boss-fight flag the fight raises and its end
// lowers.
class HordeBossPlayerTest : public HordeBossTest
{
protected:
    // Chosen in the constructor, because SetUp reads mainModel when it lists the models and builds
    // the puppet.
    HordeBossPlayerTest() { mainModel = &Talvan::kModel; }
};

TEST_F(HordeBossPlayerTest, TheWakeRaisesThePlayersBossFightFlagAndTheReleaseLowersIt)
{
    Boss();
    Frame();
    // Checked before the wake-up, so the 1 that follows is the work of the wake-up and not of the
    // set-up.
    EXPECT_EQ(var<std::int32_t>(Puppet(), "mi_SavedWord"), 0) << "asleep";
    Wake();
    EXPECT_EQ(var<std::int32_t>(Puppet(), "mi_SavedWord"), 1);
    AI_RaiseEvent(bossObject, kEventRemoval);
    EXPECT_EQ(var<std::int32_t>(Puppet(), "mi_SavedWord"), 0);
}

TEST_F(HordeBossTest, AChargeRunTurnsTheArenaOnceItsEndIsNearAndCountsDown)
{
    Boss();
    Wake();
    // Goes straight to the charges, which gives the six runs that are counted below.
    B::fn_PhaseChange(boss);
    ASSERT_TRUE(Runs(2, B::bhv_Charges));
    ASSERT_EQ(Get(self, B::mi_ChargesLeft), 6);
    // The arena's axis is read and not assumed, so the checks hold whichever way the arena is
    // turned.
    MATH_Vector arenaX{};
    AI_Obj_GetWorldAxisX(arena, &arenaX);
    // The run's end lies 20 along the arena's X axis from the target (the puppet at the origin), 2 up.
    AI_Obj_SetPosition(bossObject, COL_Mul(arenaX, 18.0f));
    // A turn time of 0 lies in the past, so the arena may turn at once.
    Set(self, B::mf_TurnTime, 0.0f);
    kit->EndAction();
    Frame();
    const MATH_Vector end = Get(self, B::mv_Destination);
    // The boss was put at 18 along the axis, 2 short of the end at 20, which is near enough for
    // the run to count as finished: the charges go from 6 to 5.
    EXPECT_NEAR(end.x, 20.0f * arenaX.x, 1e-3f);
    EXPECT_NEAR(end.z, 2.0f, 1e-3f);
    EXPECT_EQ(Get(self, B::mi_ChargesLeft), 5);
    EXPECT_FLOAT_EQ(Get(self, B::mf_TurnTime), 2.0f) << "an absolute time";
    MATH_Vector turned{};
    AI_Obj_GetWorldAxisX(arena, &turned);
    // The run's end is taken along the arena's X axis, so turning the arena half round puts the
    // next end on the other side of the target.
    EXPECT_NEAR(turned.x, -arenaX.x, 1e-4f) << "the arena turned half round";
    EXPECT_NEAR(turned.y, -arenaX.y, 1e-4f);
}

TEST_F(HordeBossTest, AtItsPostItArrivesThenFightsAndATargetBelowThePostIsOutOfReach)
{
    Boss();
    Wake();
    ASSERT_TRUE(Runs(2, B::bhv_GoToPost));
    // Placed on post A itself, the one it is walking to, instead of waiting for the walk to get
    // there.
    AI_Obj_SetPosition(bossObject, {-5.0f, 10.0f, 0.0f});
    kit->EndAction();
    Frame();
    EXPECT_EQ(AI_Act_GetAction(bossObject), B::kActionArrive) << "within 3 units of the post: the arrival";
    Frame();
    EXPECT_TRUE(Runs(2, B::bhv_Fight)) << "the arrival played out";
    EXPECT_FLOAT_EQ(Get(self, B::mf_LeanTarget), 0.0f);

    EXPECT_FLOAT_EQ(Get(self, B::mf_OutOfReach), 0.0f);
    // Raises the post to 5 while the target stays at height 0, so the target is too low to be
    // reached.
    Set(self, B::mv_Post, MATH_Vector{0.0f, 10.0f, 5.0f});
    // Thirty frames add up to about half a second, so the counter grows by the frame time.
    Frames(30);
    EXPECT_NEAR(Get(self, B::mf_OutOfReach), 0.5f, 0.02f) << "the target a unit and more below the post";
    // With the post down again one frame sets the counter to 0: it starts afresh and does not run
    // down slowly.
    Set(self, B::mv_Post, MATH_Vector{0.0f, 10.0f, 0.0f});
    Frame();
    EXPECT_FLOAT_EQ(Get(self, B::mf_OutOfReach), 0.0f);
}

TEST_F(HordeBossTest, TheSteerStepsTheLeanTowardItsGoalAndTakesThePointToTheBossesHeight)
{
    Boss();
    struct Case
    {
        // Bit 0x20 changes where the lean's goal comes from: with it the goal follows the
        // direction to the point, and without it mf_LeanTarget is used.
        std::int32_t itemFlags;
        float lean;
        float leanTarget;
        MATH_Vector point;
        float after;
        const char* why;
    };
    // The boss at (0, 6, 1) faces +y; a frame of 0.1 s steps the lean by 0.1 at most.
    const Case cases[] = {
        {0, 0.0f, 1.0f, {0.0f, 10.0f, 0.0f}, 0.1f, "no steering item: toward the lean target"},
        {0, 0.95f, 1.0f, {0.0f, 10.0f, 0.0f}, 1.0f, "without overshooting"},
        {0x20, 0.0f, 1.0f, {0.0f, 10.0f, 0.0f}, 0.0f, "a steering item, the point ahead: no lean"},
        {0x20, 0.0f, 0.0f, {4.0f, 6.0f, 0.0f}, 0.1f, "a quarter turn to the right: toward 0.9"},
        {0x20, 0.0f, 0.0f, {-4.0f, 6.0f, 0.0f}, -0.1f, "to the left"},
    };
    // From 0.95 a full step would give 1.05, so the lean stops at its goal of 1. In the third row
    // the lean target is 1 and the lean still stays 0, because the point lies straight ahead. For
    // a point at a right angle the goal is 0.9, of which one frame covers 0.1.
    for (const Case& c : cases)
    {
        Set(self, B::mv_Position, MATH_Vector{0.0f, 6.0f, 1.0f});
        Set(self, B::mv_Sight, MATH_Vector{0.0f, 1.0f, 0.0f});
        Set(self, B::mf_FrameTime, 0.1f);
        Set(self, B::mi_ItemFlags, c.itemFlags);
        Set(self, B::mf_Lean, c.lean);
        Set(self, B::mf_LeanTarget, c.leanTarget);
        // A copy, because the call writes to the point: its height goes from 0 to the boss's 1.
        MATH_Vector point = c.point;
        B::fn_Steer(boss, &point, 0);
        EXPECT_NEAR(Get(self, B::mf_Lean), c.after, 1e-5f) << c.why;
        EXPECT_FLOAT_EQ(point.z, 1.0f) << "the caller's point takes the boss's height";
    }
}

} // namespace horde_boss_test
