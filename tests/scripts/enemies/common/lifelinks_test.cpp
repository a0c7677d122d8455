// The enemies' spawner and dialog links and their small set-up answers on the copies' stated rows: the
// spawner told of a kill, a return and a removal, the death's first steps, the lines' ids kept or
// overwritten, the weapon slots, the life tiers and the target filters.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/modifiers/effectmdf.h"
#include "scripts/enemies/assassin/assassin_links.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "tests/support/hand_modifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lifelinks_test
{
using namespace navigation_fixture;
namespace S = scripts::Enemies_Spawner;

// Fixture for tests that call the enemies' script functions directly and then read back the
// actor's or the spawner's variables. Loop-driven tests run one body over a table of copies,
// resolving variables by name per model, because the same word can sit at a different offset in
// each. The spawner's two lists come back as vectors, so a single comparison covers both length
// and content.
class LifeLinksTest : public NavigationTest
{
protected:
    // The list is filled before the base set-up runs, so whatever the base does with it finds the
    // spawner, the Pouncer and the Assassin there. It is an assignment, not an append: models put
    // in earlier would be dropped.
    void SetUp() override
    {
        extraModels = {&S::kModel, &stated_models::kPouncer, &stated_models::kAssassin};
        NavigationTest::SetUp();
    }
    // An actor of the model; the models that keep their own object name it.
    OBJ_GameObject* Make(const ModelDescription& model)
    {
        // The variable table decides how the actor is made. A model with a row called mo_Now_Me
        // goes through the navigation fixture's Make at the origin, any other through Actor with
        // the AI and dynamic flags. The std::string makes this a comparison of text rather than of
        // pointers.
        const bool named = std::any_of(model.vars.begin(), model.vars.end(),
                                       [](const VarRow& v) { return std::string(v.name) == "mo_Now_Me"; });
        return named ? NavigationTest::Make(model, {}) : Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC);
    }
    OBJ_GameObject* NewSpawner() { return Actor(S::kModel, false); }
    // Copies the first `count` entries in list order. Words past the count are not read, so a
    // leftover there cannot fail a comparison, and a count of 0 gives an empty vector.
    static std::vector<ObjRef> Listed(OBJ_GameObject* spawner, scripts::Run<std::uint32_t> list,
                                      Var<std::int32_t> count)
    {
        AI_Instance* self = AI_InstanceOfObject(spawner);
        std::vector<ObjRef> out;
        for (std::int32_t i = 0; i < Get(self, count); ++i)
        {
            out.push_back(GetAt(self, list, i));
        }
        return out;
    }
    // The spawner keeps two separate lists: Live reads the children, Kept the references. An actor
    // can leave one and stay in the other, which the removal steps below depend on.
    static std::vector<ObjRef> Live(OBJ_GameObject* s) { return Listed(s, S::mao_Children, S::mi_ChildCount); }
    static std::vector<ObjRef> Kept(OBJ_GameObject* s) { return Listed(s, S::mao_References, S::mi_ReferenceCount); }
};

