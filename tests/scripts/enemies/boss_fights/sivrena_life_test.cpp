// The boss model's life: its first set-up, going online and being removed, its health and threshold
// tables by boss and fight, its message table and the references it forgets, reached as the engine and
// the combat manager reach them.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_hooks.h"

#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

namespace sivrena_life_test
{
using namespace sivrena_fixture;

TEST_F(SivrenaTest, TheFirstSetUpTakesModeOneItsTracksItsCellAndItsHealthByDifficulty)
{
    // Only difficulties 2 and 3 raise the health here. The combat manager's own set-up, tested
    // further down, uses other numbers: difficulty 0 gives 75 there but 100 here.
    const struct
    {
        std::int32_t difficulty;
        std::int32_t hp;
    } rows[] = {{0, 100}, {1, 100}, {2, 150}, {3, 250}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.difficulty);
        // Has to be in place before Start, because the set-up picks the health from it.
        Set(universe, Universe::kDifficulty, row.difficulty);
        OBJ_GameObject* boss = Boss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        // The idle behaviour is found through this variable. Without it track 2 would have nothing
        // to start, and the check for bhv_Idle below would fail.
        Set(b, S::mfn_Bhv_Idle, AI_ResolveKey(type::Function, S::kIdleKey));
        m_diagnostics.clear();
        Start(boss);
        EXPECT_EQ(Get(b, S::mi_Mode), S::kModeSetUp);
        EXPECT_EQ(Get(b, S::mi_Mode_Wanted), S::kModeSetUp);
        EXPECT_EQ(Get(b, S::mo_Now_Me), RefOf(boss));
        EXPECT_TRUE(Runs(boss, 0, S::bhv_Update));
        EXPECT_TRUE(Runs(boss, 1, S::bhv_Messages));
        EXPECT_TRUE(Runs(boss, 3, S::bhv_ModeWatch));
        EXPECT_TRUE(Runs(boss, 4, S::bhv_Monitor));
        EXPECT_EQ(Get(b, S::mi_HP), row.hp);
        // The ratio is not held to 1: a health of 250 gives 2.5, since it is measured against 100.
        EXPECT_FLOAT_EQ(Get(b, S::mf_HP_Ratio), static_cast<float>(row.hp) / 100.0f);
        const MATH_Vector at = Get(b, S::mv_Nav_Position);
        EXPECT_EQ(AI_Grid_GetCellAtPoint(&at), S::kCellHeld);
        EXPECT_EQ(Get(b, S::mi_Nav_Cell), S::kCellHeld);
        for (std::int32_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(GetAt(b, S::mai_Attachment_Mode, i), 2);
        }
        const std::int32_t seed = Get(b, S::mi_RandomSeed);
        // Seed and delay are drawn at random, so only their ranges can be checked. The seed runs
        // from 1 to 4 with 5 left out, while the delay may reach both of its ends.
        EXPECT_TRUE(seed >= 1 && seed < 5) << seed;
        const float delay = Get(b, S::mf_SlowMotion_Delay);
        EXPECT_TRUE(delay >= 10.0f && delay <= 20.0f) << delay;
        EXPECT_EQ(Get(b, S::mi_AnimFreq_LastAction), -1);
        // The line-of-sight reset comes last.
        EXPECT_EQ(Get(b, S::mi_LOS_Seen), 0);
        EXPECT_FLOAT_EQ(Get(b, S::mf_LOS_Elapsed), 10.0f);
        // The start: the idle action and the idle behaviour on track 2; the body's set-up looks for its
        // pelvis channel (the scene gives none).
        EXPECT_EQ(AI_Act_GetAction(boss), 1);
        EXPECT_TRUE(Runs(boss, 2, S::bhv_Idle));
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                             std::string("AI Error: Actor has NO pelvis defined")),
                  1);
    }
}

