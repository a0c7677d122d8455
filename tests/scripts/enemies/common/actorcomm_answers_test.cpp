// The answers of the four models' state and query handlers and the Pouncer's short state copy, reached
// through the combat manager's communication rows, and the asking side's requests.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "platform/addr32.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pursuer/morvek_comm.h"
#include "scripts/enemies/silhouette/silhouette_comm.h"

#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/noted_functions.h"

#include <gtest/gtest.h>

namespace actorcomm_answers_test
{
using namespace navigation_fixture;
// A failed state question is expected as a pair, the name of the check first and then the line of
// the group that found no answer. Life has a first text of its own, while the mode, action and
// position groups share kStateCheck. Check compares the texts whole and in order, so a changed
// letter or a swapped pair fails.
constexpr const char* kStateCheck = "State Check";
constexpr const char* kLifeCheck = "State_Life Check";
constexpr const char* kModeNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Mode_Id] NOT Done";
// Which of the action and position texts appears depends on the handler's branch and not on the
// group bit alone: for the Silhouette 0x10000002 ends in this text, while 0x30000003 ends in the
// position text.
constexpr const char* kActionNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Action_Id] NOT Done";
constexpr const char* kPositionNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Position_Id] NOT Done";
constexpr const char* kLifeNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Life_Id] NOT Done";
// The query texts come alone, with no check text before them, and they do not imply a no: Morvek
// passes this one and still answers 1.
constexpr const char* kCanDoNotDone = "{C_ActorComm_Queries_CanIDO_Id} Process NOT Done";
constexpr const char* kAreYouNotDone = "{C_ActorComm_Queries_AreYou_Id} Process NOT Done";

// One variable of the actor, found by name in the model's stated row and written before the
// question. The value goes in as a 32-bit integer even where the name belongs to an object
// reference, as with mo_Target set to 1.
struct Setting
{
    const char* name;
    std::int32_t value;
};
// The high bits of the id choose the kind of question and the low bits carry its number or mask:
// 0x80000000 asks for a mode, 0x40000000 for life, 0x10000000 for a position, 0x01000000 what the
// actor can do and 0x02000000 what it is.
struct Case
{
    const char* what;
    const ModelDescription* model;
    // Variables not listed here keep what Make left in them, so an empty list asks a fresh actor.
    std::vector<Setting> ints;
    // Unsigned because the mode questions set bit 31, which a positive 32-bit signed literal
    // cannot hold. Ask casts it to the message's signed field.
    std::uint32_t id;
    // For the life questions 1 makes the check strict: life 1 then also wants a hurt actor, and 0
    // is content with hit points.
    std::int32_t int1;
    std::int32_t answer;
    // An empty list demands silence. It does not mean that the texts are left unchecked, since
    // Check compares the whole vector.
    std::vector<std::string> texts;
};

