// The enemies' answers to the combat manager through its dispatchers, their interaction acceptance, the
// behaviour and action tests, the alerts, the hit slots, the guard word and the blocked-way test, over their
// copies on the stated rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"

#include <gtest/gtest.h>

namespace answers_test
{
using namespace navigation_fixture;
namespace CM = scripts::CrowMaster;
namespace MV = scripts::Morvek;
namespace SH = scripts::Silhouette;
namespace SV = scripts::Sivrena;

// Most tests here are tables over the models' copies of one function: the variables are written by
// name, the copy is called, and the result is read back by name. Read and Write keep those tables
// free of offsets.
class AnswersTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // The weapon's model has to be on the list before the base set-up runs, since one test
        // makes weapon actors from it.
        extraModels.push_back(&scripts::Weapon::kModel);
        NavigationTest::SetUp();
        Start();
    }
    // T cannot be deduced from the arguments, so each caller names it, and it has to match the
    // variable's real type because the bytes are read as that type.
    template <class T> T Read(OBJ_GameObject* actor, const ModelDescription& model, const char* name)
    {
        return Get(AI_InstanceOfObject(actor), StatedVar<T>(model, name));
    }
    // T comes from the value passed, so the literal decides how the bytes are stored: a float
    // variable needs 0.0f, as a plain 0 would go through the integer form.
    template <class T> void Write(OBJ_GameObject* actor, const ModelDescription& model, const char* name, T value)
    {
        Set(AI_InstanceOfObject(actor), StatedVar<T>(model, name), value);
    }
};

// The rows act as setters that ignore an empty reference, so a later call without an object does
// not erase the earlier one.
TEST_F(AnswersTest, TheSetUpRowsStoreTheSpawnerAndLocationAndZeroKeepsThem)
{
    struct Case
    {
        const ModelDescription* model;
        // True for the models on which the location row is tested as well.
        bool location;
    };
    const Case cases[] = {{&stated_models::kSivrena, false},
                          {&stated_models::kSilhouette, false},
                          {&stated_models::kCrowMaster, true},
                          {&stated_models::kMorvek, true}};
    // Every model's first instance before the first dispatch: the tables resolve their models then.
    std::vector<OBJ_GameObject*> actors;
    for (const Case& c : cases)
    {
        actors.push_back(Make(*c.model, {2.0f, 2.0f, 0.0f}));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = actors[i];
        const ObjRef spawner = RefOf(Plain());
        fn_Setup_Actor_Spawner(manager, RefOf(actor), spawner);
        // The second call passes no object, and the spawner given just before has to survive it.
        fn_Setup_Actor_Spawner(manager, RefOf(actor), kNoObject);
        EXPECT_EQ(Read<ObjRef>(actor, *c.model, "mo_Spawner"), spawner);
        if (c.location)
        {
            const ObjRef place = RefOf(Plain());
            fn_Setup_Actor_Location(manager, RefOf(actor), place);
            fn_Setup_Actor_Location(manager, RefOf(actor), kNoObject);
            EXPECT_EQ(Read<ObjRef>(actor, *c.model, "mo_Location"), place);
        }
    }
}