TEST_F(SivrenaTest, AZeroMaximumHealthIsReportedAndKeepsItsRatio)
{
    OBJ_GameObject* boss = Boss();
    // Set before Start so that the first set-up already meets the zero.
    Set(AI_InstanceOfObject(boss), S::mi_HP_Max, 0);
    Start(boss);
    EXPECT_GE(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string("AI Error: Actor Invalid HP")), 1);
    // Zero divided by zero gives NaN, which no equality check can match because NaN differs even
    // from itself; hence std::isnan.
    EXPECT_TRUE(std::isnan(Get(AI_InstanceOfObject(boss), S::mf_HP_Ratio)));
}

TEST_F(SivrenaTest, OnlineOnceTheBossIsReferenceTwoAndListedUntilItsRemoval)
{
    OBJ_GameObject* boss = Boss();
    const ObjRef me = RefOf(boss);
    Start(boss);
    // The first set-up alone leaves the second slot empty; it is the change to online that fills
    // it.
    EXPECT_EQ(ObjectOf(kSecondSlot), nullptr);
    S::fn_Mode_Set(me, S::kModeOnline);
    AI_Instance* b = AI_InstanceOfObject(boss);
    EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOnline);
    EXPECT_EQ(ObjectOf(kSecondSlot), boss);
    EXPECT_TRUE(ListedByTheCombatManager(me));
    EXPECT_TRUE(RegisteredByTheFightManager(me));
    // Drawn at random within the range and kept, so that the exact comparison after the second
    // request can tell whether it was drawn again.
    const float elapsed = Get(b, S::mf_Attack_Elapsed);
    EXPECT_TRUE(elapsed >= 10.0f && elapsed <= 12.5f) << elapsed;
    EXPECT_EQ(AI_Act_GetAction(boss), 1) << "online in the idle action";
    // Moves the boss out of the idle action. A repeated online set-up would put action 1 back, so
    // finding 30 afterwards shows that the second request did nothing.
    Playing(boss, 30, false);

    S::fn_Mode_Set(me, S::kModeOnline);
    EXPECT_EQ(Get(b, S::mf_Attack_Elapsed), elapsed) << "the online set-up ran twice";
    EXPECT_EQ(AI_Act_GetAction(boss), 30);

    m_diagnostics.clear();
    // Goes through the engine's removal event instead of fn_Mode_Set, so the boss's own handler
    // has to lead to the removed mode. The offline set-up must run on the way, and its text is
    // counted to catch a second run.
    AI_RaiseEvent(boss, kEventRemoval);
    EXPECT_EQ(Get(b, S::mi_Mode), S::kModeRemoved);
    EXPECT_EQ(ObjectOf(kSecondSlot), nullptr);
    EXPECT_FALSE(ListedByTheCombatManager(me));
    EXPECT_EQ(Get(b, S::mi_State), 1200) << "the offline set-up, once";
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string("Sivrena:: Setup Offline: State Set")),
              1);
}

TEST_F(SivrenaTest, AttachmentsAreMadeAgainFromTheirTemplatesWhenTheBossGoesOnline)
{
    OBJ_GameObject* boss = Boss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // One template serves slots 1 and 3, so the two differ only in that slot 3 already holds an
    // object when the boss goes online.
    const ObjRef templ = RefOf(Plain());
    SetAt(b, S::mao_Attachment_Template, 1, templ);
    SetAt(b, S::mao_Attachment_Template, 3, templ);
    Start(boss);
    const ObjRef held = RefOf(Plain());
    SetAt(b, S::mao_Attachment, 3, held);
    // Slot i hangs on channel 10 + i.
    ChannelObjects channels(boss, {{11, Plain()}, {13, Plain()}});
    S::fn_Mode_Set(RefOf(boss), S::kModeOnline);
    const ObjRef made = GetAt(b, S::mao_Attachment, 1);
    EXPECT_NE(made, kNoObject);
    EXPECT_NE(made, templ) << "a copy of the template";
    EXPECT_EQ(GetAt(b, S::mai_FX_State, 1), 2) << "created";
    EXPECT_EQ(GetAt(b, S::mao_Attachment, 3), held) << "a held slot is kept";
    // The online set-up and the mode change both ask; the slot made by the first is kept by the second.
    S::fn_Mode_Set(RefOf(boss), S::kModeOffline);
    S::fn_Mode_Set(RefOf(boss), S::kModeOnline);
    EXPECT_EQ(GetAt(b, S::mao_Attachment, 1), made);
}