// Questions go out through Ask, which leaves the diagnostics of that one request behind; Texts and
// Reported then split them into the words passed and the objects named. Check runs a table through
// this sequence. The camera object serves the test that listens for interactions.
class ActorCommAnswersTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // The camera's key is listed ahead of the base set-up, while the object behind it is made
        // and mapped afterwards, because Plain needs the world that the base set-up opens.
        extraKeys = {scripts::Camera::kObjectKey};
        NavigationTest::SetUp();
        camera = Plain();
        MapObject(scripts::Camera::kObjectKey, camera);
        scripts::Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        // Recording is a switch of the camera's own code and not of this fixture, so left on it
        // would carry over into whatever test runs next in the same process.
        scripts::Camera::RecordRequests(false);
        NavigationTest::TearDown();
    }
    OBJ_GameObject* camera = nullptr;
    // The answer's id to the request sent through the combat manager.
    std::int32_t Ask(OBJ_GameObject* receiver, std::uint32_t id, std::int32_t int1)
    {
        // Both messages start zeroed, so the receiver sees just the id and i1. The answer's id
        // likewise reads 0 when nobody writes an answer.
        AI_Message request{};
        request.id = static_cast<std::int32_t>(id);
        request.i1 = int1;
        AI_Message answer{};
        // Cleared right before the call, so that what Make or an earlier question passed does not
        // count toward this request.
        m_diagnostics.clear();
        scripts::Combat_Manager::fnm_ActorComm(&answer, RefOf(receiver), &request);
        return answer.id;
    }
    // The texts passed, the reported objects (empty texts) left out.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        std::copy_if(m_diagnostics.begin(), m_diagnostics.end(), std::back_inserter(texts),
                     [](const std::string& t) { return !t.empty(); });
        return texts;
    }
    // A reported object is recorded as an empty string, so this counts exactly the entries that
    // Texts leaves out.
    std::int32_t Reported() const
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string()));
    }
    // Each case on an actor of its own: the answer and the texts, the boss naming itself before each.
    void Check(std::span<const Case> cases)
    {
        // The loop keeps to one order: make the actor, write its variables, ask, then read the
        // diagnostics. Texts and Reported look at what the latest Ask left, so they have to follow
        // it.
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // A new actor for each case keeps one case's hit points, state or link flags from
            // deciding the next one.
            OBJ_GameObject* o = Make(*c.model, {});
            for (const Setting& s : c.ints)
            {
                Set(AI_InstanceOfObject(o), StatedVar<std::int32_t>(*c.model, s.name), s.value);
            }
            EXPECT_EQ(Ask(o, c.id, c.int1), c.answer);
            EXPECT_EQ(Texts(), c.texts);
            // The boss reports its own object once per text, the other models not at all. The boss
            // case 0x30000003 passes two texts and so expects two reports, while the Silhouette's
            // 0x30000003 passes two texts and expects none.
            const bool named = c.model == &stated_models::kSivrena;
            EXPECT_EQ(Reported(), named ? static_cast<std::int32_t>(c.texts.size()) : 0);
        }
    }
};

// The models look alike but disagree on negative hit points. For life 1 the Silhouette at -5 and
// the boss at -3 still count as alive, while the CrowMaster and Morvek at -3 do not. Merging the
// handlers into one rule would change these answers.
TEST_F(ActorCommAnswersTest, EachModelAnswersTheStateQuestionsByItsOwnTable)
{
    // Strict life 1 needs both halves: with 10 hit points alone the answer is 0, and with
    // mi_HurtKind 3 added it is 1. Strict life 2 is shown with 0 hit points together with state
    // 190.
    const ModelDescription* sil = &stated_models::kSilhouette;
    const ModelDescription* siv = &stated_models::kSivrena;
    // The CrowMaster's handler turns down mode 3 without a word, where the Silhouette passes two
    // texts for the same question.
    const ModelDescription* crow = &stated_models::kCrowMaster;
    // Morvek's life is read from mi_HeadHP here, so his cases set that variable and not mi_HP.
    const ModelDescription* mor = &stated_models::kMorvek;
    // 0x80000001 is the mode bit with number 1, and mi_LinkFlags 1 turns its answer from 1 to 0.
    // 0x30000003 sets the position bit and 0x20000000 together: the Silhouette would say yes to
    // 0x10000003 with mode 4 and 1 hit point, yet the added bit takes the other branch and the
    // answer becomes 0.
    const Case cases[] = {
        {"mode 1 off the leap network", sil, {}, 0x80000001, 0, 1, {}},
        {"mode 1 on the leap network", sil, {{"mi_LinkFlags", 1}}, 0x80000001, 0, 0, {}},
        {"mode 3", sil, {}, 0x80000003, 0, 0, {kStateCheck, kModeNotDone}},
        {"life 1 strict, not hurt", sil, {{"mi_HP", 10}}, 0x40000001, 1, 0, {}},
        {"life 1 strict, hurt", sil, {{"mi_HP", 10}, {"mi_HurtKind", 3}}, 0x40000001, 1, 1, {}},
        {"life 1 with negative hit points", sil, {{"mi_HP", -5}}, 0x40000001, 0, 1, {}},
        {"life 2 dead", sil, {{"mi_HP", 0}}, 0x40000002, 0, 1, {}},
        {"life 2 strict, dead and gone", sil, {{"mi_HP", 0}, {"mi_State", 190}}, 0x40000002, 1, 1, {}},
        {"life 4", sil, {}, 0x40000004, 0, 0, {kLifeCheck, kLifeNotDone}},
        {"position 3 reactivated", sil, {{"mi_ActorMode", 4}, {"mi_HP", 1}}, 0x10000003, 0, 1, {}},
        {"position 3 in state 133", sil, {{"mi_ActorMode", 4}, {"mi_HP", 1}, {"mi_State", 133}}, 0x10000003, 0, 0, {}},
        {"position 2", sil, {}, 0x10000002, 0, 0, {kStateCheck, kActionNotDone}},
        {"both groups: the first decides",
         sil,
         {{"mi_ActorMode", 4}, {"mi_HP", 1}},
         0x30000003,
         0,
         0,
         {kStateCheck, kPositionNotDone}},
        {"boss idle without a target", siv, {}, 0x80000001, 0, 1, {}},
        {"boss life 1 with negative hit points", siv, {{"mi_HP", -3}}, 0x40000001, 0, 1, {}},
        {"boss position 3 in mode 1", siv, {{"mi_Mode", 1}, {"mi_HP", 5}}, 0x10000003, 0, 1, {}},
        {"boss position 3 in state 360", siv, {{"mi_Mode", 1}, {"mi_HP", 5}, {"mi_State", 360}}, 0x10000003, 0, 0, {}},
        {"boss both groups: the texts swapped", siv, {}, 0x30000003, 0, 0, {kStateCheck, kActionNotDone}},
        {"CrowMaster life 1 with negative hit points", crow, {{"mi_HP", -3}}, 0x40000001, 0, 0, {}},
        {"CrowMaster mode 3, silently", crow, {}, 0x80000003, 0, 0, {}},
        {"CrowMaster position 3 in mode 1", crow, {{"mi_ActorMode", 1}, {"mi_HP", 2}}, 0x10000003, 0, 1, {}},
        {"Morvek life 1 with a negative head", mor, {{"mi_HeadHP", -3}}, 0x40000001, 0, 0, {}},
        {"Morvek life 2 with a negative head", mor, {{"mi_HeadHP", -3}}, 0x40000002, 0, 1, {}},
        {"Morvek position 3 in mode 1", mor, {{"mi_ActorMode", 1}, {"mi_HeadHP", 2}}, 0x10000003, 0, 1, {}},
        {"Morvek position 1", mor, {}, 0x10000001, 0, 0, {kStateCheck, kActionNotDone}},
    };
    Check(cases);
}