// A weapon offers a slot number or -1 for none, and the models treat both differently: the
// Silhouette stores by slot and keeps a weapon without one in mo_Weapon_Held, while the CrowMaster
// ignores -1.
TEST_F(AnswersTest, AGivenWeaponGoesToTheSlotItOffersAndTheSilhouetteKeepsAnUnslottedOne)
{
    namespace W = scripts::Weapon;
    // Builds a weapon whose grip and main values are each held or not: a number from 0 up sets the
    // held flag beside it, and -1 clears the flag.
    const auto weapon = [&](std::int32_t grip, std::int32_t main)
    {
        OBJ_GameObject* w = Actor(W::kModel, false);
        AI_Instance* b = AI_InstanceOfObject(w);
        Set(b, scripts::VarOf<std::int32_t>(W::kVars, "mi_GripHeld"), grip >= 0 ? 1 : 0);
        Set(b, scripts::VarOf<std::int32_t>(W::kVars, "mi_GripValue"), grip);
        Set(b, scripts::VarOf<std::int32_t>(W::kVars, "mi_MainHeld"), main >= 0 ? 1 : 0);
        Set(b, scripts::VarOf<std::int32_t>(W::kVars, "mi_MainValue"), main);
        return RefOf(w);
    };
    OBJ_GameObject* silhouette = Make(stated_models::kSilhouette, {2.0f, 2.0f, 0.0f});
    OBJ_GameObject* crow = Make(stated_models::kCrowMaster, {3.0f, 2.0f, 0.0f});
    const ObjRef first = weapon(-1, -1);
    const ObjRef second = weapon(-1, -1);
    fn_Reference_AddToActor(manager, RefOf(silhouette), first);
    fn_Reference_AddToActor(manager, RefOf(silhouette), second);
    // The second weapon replaces the first in the single held place, with no check for one already
    // there.
    EXPECT_EQ(Read<ObjRef>(silhouette, stated_models::kSilhouette, "mo_Weapon_Held"), second) << "even over the first";
    const ObjRef slotted = weapon(-1, 2);
    fn_Reference_AddToActor(manager, RefOf(silhouette), slotted);
    // An object that is not a weapon is added last, and slot 2 still has to hold the weapon given
    // before it.
    fn_Reference_AddToActor(manager, RefOf(silhouette), RefOf(Plain()));
    // The stated row names just the start of the list, so the three slots are laid out from its
    // offset.
    const auto slots = scripts::Run<ObjRef>{StatedVar<ObjRef>(stated_models::kSilhouette, "mao_Attachment").offset, 3};
    EXPECT_EQ(GetAt(AI_InstanceOfObject(silhouette), slots, 2), slotted);

    fn_Reference_AddToActor(manager, RefOf(crow), weapon(-1, -1));
    // Reading the list by its bare name gives its first entry, which is slot 0.
    EXPECT_EQ(Read<ObjRef>(crow, stated_models::kCrowMaster, "mao_Attachment"), kNoObject) << "-1 is ignored";
    // A grip of 5 lies outside the CrowMaster's slots and goes to slot 0 rather than being
    // dropped.
    const ObjRef high = weapon(5, -1);
    fn_Reference_AddToActor(manager, RefOf(crow), high);
    EXPECT_EQ(Read<ObjRef>(crow, stated_models::kCrowMaster, "mao_Attachment"), high) << "above 1 goes to slot 0";
}

TEST_F(AnswersTest, TheBossGrantsAnAttackOnlyBelowState1500AndOutsideItsStops)
{
    OBJ_GameObject* boss = Make(stated_models::kSivrena, {2.0f, 2.0f, 0.0f});
    const ObjRef target = RefOf(Plain());
    // The target, the positions, the sight, the seen flag and the reach are all set in the boss's
    // favour, so that the state alone decides the cases below.
    Write(boss, stated_models::kSivrena, "mo_Target", target);
    // The target one unit ahead, seen, within the boss's reach.
    Write(boss, stated_models::kSivrena, "mv_Nav_Position", MATH_Vector{2.0f, 2.0f, 0.0f});
    Write(boss, stated_models::kSivrena, "mv_Target_Position", MATH_Vector{3.0f, 2.0f, 0.0f});
    Write(boss, stated_models::kSivrena, "mv_Nav_Sight", MATH_Vector{1.0f, 0.0f, 0.0f});
    Write(boss, stated_models::kSivrena, "mv_Target_DirXY", MATH_Vector{1.0f, 0.0f, 0.0f});
    Write(boss, stated_models::kSivrena, "mi_LOS_Seen", 1);
    // The target stands 1 unit away, well inside this reach whether the distance is compared plain
    // or squared.
    Write(boss, stated_models::kSivrena, "mf_Reach2652", 9.0f);
    struct Case
    {
        std::int32_t state;
        std::int32_t granted;
    };
    // 1499 and 1500 lie on either side of the limit. 61 and 152 are below it and refused all the
    // same, so the limit is not the whole rule.
    for (const Case& c : {Case{1000, 1}, Case{1499, 1}, Case{1500, 0}, Case{61, 0}, Case{152, 0}})
    {
        Write(boss, stated_models::kSivrena, "mi_State", c.state);
        std::int32_t out = -1;
        fni_ActorInfo_CanPerformAttack(manager, &out, RefOf(boss));
        EXPECT_EQ(out, c.granted) << c.state;
    }
    Write(boss, stated_models::kSivrena, "mf_StepDelay", 0.5f);
    std::int32_t out = -1;
    SV::fni_CanPerformAttack(RefOf(boss), &out);
    EXPECT_EQ(out, 0) << "a step delay running";
}