TEST_F(SivrenaTest, TheOnlineSetUpFillsTheThresholdTablesByBossAndFight)
{
    // The entries are shares of the maximum health, in falling order, with 0 filling the unused
    // places. An empty brace leaves all four at 0, as for an unknown boss or a fight without
    // thresholds.
    const struct
    {
        std::int32_t kind;
        std::int32_t fight;
        float duel[4];
        float tornado[4];
    } rows[] = {
        {S::kKindSivrena, 0, {0.75f, 0.5f, 0.25f, 0.0f}, {}},
        {S::kKindSivrena, 1, {0.75f, 0.5f, 0.25f, 0.004f}, {}},
        {S::kKindSivrena, 2, {0.75f, 0.5f, 0.25f, 0.0f}, {}},
        {S::kKindTorveli, 0, {0.75f, 0.25f, 0.004f, 0.0f}, {0.75f, 0.25f, 0.0f, 0.0f}},
        {S::kKindTorveli, 1, {0.5f, 0.004f, 0.0f, 0.0f}, {0.75f, 0.5f, 0.25f, 0.0f}},
        {S::kKindTorveli, 2, {}, {}},
        {0, 0, {}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.kind << " fight " << row.fight);
        // A new boss for each row, so that no threshold of an earlier row can remain in the
        // tables.
        AI_Instance* b = AI_InstanceOfObject(OnlineBoss(row.kind, row.fight));
        for (std::int32_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(GetAt(b, S::maf_Duel_HP, i), row.duel[i]) << i;
            EXPECT_FLOAT_EQ(GetAt(b, S::maf_Tornado_HP, i), row.tornado[i]) << i;
        }
    }
}

TEST_F(SivrenaTest, TheFightsScriptedObjectsAreTakenUnlessTheKeyIsNoneOrTheWorldTakesNone)
{
    OBJ_GameObject* target = Plain();
    constexpr std::uint32_t kTargetKey = kSceneObjectKey;
    MapObject(kTargetKey, target);
    const auto world = scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_LoadedWorld");
    // The first and third rows share the key and differ only in the world, so the missing object
    // in the third is due to the world alone. The second row has an ordinary world and the key -1,
    // which stands for none.
    const struct
    {
        std::int32_t key;
        std::int32_t world;
        ObjRef taken;
    } rows[] = {{static_cast<std::int32_t>(kTargetKey), 0, RefOf(target)},
                {-1, 0, kNoObject},
                {static_cast<std::int32_t>(kTargetKey), 0x32000DE4, kNoObject}};
    for (const auto& row : rows)
    {
        // Written for each row, before the boss goes online, because the universe outlives the
        // single boss and would otherwise carry the last row's world over.
        Set(universe, world, row.world);
        OBJ_GameObject* boss = Boss(S::kKindSivrena, 1);
        Set(AI_InstanceOfObject(boss), S::mk_Fight2_Target, row.key);
        Start(boss);
        S::fn_Mode_Set(RefOf(boss), S::kModeOnline);
        EXPECT_EQ(Get(AI_InstanceOfObject(boss), S::mo_WalkTarget), row.taken);
    }
}