// The empty can-do mask 0x01000000 separates the tables best. The Silhouette and the boss say no
// with a text, Morvek says yes with the same text, and the CrowMaster answers silently by its hit
// points, 1 with 4 of them and 0 without.
TEST_F(ActorCommAnswersTest, EachModelAnswersTheQueriesByItsOwnTable)
{
    const ModelDescription* sil = &stated_models::kSilhouette;
    const ModelDescription* siv = &stated_models::kSivrena;
    const ModelDescription* crow = &stated_models::kCrowMaster;
    const ModelDescription* mor = &stated_models::kMorvek;
    // A can-do id is the bit 0x01000000 plus a mask, so 0x0100000E asks for bits 1 to 3 and
    // 0x01004002 for bits 14 and 1. An id with a state bit as well, such as 0x41000000, is
    // answered by the queries, and 0x04000003, which is neither can-do nor are-you, gets a silent
    // yes from the boss.
    const Case cases[] = {
        {"can I do nothing", sil, {}, 0x01000000, 0, 0, {kCanDoNotDone}},
        {"boss: can I do nothing", siv, {}, 0x01000000, 0, 0, {kCanDoNotDone}},
        {"Morvek: can I do nothing", mor, {}, 0x01000000, 0, 1, {kCanDoNotDone}},
        {"CrowMaster: can I do nothing", crow, {{"mi_HP", 4}}, 0x01000000, 0, 1, {}},
        {"CrowMaster dead: can I do nothing", crow, {}, 0x01000000, 0, 0, {}},
        {"can I do 0xE while available", sil, {{"mi_HP", 10}, {"mi_State", 1}}, 0x0100000E, 0, 1, {}},
        {"can I do 0xE while dead", sil, {{"mi_HP", 0}, {"mi_State", 1}}, 0x0100000E, 0, 0, {}},
        {"can I do 0xE on the leap network",
         sil,
         {{"mi_HP", 10}, {"mi_State", 1}, {"mi_LinkFlags", 1}},
         0x0100000E,
         0,
         0,
         {}},
        {"boss: can I do 0xE in state 360", siv, {{"mi_State", 360}}, 0x0100000E, 0, 0, {}},
        {"boss: can I do 0xE", siv, {{"mi_State", 1}}, 0x0100000E, 0, 1, {}},
        {"boss: can I do bit 14 outside action 91", siv, {{"mi_State", 1}}, 0x01004002, 0, 0, {}},
        {"Morvek: can I do 0xE while free", mor, {}, 0x0100000E, 0, 1, {}},
        {"Morvek: can I do 0x10", mor, {}, 0x01000010, 0, 0, {}},
        {"CrowMaster: can I do 0xE with its particles on",
         crow,
         {{"mi_HP", 4}, {"mi_Body_Particles", 1}},
         0x0100000E,
         0,
         0,
         {}},
        {"are you 0x8", sil, {}, 0x02000008, 0, 1, {kAreYouNotDone}},
        {"boss: are you 0x8", siv, {}, 0x02000008, 0, 0, {kAreYouNotDone}},
        {"Morvek: are you 0x8", mor, {}, 0x02000008, 0, 1, {kAreYouNotDone}},
        {"CrowMaster: are you 0x8", crow, {}, 0x02000008, 0, 1, {}},
        {"are you engaged, without a target", sil, {}, 0x02000002, 0, 0, {}},
        {"are you engaged, with a target", sil, {{"mo_Target", 1}}, 0x02000002, 0, 1, {}},
        {"are you 0x1", sil, {}, 0x02000001, 0, 1, {}},
        {"boss: are you 0x1", siv, {}, 0x02000001, 0, 0, {}},
        {"a query of neither kind", siv, {}, 0x04000003, 0, 1, {}},
        {"a query with a state bit goes to the queries", crow, {{"mi_HP", 4}}, 0x41000000, 1, 1, {}},
    };
    Check(cases);
}