// With a sight of (0, 1, 0) and a length of 6 the aim is (0, 6, 0). Each model uses its own copy
// and its own variables for the same product.
TEST_F(AnswersTest, TheAimIsTheSightTimesTheCopysLength)
{
    struct Case
    {
        const ModelDescription* model;
        void (*aim)(ObjRef, MATH_Vector*);
    };
    const Case cases[] = {{&stated_models::kSivrena, SV::fnv_GetAimVector},
                          {&stated_models::kSilhouette, SH::fnv_GetAimVector},
                          {&stated_models::kCrowMaster, CM::fnv_GetAimVector},
                          {&stated_models::kMorvek, MV::fnv_GetAimVector}};
    for (const Case& c : cases)
    {
        OBJ_GameObject* actor = Make(*c.model, {2.0f, 2.0f, 0.0f});
        Write(actor, *c.model, "mv_Nav_Sight", MATH_Vector{0.0f, 1.0f, 0.0f});
        Write(actor, *c.model, "mf_Aim_Length", 6.0f);
        // Zeroed first, so a function that writes nothing gives 0 and not 6.
        MATH_Vector aim{};
        c.aim(RefOf(actor), &aim);
        EXPECT_EQ(aim.y, 6.0f) << c.model->name;
    }
}

// The values written are chosen to differ from one another, so an answer shows which variable it
// came from.
TEST_F(AnswersTest, MorveksInformationTakesTheFirstFlagFound)
{
    OBJ_GameObject* morvek = Make(stated_models::kMorvek, {2.0f, 2.0f, 0.0f});
    const auto& m = stated_models::kMorvek;
    Write(morvek, m, "mi_ActorType", 7);
    Write(morvek, m, "mi_HP", 40);
    Write(morvek, m, "mi_HeadHP", 10);
    Write(morvek, m, "mi_HP_Base", 100);
    Write(morvek, m, "mi_HeadHP_Base", 30);
    Write(morvek, m, "mi_AlliedType", 3);
    Write(morvek, m, "mi_ActorMode", 4);
    Write(morvek, m, "mi_State", 201);
    struct Case
    {
        std::int32_t flag;
        std::int32_t info;
    };
    // 0x3 sets two flags and gets the actor type 7, so 0x1 is looked at before 0x2. 0x4 adds both
    // base values, 100 + 30 = 130, while 0x10 and 0x80 pass on the allied type 3 and the mode 4.
    const Case cases[] = {{0x3, 7},   {0x2, 0},   {0x4, 130},  {0x10, 3},   {0x80, 4},
                          {0x400, 0}, {0x200, 1}, {0x1000, 1}, {0x8000, 0}, {0x20000, 0}};
    for (const Case& c : cases)
    {
        std::int32_t out = -1;
        MV::fni_GetActorInfo(RefOf(morvek), &out, c.flag);
        EXPECT_EQ(out, c.info) << std::hex << c.flag;
    }
    // With the same hit points flag 0x2 gave 0 in the table above. This one write changes its
    // answer to 40 + 10 = 50.
    Write(morvek, m, "mi_Info_ActorMode", 2);
    std::int32_t type = 0;
    fni_GetActorType(manager, &type, RefOf(morvek));
    EXPECT_EQ(type, 7) << "through the dispatcher";
    std::int32_t hp = 0;
    MV::fni_GetActorInfo(RefOf(morvek), &hp, 0x2);
    EXPECT_EQ(hp, 50) << "the final boss counts its head";
}

