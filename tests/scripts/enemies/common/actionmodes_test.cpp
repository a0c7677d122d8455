// The action history, the action set in its three forms, the change between the hooks, the behaviour
// switch and the actor modes, over the copies on their stated rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/enemies/assassin/assassin_actions.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/pouncer/pouncer_actions.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/silhouette/silhouette_actions.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/noted_functions.h"

#include <gtest/gtest.h>

#include <memory>

namespace actionmodes_test
{
using namespace navigation_fixture;
namespace S = scripts::Sivrena;
namespace H = scripts::Silhouette;
namespace C = scripts::CrowMaster;
namespace M = scripts::Morvek;
namespace T = scripts::Morvek_Tentacule;

// The restart bit is the top bit of the action word, so an action that carries it is negative: 12
// | kRestart is 0x8000000C. A hook that compares with 12 or tests a range such as 7 to 16 misses
// it unless the bit is taken off first.
constexpr std::int32_t kRestart = static_cast<std::int32_t>(0x80000000u);

class ActionModesTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // The assassin's model is added before the base set-up runs, so that the list is complete
        // by the time the scene is prepared.
        extraModels = {&stated_models::kAssassin};
        NavigationTest::SetUp();
    }
    // Reads the whole run through the model's own row, so one helper serves every model that has a
    // mai_Action_History. The length comes from the row too, which is why the history test checks
    // it before it uses fixed indices. The newest action is the last element.
    std::vector<std::int32_t> History(const ModelDescription& model, OBJ_GameObject* o)
    {
        const auto run = StatedRun<std::int32_t>(model, "mai_Action_History");
        std::vector<std::int32_t> h;
        for (std::uint32_t i = 0; i < run.count; ++i)
        {
            h.push_back(GetAt(AI_InstanceOfObject(o), run, i));
        }
        return h;
    }
    // The seven ranges the boss's head draws its actions from.
    static bool IsHeadAction(std::int32_t a)
    {
        // 0 lies outside all seven ranges, so a test can set the head to 0 and tell from any head
        // action that a new one was drawn.
        return (a >= 4 && a <= 7) || a == 11 || a == 12 || (a >= 16 && a <= 18) || a == 22 || a == 23 || a == 27 ||
               a == 28 || a == 32 || a == 33 || (a >= 37 && a <= 42);
    }
    // Counts whole texts that match exactly, not parts of them, over everything reported since
    // m_diagnostics was last cleared.
    std::int32_t Diagnostics(const char* text)
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
    }
};

// The last two arguments of push are the action and the force flag; with force at 0 a repeat of
// the newest action is dropped.
struct HistoryCopy
{
    const ModelDescription* model;
    void (*push)(ObjRef, std::int32_t, std::int32_t);
};
const HistoryCopy kHistories[] = {
    {&stated_models::kSivrena, S::fn_ActionHistory_Push},
    {&stated_models::kSilhouette, H::fn_ActionHistory_Push},
    {&stated_models::kCrowMaster, C::fn_ActionHistory_Push},
    {&stated_models::kMorvek, M::fn_ActionHistory_Push},
};

TEST_F(ActionModesTest, TheHistoryKeepsTheLastThirtyAndTakesARepeatOnlyWhenForced)
{
    for (const HistoryCopy& c : kHistories)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        c.push(RefOf(o), 5, 0);
        c.push(RefOf(o), 5, 0);
        std::vector<std::int32_t> h = History(*c.model, o);
        // An assertion rather than an expectation, because the indices 28 and 29 below would run
        // past a shorter vector.
        ASSERT_EQ(h.size(), 30u);
        EXPECT_EQ(h[29], 5);
        EXPECT_EQ(h[28], 0) << "the same action without force is not stored again";
        c.push(RefOf(o), 5, 1);
        EXPECT_EQ(History(*c.model, o)[28], 5) << "with force it is";
        // 31 different actions go into 30 places: 100 to 129 fill the run and 130 pushes 100 out,
        // which leaves 101 to 130. None repeats the one before it, so force is not needed.
        for (std::int32_t a = 100; a <= 130; ++a)
        {
            c.push(RefOf(o), a, 0);
        }
        h = History(*c.model, o);
        EXPECT_EQ(h.front(), 101) << "the first of 31 is gone";
        EXPECT_EQ(h.back(), 130);
        // The sorted order shows that each push moves the older entries towards the front and does
        // not overwrite in a ring, where the newest could stand in the middle.
        EXPECT_TRUE(std::is_sorted(h.begin(), h.end()));
    }
}