// One sequence per copy: no spawner, a kill, a return, a removal with the keep bit and a removal
// without it. The steps build on each other, since the lists and the kill count carry over from
// one to the next.
TEST_F(LifeLinksTest, TheSpawnerHearsOfAKillAReturnAndARemovalAsEachCopysMaskSays)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*life)(ObjRef);
        void (*destroy)(ObjRef);
        // The bit of mi_Flags under which a removal leaves the live list alone. It differs by
        // copy, 0x40000 for the Pouncer and 0x200 for the Assassin, so one shared constant would
        // not do.
        std::int32_t keepBit;
    };
    const Copy copies[] = {
        {&stated_models::kPouncer, scripts::Pouncer::fn_Spawner_NotifyLife, scripts::Pouncer::fn_Spawner_NotifyDestroy,
         0x40000},
        {&stated_models::kAssassin, scripts::Assassin::fn_Spawner_NotifyLife,
         scripts::Assassin::fn_Spawner_NotifyDestroy, 0x200},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* spawner = NewSpawner();
        OBJ_GameObject* o = Make(*c.model);
        const ObjRef a = RefOf(o);
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto status = StatedVar<std::int32_t>(*c.model, "mi_Flags");

        // Placed by hand (no spawner), or its spawner removed since: nothing happens.
        for (const ObjRef none : {kNoObject, ObjRef{0x00C0FFE0u}})
        {
            Set(b, StatedVar<ObjRef>(*c.model, "mo_Spawner"), none);
            // 0x4 is the value that reports a kill further down. Setting it here means the calls
            // have something to tell, and do nothing just because no live spawner is there to hear
            // it.
            Set(b, status, 0x4);
            c.life(a);
            c.destroy(a);
        }
        EXPECT_TRUE(Live(spawner).empty());

        Set(b, StatedVar<ObjRef>(*c.model, "mo_Spawner"), RefOf(spawner));
        // The actor is entered as a live child by hand, so the life call with 0x4 has an entry to
        // take out and a kill to count.
        S::fn_Child_Add(RefOf(spawner), a);
        Set(b, status, 0x4);
        c.life(a);
        EXPECT_TRUE(Live(spawner).empty()) << "killed: out of the live children";
        EXPECT_EQ(Get(AI_InstanceOfObject(spawner), S::mi_KillCount), 1);
        // With the kill bit gone the same function works the other way and puts the actor back.
        // The vector comparison also shows that it is listed once, not twice.
        Set(b, status, 0);
        c.life(a);
        EXPECT_EQ(Live(spawner), std::vector<ObjRef>{a}) << "alive again";

        // The keep mask leaves the live list alone; the reference goes in every case.
        S::fn_Child_AddReference(RefOf(spawner), a);
        // At this point the actor is in both lists. The removal under the keep bit drops the
        // reference and leaves the child; the next one, with the flags at 0, takes the child as
        // well and finds the reference already gone.
        Set(b, status, c.keepBit);
        c.destroy(a);
        EXPECT_EQ(Live(spawner), std::vector<ObjRef>{a});
        EXPECT_TRUE(Kept(spawner).empty());
        Set(b, status, 0);
        c.destroy(a);
        EXPECT_TRUE(Live(spawner).empty()) << "removed without a kill";
        EXPECT_TRUE(Kept(spawner).empty());
        // Still the 1 from the first step: neither the return nor the two removals count as a
        // kill.
        EXPECT_EQ(Get(AI_InstanceOfObject(spawner), S::mi_KillCount), 1);
    }
}

// The release is run three times per copy, with a live spawner, with the word already cleared and
// with a stale word. The death's first step then runs on the same actor, whose spawner word is
// empty by that time.
TEST_F(LifeLinksTest, TheSpawnerReferenceIsReleasedOnceAndTheDeathSetsItsFlag)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*release)(ObjRef);
        void (*death)(ObjRef);
    };
    const Copy copies[] = {
        {&stated_models::kSilhouette, scripts::Silhouette::fn_Spawner_ReleaseReference,
         scripts::Silhouette::fn_Death_Start},
        // The CrowMaster's death look is its own procedure, on modifiers this scene does not give it.
        {&stated_models::kCrowMaster, scripts::CrowMaster::fn_Spawner_ReleaseReference,
         scripts::CrowMaster::fn_Death_Start},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* spawner = NewSpawner();
        OBJ_GameObject* o = Make(*c.model);
        const auto spawnerVar = StatedVar<ObjRef>(*c.model, "mo_Spawner");
        AI_Instance* b = AI_InstanceOfObject(o);
        Set(b, spawnerVar, RefOf(spawner));
        S::fn_Child_AddReference(RefOf(spawner), RefOf(o));
        // A second reference, of another object, keeps the list from becoming empty. Going from 2
        // to 1 shows that one entry went, and staying at 1 after the repeated release shows that
        // the second call took nothing.
        S::fn_Child_AddReference(RefOf(spawner), RefOf(Plain()));
        c.release(RefOf(o));
        EXPECT_EQ(Kept(spawner).size(), 1u) << "the actor's reference dropped";
        // The cleared word is what makes the release happen once: the next call finds no spawner
        // and leaves the list as it is.
        EXPECT_EQ(Get(b, spawnerVar), kNoObject);
        c.release(RefOf(o));
        EXPECT_EQ(Kept(spawner).size(), 1u);
        // A spawner removed since: nothing to tell, and the word goes.
        constexpr ObjRef kStale = 0x00C0FFE0u;
        // The word is not empty here but names no live object. The release must still clear it, or
        // the actor would go on carrying a dead reference.
        Set(b, spawnerVar, kStale);
        c.release(RefOf(o));
        EXPECT_EQ(Get(b, spawnerVar), kNoObject);

        OBJ_GameObject* pelvis = Plain();
        HandModifiers hand;
        // A script effect put on the pelvis by hand. Its options start at 0 through the empty
        // braces, so the 0x1 read after the death can have come from nowhere but the death call.
        MDF_EffectData effect{};
        effect.kind = MDF_EFFECT_SCRIPT;
        effect.key = 1;
        hand.Add(pelvis, MDF_TYPE_EFFECT, &effect);
        // The death finds the pelvis through this variable, so it has to be stored before the
        // call.
        Set(b, StatedVar<ObjRef>(*c.model, "mo_Bone_Pelvis"), RefOf(pelvis));
        c.death(RefOf(o));
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mi_Dying")), 1);
        if (c.model == &stated_models::kSilhouette)
        {
            EXPECT_EQ(effect.script.options, 0x1u) << "the burn of the pelvis's effect starts";
        }
        // The modifier list and the effect data are locals of this pass, while the pelvis stays in
        // the scene. Its pointer is cleared before they go out of scope, or it would lead to
        // storage that no longer exists.
        pelvis->extended->modifiers = nullptr;
    }
}