// A band is named by two codes, and the limits can come from different codes: the lower end from
// the first, the upper end from the second.
TEST_F(AnswersTest, TheDistanceBandTakesTheLowerCodesLowerAndTheUpperCodesUpperLimit)
{
    using scripts::common::Distance_InBand;
    using scripts::common::kDistanceCodes;
    struct Case
    {
        float d;
        std::int32_t lower;
        std::int32_t upper;
        bool in;
    };
    // Both ends belong to the band: 0.1 is inside code 1 and 0.11 is not, 81.0 is inside code 12
    // and 80.9 is not. Codes 3 to 80 take in 0 as well as 1e10.
    const Case cases[] = {{0.1f, 1, 1, true},       {0.11f, 1, 1, false},   {81.0f, 12, 12, true},
                          {99999.0f, 12, 12, true}, {80.9f, 12, 12, false}, {0.0f, 3, 80, true},
                          {1e10f, 3, 80, true},     {30.0f, 5, 6, true},    {24.0f, 13, 6, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Distance_InBand(kDistanceCodes, c.d, c.lower, c.upper), c.in) << c.d << " " << c.lower;
    }
    OBJ_GameObject* crow = Make(stated_models::kCrowMaster, {0.0f, 0.0f, 0.0f});
    OBJ_GameObject* other = Plain();
    // Over X and Y the distance is 5. Counting the height of 9 it would be about 10.3, which is
    // how the test tells the two measures apart.
    AI_Obj_SetPosition(other, {3.0f, 4.0f, 9.0f});
    std::int32_t out = -1;
    CM::fnb_Distance_InBand(RefOf(crow), &out, RefOf(other), 5, 6);
    EXPECT_EQ(out, 1) << "over X and Y only";
    // Codes 3 to 80 accepted both extremes in the table above, so a 0 here comes from the absent
    // object and not from a distance.
    CM::fnb_Distance_InBand(RefOf(crow), &out, kNoObject, 3, 80);
    EXPECT_EQ(out, 0) << "no object";
}

// State 1 marks an alert that waits and 2 one being handled. In state 2 a new alert changes
// neither the point nor the state.
TEST_F(AnswersTest, AnAlertBeingHandledDropsTheNext)
{
    struct Case
    {
        const ModelDescription* model;
        void (*set)(ObjRef, const MATH_Vector&);
        const char* state;
        const char* point;
        const char* timer; // none where the copy arms no timer
        float seconds;
    };
    // The variable names differ by copy and not just by model: the boss's second alert arms
    // mf_Contact_Cooldown for 2.5 seconds, and the Silhouette's first arms no timer.
    const Case cases[] = {
        {&stated_models::kSivrena, SV::fn_Alert_SetA, "mi_Alert_State", "mv_AlertA_Point", "mf_AlertA_Timer", 4.0f},
        {&stated_models::kSivrena, SV::fn_Alert_SetB, "mi_Alert2_State", "mv_AlertB_Point", "mf_Contact_Cooldown",
         2.5f},
        {&stated_models::kSilhouette, SH::fn_Alert_SetA, "mi_AlertA_State", "mv_AlertA_Point", nullptr, 0.0f},
        {&stated_models::kSilhouette, SH::fn_Alert_SetB, "mi_Reaction_State", "mv_AlertB_Point", "mf_AlertB_Timer",
         4.0f},
        {&stated_models::kCrowMaster, CM::fn_Alert_SetA, "mi_AlertA_State", "mv_AlertA_Point", "mf_AlertA_Timer",
         4.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.model->name) + c.state);
        OBJ_GameObject* actor = Make(*c.model, {2.0f, 2.0f, 0.0f});
        const std::string state = c.state;
        const std::string point = c.point;
        c.set(RefOf(actor), {1.0f, 2.0f, 3.0f});
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, state.c_str()), 1);
        EXPECT_EQ(Read<MATH_Vector>(actor, *c.model, point.c_str()).y, 2.0f);
        // A null timer name means that the copy arms none, and it must not reach the lookup by
        // name.
        if (c.timer)
        {
            EXPECT_EQ(Read<float>(actor, *c.model, c.timer), c.seconds);
        }
        Write(actor, *c.model, state.c_str(), 2);
        // The new point has y = 6, so the 2.0 expected next can only be the earlier alert's point.
        c.set(RefOf(actor), {5.0f, 6.0f, 7.0f});
        EXPECT_EQ(Read<MATH_Vector>(actor, *c.model, point.c_str()).y, 2.0f) << "dropped";
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, state.c_str()), 2);
    }
}