TEST_F(SivrenaTest, TheCombatManagersHealthSetUpScalesByDifficultyBossAndFight)
{
    // Difficulty scales the base of each fight: Torveli's 300 in fight 1 becomes 225 at difficulty
    // 0, three quarters of it. Difficulty 7 lies outside 0 to 3 and leaves Sivrena at 100. The
    // damage factor depends on boss and fight, not on difficulty: it is 1.6 at both difficulties
    // tested for Sivrena's fight 1.
    const struct
    {
        std::int32_t kind;
        std::int32_t fight;
        std::int32_t difficulty;
        std::int32_t max;
        float damageFactor;
    } rows[] = {
        {S::kKindSivrena, 0, 0, 75, 0.0f},  {S::kKindSivrena, 0, 3, 175, 0.0f}, {S::kKindSivrena, 1, 1, 46, 1.6f},
        {S::kKindSivrena, 1, 2, 68, 1.6f},  {S::kKindTorveli, 1, 1, 300, 1.4f}, {S::kKindTorveli, 1, 0, 225, 1.4f},
        {S::kKindTorveli, 2, 1, 100, 0.0f}, {S::kKindSivrena, 0, 7, 100, 0.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.kind << " fight " << row.fight << " difficulty " << row.difficulty);
        OBJ_GameObject* boss = Boss(row.kind, row.fight);
        Set(universe, Universe::kDifficulty, row.difficulty);
        // Called without Start, so the values below come from this function alone. It fills the
        // health to the new maximum, which is why the ratio is 1 in every row.
        S::fn_Setup_HP(RefOf(boss));
        AI_Instance* b = AI_InstanceOfObject(boss);
        EXPECT_EQ(Get(b, S::mi_HP_Max), row.max);
        EXPECT_EQ(Get(b, S::mi_HP), row.max);
        EXPECT_FLOAT_EQ(Get(b, S::mf_HP_Ratio), 1.0f);
        EXPECT_FLOAT_EQ(Get(b, S::mf_Damage_Factor), row.damageFactor);
    }
}

TEST_F(SivrenaTest, TheMessageTableActsOnEachIdAndSubId)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);

    // Element parameters outside 0 to 10 name element 0.
    Set(b, S::mi_State, 161);
    // One value just above the range and one just below it; both must fall back to element 0 and
    // not index outside the arrays.
    for (const std::int32_t parameter : {11, -1})
    {
        // Put back to 2 on each pass. Otherwise the 1 left by the first parameter would let the
        // second pass without having done anything.
        SetAt(b, S::mai_FX_State, 0, 2);
        Message(boss, 2, 213, parameter);
        EXPECT_EQ(GetAt(b, S::mai_FX_State, 0), 1) << parameter;
        SetAt(b, S::mai_Attachment_Mode, 0, 1);
        Message(boss, 2, 225, parameter);
        EXPECT_EQ(GetAt(b, S::mai_Attachment_Mode, 0), 2) << "element 0 fades out";
    }
    // Outside the moving and attacking states the elements are not switched on.
    Set(b, S::mi_State, 53);
    SetAt(b, S::mai_FX_State, 2, 2);
    // The parameter is valid this time, so it is state 53 that keeps the element at 2; in state
    // 161 the same message set it to 1.
    Message(boss, 2, 213, 2);
    EXPECT_EQ(GetAt(b, S::mai_FX_State, 2), 2);
    Message(boss, 2, 214, -1);
    EXPECT_EQ(GetAt(b, S::mai_FX_State, 0), 2);
    EXPECT_EQ(GetAt(b, S::mai_FX_State, 2), 2);
    // The flash lights every attached object: an object in slot 3, not in use, shows it.
    SetAt(b, S::mao_Attachment, 3, RefOf(Plain()));
    // Mode 1 marks the slot as lit, so that a flash reaching it would be seen as a change to 2.
    SetAt(b, S::mai_Attachment_Mode, 3, 1);
    Message(boss, 2, 214, -1);
    EXPECT_EQ(GetAt(b, S::mai_Attachment_Mode, 3), 1) << "-1 named element 0";
    // All five fade (the action hooks' fade) with the flash; only the elements in use.
    SetAt(b, S::mai_FX_State, 1, 1);
    SetAt(b, S::mai_FX_State, 4, 0);
    S::fn_FX_Fade(RefOf(boss), -1);
    EXPECT_EQ(GetAt(b, S::mai_FX_State, 1), 2);
    EXPECT_EQ(GetAt(b, S::mai_FX_State, 4), 0);
    EXPECT_EQ(GetAt(b, S::mai_Attachment_Mode, 3), 2) << "the flash";

    Message(boss, 2, 552, 0, 0.75f);
    EXPECT_FLOAT_EQ(Get(b, S::mf_Turn_Hold), 0.75f);
    m_diagnostics.clear();
    // This message carries no sender, so the hurt handling sees a hit that is not the player's and
    // only reports it.
    Message(boss, 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string("Real Hurt are NOT supported yet.")),
              1)
        << "a hurt of no sender reaches the hurt handling";
    Set(b, S::mo_Held, RefOf(QuietActor(scripts::Weapon::kModel)));
    Message(boss, 8, 171);
    EXPECT_EQ(Get(b, S::mo_Held), kNoObject) << "the weapon dropped";

    // Out of the fight and back.
    Message(boss, 111);
    EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOffline);
    Message(boss, 110);
    EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOnline);
    EXPECT_EQ(Get(b, S::mi_Deactivated), 0);

    // A dead boss is neither reactivated nor deactivated by message.
    Message(boss, 111);
    S::fn_HP_Set(RefOf(boss), 0);
    Message(boss, 110);
    EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOffline);
}