// Two requests show the routing: one that mixes an interaction with state and query bits, and one
// that has no kind at all.
TEST_F(ActorCommAnswersTest, AnInteractionGoesToTheModelsInteractionHandlerWhateverElseIsSet)
{
    OBJ_GameObject* o = Make(stated_models::kSilhouette, {});
    // The interaction handler answers as the actor itself (the queries' answers name no sender).
    AI_Message request{};
    // The id carries the life bit 0x40000000 and the can-do bit 0x01000000 beside 0x00100000 and
    // the number 0x118, so either of the other handlers could have claimed it if it were tested
    // first.
    request.id = 0x41100118;
    AI_Message answer{};
    // Called directly and not through Ask, because Ask hands back just the id and the sender is
    // what tells the handlers apart here.
    scripts::Combat_Manager::fnm_ActorComm(&answer, RefOf(o), &request);
    EXPECT_EQ(answer.id, 0);
    EXPECT_EQ(answer.sender, RefOf(o));
    // 0x00000007 has low bits but no kind, so the dispatcher itself turns it down with a single
    // text.
    EXPECT_EQ(Ask(o, 0x00000007, 0), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Communication {fnm_ActorComm}  - NOT Supported"});
}

// The builders differ in the sender they fill in, which decides whether a receiver can tell who is
// asking.
TEST_F(ActorCommAnswersTest, TheBossAsksAsItselfAndTheOthersAsNobody)
{
    OBJ_GameObject* boss = Make(stated_models::kSivrena, {});
    OBJ_GameObject* silhouette = Make(stated_models::kSilhouette, {});
    AI_Message request{};
    scripts::Sivrena::fn_ActorComm_Build(RefOf(boss), &request, 0x40000001, 1, 0);
    EXPECT_EQ(request.sender, RefOf(boss));
    EXPECT_EQ(request.id, 0x40000001);
    EXPECT_EQ(request.i1, 1);
    // The same request is filled again on purpose. It still holds the boss as sender, so finding
    // kNoObject afterwards shows that the common builder overwrites the field.
    scripts::common::fn_ActorComm_Build(RefOf(silhouette), &request, 0x40000001, 1, 0);
    EXPECT_EQ(request.sender, kNoObject);

    Set(AI_InstanceOfObject(silhouette), StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_HP"), 8);
    // Starting from -1, which is neither yes nor no, makes an output that is left unwritten fail
    // the test.
    std::int32_t yes = -1;
    // The asking side takes the group bits and the number apart, here 0x40000000 and 1, followed
    // by the strict flag. With 8 hit points and no hurt the strict question gets 0 and the plain
    // one below gets 1.
    scripts::Sivrena::fnb_ActorComm_Ask(RefOf(boss), &yes, RefOf(silhouette), 0x40000000, 1, 1);
    EXPECT_EQ(yes, 0) << "alive but not hurt, asked strictly";
    scripts::Sivrena::fnb_ActorComm_Ask(RefOf(boss), &yes, RefOf(silhouette), 0x40000000, 1, 0);
    EXPECT_EQ(yes, 1);
    // The variable still holds 1 from the call before, so the 0 expected next has to be written by
    // this call even though nobody answers.
    scripts::CrowMaster::fnb_ActorComm_Ask(RefOf(Make(stated_models::kCrowMaster, {})), &yes, RefOf(Plain()),
                                           0x40000000, 1, 0);
    EXPECT_EQ(yes, 0) << "a receiver of no dispatched model answers nothing";
}

// The Pouncer's handler is called directly, without the combat manager, and its answer is read
// from the message.
TEST_F(ActorCommAnswersTest, ThePouncerAnswersYesUnlessItsFewRulesSayNo)
{
    OBJ_GameObject* pouncer = Actor(fighter_models::kPouncer, false);
    // The actor is made from the fighter_models row while this offset comes from the stated_models
    // row, so both have to place mi_HP at the same offset.
    const auto hp = StatedVar<std::int32_t>(stated_models::kPouncer, "mi_HP");
    struct Question
    {
        std::int32_t hp;
        std::uint32_t id;
        std::int32_t int1;
        std::int32_t answer;
    };
    // With 5 hit points strict life 1 is refused and the plain one granted. A mode question or
    // position 3 gets a yes, position 1 a no. The last row sets the life and position bits
    // together on a dead Pouncer, and the answer is no.
    const Question questions[] = {
        {5, 0x40000001, 0, 1}, {5, 0x40000001, 1, 0}, {0, 0x40000001, 0, 0},
        {5, 0x40000002, 0, 0}, {0, 0x40000002, 0, 1}, {5, 0x10000001, 0, 0},
        {5, 0x10000003, 0, 1}, {5, 0x80000002, 0, 1}, {0, 0x50000001, 1, 0},
    };
    for (const Question& q : questions)
    {
        SCOPED_TRACE(q.id);
        // One Pouncer serves the whole table, so its hit points have to be written anew before
        // each question.
        Set(AI_InstanceOfObject(pouncer), hp, q.hp);
        AI_Message request{};
        request.id = static_cast<std::int32_t>(q.id);
        request.i1 = q.int1;
        AI_Message answer{};
        scripts::Pouncer::fnm_ActorComm_State(RefOf(pouncer), &answer, request);
        EXPECT_EQ(answer.id, q.answer);
    }
    std::int32_t answer = -1;
    // The Silhouette answers 1 to 0x02000008, as its query table above shows, and the Pouncer's
    // asking side passes that number on unchanged.
    scripts::Pouncer::fni_ActorComm_Query(RefOf(pouncer), &answer, RefOf(Make(stated_models::kSilhouette, {})),
                                          0x02000000, 0x8, 0);
    EXPECT_EQ(answer, 1) << "the answer's id itself";
}

TEST_F(ActorCommAnswersTest, TheCameraHearsAnInteractionFromTheActorsOwnObject)
{
    // The three notifiers share one signature, so a single loop can call them through a pointer
    // and compare what the camera heard.
    struct Copy
    {
        const ModelDescription* model;
        void (*notify)(ObjRef, std::int32_t, std::int32_t);
        std::int32_t interaction;
        std::int32_t parameter;
    };
    const Copy copies[] = {
        {&stated_models::kSivrena, scripts::Sivrena::fn_ActorComm_NotifyCamera, 61, 0},
        {&stated_models::kSilhouette, scripts::Silhouette::fn_ActorComm_NotifyCamera, 10, 12},
        {&stated_models::kCrowMaster, scripts::CrowMaster::fn_ActorComm_NotifyCamera, 10, 15},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        // Emptied before the call, so that a size of 1 afterwards means this notifier sent exactly
        // one request.
        scripts::Camera::RequestLog().clear();
        c.notify(RefOf(o), c.interaction, c.parameter);
        // An ASSERT and not an EXPECT, because the next line takes the first entry and an empty
        // log has none.
        ASSERT_EQ(scripts::Camera::RequestLog().size(), 1u);
        const AI_Message& heard = scripts::Camera::RequestLog()[0];
        EXPECT_EQ(heard.id, c.interaction) << "the interaction bit is cut";
        EXPECT_EQ(heard.i1, c.parameter);
        EXPECT_EQ(heard.sender, RefOf(o));
    }
}

// The record stays empty because only its address matters: it stands for the leap behaviour both
// in mfn_Bhv_Leap and on the actor's track. At namespace scope it outlives the actors that hold
// that address.
AI_Function g_leap{};
const NotedFunctions g_noted{&g_leap};

// Two separate reasons make the Silhouette busy: a leap speed outside the slow motion, or a leap
// action while the leap behaviour runs. Some actions are exempt, and each case varies one
// condition at a time.
TEST_F(ActorCommAnswersTest, TheSilhouetteIsBusyWithAFastLeapOutsideTheSlowMotionOrWithALeapAction)
{
    StartWithProbes();
    const ModelDescription& model = stated_models::kSilhouette;
    OBJ_GameObject* o = Animated(model);
    TestActionKit kit(o);
    AI_Instance* b = AI_InstanceOfObject(o);
    // The variable holds a 32-bit form of the pointer, hence the conversion, while the track below
    // takes the pointer itself.
    Set(b, StatedVar<std::uint32_t>(model, "mfn_Bhv_Leap"), ADDR32_FromPtr(&g_leap));
    struct Case
    {
        const char* what;
        std::int32_t current;
        float leapSpeed;
        bool slowMotion;
        bool leaping;
        std::int32_t busy;
    };
    // Speed 0.5 makes action 12 busy, but not action 41, not action 25, and not action 12 in the
    // slow motion. With speed 0 it takes action 37 and the leap behaviour together: 37 without the
    // behaviour gives 0, and so does 41 with it.
    const Case cases[] = {
        {"a fast leap", 12, 0.5f, false, false, 1},
        {"a fast leap ending in action 41", 41, 0.5f, false, false, 0},
        {"a fast leap in the slow motion", 12, 0.5f, true, false, 0},
        {"action 25 is never busy", 25, 0.5f, false, true, 0},
        {"a leap action of the leap behaviour", 37, 0.0f, false, true, 1},
        {"a leap action of another behaviour", 37, 0.0f, false, false, 0},
        {"another action of the leap behaviour", 41, 0.0f, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The action is set on the object and also passed to fnb_IsBusy below, and the two have to
        // agree for a case to mean what it says.
        AI_Act_SetAction(o, c.current);
        Set(b, StatedVar<float>(model, "mf_LeapSpeed"), c.leapSpeed);
        b->tracks[2].function = c.leaping ? &g_leap : nullptr;
        std::int32_t out = 0;
        // The slow motion belongs to the combat manager and outlasts a case, so it is set both
        // ways every time. Otherwise the third case would leave it on for those after it.
        fni_SlowMotion_Toggle(manager, &out, RefOf(o), c.slowMotion ? 1 : 0);
        std::int32_t busy = -1;
        scripts::Silhouette::fnb_IsBusy(RefOf(o), &busy, c.current);
        EXPECT_EQ(busy, c.busy);
        // Hit points and state 1 meet the other conditions of being available, which leaves busy
        // as the one thing that can turn the answer to 0.
        Set(b, StatedVar<std::int32_t>(model, "mi_HP"), 10);
        Set(b, StatedVar<std::int32_t>(model, "mi_State"), 1);
        std::int32_t available = -1;
        scripts::Silhouette::fnb_IsAvailable(RefOf(o), &available, 1);
        EXPECT_EQ(available, c.busy == 1 ? 0 : 1) << "busy keeps it from what asks for it";
    }
    std::int32_t out = 0;
    fni_SlowMotion_Toggle(manager, &out, RefOf(o), 0);
    // The last case leaves the empty g_leap record on the track, and it is taken off before the
    // kit and the world close.
    b->tracks[2].function = nullptr;
}

} // namespace actorcomm_answers_test
