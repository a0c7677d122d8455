// Both sides of a hit over the copies on their stated rows: the victims a running attack touched, the hits
// taken from opponents, the hit points the difficulty gives, and the answer to being taken hold of.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/collision/reports.h"
#include "engine/loading/bigcomp.h"
#include "engine/world/world.h"
#include "scripts/enemies/boss_fights/sivrena_hits.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/common/common_hurtfields.h"
#include "scripts/enemies/crowmaster/crowmaster_hits.h"
#include "scripts/enemies/pursuer/morvek_hits.h"
#include "scripts/enemies/silhouette/silhouette_hits.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/initial_values.h"

#include <cstring>

#include <gtest/gtest.h>

namespace hits_test
{
using namespace navigation_fixture;
namespace S = scripts::Sivrena;
namespace H = scripts::Silhouette;

// Exercises the hit code from both sides, with a player registered as main actor and enemies whose
// variables are set by hand. A test puts the block into a known state, calls one script function
// and reads the result from the block, the victims' message queues or the collected diagnostics.
// Tables of copies run the same steps over models that differ in list size, action or variable
// name. Side numbers decide who is an opponent: the player is on side 2, so an enemy set to side 1
// opposes him. World reports, the universe's difficulty and the held weapon are shared state that
// the tests set before the calls relying on them.
constexpr const char* kFull = "AI Error: ZDE history is out of bound. Need to use a bigger array";

class HitsTest : public NavigationTest
{
protected:
    // The main actor is a player, who fights on side 2.
    void SetUp() override
    {
        // This assignment replaces the whole list, so a further model must be added inside the
        // braces.
        extraModels = {&fighter_models::kTalvan, &scripts::Enemies_FXCarrier::kModel};
        NavigationTest::SetUp();
        player = Actor(fighter_models::kTalvan, false, OBJ_ID_AI | OBJ_ID_DYNAMIC);
        // Global object 0 is what kMainActor stands for, which lets a test pass kMainActor and
        // expect the player's own reference.
        AI_Glob_SetObject(player, 0);
    }
    OBJ_GameObject* player = nullptr;
    // Counts whole-text matches only, so a message with anything added to it is not counted.
    std::int32_t Diagnostics(const char* text)
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
    }
    // The engine keeps the initial values of a large block compressed.
    static void CompressInitial(AI_Instance* b)
    {
        void* packed = nullptr;
        std::uint32_t size = 0;
        ASSERT_EQ(BIGcomp_CompressBuffer(b->initCopy, b->initCopySize, &packed, &size), 1);
        MEM_Free(b->initCopy);
        b->initCopy = static_cast<std::uint8_t*>(packed);
        b->initCopySize = size + 4;
        b->initCompressed = 1;
    }
};

TEST_F(HitsTest, AVictimTouchedAgainIsStoredOnceAndHurtEachTimeAndAFullListStillHurts)
{
    // A row's hurts are counted by the diagnostic in send, or by the victims' queues when queued
    // is set. With neither, only the list is checked.
    struct Copy
    {
        const ModelDescription* model;
        void (*add)(ObjRef, ObjRef);
        // The text the send reports; null where the victims' queues count the hurt.
        const char* send;
        std::uint32_t room;
        const char* list = "mao_Attack_Hits";
        // A real hurt that reaches the victims' queues, which count it.
        bool queued = false;
    };
    const Copy copies[] = {
        // The boss's own hurt, sent here for an attack without a direction, reports it once per hurt.
        {&stated_models::kSivrena, S::fn_Hurt_History_Add, "Invalid Attack Direction", 5},
        // The CrowMaster's send is its own procedure: its tests count the hurts it delivers.
        {&stated_models::kCrowMaster, scripts::CrowMaster::fn_Hurt_History_Add, nullptr, 10},
        {&stated_models::kMorvek, scripts::Morvek::fn_Hurt_History_Add, nullptr, 5, "mao_Hit_History", true},
        {&stated_models::kTentacule, scripts::Morvek_Tentacule::fn_Hurt_History_Add, nullptr, 5, "mao_Hit_History",
         true},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Animated(*c.model);
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto hits = StatedRun<ObjRef>(*c.model, c.list);
        ASSERT_EQ(hits.count, c.room);
        m_diagnostics.clear();
        std::int32_t received = 0;
        // The queue is emptied after each call, so a message is counted once and the messages of
        // ten frames do not pile up.
        const auto add = [&](ObjRef victim)
        {
            c.add(RefOf(o), victim);
            if (OBJ_GameObject* v = ObjectOf(victim))
            {
                received += static_cast<std::int32_t>(AI_Msg_GetCount(v));
                AI_Msg_Clear(v);
            }
        };
        const bool counted = c.send || c.queued;
        // A copy without a way to count gives -1, which the expectations below repeat for it.
        const auto hurts = [&] { return c.send ? Diagnostics(c.send) : c.queued ? received : -1; };
        // Ten touches of one victim must fill one list entry yet deliver ten hurts.
        for (int frame = 0; frame < 10; ++frame)
        {
            add(kMainActor);
        }
        EXPECT_EQ(GetAt(b, hits, 0), RefOf(player)) << "the main actor is stored as its object";
        EXPECT_EQ(GetAt(b, hits, 1), kNoObject);
        EXPECT_EQ(hurts(), counted ? 10 : -1);
        add(kNoObject);
        EXPECT_EQ(hurts(), counted ? 10 : -1) << "no victim, no hurt";
        std::vector<ObjRef> others;
        // The player already holds entry 0, so one victim too many arrives. With room for 5,
        // others 0 to 3 take entries 1 to 4 and the fifth finds none: one diagnostic, others[3] in
        // the last entry, and 10 + 5 = 15 hurts.
        for (std::uint32_t i = 0; i < c.room; ++i)
        {
            others.push_back(RefOf(Receiver()));
            add(others.back());
        }
        EXPECT_EQ(Diagnostics(kFull), 1);
        EXPECT_EQ(GetAt(b, hits, c.room - 1), others[c.room - 2]) << "the last victim found no room";
        EXPECT_EQ(hurts(), counted ? 10 + static_cast<std::int32_t>(c.room) : -1) << "and was hurt all the same";
    }
}