// The same silent line has opposite results in two copies. The ids start at a nonzero marker, so
// keeping the old id (17) and storing the empty result (0) can be told apart.
TEST_F(LifeLinksTest, ALineThatPlaysNothingKeepsTheSilhouettesIdAndOverwritesTheCrowMasters)
{
    // No dialog manager in the scene: every random line plays nothing (id 0).
    OBJ_GameObject* silhouette = Make(stated_models::kSilhouette);
    const auto silhouetteId = StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_DialogId");
    Set(AI_InstanceOfObject(silhouette), silhouetteId, 17);
    scripts::Silhouette::fn_Dialog_RandomPlay(RefOf(silhouette), 2);
    EXPECT_EQ(Get(AI_InstanceOfObject(silhouette), silhouetteId), 17);

    OBJ_GameObject* crow = Make(stated_models::kCrowMaster);
    AI_Instance* cb = AI_InstanceOfObject(crow);
    const auto crowId = StatedVar<std::int32_t>(stated_models::kCrowMaster, "mi_DialogId");
    const auto mode = StatedVar<std::int32_t>(stated_models::kCrowMaster, "mi_Info_FightMode");
    // The same call is made twice. Outside mode 32 it ends before the id is touched, so 17 stays;
    // in mode 32 it goes on to play, gets 0 and stores it.
    Set(cb, crowId, 17);
    scripts::CrowMaster::fn_Dialog_RandomPlay(RefOf(crow), 2);
    EXPECT_EQ(Get(cb, crowId), 17) << "outside fight configuration 32 the CrowMaster never speaks";
    Set(cb, mode, 32);
    scripts::CrowMaster::fn_Dialog_RandomPlay(RefOf(crow), 2);
    EXPECT_EQ(Get(cb, crowId), 0);

    // The end of a line clears the id in every copy.
    struct End
    {
        const ModelDescription* model;
        void (*end)(ObjRef);
        // The default serves the copies that keep the line's id in mi_DialogId. Morvek's row names
        // mi_Taunt_Result instead.
        const char* id = "mi_DialogId";
    };
    const End ends[] = {{&stated_models::kPouncer, scripts::Pouncer::fn_Dialog_EndSpeech},
                        {&stated_models::kAssassin, scripts::Assassin::fn_Dialog_EndSpeech},
                        {&stated_models::kCrowMaster, scripts::CrowMaster::fn_Dialog_EndSpeech},
                        {&stated_models::kMorvek, scripts::Morvek::fn_Dialog_EndSpeech, "mi_Taunt_Result"}};
    for (const End& e : ends)
    {
        SCOPED_TRACE(e.model->name);
        OBJ_GameObject* o = Make(*e.model);
        const auto id = StatedVar<std::int32_t>(*e.model, e.id);
        // A nonzero start value, so the 0 afterwards must have been written by the end of the
        // line.
        Set(AI_InstanceOfObject(o), id, 9);
        e.end(RefOf(o));
        EXPECT_EQ(Get(AI_InstanceOfObject(o), id), 0);
    }
}