TEST_F(SivrenaTest, GoingOfflineByMessageLeavesItsRemainsInTheMainWorld)
{
    // Comes before the boss is made, so that the boss and its remains belong to the world whose
    // objects are counted.
    UseTestWorld();
    OBJ_GameObject* boss = OnlineBoss();
    OBJ_GameObject* remains = Plain();
    Set(AI_InstanceOfObject(boss), S::mo_Remains, RefOf(remains));
    // Reads the count afresh on each call, since the message between the two calls changes it.
    const auto countOf = [&] { return World()->allObjects.usedCount; };
    const auto before = countOf();
    Message(boss, 111);
    EXPECT_EQ(countOf(), before + 1);
}

TEST_F(SivrenaTest, ARemovedObjectIsForgottenWhereTheBossKeepsIt)
{
    OBJ_GameObject* boss = OnlineBoss(S::kKindTorveli, 0);
    AI_Instance* b = AI_InstanceOfObject(boss);
    const ObjRef me = RefOf(boss);
    // Enters through the combat manager, which passes the news on to the boss, so the route from
    // manager to boss is tested along with the clearing.
    const auto removed = [&](OBJ_GameObject* object)
    { Combat_Manager::fn_Reference_RemoveFromActor(manager, me, RefOf(object)); };

    OBJ_GameObject* weapon = QuietActor(scripts::Weapon::kModel);
    Set(b, S::mo_Held, RefOf(weapon));
    removed(weapon);
    EXPECT_EQ(Get(b, S::mo_Held), kNoObject);

    // Same model as the held weapon above, so the model alone cannot say where the object is kept;
    // the slot has to be found by its reference.
    OBJ_GameObject* attached = QuietActor(scripts::Weapon::kModel);
    SetAt(b, S::mao_Attachment, 2, RefOf(attached));
    // Marks the slot as in use, so that the cleared state 0 and the mode 2, which the first set-up
    // also gives each slot, are seen to be written by the removal.
    SetAt(b, S::mai_FX_State, 2, 1);
    SetAt(b, S::mai_Attachment_Mode, 2, 1);
    removed(attached);
    EXPECT_EQ(GetAt(b, S::mao_Attachment, 2), kNoObject);
    EXPECT_EQ(GetAt(b, S::mai_FX_State, 2), 0);
    EXPECT_EQ(GetAt(b, S::mai_Attachment_Mode, 2), 2);

    OBJ_GameObject* head = QuietActor(kHeadModel);
    Set(b, S::mo_Head, RefOf(head));
    // This object is not removed itself. It is let go together with the head, so a head's removal
    // must clear both references.
    Set(b, S::mo_Head_Channel30, RefOf(Plain()));
    removed(head);
    EXPECT_EQ(Get(b, S::mo_Head), kNoObject);
    EXPECT_EQ(Get(b, S::mo_Head_Channel30), kNoObject);

    OBJ_GameObject* orbit = QuietActor(kHeadModel);
    SetAt(b, S::mao_Orbit, 4, RefOf(orbit));
    removed(orbit);
    EXPECT_EQ(GetAt(b, S::mao_Orbit, 4), kNoObject);

    // Three models with one reference each; the object's model decides which variable is cleared.
    const struct
    {
        const ModelDescription* model;
        Var<ObjRef> kept;
    } byModel[] = {{&Enemies_Spawner::kModel, S::mo_Spawner},
                   {&scripts::Enemies_FXCarrier::kModel, S::mo_Spawned},
                   {&kArenaModel, S::mo_Arena}};
    for (const auto& row : byModel)
    {
        SCOPED_TRACE(row.model->name);
        OBJ_GameObject* object = QuietActor(*row.model);
        Set(b, row.kept, RefOf(object));
        removed(object);
        EXPECT_EQ(Get(b, row.kept), kNoObject);
    }

    OBJ_GameObject* tornado = QuietActor(scripts::Enemies_Projectile::kModel);
    // Added through the boss's own function so that list and count agree; the removal then has to
    // bring both back to empty.
    S::fn_Tornado_Add(me, RefOf(tornado));
    removed(tornado);
    EXPECT_EQ(Get(b, S::mi_Tornado_Count), 0);
    EXPECT_EQ(GetAt(b, S::mao_Tornado, 0), kNoObject);

    // Any other object: the first plain reference naming it, the target through its setter.
    OBJ_GameObject* plain = Plain();
    // Two variables name the same object, yet one call clears only the first match. The second
    // call is needed before mo_SightObject is emptied too, so a single removal does not promise
    // that every reference is gone.
    Set(b, S::mo_Focus2, RefOf(plain));
    Set(b, S::mo_SightObject, RefOf(plain));
    removed(plain);
    EXPECT_EQ(Get(b, S::mo_Focus2), kNoObject);
    EXPECT_EQ(Get(b, S::mo_SightObject), RefOf(plain));
    removed(plain);
    EXPECT_EQ(Get(b, S::mo_SightObject), kNoObject);
    // Emptied so that no plain reference can match the player before the target does; the call
    // would otherwise stop there and leave mo_Target set.
    Set(b, S::mo_Focus, kNoObject);
    Set(b, S::mo_Target, kMainActor);
    removed(Puppet());
    EXPECT_EQ(Get(b, S::mo_Target), kNoObject);

    // Measured as a difference, because the removals above may have left texts of their own.
    const auto before = m_diagnostics.size();
    removed(Plain());
    EXPECT_EQ(m_diagnostics.size(), before + 2) << "an unknown object gives its two texts";
}

TEST_F(SivrenaTest, TheReleaseDestroysWhatTheBossMadeWithTheTornadoCountBounded)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    OBJ_GameObject* held = QuietActor(scripts::Weapon::kModel);
    Set(b, S::mo_Held, RefOf(held));
    OBJ_GameObject* tornado = QuietActor(scripts::Enemies_Projectile::kModel);
    SetAt(b, S::mao_Tornado, 0, RefOf(tornado));
    // Written by hand to disagree with the list, which has one tornado and room for four. A
    // release that trusted the count would go on to read places 4 to 8, past the end of the array.
    Set(b, S::mi_Tornado_Count, 9);
    S::fn_Mode_Set(RefOf(boss), S::kModeRemoved);
    EXPECT_EQ(Get(b, S::mo_Held), kNoObject);
    EXPECT_EQ(Get(b, S::mi_Tornado_Count), 0) << "a count past the four tornadoes is bounded";
    EXPECT_EQ(GetAt(b, S::mao_Tornado, 0), kNoObject);
    // Lets a frame pass after the release. Nothing is checked afterwards; the frame only has to
    // run through with the boss's objects gone.
    Frame();
}

} // namespace sivrena_life_test