// Taking an interaction needs an actor that is online with hit points and a number other than 0.
// Request 37 is the exception that two of the models accept without hit points.
TEST_F(AnswersTest, AnInteractionIsTakenOnlineForANumberOtherThanZeroAsEachCopySays)
{
    struct Case
    {
        const ModelDescription* model;
        void (*check)(ObjRef, std::int32_t*, const AI_Message&);
        const char* mode;
        // Each copy keeps the sender in a variable of its own choosing: the boss in
        // mo_SightObject, the Silhouette in mo_Held.
        const char* requester;
        bool deadTakesRescue;
    };
    const Case cases[] = {
        {&stated_models::kSivrena, SV::fnb_ActorComm_InteractCheck, "mi_Mode", "mo_SightObject", false},
        {&stated_models::kSilhouette, SH::fnb_ActorComm_InteractCheck, "mi_ActorMode", "mo_Held", true},
        {&stated_models::kCrowMaster, CM::fnb_ActorComm_InteractCheck, "mi_ActorMode", "mo_Interact_Requester", true},
        {&stated_models::kMorvek, MV::fnb_ActorComm_InteractCheck, "mi_ActorMode", "mo_Interact_Requester", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = Make(*c.model, {2.0f, 2.0f, 0.0f});
        AI_Message request{};
        request.sender = RefOf(Puppet());
        request.id = 5;
        std::int32_t out = -1;
        // The mode has not been written yet, so the request is refused, but the sender is stored
        // before that decision. Code that reads the requester cannot take it as a sign of
        // acceptance.
        c.check(RefOf(actor), &out, request);
        EXPECT_EQ(out, 0) << "offline";
        EXPECT_EQ(Read<ObjRef>(actor, *c.model, c.requester), request.sender) << "the sender is kept anyway";
        // Mode 4 and 10 hit points together bring the actor online. The boss keeps its mode under
        // another name, hence the column in the table.
        Write(actor, *c.model, c.mode, 4);
        Write(actor, *c.model, "mi_HP", 10);
        c.check(RefOf(actor), &out, request);
        EXPECT_EQ(out, 1);
        request.id = 0;
        c.check(RefOf(actor), &out, request);
        EXPECT_EQ(out, 0) << "interaction 0";
        Write(actor, *c.model, "mi_HP", 0);
        request.id = 37;
        c.check(RefOf(actor), &out, request);
        EXPECT_EQ(out, c.deadTakesRescue ? 1 : 0) << "request 37 without hit points";
    }
}

// The same function name covers different sets in different copies, so a number accepted by one
// model says nothing about the others.
TEST_F(AnswersTest, TheActionTestsAnswerTheirCopysSets)
{
    struct Case
    {
        void (*test)(ObjRef, std::int32_t*, std::int32_t);
        std::int32_t action;
        std::int32_t in;
    };
    // The boss's second test is tried at its edges: 4 and 17 are in, their outer neighbours 3 and
    // 18 are out.
    const Case cases[] = {
        {SV::fnb_Action_InRangeA, 37, 1}, {SV::fnb_Action_InRangeA, 67, 0}, {SV::fnb_Action_InRangeB, 4, 1},
        {SV::fnb_Action_InRangeB, 17, 1}, {SV::fnb_Action_InRangeB, 3, 0},  {SV::fnb_Action_InRangeB, 18, 0},
        {SH::fnb_Action_InRangeA, 46, 1}, {SH::fnb_Action_InRangeB, 52, 1}, {SH::fnb_Action_InRangeB, 50, 0},
        {CM::fnb_Action_InRangeA, 12, 1}, {CM::fnb_Action_InRangeB, 48, 1}, {CM::fnb_Action_InRangeB, 45, 0},
    };
    for (const Case& c : cases)
    {
        std::int32_t out = -1;
        // No object is passed, as these tests decide by the action number alone.
        c.test(kNoObject, &out, c.action);
        EXPECT_EQ(out, c.in) << c.action;
    }
}

// A marker is put on the five entries and on the word at either side, and only the five may
// change.
TEST_F(AnswersTest, ClearingTheHitsTouchesOnlyTheFiveEntries)
{
    struct Case
    {
        const ModelDescription* model;
        void (*clear)(ObjRef);
        // Two of the copies share this name. Morvek's row overrides it with his own list.
        const char* list = "mao_Attack_Hits";
    };
    const Case cases[] = {{&stated_models::kSivrena, SV::fn_Attack_ClearHits},
                          {&stated_models::kSilhouette, SH::fn_Attack_ClearHits},
                          {&stated_models::kMorvek, MV::fn_Reset_Variables, "mao_Hit_History"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = Make(*c.model, {2.0f, 2.0f, 0.0f});
        AI_Instance* block = AI_InstanceOfObject(actor);
        const std::uint32_t first = StatedVar<ObjRef>(*c.model, c.list).offset;
        // References take 4 bytes, so the five entries run from first to first + 16. first - 4 and
        // first + 20 are the neighbours that a loop one step too long would hit.
        for (std::uint32_t at = first - 4; at <= first + 20; at += 4)
        {
            Set(block, Var<ObjRef>{at}, 9u);
        }
        c.clear(RefOf(actor));
        EXPECT_EQ(Get(block, Var<ObjRef>{first - 4}), 9u);
        EXPECT_EQ(Get(block, Var<ObjRef>{first + 20}), 9u);
        for (std::uint32_t at = first; at < first + 20; at += 4)
        {
            EXPECT_EQ(Get(block, Var<ObjRef>{at}), 0u);
        }
    }
}

// State 0 marks an empty slot, and switching on must not turn it into a used one even though an
// object is stored there.
TEST_F(AnswersTest, TheHitSlotsSwitchSkipsEmptySlots)
{
    OBJ_GameObject* morvek = Make(stated_models::kMorvek, {2.0f, 2.0f, 0.0f});
    AI_Instance* block = AI_InstanceOfObject(morvek);
    const auto states =
        scripts::Run<std::int32_t>{StatedVar<std::int32_t>(stated_models::kMorvek, "mai_Hit_State").offset, 3};
    const auto objects = scripts::Run<ObjRef>{StatedVar<ObjRef>(stated_models::kMorvek, "mao_Hit_Object").offset, 3};
    OBJ_GameObject* parts[3] = {Plain(), Plain(), Plain()};
    for (std::int64_t i = 0; i < 3; ++i)
    {
        // Slots 0 and 2 start at 2 and slot 1 at 0, so switching on shows as a change from 2 to 1.
        SetAt(block, states, i, i == 1 ? 0 : 2);
        SetAt(block, objects, i, RefOf(parts[i]));
    }
    // -1 stands for all slots at once.
    MV::fn_Hit_Enable(RefOf(morvek), -1);
    EXPECT_EQ(GetAt(block, states, 0), 1);
    EXPECT_EQ(GetAt(block, states, 1), 0) << "empty, left alone";
    EXPECT_EQ(GetAt(block, states, 2), 1);
    MV::fn_HitGeometry_Off(RefOf(morvek), 2);
    MV::fn_HitGeometry_On(RefOf(morvek), 0);
    EXPECT_EQ(GetAt(block, states, 2), 1) << "the geometry switches keep the state";
    // Slot numbers outside 0 to 2, other than -1, are just passed in; the calls have to return
    // without touching a slot object that does not exist.
    MV::fn_Hit_Enable(RefOf(morvek), 7);
    MV::fn_Hit_Enable(RefOf(morvek), -5);
}

// The guard word is a small state machine: the bits already set choose the rule, the event chooses
// what happens to them, and the first rule that matches ends the search.
TEST_F(AnswersTest, TheSilhouettesGuardMachineTakesTheFirstMatchingRule)
{
    struct Case
    {
        std::uint32_t word;
        std::uint32_t event;
        std::uint32_t next;
    };
    // Some rules add a bit to the word: 0x40000 with event 4 becomes 0x50000, which is 0x10000
    // more. Others rebuild it: 0x1C0 with event 32 drops the old bits and becomes 0x80000020. A
    // match may also leave the word as it is, as 0x20000000 with event 16 does, and this still
    // keeps the later rules from running.
    const Case cases[] = {
        {0x0, 4, 0x0},                        // rule 9: any other event resets
        {0x40000, 4, 0x50000},                // rule 1
        {0x20000000, 8, 0x20020000},          // rule 2
        {0x20000000, 16, 0x20000000},         // rule 2 matches and keeps
        {0x0, 0x20000000, 0xA0000000},        // rule 2's other half
        {0x800000, 4, 0xA00000},              // rule 3
        {0x400000, 4, 0x480000},              // rule 4
        {0x40000000, 0x40000000, 0xC0000000}, // rule 5
        {0x40000000, 16, 0x40400000},         // rule 5
        {0x8000, 8, 0x9000},                  // rule 6
        {0x4000, 4, 0x4800},                  // rule 7
        {0x10000000, 4, 0x10008000},          // rule 8
        {0x10004000, 16, 0x0},                // rule 8 resets
        {0x1C0, 32, 0x80000020},              // rule 9
        {0x400, 1024, 0x0},                   // rule 9 resets
        {0x0, 0x10000000, 0x90000000},        // rule 9
    };
    OBJ_GameObject* silhouette = Make(stated_models::kSilhouette, {2.0f, 2.0f, 0.0f});
    for (const Case& c : cases)
    {
        // The variable is a signed integer, so words with the top bit set are cast on the way in
        // and back to unsigned for the comparison.
        Write(silhouette, stated_models::kSilhouette, "mi_HurtTestFlags", static_cast<std::int32_t>(c.word));
        // Zeroed before each event, because the update is expected to set 3.0 in every case,
        // including those that reset or keep the word.
        Write(silhouette, stated_models::kSilhouette, "mf_Timer12", 0.0f);
        SH::fn_Guard_Update(RefOf(silhouette), static_cast<std::int32_t>(c.event));
        EXPECT_EQ(
            static_cast<std::uint32_t>(Read<std::int32_t>(silhouette, stated_models::kSilhouette, "mi_HurtTestFlags")),
            c.next)
            << std::hex << c.word << " " << c.event;
        EXPECT_EQ(Read<float>(silhouette, stated_models::kSilhouette, "mf_Timer12"), 3.0f);
    }
}

// The word needs a target to live on. Without one it goes at once, even with time left on the
// timer.
TEST_F(AnswersTest, TheGuardWordExpiresWithoutATargetAndIsKeptWhileTheTimerRunsOnOne)
{
    struct Case
    {
        const ModelDescription* model;
        void (*expire)(ObjRef);
        const char* timer;
        const char* flags;
    };
    const Case cases[] = {{&stated_models::kSivrena, SV::fn_Reactions_Expire, "mf_Guard_Timer", "mi_Guard_Flags"},
                          {&stated_models::kSilhouette, SH::fn_Reactions_Expire, "mf_Timer12", "mi_HurtTestFlags"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = Make(*c.model, {2.0f, 2.0f, 0.0f});
        // Half of the 3.0 seconds is left, so the reset that follows comes from the missing target
        // and not from a timer that ran out.
        Write(actor, *c.model, c.timer, 1.5f);
        Write(actor, *c.model, c.flags, 0x40000000);
        c.expire(RefOf(actor));
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, c.flags), 0) << "no target: reset at once";
        // The reset also rearms the timer at its full 3.0 seconds.
        EXPECT_EQ(Read<float>(actor, *c.model, c.timer), 3.0f);
        Write(actor, *c.model, "mo_Target", RefOf(Plain()));
        // The first call changed both values, so they are written again. This time a target is
        // set, and both have to come through untouched.
        Write(actor, *c.model, c.timer, 1.5f);
        Write(actor, *c.model, c.flags, 0x40000000);
        c.expire(RefOf(actor));
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, c.flags), 0x40000000) << "a target with no hit report";
        EXPECT_EQ(Read<float>(actor, *c.model, c.timer), 1.5f);
    }
}