TEST_F(ActionModesTest, EachFormOfTheActionSetRecordsAndReportsAsItsModelDoes)
{
    struct Form
    {
        const ModelDescription* model;
        void (*set)(ObjRef, std::int32_t, std::int32_t);
        bool recordsTransition;
        bool reportsInvalid;
        bool turnsHead; // the boss's head takes a random action after each set that played
    };
    // Only the boss's form records a set that has a transition and turns a head; only the crow
    // master's and Morvek's report an invalid action. The expectations below read these flags, so
    // a new form needs just a row here, as long as its model has the history run.
    const Form forms[] = {
        {&stated_models::kSilhouette, H::fn_Action_Set, false, false, false},
        {&stated_models::kSivrena, S::fn_Action_Set, true, false, true},
        {&stated_models::kCrowMaster, C::fn_Action_Set, false, true, false},
        {&stated_models::kMorvek, M::fn_Action_Set, false, true, false},
    };
    for (const Form& f : forms)
    {
        SCOPED_TRACE(f.model->name);
        OBJ_GameObject* o = Animated(*f.model);
        TestActionKit kit(o);
        const ObjRef me = RefOf(o);
        m_diagnostics.clear();
        // Any animated actor with an action can serve as the head, since only its current action
        // is read. It gets an action kit of its own, held by pointer because just one form needs
        // it.
        OBJ_GameObject* head = f.turnsHead ? Animated(stated_models::kSilhouette) : nullptr;
        std::unique_ptr<TestActionKit> headKit;
        if (head)
        {
            headKit = std::make_unique<TestActionKit>(head);
            Set(AI_InstanceOfObject(o), S::mo_Head, RefOf(head));
            Set(AI_InstanceOfObject(o), S::mi_BossKind, S::kKindSivrena);
        }

        // A transition of -1 makes this a plain set, the kind that each form records.
        f.set(me, 30, -1);
        EXPECT_EQ(AI_Act_GetAction(o), 30);
        EXPECT_EQ(History(*f.model, o).back(), 30) << "a plain set is recorded by every form";
        kit.EndAction();
        f.set(me, 30, -1);
        EXPECT_EQ(AI_Act_GetAction(o), 30) << "an ended current action starts again";
        EXPECT_EQ(History(*f.model, o).back(), 30);

        // The limit includes 20: this set is reported, while the one with 21 below leaves the
        // count at 1. Both actions are played all the same.
        f.set(me, 31, 20);
        EXPECT_EQ(AI_Act_GetAction(o), 31) << "a transition of 20 is used all the same";
        EXPECT_EQ(Diagnostics("AI Debug: Invalid Transition used. The Action ID is smaller than 20"), 1);
        f.set(me, 32, 21);
        EXPECT_EQ(Diagnostics("AI Debug: Invalid Transition used. The Action ID is smaller than 20"), 1);
        // 31 and 32 were both set with a transition, so a form that does not record those still
        // has 30 from the plain set as its newest entry.
        EXPECT_EQ(History(*f.model, o).back(), f.recordsTransition ? 32 : 30);
        if (head)
        {
            EXPECT_TRUE(IsHeadAction(AI_Act_GetAction(head))) << "after a set that played";
            // Put back to an action the head never draws, so that a turn caused by the invalid set
            // below would show.
            AI_Act_SetAction(head, 0);
        }

        const std::vector<std::int32_t> before = History(*f.model, o);
        f.set(me, -1, -1);
        EXPECT_EQ(AI_Act_GetAction(o), 32) << "-1 plays nothing";
        EXPECT_EQ(History(*f.model, o), before);
        // The diagnostics were cleared at the start of this form, so a count of 1 also shows that
        // none of the valid sets before was reported as invalid.
        EXPECT_EQ(Diagnostics("AI Error: Invalid Action"), f.reportsInvalid ? 1 : 0);
        if (head)
        {
            EXPECT_EQ(AI_Act_GetAction(head), 0) << "nothing played, the head stays";
        }
    }
}

