// A fight on a flat floor: the three managers and the game state, the puppet main actor and two fighters
// of a test model. The fighters join and take slots round the puppet; then they take turns attacking it.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"

#include <gtest/gtest.h>

#include "engine/ai/natives/aiobjlifecycle.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>

using namespace scripts;
using combat_manager_fixture::CombatManagerTest;
using combat_manager_fixture::kControlActive;

namespace combat_scene_test
{
namespace CM = scripts::Combat_Manager;
namespace FM = scripts::Enemies_FightManager;
namespace AM = scripts::Actor_Manager;
// TestInfo reports this kind and kFamilyRows is keyed with it. The two must agree, or the fight
// manager would not reach TestFamily for the test fighters.
constexpr std::int32_t kTestKind = 0x40;

// Serves both the can-attack and the can-perform table, so neither question ever holds a fighter
// back and the turns depend on the managers alone.
void Yes(ObjRef, std::int32_t* out)
{
    *out = 1;
}
// One function answers two questions: with the allied-type bit in the selector it gives the side,
// otherwise the kind.
void TestInfo(ObjRef, std::int32_t selector, std::int32_t* out)
{
    *out = selector & CM::kInfoAlliedType ? CM::kAlliedEnemy : kTestKind;
}
// Lives outside the fixture, so SetUp must clear it or entries of an earlier test would count.
std::vector<ObjRef> g_attacks;
void TestFamily(ObjRef, ObjRef actor, std::int32_t)
{
    g_attacks.push_back(actor);
}
constexpr DispatchRow<CM::AskFn> kYesRows[] = {{fighter_models::kTestFighter.key, Yes}};
constexpr DispatchRow<CM::InfoFn> kInfoRows[] = {{fighter_models::kTestFighter.key, TestInfo}};
constexpr FM::FamilyRow kFamilyRows[] = {{kTestKind, TestFamily}};

// The rows of the description whose bytes hold the reference somewhere in the instance's block.
std::set<std::string> RowsNaming(const AI_Instance* instance, const ModelDescription& model, ObjRef reference)
{
    // Walks the block in steps of four bytes, the size of a reference, and compares raw words.
    // This finds a reference in whatever row it sits, without the test having to know the tables.
    std::set<std::string> rows;
    for (std::uint32_t at = 0; at + 4 <= BlockSize(instance); at += 4)
    {
        std::uint32_t word;
        std::memcpy(&word, instance->live + at, sizeof word);
        if (word != reference)
        {
            continue;
        }
        // The offset serves as the name when no row of the description covers the word, so such a
        // hit is still reported.
        std::string name = "byte " + std::to_string(at);
        for (const VarRow& row : model.vars)
        {
            // The end is exclusive: a row at offset 16 with an extent of 12 claims the words at
            // 16, 20 and 24, while 28 belongs to the next row.
            if (at >= row.offset && at < row.offset + VarExtent(row))
            {
                name = row.name;
            }
        }
        rows.insert(name);
    }
    return rows;
}

class CombatSceneTest : public CombatManagerTest
{
protected:
    // The puppet at the origin, the combat manager with its probes, the fight manager and the actor
    // manager started, the floor under them; the first frame runs the combat manager's start.
    void SetUp() override
    {
        CombatManagerTest::SetUp();
        g_attacks.clear();
        AI_Obj_ChangeControlFlags(Puppet(), kControlActive, 0);
        StartWithProbes();
        fightManager = RefOf(Actor(FM::kModel));
        actorManager = RefOf(Actor(AM::kModel));
        // The floor and all three managers must be there before the first frame, since that frame
        // already runs the combat manager's start.
        Floor();
        Frame();
    }
    // The puppet joins as the main actor's side, each fighter as an enemy and asks for a slot round the
    // puppet.
    void Join()
    {
        std::int32_t out = 0;
        CM::fn_Join(manager, &out, CM::kAlliedPlayer, kMainActor);
        EXPECT_EQ(out, 1);
        // The loop variable is a reference, so each new fighter is stored in the fixture's array
        // for the tests to use after joining.
        for (ObjRef& fighter : fighters)
        {
            fighter = RefOf(Actor(fighter_models::kTestFighter, false));
            AI_Obj_ChangeControlFlags(ObjectOf(fighter), kControlActive, 0);
            CM::fn_Join(manager, &out, CM::kAlliedEnemy, fighter);
            EXPECT_EQ(out, 1);
            AM::fn_AddActor(actorManager, 1, fighter);
        }
        // One fighter stands near the x axis and the other near the y axis, a quarter turn apart
        // like two neighbouring slots. That is why the first test can expect slots 0 and 1.
        AI_Obj_SetPosition(ObjectOf(fighters[0]), {3.0f, 0.4f, 0.0f});
        AI_Obj_SetPosition(ObjectOf(fighters[1]), {-0.3f, 3.0f, 0.0f});
    }
    std::int32_t FoundSlotOf(ObjRef fighter, MATH_Vector* corner)
    {
        // The search leaves its result in the manager's instance. Corner and index must therefore
        // be read before another search replaces them.
        CM::fn_MatrixLayout_FindSlot(manager, kMainActor, fighter, 0x1F);
        CM::fnv_MatrixLayout_GetFoundCornerA(manager, corner);
        return Get(Self(), CM::mi_FoundSlotIndex);
    }
    std::int32_t FightSlot(ObjRef actor)
    {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(FM::kSlots); ++i)
        {
            // Designates is used instead of a plain comparison because callers also pass
            // kMainActor, which stands for an object and need not equal the reference stored in
            // the table.
            if (Designates(GetAt(InstanceOf(fightManager), FM::mao_Actors, i), actor))
            {
                return i;
            }
        }
        return -1;
    }
    // The slot is used as an index without a check for -1, so State and Timer may only be asked
    // about an actor that the fight manager lists.
    std::int32_t State(ObjRef actor) { return GetAt(InstanceOf(fightManager), FM::mai_ActorState, FightSlot(actor)); }
    float Timer(ObjRef actor) { return GetAt(InstanceOf(fightManager), FM::maf_ActorAttackTimer, FightSlot(actor)); }
    bool Has(ObjRef actor, std::int32_t bits)
    {
        std::int32_t out = 0;
        FM::fni_Actor_TestFlags(fightManager, &out, actor, bits);
        return out != 0;
    }