// The conditions are met one after the other, and the state has to stay 0 until the last of them
// holds.
TEST_F(AnswersTest, AWallAheadAsksForANewPathOnlyWithoutADelayAndOnAPath)
{
    struct Case
    {
        const ModelDescription* model;
        void (*check)(ObjRef);
    };
    const Case cases[] = {{&stated_models::kSivrena, SV::fn_Navigation_CheckBlocked},
                          {&stated_models::kSilhouette, SH::fn_Navigation_CheckBlocked}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = Make(*c.model, {2.0f, 2.0f, 0.0f});
        Write(actor, *c.model, "mi_Nav_CellFront", 0x20);
        // An index of -1 means that no path is under way, and 0 is already a valid position on
        // one. A test for a non-zero index would miss the start of a path.
        Write(actor, *c.model, "mi_Nav_PathIndex", -1);
        c.check(RefOf(actor));
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, "mi_Nav_State"), 0) << "no path under way";
        Write(actor, *c.model, "mi_Nav_PathIndex", 0);
        Write(actor, *c.model, "mf_Nav_CheckDelay", 0.2f);
        c.check(RefOf(actor));
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, "mi_Nav_State"), 0) << "the delay runs";
        Write(actor, *c.model, "mf_Nav_CheckDelay", 0.0f);
        c.check(RefOf(actor));
        // With the wall ahead, a path and no delay left, state 2 is the request for a new path.
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, "mi_Nav_State"), 2);
    }
}

} // namespace answers_test