TEST_F(HitsTest, TheBossCountsTheRestOfAnAttackOnlyForAnOpponent)
{
    OBJ_GameObject* o = Animated(stated_models::kSivrena);
    TestActionKit kit(o);
    AI_Instance* b = AI_InstanceOfObject(o);
    AI_Act_SetAction(o, 40);
    // Row 2 is given the action now running, which ties the rest counter at index 2 to this
    // attack.
    SetAt(b, S::mai_Attack_Action, 2, 40);
    for (const std::int32_t side : {1, 2})
    {
        SCOPED_TRACE(side);
        Set(b, S::mi_AlliedType, side);
        // The counter is cleared in each pass, so the count from side 1 cannot show up in the
        // check for side 2.
        SetAt(b, S::mai_Attack_Rest, 2, 0);
        S::fn_Hurt_History_Add(RefOf(o), kMainActor);
        EXPECT_EQ(GetAt(b, S::mai_Attack_Rest, 2), side == 1 ? 1 : 0)
            << "the running attack's rest counts only when the main actor, on side 2, is an opponent";
    }
}

TEST_F(HitsTest, OnlyAHitFromAnOpponentIsCounted)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*count)(ObjRef);
    };
    const Copy copies[] = {{&stated_models::kSivrena, S::fn_Hurt_CountHitTaken},
                           {&stated_models::kSilhouette, H::fn_Hurt_CountHitTaken}};
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto taken = StatedVar<std::int32_t>(*c.model, "mi_Hits_Taken");
        Set(b, StatedVar<ObjRef>(*c.model, "mo_Attacker"), kMainActor);
        // With the attacker on the enemy's own side the counter must stay at 0. Once the enemy
        // changes to side 1, each call adds one, the same attacker or not.
        Set(b, StatedVar<std::int32_t>(*c.model, "mi_AlliedType"), 2);
        c.count(RefOf(o));
        EXPECT_EQ(Get(b, taken), 0) << "the main actor's own side";
        Set(b, StatedVar<std::int32_t>(*c.model, "mi_AlliedType"), 1);
        c.count(RefOf(o));
        c.count(RefOf(o));
        EXPECT_EQ(Get(b, taken), 2);
    }
}