// The Silhouette has three slots and the CrowMaster one, which gives both cases: a free slot found
// past a used one, and no free slot at all.
TEST_F(LifeLinksTest, AWeaponTakesTheFirstSlotThatNamesNoLiveObject)
{
    OBJ_GameObject* o = Make(stated_models::kSilhouette);
    AI_Instance* b = AI_InstanceOfObject(o);
    // The run is built by hand from the variable's offset and a length of 3, so the slots can be
    // read by index.
    const scripts::Run<ObjRef> slots{StatedVar<ObjRef>(stated_models::kSilhouette, "mao_WeaponSlot").offset, 3};
    // The word an object left behind once it was removed: it names no live object.
    constexpr ObjRef kStale = 0x00C0FFE0u;
    // Slot 0 names a live object, slot 1 a removed one and slot 2 nothing. The weapon must land in
    // slot 1: 0 is taken, and 2 is free but comes later.
    SetAt(b, slots, 0, RefOf(Plain()));
    SetAt(b, slots, 1, kStale);
    const ObjRef weapon = RefOf(Plain());
    scripts::Silhouette::fn_Setup_Weapon(RefOf(o), weapon);
    EXPECT_EQ(GetAt(b, slots, 1), weapon) << "a slot naming a removed object is free";
    // The search stops at the first free slot, so the weapon is not stored a second time here.
    EXPECT_EQ(GetAt(b, slots, 2), kNoObject);
    scripts::Silhouette::fn_Setup_Weapon(RefOf(o), kNoObject);
    EXPECT_EQ(GetAt(b, slots, 2), kNoObject) << "no weapon, no change";

    OBJ_GameObject* crow = Make(stated_models::kCrowMaster);
    const scripts::Run<ObjRef> crowSlot{StatedVar<ObjRef>(stated_models::kCrowMaster, "mao_WeaponSlot").offset, 1};
    scripts::CrowMaster::fn_Setup_Weapon(RefOf(crow), weapon);
    const ObjRef second = RefOf(Plain());
    // The one slot already names a live weapon, so the second is not stored and the first is not
    // replaced.
    scripts::CrowMaster::fn_Setup_Weapon(RefOf(crow), second);
    EXPECT_EQ(GetAt(AI_InstanceOfObject(crow), crowSlot, 0), weapon) << "every slot full: nothing changes";
}

// Here the weapon goes in through the combat manager, which has to reach the right copy's set-up
// from the actor alone. The number beside each model is the length of its slot run.
TEST_F(LifeLinksTest, TheCombatManagersWeaponSetUpReachesEachModelsSlots)
{
    const std::pair<const ModelDescription*, std::uint32_t> copies[] = {
        {&stated_models::kCrowMaster, 1}, {&stated_models::kSilhouette, 3}, {&stated_models::kMorvek, 3}};
    // Every actor first: the manager's tables find a model once per generation, among the instances there.
    std::vector<OBJ_GameObject*> actors;
    for (const auto& copy : copies)
    {
        actors.push_back(Make(*copy.first));
    }
    for (std::size_t i = 0; i < actors.size(); ++i)
    {
        // Index i pairs each actor with its row, which holds because the first loop added the
        // actors in table order.
        const auto& [model, slots] = copies[i];
        SCOPED_TRACE(model->name);
        OBJ_GameObject* o = actors[i];
        const scripts::Run<ObjRef> run{StatedVar<ObjRef>(*model, "mao_WeaponSlot").offset, slots};
        const ObjRef weapon = RefOf(Plain());
        Combat_Manager::fn_Setup_Actor_Weapon(manager, RefOf(o), weapon);
        EXPECT_EQ(GetAt(AI_InstanceOfObject(o), run, 0), weapon);
    }
}