    ObjRef fightManager = kNoObject;
    ObjRef actorManager = kNoObject;
    ObjRef fighters[2] = {};
};

TEST_F(CombatSceneTest, FightersJoinAndTakeSlotsRoundTheMainActor)
{
    EXPECT_EQ(Get(universe, CM::kUniversePresent), 1);
    EXPECT_EQ(Get(universe, FM::kUniverseReady), 1);
    EXPECT_EQ(Get(universe, AM::kUniverseReady), 1);
    Join();
    EXPECT_EQ(GetAt(Self(), CM::mao_Targets, 0), kMainActor);

    MATH_Vector corners[2];
    const std::int32_t first = FoundSlotOf(fighters[0], &corners[0]);
    const float engaged = GetAt(Self(), CM::maf_TargetEngageTime, 0);
    EXPECT_EQ(engaged, AI_Time_GetCurrent()) << "the first hold stamps the engage time";
    const std::int32_t second = FoundSlotOf(fighters[1], &corners[1]);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    for (int k = 0; k < 2; ++k)
    {
        const MATH_Vector probe = ProbeAt(k == 0 ? first : second);
        // The corner is expected to be exactly the probe's position, so the comparison allows no
        // tolerance.
        EXPECT_EQ(corners[k].x, probe.x);
        EXPECT_EQ(corners[k].y, probe.y);
        EXPECT_EQ(corners[k].z, probe.z);
    }

    // The ring is built anew every frame at the spinning angle; each probe ends its walk 1.25 to 3.915
    // from C or waits at its slot's raised point.
    for (int frame = 0; frame < 12; ++frame)
    {
        Frame(0.25f);
        SCOPED_TRACE(frame);
        // The angle is read after the frame, because the ring turns and the directions belong to
        // the angle of the same frame. Slot j points j quarter turns further: at angle 0, slot 1
        // points along y.
        const float angle = GetAt(Self(), CM::maf_LayoutAngle, 0);
        for (std::int32_t j = 0; j < 4; ++j)
        {
            const MATH_Vector direction = GetAt(Self(), CM::mav_SlotDirection, {j, 0});
            EXPECT_NEAR(direction.x, std::cos(angle + static_cast<float>(j) * 1.5707963f), 1e-4f);
            EXPECT_NEAR(direction.y, std::sin(angle + static_cast<float>(j) * 1.5707963f), 1e-4f);
            const MATH_Vector probe = ProbeAt(j);
            const float out = std::hypot(probe.x, probe.y);
            const bool raised = std::fabs(out - 2.25f) < 1e-3f && std::fabs(probe.z - 4.0f) < 1e-3f;
            // C lies at height 1 above the puppet's origin. A probe 2 out and at height 2.5 is
            // hypot(2, 1.5) = 2.5 away from it, inside the range.
            const float fromCentre = std::hypot(out, probe.z - 1.0f);
            EXPECT_TRUE(raised || (fromCentre >= 1.25f && fromCentre <= 3.915f)) << j << " at " << fromCentre;
        }
    }
    // The second fighter's hold and twelve frames of rebuilding leave the stamp of the first hold
    // as it was.
    EXPECT_EQ(GetAt(Self(), CM::maf_TargetEngageTime, 0), engaged);

    // The actor manager lists both as enemies; the second takes the first's place when it leaves.
    EXPECT_EQ(AM::fno_GetActiveActor(actorManager, 1, 0), fighters[0]);
    EXPECT_EQ(AM::fno_GetActiveActor(actorManager, 1, 1), fighters[1]);
    // Marks the second enemy's ray data, so that its arrival at index 0 shows that the data moves
    // together with the actor. Otherwise the actor would inherit the results of the one that left.
    SetAt(InstanceOf(actorManager), AM::maf_RayCheck_Time, 1, 4.5f);
    SetAt(InstanceOf(actorManager), AM::mai_RayCheck_Clear, 1, 1);
    AM::fn_RemoveActor(actorManager, 1, fighters[0]);
    EXPECT_EQ(AM::fno_GetActiveActor(actorManager, 1, 0), fighters[1]);
    EXPECT_EQ(AM::fno_GetActiveActor(actorManager, 1, 1), kNoObject);
    EXPECT_EQ(GetAt(InstanceOf(actorManager), AM::maf_RayCheck_Time, 0), 4.5f);
    EXPECT_EQ(GetAt(InstanceOf(actorManager), AM::mai_RayCheck_Clear, 0), 1);
}