// Each half makes an action current, sets marks that only the hooks change, and then calls the
// change with 12 and its restart bit. The leave hook must see the action that was current before
// the call, so the change has to read it before it plays the new one.
TEST_F(ActionModesTest, AChangeHandsTheOldActionToTheLeaveHookAndTheNewOneWithoutItsRestartBitToTheEnter)
{
    // The Silhouette's hooks are its own, seen by what they do: leaving 9 sets flag 0x1 of the first zone
    // mask, entering 12 closes the turn window (which 12 with its restart bit would not).
    {
        OBJ_GameObject* o = Animated(stated_models::kSilhouette);
        TestActionKit kit(o);
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto window = StatedVar<float>(stated_models::kSilhouette, "mf_TurnWindow");
        AddOwnSphereZone(o, 0.5f);
        o->identityFlags |= OBJ_ID_ZONE_SET_A;
        AI_Act_SetAction(o, 9);
        // Bit 0x1 has to be clear before the change, or the check below would not show that the
        // leave hook set it.
        AI_Col_ChangeZoneMaskA(o, 0, -1);
        Set(b, window, 1.0f);
        H::fn_Action_Change(RefOf(o), 12 | kRestart, -1, 1, 2);
        EXPECT_EQ(AI_Col_GetZoneMaskA(o) & 0x1, 0x1) << "the leave hook had 9";
        EXPECT_EQ(Get(b, window), 0.0f) << "the enter hook had 12";
        EXPECT_EQ(AI_Act_GetAction(o), 12);
    }

    // The boss's own hooks: leaving its idle action 1 draws a new idle time, entering a speech action
    // (7 to 16, so only without the restart bit) gives its turned idle state.
    OBJ_GameObject* boss = Animated(stated_models::kSivrena);
    TestActionKit kit(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    AI_Act_SetAction(boss, 1);
    // A negative time cannot come from the draw, which gives at least 0.1, so the check below
    // fails if the leave hook does not run.
    Set(b, S::mf_IdleTimer, -1.0f);
    S::fn_Action_Change(RefOf(boss), 12 | kRestart, -1, 1, 0);
    EXPECT_GE(Get(b, S::mf_IdleTimer), 0.1f);
    EXPECT_EQ(Get(b, S::mi_State), 61);
    EXPECT_EQ(AI_Act_GetAction(boss), 12);
}

TEST_F(ActionModesTest, TheActionSetsTestTheCurrentActionOrTheAskedOne)
{
    OBJ_GameObject* crow = Animated(stated_models::kCrowMaster);
    OBJ_GameObject* tentacle = Animated(stated_models::kTentacule);
    TestActionKit crowKit(crow);
    TestActionKit tentacleKit(tentacle);
    struct Case
    {
        OBJ_GameObject* actor;
        std::int32_t current;
        std::int32_t asked;
        std::int32_t a;
        std::int32_t b;
        std::int32_t range;
    };
    // A row with a at 0 or more goes to the two set tests, which look at the current action; a at
    // -1 sends it to the range test. There the rows with asked 0 are decided by the current 61 or
    // 59, and those with current 10 by the asked action: 57 is inside, 58 is not.
    const Case cases[] = {
        {crow, 50, 0, 1, 0, -1},       {crow, 96, 0, 1, 0, -1},       {crow, 51, 0, 0, 1, -1},
        {crow, 97, 0, 0, 1, -1},       {crow, 52, 0, 0, 0, -1},       {tentacle, 61, 0, -1, -1, 1},
        {tentacle, 59, 0, -1, -1, 1},  {tentacle, 10, 52, -1, -1, 1}, {tentacle, 10, 57, -1, -1, 1},
        {tentacle, 10, 58, -1, -1, 0},
    };
    for (const Case& c : cases)
    {
        // Current and asked action joined in one number: current 10 with asked 52 shows as 1052.
        SCOPED_TRACE(c.current * 100 + c.asked);
        AI_Act_SetAction(c.actor, c.current);
        // Neither answer is -1, so a first test that writes nothing does not pass.
        std::int32_t out = -1;
        if (c.a >= 0)
        {
            C::fnb_Action_InSetA(RefOf(c.actor), &out);
            EXPECT_EQ(out, c.a);
            C::fnb_Action_InSetB(RefOf(c.actor), &out);
            EXPECT_EQ(out, c.b);
        }
        else
        {
            T::fnb_Action_InSetRange(RefOf(c.actor), &out, c.asked);
            EXPECT_EQ(out, c.range);
        }
    }
}

// Each step puts the actor into a mode by hand, sets the marks, calls the change and compares the
// steps seen with those expected. The marks show which steps ran, not in what order, as they are
// read only after the call.
TEST_F(ActionModesTest, AModeChangeRunsItsEntryStepsFirstAndThenStoresBothCopies)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*set)(ObjRef, std::int32_t);
        const char* entries[4]; // modes 1, 2, 4 and the release (null: a step no mark shows)
        // A copy whose steps are real: its marks before a change, and the steps their effects show after it.
        void (*mark)(ObjRef, AI_Instance*) = nullptr;
        std::vector<std::string> (*seen)(AI_Instance*) = nullptr;
    };
    // The tentacle's deactivation clears its segment states, its online set-up makes them 2 (hits off),
    // its destruction forgets its owner.
    const auto markTentacle = [](ObjRef self, AI_Instance* b)
    {
        // 7 is neither of the values the steps write, and the actor as its own owner is a live
        // reference, so every mark starts in a state that shows no step.
        SetAt(b, T::mai_Segment_State, 0, 7);
        Set(b, T::mo_Owner, self);
    };
    const auto seenTentacle = [](AI_Instance* b)
    {
        std::vector<std::string> steps;
        // The deactivation and the online set-up write the same word, so only the later of the two
        // could be seen. No step in the table expects both.
        const std::int32_t state = GetAt(b, T::mai_Segment_State, 0);
        if (state == 0)
        {
            steps.push_back("Morvek_Tentacule::fn_Deactivate");
        }
        if (state == 2)
        {
            steps.push_back("Morvek_Tentacule::fn_Setup_Online");
        }
        if (Get(b, T::mo_Owner) == kNoObject)
        {
            steps.push_back("Morvek_Tentacule::fn_Destroy");
        }
        return steps;
    };
    // The crow master's copy has no marks and no named entries, so its expected and seen lists are
    // both empty and only the two mode words are checked.
    const Copy copies[] = {
        {&stated_models::kCrowMaster, C::fn_SetActorMode, {nullptr, nullptr, nullptr, nullptr}},
        {&stated_models::kTentacule,
         T::fn_SetActorMode,
         {nullptr, "Morvek_Tentacule::fn_Deactivate", "Morvek_Tentacule::fn_Setup_Online",
          "Morvek_Tentacule::fn_Destroy"},
         markTentacle,
         seenTentacle},
    };
    struct Step
    {
        std::int32_t from;
        std::int32_t to;
        std::vector<int> entries; // indices into the copy's entries, in order
    };
    // Mode 5 is the release. From 4 it runs the step of mode 2 first and then the release, entries
    // 1 and 3; from 2 it runs the release alone. Going to 3, or to the mode already set, runs no
    // step.
    const Step steps[] = {
        {0, 1, {0}}, {1, 2, {1}}, {1, 4, {2}}, {2, 5, {3}}, {4, 5, {1, 3}}, {4, 3, {}}, {4, 4, {}},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Animated(*c.model);
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto mode = StatedVar<std::int32_t>(*c.model, "mi_ActorMode");
        const auto copy = StatedVar<std::int32_t>(*c.model, "mi_ActorModeCopy");
        for (const Step& s : steps)
        {
            SCOPED_TRACE(s.from * 10 + s.to);
            Set(b, mode, s.from);
            // 9 is no mode in the table, so a copy that still holds it was not written.
            Set(b, copy, 9);
            if (c.mark)
            {
                c.mark(RefOf(o), b);
            }
            c.set(RefOf(o), s.to);
            // The model's own entry steps, seen by their effects.
            std::vector<std::string> called;
            if (c.seen)
            {
                const std::vector<std::string> steps = c.seen(b);
                called.insert(called.end(), steps.begin(), steps.end());
            }
            std::vector<std::string> expected;
            for (int e : s.entries)
            {
                // A null entry is left out of the expected list: the tentacle's change from 0 to 1
                // expects nothing, although the table names entry 0.
                if (c.entries[e])
                {
                    expected.push_back(c.entries[e]);
                }
            }
            EXPECT_EQ(called, expected);
            EXPECT_EQ(Get(b, mode), s.to);
            EXPECT_EQ(Get(b, copy), s.from == s.to ? 9 : s.to) << "the current mode writes no copy";
        }
    }
    // The Silhouette's four steps are real, each seen by its own mark: the online set-up writes 255 at
    // 3052, the offline set-up starts the death state, the reactivation turns grid keeping on and the
    // release destroys the duplicate.
    SCOPED_TRACE("Silhouette");
    OBJ_GameObject* o = Animated(stated_models::kSilhouette);
    AI_Instance* b = AI_InstanceOfObject(o);
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.from * 10 + s.to);
        Set(b, H::mi_ActorMode, s.from);
        Set(b, H::mi_ActorModeCopy, 9);
        Set(b, H::mi_Init3052, 0);
        Set(b, H::mi_State, 0);
        Set(b, H::mb_KeepOnGrid, 0);
        // Marks from one step would carry over to the next on the same actor, so all are set
        // again. The duplicate must be a new object each time, because the release destroys the
        // one it finds.
        Set(b, H::mo_Duplicate, RefOf(Plain()));
        H::fn_SetActorMode(RefOf(o), s.to);
        std::vector<int> seen;
        // The order here has to match the entry indices of the steps: modes 1, 2, 4 and the
        // release. A change from 4 to 5 must therefore give exactly 1 and 3.
        const bool marks[] = {Get(b, H::mi_Init3052) == 255, Get(b, H::mi_State) == H::kStateDead,
                              Get(b, H::mb_KeepOnGrid) == 1, Get(b, H::mo_Duplicate) == kNoObject};
        for (int e = 0; e < 4; ++e)
        {
            if (marks[e])
            {
                seen.push_back(e);
            }
        }
        EXPECT_EQ(seen, s.entries);
        EXPECT_EQ(Get(b, H::mi_ActorMode), s.to);
        EXPECT_EQ(Get(b, H::mi_ActorModeCopy), s.from == s.to ? 9 : s.to);
    }
}