// Two lookups over tables: health to a tier of 1, 2 or 3, and two variables to a target filter
// word.
TEST_F(LifeLinksTest, TheLifeTierAndTheTargetFilterFollowEachCopysWords)
{
    struct Tier
    {
        const ModelDescription* model;
        void (*tier)(ObjRef, std::int32_t*);
        const char* hp;
        // The health that counts as full in this copy. The test stores no maximum of its own, so
        // the thresholds below are right only while this number agrees with the copy's.
        std::int32_t full;
    };
    const Tier tiers[] = {{&stated_models::kCrowMaster, scripts::CrowMaster::fni_Life_GetTier, "mi_HP", 300},
                          {&stated_models::kMorvek, scripts::Morvek::fni_Life_GetTier_Head, "mi_HeadHP", 30000},
                          {&stated_models::kMorvek, scripts::Morvek::fni_Life_GetTier_Body, "mi_HP", 20000}};
    for (const Tier& t : tiers)
    {
        SCOPED_TRACE(testing::Message() << t.model->name << " " << t.hp);
        OBJ_GameObject* o = Make(*t.model);
        const auto hp = StatedVar<std::int32_t>(*t.model, t.hp);
        // For a full value of 300 the rows are 300, 198, 99, 98 and 0, giving tiers 1, 2, 2, 3 and
        // 3. Both thresholds belong to tier 2: exactly 66 percent has left tier 1, and exactly 33
        // percent has not yet reached tier 3. Multiplying before dividing keeps the integer
        // percentages exact.
        const std::pair<std::int32_t, std::int32_t> rows[] = {
            {t.full, 1}, {t.full * 66 / 100, 2}, {t.full * 33 / 100, 2}, {t.full * 33 / 100 - 1, 3}, {0, 3}};
        for (const auto& [value, tier] : rows)
        {
            Set(AI_InstanceOfObject(o), hp, value);
            // 0 is not a tier, so a call that wrote nothing would fail the comparison.
            std::int32_t out = 0;
            t.tier(RefOf(o), &out);
            EXPECT_EQ(out, tier) << value;
        }
    }

    struct Filter
    {
        const ModelDescription* model;
        void (*filter)(ObjRef, std::int32_t*);
        const char* flags;
        // A second variable of the copy; once nonzero it adds a bit to the filter.
        const char* second;
    };
    const Filter filters[] = {
        {&stated_models::kSivrena, scripts::Sivrena::fni_GetTargetFilter, "mi_Setup_Flags", "mi_Filter_Word1732"},
        {&stated_models::kSilhouette, scripts::Silhouette::fni_GetTargetFilter, "mi_HurtTestFlags",
         "mi_Filter_Word1392"}};
    for (const Filter& f : filters)
    {
        SCOPED_TRACE(f.model->name);
        OBJ_GameObject* o = Make(*f.model);
        AI_Instance* b = AI_InstanceOfObject(o);
        std::int32_t out = 0;
        f.filter(RefOf(o), &out);
        EXPECT_EQ(out, 0x90F);
        // 0x490F is 0x90F with bit 0x4000 added.
        Set(b, StatedVar<std::int32_t>(*f.model, f.second), 1);
        f.filter(RefOf(o), &out);
        EXPECT_EQ(out, 0x490F);
        // The second word is still 1, yet bit 0x4000 disappears: flag 16 is decided first and
        // gives 0x90D, which is 0x90F without bit 0x2.
        Set(b, StatedVar<std::int32_t>(*f.model, f.flags), 16);
        f.filter(RefOf(o), &out);
        EXPECT_EQ(out, 0x90D) << "flag 16 wins";
    }
}