TEST_F(CombatSceneTest, TheFightersTakeTurnsAttackingTheMainActor)
{
    TestRows canAttack(CM::CanAttackTable(), kYesRows);
    TestRows canPerform(CM::CanPerformAttackTable(), kYesRows);
    TestRows info(CM::InfoTable(), kInfoRows);
    TestRows families(FM::Families(), kFamilyRows);
    Join();
    for (const ObjRef fighter : fighters)
    {
        FM::fn_RegisterActor(fightManager, fighter);
        FM::fn_Actor_SetParamB(fightManager, fighter, kMainActor);
        FM::fn_Actor_SetTarget(fightManager, kMainActor, fighter);
        FM::fn_Actor_SetModeBits(fightManager, fighter, FM::kModeTurnAttack);
    }
    Frame(0.1f);
    // The puppet accepts one attacker at a time: the first fighter gets the turn, and the second
    // gets neither flag in this frame or the next.
    EXPECT_TRUE(Has(fighters[0], FM::kRequesting)) << "granted and requesting in the same frame";
    EXPECT_FALSE(Has(fighters[1], FM::kGranted | FM::kRequesting));
    EXPECT_EQ(State(kMainActor), FM::kStateUnderAttack);
    EXPECT_TRUE(Has(kMainActor, FM::kUnderAttack));
    EXPECT_NEAR(Timer(kMainActor), 20.0f, 1e-4f);
    Frame(0.1f);
    EXPECT_FALSE(Has(fighters[1], FM::kGranted | FM::kRequesting)) << "the puppet is under attack";

    // Ends the attack by hand: the fighter drops its request and the puppet is told that the
    // attack is done. The puppet then cools down for 0.5 to 0.75 seconds before it can be attacked
    // again.
    FM::fn_Actor_ClearFlags(fightManager, fighters[0], FM::kRequesting);
    FM::fn_Actor_AttackDone(fightManager, kMainActor, 0);
    EXPECT_EQ(State(kMainActor), FM::kStateCoolingDown);
    EXPECT_GE(Timer(kMainActor), 0.5f);
    EXPECT_LE(Timer(kMainActor), 0.75f);
    int frames = 0;
    // The limit of ten frames keeps the loop from running forever if the state never changes; the
    // count would then fail the upper check below.
    while (State(kMainActor) == FM::kStateCoolingDown && frames < 10)
    {
        Frame(0.1f);
        ++frames;
    }
    // At 0.1 seconds a frame, a wait of 0.5 takes at least 5 frames, and one of 0.75 takes 7.5, so
    // 8 at most.
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 8);
    EXPECT_TRUE(Has(fighters[0], FM::kRequesting)) << "the first entry with 3 requests or fewer goes again";
    EXPECT_FALSE(Has(fighters[1], FM::kGranted | FM::kRequesting));
    EXPECT_FALSE(g_attacks.empty()) << "the family row of the test kind runs";
}