TEST_F(HitsTest, TheHurtMessagesFieldsAreTakenFromTheirBitsAloneAndAFieldWithoutAVariableIsLeft)
{
    const ModelDescription& model = stated_models::kCrowMasterStated;
    const char* names[] = {"mi_Hurt_Type",     "mi_Hurt_Param4",  "mi_Hurt_Strength", "mi_Hurt_Zone",
                           "mi_Hurt_Param14",  "mi_Hurt_Param19", "mi_Hurt_Flags",    "mi_Hurt_WeaponId",
                           "mi_Hurt_ParamB19", "mi_Hurt_ParamB21"};
    // Each field a value of its own; the bits between and above the fields are all set and must not leak.
    const std::int32_t expected[] = {5, 9, 6, 4, 3, 2, 11, 5, 1, 3};
    // The values sit at the bit positions they are shifted by, and 7 << 16 and 0xFFF << 21 fill
    // bits that belong to no field. A mask one bit too wide shows at once: the zone, 4 at bit 11,
    // would take in bit 14 and read 12.
    const std::uint32_t first = 5u | 9u << 4 | 6u << 8 | 4u << 11 | 3u << 14 | 7u << 16 | 2u << 19 | 0xFFFu << 21;
    const std::uint32_t second = 11u | 0xFFFu << 4 | 5u << 16 | 1u << 19 | 3u << 21 | 0x1FFu << 23;
    AI_Message message{};
    message.i1 = static_cast<std::int32_t>(first);
    message.i2 = static_cast<std::int32_t>(second);
    OBJ_GameObject* o = Make(model, {0.0f, 0.0f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    scripts::common::HurtFieldVars into{};
    for (std::size_t i = 0; i < into.size(); ++i)
    {
        into[i] = StatedVar<std::int32_t>(model, names[i]);
        // No expected value is -1, so a variable still holding it was not written.
        Set(b, *into[i], -1);
    }
    // The fifth field loses its variable. The store has to skip it without shifting the fields
    // after it, and mi_Hurt_Param14 keeps its -1.
    into[4].reset();
    scripts::common::Hurt_StoreFields(b, into, message);
    for (std::size_t i = 0; i < into.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(model, names[i])), i == 4 ? -1 : expected[i]);
    }
}