TEST_F(LifeLinksTest, TheSmallBookkeepingOfHitsAndAttacks)
{
    // A hit from behind brings the Silhouette straight down to its floor, unless it would not stay above it.
    OBJ_GameObject* s = Make(stated_models::kSilhouette);
    AI_Instance* sb = AI_InstanceOfObject(s);
    Set(sb, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_HP"), 50);
    Set(sb, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_HPFloor"), 20);
    // Position and sight are stored straight into the navigation variables, as this test runs no
    // navigation update. The Silhouette stands at the origin looking along +x, so (-5, 0, 0) is
    // behind it and (0, 5, 0) beside it.
    Set(sb, StatedVar<MATH_Vector>(stated_models::kSilhouette, "mv_Nav_Position"), MATH_Vector{});
    Set(sb, StatedVar<MATH_Vector>(stated_models::kSilhouette, "mv_Nav_Sight"), MATH_Vector{1.0f, 0.0f, 0.0f});
    OBJ_GameObject* behind = Plain();
    AI_Obj_SetPosition(behind, {-5.0f, 0.0f, 0.0f});
    OBJ_GameObject* aside = Plain();
    AI_Obj_SetPosition(aside, {0.0f, 5.0f, 0.0f});
    float damage = 0.0f;
    scripts::Silhouette::fnf_Hurt_BackHitDamage(RefOf(s), &damage, RefOf(behind), 40.0f);
    EXPECT_FLOAT_EQ(damage, 40.0f) << "50 - 40 is not above 20";
    // 50 - 10 = 40 is above the floor of 20, so the damage becomes 50 - 20 = 30, just enough to
    // bring the health to the floor.
    scripts::Silhouette::fnf_Hurt_BackHitDamage(RefOf(s), &damage, RefOf(behind), 10.0f);
    EXPECT_FLOAT_EQ(damage, 30.0f);
    scripts::Silhouette::fnf_Hurt_BackHitDamage(RefOf(s), &damage, RefOf(aside), 10.0f);
    EXPECT_FLOAT_EQ(damage, 10.0f) << "from the side";

    // Morvek keeps an attack of its mode's range and clears its wait bit 0x200.
    OBJ_GameObject* m = Make(stated_models::kMorvek);
    AI_Instance* mb = AI_InstanceOfObject(m);
    const auto last = StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Attack_Last");
    const auto wait = StatedVar<std::int32_t>(stated_models::kMorvek, "mi_WaitFlags");
    // Two bits are set so that the clearing can be seen to be selective: 0x201 must end as 0x1.
    // Attack 24 is refused and leaves the last attack at 0, while 23 is taken, so outside the
    // final fight the range ends at 23.
    Set(mb, wait, 0x201);
    scripts::Morvek::fn_Action_RememberAttack(RefOf(m), 24);
    EXPECT_EQ(Get(mb, last), 0);
    scripts::Morvek::fn_Action_RememberAttack(RefOf(m), 23);
    EXPECT_EQ(Get(mb, last), 23);
    EXPECT_EQ(Get(mb, wait), 0x1);
    // Mode 2 selects another range, in which 91 is accepted.
    Set(mb, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Info_ActorMode"), 2);
    scripts::Morvek::fn_Action_RememberAttack(RefOf(m), 23);
    scripts::Morvek::fn_Action_RememberAttack(RefOf(m), 91);
    EXPECT_EQ(Get(mb, last), 91) << "the final fight's range";
    Set(mb, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Hurt_Type"), 5);
    Set(mb, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Hurt_Aux"), 6);
    // One call clears the type and its companion word; the nonzero 5 and 6 make both writes
    // visible.
    scripts::Morvek::fn_Hurt_ClearType(RefOf(m));
    EXPECT_EQ(Get(mb, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Hurt_Type")), 0);
    EXPECT_EQ(Get(mb, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Hurt_Aux")), 0);

    // The boss model copies its hit count into both marks.
    OBJ_GameObject* v = Make(stated_models::kSivrena);
    AI_Instance* vb = AI_InstanceOfObject(v);
    Set(vb, StatedVar<std::int32_t>(stated_models::kSivrena, "mi_Hits_Taken"), 7);
    scripts::Sivrena::fn_Hurt_MarkHits(RefOf(v));
    EXPECT_EQ(Get(vb, StatedVar<std::int32_t>(stated_models::kSivrena, "mi_Hits_MarkA")), 7);
    EXPECT_EQ(Get(vb, StatedVar<std::int32_t>(stated_models::kSivrena, "mi_Hits_MarkB")), 7);
}

} // namespace lifelinks_test