// Two empty behaviours, told apart by their addresses alone. They live at file scope so that the
// addresses stored in the actors' words and tracks stay valid.
AI_Function g_watch{};
AI_Function g_fight{};
const NotedFunctions g_noted{&g_watch, &g_fight};

TEST_F(ActionModesTest, TheBehaviourSwitchRemembersThePreviousBehaviourAndCallsItsHooksOnlyForAChange)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*change)(ObjRef, AI_Function*);
    };
    // The Silhouette's real enter hook marks the actor attacking.
    const Copy copies[] = {
        {&stated_models::kSilhouette, H::fn_Behaviour_Switch},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto previous = StatedVar<std::uint32_t>(*c.model, "mfn_Bhv_Previous");
        Set(b, StatedVar<std::uint32_t>(*c.model, "mfn_Bhv_Special"), ADDR32_FromPtr(&g_fight));
        // The running behaviour is put on track 2 by hand, so no hook has run before the first
        // switch.
        b->tracks[2].function = &g_watch;
        Set(b, H::mfn_Bhv_Attack, ADDR32_FromPtr(&g_fight));
        Set(b, H::mb_Attacking, 0);
        // Track 2 already runs this behaviour, so the switch is no change and the previous one
        // stays 0.
        c.change(RefOf(o), &g_watch);
        EXPECT_EQ(Get(b, previous), 0u);
        // A real change: g_watch moves to the previous word, and g_fight, which is also the attack
        // behaviour here, makes the enter hook set mb_Attacking.
        c.change(RefOf(o), &g_fight);
        EXPECT_EQ(b->tracks[2].function, &g_fight);
        EXPECT_EQ(Get(b, previous), ADDR32_FromPtr(&g_watch));
        EXPECT_EQ(Get(b, H::mb_Attacking), 1);
        // The track is emptied so that the actor does not keep a behaviour that has no content.
        b->tracks[2].function = nullptr;
    }

    // The boss's hooks: leaving its special behaviour forgets its attacker, and the fight behaviour it
    // enters is reported (with the empty text that names its spawner).
    OBJ_GameObject* boss = Make(stated_models::kSivrena, {});
    AI_Instance* b = AI_InstanceOfObject(boss);
    // The hooks know a behaviour by comparing it with the actor's own words, so g_watch has to be
    // the special one for the leave hook and g_fight the fight one for the enter hook.
    Set(b, S::mfn_Bhv_Special, ADDR32_FromPtr(&g_watch));
    Set(b, S::mfn_Bhv_Fight, ADDR32_FromPtr(&g_fight));
    Set(b, S::mo_Attacker, kMainActor);
    b->tracks[2].function = &g_watch;
    m_diagnostics.clear();
    // A leave hook run here would clear the attacker and an enter hook could report, so both
    // checks below show that the switch stopped early.
    S::fn_Behaviour_Switch(RefOf(boss), &g_watch);
    EXPECT_EQ(Get(b, S::mo_Attacker), kMainActor) << "track 2 runs it already";
    EXPECT_TRUE(m_diagnostics.empty());
    S::fn_Behaviour_Switch(RefOf(boss), &g_fight);
    EXPECT_EQ(b->tracks[2].function, &g_fight);
    EXPECT_EQ(Get(b, StatedVar<std::uint32_t>(stated_models::kSivrena, "mfn_Bhv_Previous")), ADDR32_FromPtr(&g_watch));
    EXPECT_EQ(Get(b, S::mo_Attacker), kNoObject);
    // Comparing the whole list also shows that the enter hook reported exactly once.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{""});
    b->tracks[2].function = nullptr;
}