TEST_F(HitsTest, TheDifficultyScalesTheDatasHitPointsSoThatASecondSetUpGivesTheSameValues)
{
    const ModelDescription& model = stated_models::kSilhouette;
    const auto most = StatedVar<std::int32_t>(model, "mi_HPMax");
    const auto hp = StatedVar<std::int32_t>(model, "mi_HP");
    const auto floor = StatedVar<std::int32_t>(model, "mi_HPFloor");
    struct Case
    {
        std::int32_t level;
        bool compressed;
        std::int32_t most;
        std::int32_t floor;
    };
    // The data's values are 40 and 10. Level 2 gives 60 and 15, one and a half times as much;
    // level 0 gives 30 and 7.5, stored as 8; level 3 gives 70 and 17.5, stored as 18. Level 1
    // keeps the data's values, and so does the unknown level 7. Level 2 runs twice, to read the
    // initial values both plain and compressed.
    const Case cases[] = {{2, false, 60, 15}, {2, true, 60, 15},  {0, false, 30, 8},
                          {3, false, 70, 18}, {1, false, 40, 10}, {7, false, 40, 10}};
    for (const Case& c : cases)
    {
        // Level and packing share one number: 21 is level 2 with compressed initial values.
        SCOPED_TRACE(c.level * 10 + c.compressed);
        OBJ_GameObject* o = Make(model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        SetInitial(b, most, 40);
        SetInitial(b, floor, 10);
        if (c.compressed)
        {
            CompressInitial(b);
        }
        // A low current value shows whether the set-up refills the hit points to the scaled
        // maximum.
        Set(b, hp, 3);
        Set(universe, Universe::kDifficulty, c.level);
        // The second pass must scale the initial values again, not the result of the first: level
        // 2 stays at 60 and does not grow to 90.
        for (int setUp = 0; setUp < 2; ++setUp)
        {
            H::fn_Hurt_CheckHP(RefOf(o));
            EXPECT_EQ(Get(b, most), c.most);
            EXPECT_EQ(Get(b, hp), c.level == 7 ? 3 : c.most) << "an unknown level changes nothing";
            EXPECT_EQ(Get(b, floor), c.floor);
        }
    }
    OBJ_GameObject* empty = Make(model, {});
    // A maximum of 0 in the data is reported once.
    SetInitial(AI_InstanceOfObject(empty), most, 0);
    Set(universe, Universe::kDifficulty, 1);
    m_diagnostics.clear();
    H::fn_Hurt_CheckHP(RefOf(empty));
    EXPECT_EQ(Diagnostics("AI Error: Actor Invalid HP"), 1);
}

TEST_F(HitsTest, BeingTakenHoldOfIsRefusedWhileBusyAndOtherwiseStartsTheModelsAnswer)
{
    // busy and free are values of mi_State: one in which the model refuses the hold and one in
    // which it accepts. action is what it starts on accepting.
    struct Copy
    {
        const ModelDescription* model;
        void (*accept)(ObjRef, AI_Message*);
        std::int32_t busy;
        std::int32_t free;
        std::int32_t action;
    };
    const Copy copies[] = {
        {&stated_models::kSilhouette, H::fnm_Interact_Accept, 62, 10, 41},
        {&stated_models::kSivrena, S::fnm_Interact_Accept, 250, 53, 6},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Animated(*c.model);
        TestActionKit kit(o);
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto state = StatedVar<std::int32_t>(*c.model, "mi_State");
        const auto hp = StatedVar<std::int32_t>(*c.model, "mi_HP");
        // Hit points of 0 make the model refuse, 100 let it accept, so state and health can be
        // tried apart.
        const auto refuse = [&](bool yes) { Set(b, hp, yes ? 0 : 100); };
        AI_Message answer{};
        Set(b, state, c.free);
        // The state alone would allow the hold here, so the refusal comes from the hit points.
        refuse(true);
        c.accept(RefOf(o), &answer);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(answer.i1, 0) << "the model's info refuses";
        refuse(false);
        // Now the hit points allow it and only the state refuses. The action must not have started
        // either.
        Set(b, state, c.busy);
        c.accept(RefOf(o), &answer);
        EXPECT_EQ(answer.i1, 0) << "busy";
        EXPECT_NE(AI_Act_GetAction(o), c.action);
        Set(b, state, c.free);
        // The message is both argument and answer: id 1 marks the reply, and i1 changes from 0 to
        // 1 when the hold is accepted.
        c.accept(RefOf(o), &answer);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(answer.i1, 1);
        EXPECT_EQ(AI_Act_GetAction(o), c.action);
        if (c.model == &stated_models::kSivrena)
        {
            EXPECT_EQ(Get(b, S::mi_Guard_Flags), static_cast<std::int32_t>(0xC0000000u)) << "taken hold of";
        }
    }
    // The Silhouette's own information answers: alive and in a state that lets it be taken hold of.
    OBJ_GameObject* s = Make(stated_models::kSilhouette, {});
    // Only the state is set here; the hit points are those the model starts with.
    Set(AI_InstanceOfObject(s), StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_State"), 10);
    AI_Message answer{};
    H::fnm_Interact_Accept(RefOf(s), &answer);
    EXPECT_EQ(Get(AI_InstanceOfObject(s), StatedVar<float>(stated_models::kSilhouette, "mf_Timer12")), 3.0f);
    EXPECT_EQ(Get(AI_InstanceOfObject(s), StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_HurtTestFlags")),
              static_cast<std::int32_t>(0xC0000000u));
}

TEST_F(HitsTest, ABodyRunningIntoTheBossIsToldToStepAsideOrTheBossStepsAsideFromIt)
{
    const ModelDescription& model = stated_models::kSivrena;
    OBJ_GameObject* o = Animated(model);
    TestActionKit kit(o);
    AI_Instance* b = AI_InstanceOfObject(o);
    OBJ_GameObject* body = Make(stated_models::kSilhouette, {1.0f, 0.0f, 0.0f});
    OBJ_GameObject* still = Plain();
    AI_Obj_ChangeMiscFlags(body, 0x2, 0);
    const auto alert = StatedVar<std::int32_t>(model, "mi_Alert2_State");
    const auto cooldown = StatedVar<float>(model, "mf_Contact_Cooldown");
    // Leaves exactly one contact in the world, between the boss and the given body. It stays until
    // the next touch, so a single touch serves several checks.
    const auto touch = [&](OBJ_GameObject* by)
    {
        WOR_World* world = WOR_CurrentWorld;
        world->reportCount = 0;
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = o;
        r.other = by;
        r.flags = 0x80;
    };
    const auto check = [&](std::int32_t detectOnly)
    {
        // The start value of -1 makes sure that a 0 was written by the function.
        std::int32_t touched = -1;
        S::fni_Contact_Check(RefOf(o), &touched, detectOnly);
        return touched;
    };
    touch(still);
    EXPECT_EQ(check(0), 0) << "a body that does not step aside";
    touch(body);
    // The contact is valid from here on. The running alert and then the cooldown are set one at a
    // time, so each is shown to stop the check by itself.
    Set(b, alert, 1);
    EXPECT_EQ(check(0), 0) << "alert B runs";
    Set(b, alert, 0);
    Set(b, cooldown, 0.5f);
    EXPECT_EQ(check(0), 0) << "the cooldown runs";
    Set(b, cooldown, 0.0f);
    // Detecting reports the contact but has no effect: the body gets no message and the alert
    // stays at 0.
    EXPECT_EQ(check(1), 1);
    EXPECT_EQ(AI_Msg_GetCount(body), 0u) << "detecting sends nothing";
    EXPECT_EQ(Get(b, alert), 0);

    // Action 37 is an attack, so the body has to give way. The check sends it one message and
    // starts a cooldown of 2.5.
    AI_Act_SetAction(o, 37);
    EXPECT_EQ(check(0), 1);
    EXPECT_EQ(AI_Msg_GetCount(body), 1u) << "attacking, the boss tells the body to step aside";
    EXPECT_EQ(Get(b, cooldown), 2.5f);
    // The cooldown just started would stop the next check, so it is cleared first.
    Set(b, cooldown, 0.0f);
    AI_Act_SetAction(o, 0);
    EXPECT_EQ(check(0), 1);
    EXPECT_EQ(Get(b, alert), 1) << "otherwise the boss steps aside itself";
    // The report would otherwise go on naming objects of this test.
    WOR_CurrentWorld->reportCount = 0;
}

// HeldWeapon goes into the dispatch rows as a plain function and can capture nothing, so the test
// hands it the weapon through this variable, set before the first take.
ObjRef g_heldWeapon = kNoObject;
// A test fighter holds its one weapon under the id 3.
void HeldWeapon(ObjRef, ObjRef* out, std::int32_t weaponId)
{
    *out = weaponId == 3 ? g_heldWeapon : kNoObject;
}
// The row is keyed by the test fighter's model, so the attacker must be an actor of that model for
// HeldWeapon to answer.
constexpr scripts::DispatchRow<scripts::Combat_Manager::TakeWeaponFn> kHeldWeaponRows[] = {
    {fighter_models::kTestFighter.key, HeldWeapon}};

TEST_F(HitsTest, AnAttackersWeaponIsTakenForTheImpactOnlyWhenTheModelHasAnImpactTemplate)
{
    scripts::TestRows rows(scripts::Combat_Manager::TakeWeaponTable(), kHeldWeaponRows);
    const ObjRef attacker = RefOf(Actor(fighter_models::kTestFighter, false, OBJ_ID_AI));
    g_heldWeapon = RefOf(Plain());
    struct Copy
    {
        const ModelDescription* model;
        void (*take)(ObjRef, ObjRef, std::int32_t, std::int32_t);
        const char* impact; // the copy of the template made on the first impact
        bool follows;       // the copy follows the weapon through a helper
    };
    const Copy copies[] = {{&stated_models::kSivrena, S::fn_Weapon_Take, "mo_Spawned", true},
                           {&stated_models::kSilhouette, H::fn_Weapon_Take, "mo_FX_Impact", false}};
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* self = AI_InstanceOfObject(o);
        // Tells whether the impact reference is filled, 0 or 1; it does not count impacts.
        const auto impacts = [&]
        { return static_cast<int>(Get(self, StatedVar<ObjRef>(*c.model, c.impact)) != kNoObject); };
        // The weapon id is right, so only the missing template can hold the impact back.
        c.take(RefOf(o), attacker, 0, 3);
        EXPECT_EQ(impacts(), 0) << "no impact template";
        Set(self, StatedVar<ObjRef>(*c.model, "mo_FX_ImpactTemplate"), RefOf(Plain()));
        // The template is there now, but HeldWeapon answers id 4 with no object.
        c.take(RefOf(o), attacker, 0, 4);
        EXPECT_EQ(impacts(), 0) << "no weapon of that id";
        c.take(RefOf(o), attacker, 0, 3);
        ASSERT_EQ(impacts(), 1);
        if (c.follows)
        {
            // The impact effect is a carrier: it is attached to the weapon on the attacker's behalf.
            OBJ_GameObject* carrier = QuietActor(scripts::Enemies_FXCarrier::kModel);
            AI_Instance* fx = AI_InstanceOfObject(carrier);
            Set(fx, scripts::Enemies_FXCarrier::mi_CarrierState, scripts::Enemies_FXCarrier::kIdle);
            // The copy made above comes from a plain object and has no carrier variables. An idle
            // carrier takes its place, so the next take finds an impact already made and attaches
            // that one to the weapon.
            Set(self, StatedVar<ObjRef>(*c.model, c.impact), RefOf(carrier));
            c.take(RefOf(o), attacker, 0, 3);
            EXPECT_EQ(Get(fx, scripts::Enemies_FXCarrier::mo_CarrierTarget), g_heldWeapon) << "it follows the weapon";
            EXPECT_EQ(Get(fx, scripts::Enemies_FXCarrier::mi_CarrierState), scripts::Enemies_FXCarrier::kAttached);
            const MATH_Vector offset = Get(fx, scripts::Enemies_FXCarrier::mv_CarrierOffset);
            EXPECT_EQ(offset.z, 0.5f) << "a weapon of no weapon model: the default offset";
        }
    }
}

} // namespace hits_test