// The leave protocol takes a fighter out of everything the managers follow (the slow-motion owner and the
// fighters' targets are only compared); destroyed mid-run, the frames go on without it.
TEST_F(CombatSceneTest, AFighterThatLeftCanBeDestroyedWhileTheManagersRun)
{
    TestRows canAttack(CM::CanAttackTable(), kYesRows);
    TestRows canPerform(CM::CanPerformAttackTable(), kYesRows);
    TestRows info(CM::InfoTable(), kInfoRows);
    TestRows families(FM::Families(), kFamilyRows);
    Join();
    MATH_Vector corner;
    for (const ObjRef fighter : fighters)
    {
        FoundSlotOf(fighter, &corner);
        FM::fn_RegisterActor(fightManager, fighter);
        FM::fn_Actor_SetParamB(fightManager, fighter, kMainActor);
        FM::fn_Actor_SetTarget(fightManager, kMainActor, fighter);
        FM::fn_Actor_SetModeBits(fightManager, fighter, FM::kModeTurnAttack);
    }
    Frame(0.1f);
    const ObjRef leaving = fighters[0];
    // Both managers must hold the fighter at this point. Without that, finding no trace of it
    // after the leave calls would prove nothing.
    ASSERT_FALSE(RowsNaming(Self(), CM::kModel, leaving).empty());
    ASSERT_FALSE(RowsNaming(InstanceOf(fightManager), FM::kModel, leaving).empty());

    FM::fn_Actor_ReleaseTarget(fightManager, kMainActor, leaving);
    FM::fn_UnregisterActor(fightManager, leaving);
    CM::fn_RemoveAttackerFromAll(manager, leaving);
    CM::fn_Release(manager, CM::kAlliedEnemy, leaving);
    AM::fn_RemoveActor(actorManager, 1, leaving);
    // These two rows may keep the old reference, because they are compared with others and not
    // followed to the object. A hit in another row fails the test and names the manager and the
    // row.
    const std::set<std::string> compared = {"mo_SlowMotionOwner", "mao_ActorTarget"};
    for (const auto& [instance, model] :
         {std::pair{Self(), &CM::kModel}, std::pair{InstanceOf(fightManager), &FM::kModel},
          std::pair{InstanceOf(actorManager), &AM::kModel}})
    {
        for (const std::string& row : RowsNaming(instance, *model, leaving))
        {
            EXPECT_TRUE(compared.count(row)) << model->name << " still holds the fighter in " << row;
        }
    }

    // The destroy comes after the scan, once no followed row names the fighter. The 30 frames,
    // three seconds in all, then run the managers past it.
    AI_Obj_Destroy(ObjectOf(leaving));
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(0.1f);
    }
    // The remaining fighter must still have its fight slot and its place in the combat manager, so
    // the other's leaving removed no more than its own entries.
    EXPECT_GE(FightSlot(fighters[1]), 0);
    EXPECT_FALSE(RowsNaming(Self(), CM::kModel, fighters[1]).empty()) << "the other fighter fights on";
}

} // namespace combat_scene_test