TEST_F(ActionModesTest, TheLoneEnemiesGoBackToTheirMainBehaviourThroughTheirOwnStep)
{
    OBJ_GameObject* pouncer = Actor(fighter_models::kPouncer, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
    TestActionKit kit(pouncer);
    scripts::Pouncer::fn_Behaviour_Resume(RefOf(pouncer));
    EXPECT_EQ(AI_Act_GetAction(pouncer), 7);

    const ModelDescription& model = stated_models::kAssassin;
    OBJ_GameObject* assassin = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
    AI_Instance* b = AI_InstanceOfObject(assassin);
    const auto flags = StatedVar<std::int32_t>(model, "mi_Flags");
    // 0x41 is 0x40 and 0x01. The resume takes 0x40 away, sets 0x80 and leaves 0x01, which gives
    // 0x81.
    Set(b, flags, 0x41);
    scripts::Assassin::fn_Behaviour_Resume(RefOf(assassin));
    EXPECT_EQ(Get(b, flags), 0x81) << "the wall-finding start engages the fight";
    // The second call starts from 0x81 and must change nothing, so a resume while the fight is
    // already engaged keeps the flags.
    scripts::Assassin::fn_Behaviour_Resume(RefOf(assassin));
    EXPECT_EQ(Get(b, flags), 0x81);
}

} // namespace actionmodes_test
