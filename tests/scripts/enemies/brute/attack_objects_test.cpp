// The enemies' attack objects: the beam's phases and reach, its hits once a run (at most four) with the
// tip's values, the wave's damage and power by distance and its end, the homing projectile's steering,
// hits, visual copy, impact and removal, and the damage column's height and hit interval.
#include "tests/scripts/enemies/brute/attack_fixture.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/collision/colset.h"
#include "engine/collision/zones.h"
#include "scripts/enemies/brute/enemies_attackbeam.h"
#include "scripts/enemies/brute/enemies_attackhit.h"
#include "scripts/enemies/brute/enemies_attackwave.h"
#include "scripts/enemies/brute/enemies_damagecolumn.h"
#include "scripts/enemies/brute/enemies_projectile.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace
{
constexpr float kStep = 0.25f;

TEST(AttackHitTest, TheHurtWordsCarryEachFieldAtItsBits)
{
    struct Case
    {
        const char* what;
        attack_hit::HurtFields fields;
        std::int32_t wordA;
    };
    const Case cases[] = {
        {"the beam's hit", {.kind = 4, .source = 1, .power = 2}, 4 + 2 * 256 + 0x15A810},
        {"the projectile's", {.kind = 7, .source = 9, .power = 4}, 0x15AC97},
        {"the column's", {.kind = 4, .source = 1, .power = 4}, 0x15AC14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(attack_hit::WordA(c.fields), c.wordA);
        EXPECT_EQ(attack_hit::WordB(c.fields), 0x400000);
    }
}

class BeamTest : public AttackObjectTest
{
protected:
    void SetUp() override
    {
        AttackObjectTest::SetUp();
        Open({&Enemies_AttackBeam::kModel});
        beam = Actor(Enemies_AttackBeam::kModel, false);
        Zoned(beam, {0.0f, 0.0f, 0.0f}, 0);
        MakeZoneBox(beam, 3, {-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f});
        visual = Plain();
        setVar<std::uint32_t>(beam, "mo_Visual", RefOf(visual));
        AI_RaiseEvent(beam, kEventInit);
        AI_RaiseEvent(beam, kEventStart);
    }
    float ZoneLength() const { return AI_Col_GetZoneSize(beam, 3); }
    void Message(std::int32_t id) { Send(beam, beam, id); }

    OBJ_GameObject* beam = nullptr;
    OBJ_GameObject* visual = nullptr;
};

// Grow 0.5 s, hold 1 s, full length until 111, shrink 0.5 s, then the end: the zone's length is 3 x the
// reach x 6 through it all.
TEST_F(BeamTest, TheBeamGrowsHoldsKeepsItsFullLengthUntilStoppedThenShrinksAndEnds)
{
    Message(Enemies_AttackBeam::kStartMessage);
    Frame(0.0f);
    ASSERT_TRUE(Runs(beam, 2));
    struct Step
    {
        std::int32_t message;
        float zone;
        float extent;
        float visualZ;
    };
    const Step steps[] = {
        {0, 9.0f, 0.5f, 3.0f},
        {0, 18.0f, 1.0f, 6.0f}, // growing
        {0, 18.0f, 1.0f, 6.0f},
        {0, 18.0f, 1.0f, 6.0f},
        {0, 18.0f, 1.0f, 6.0f},
        {0, 18.0f, 1.0f, 6.0f}, // held
        {0, 18.0f, 1.0f, 6.0f},
        {0, 18.0f, 1.0f, 6.0f},                               // full until stopped
        {Enemies_AttackBeam::kStopMessage, 9.0f, 1.0f, 6.0f}, // shrinking (the stop is read first)
        {0, 0.2f, 1.0f, 6.0f},
    };
    int frame = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << frame++);
        if (s.message != 0)
        {
            Message(s.message);
        }
        Frame(kStep);
        EXPECT_NEAR(ZoneLength(), s.zone, 1e-4f);
        EXPECT_NEAR(var<float>(beam, "mf_Extent"), s.extent, 1e-6f);
        EXPECT_NEAR(ScaleOf(visual).z, s.visualZ, 1e-4f);
    }
    EXPECT_TRUE(Runs(beam, 2));
    Frame(kStep);
    EXPECT_FALSE(Runs(beam, 2)) << "the end stops track 2";
    EXPECT_EQ(var<float>(beam, "mf_Extent"), 0.0f);
    EXPECT_EQ(var<std::int32_t>(beam, "mb_Stopping"), 0);
    EXPECT_NEAR(ScaleOf(visual).x, 0.001f, 1e-6f);
    EXPECT_EQ(AI_Col_GetZoneMaskA(beam) & 0xFFFF, 0);
}

TEST_F(BeamTest, AStopWhileIdleIsIgnored)
{
    Message(Enemies_AttackBeam::kStopMessage);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(beam, "mb_Stopping"), 0);
    EXPECT_EQ(var<float>(beam, "mf_Shrink_Timer"), 0.0f);
}

// Five objects along the beam: four are hit once in the run, the fifth reported and left out; a second run
// clears the list. The beam points along its -Y.
TEST_F(BeamTest, EachObjectIsHitOnceARunAtMostFourAndASecondRunHitsThemAgain)
{
    std::vector<OBJ_GameObject*> targets;
    for (int i = 0; i < 5; ++i)
    {
        targets.push_back(Hittable({0.0f, -1.0f - static_cast<float>(i), 0.0f}));
    }
    OBJ_GameObject* unhurtable = Hittable({0.0f, -2.5f, 0.0f}, 0x04);
    Message(Enemies_AttackBeam::kStartMessage);
    Frames(8, kStep);
    int hitOnce = 0;
    for (OBJ_GameObject* t : targets)
    {
        const std::vector<AI_Message> hurts = HurtsOf(t);
        ASSERT_LE(hurts.size(), 1u);
        if (!hurts.empty())
        {
            ++hitOnce;
            const AI_Message& h = hurts[0];
            EXPECT_EQ(h.i1, 4 + 2 * 256 + 0x15A810);
            EXPECT_EQ(h.i2, 0x400000);
            EXPECT_EQ(h.f1, 10.0f);
            EXPECT_EQ(h.sender, RefOf(beam));
            const MATH_Vector at = PositionOfObject(t);
            EXPECT_EQ(h.vec2.y, at.y) << "the vector from the beam to the target";
        }
    }
    EXPECT_EQ(hitOnce, 4);
    EXPECT_GE(ReportCount(attack_hit::kTooManyHit), 1);
    EXPECT_TRUE(HurtsOf(unhurtable).empty()) << "no hurtable bit in its zone 2 user byte";

    Message(Enemies_AttackBeam::kStopMessage);
    Frames(4, kStep);
    ASSERT_FALSE(Runs(beam, 2));
    Message(Enemies_AttackBeam::kStartMessage);
    Frames(3, kStep);
    int hitTwice = 0;
    for (OBJ_GameObject* t : targets)
    {
        hitTwice += HurtsOf(t).size() == 2 ? 1 : 0;
    }
    EXPECT_GE(hitTwice, 1) << "the new run's list starts empty";
}

// The main actor at the beam's far end takes the tip's values; the objects after him in the same collection
// keep them.
TEST_F(BeamTest, TheMainActorAtTheFarEndTakesTheTipsHit)
{
    OBJ_GameObject* main = MainActorAt({0.0f, -18.0f, -0.3f});
    Message(Enemies_AttackBeam::kStartMessage);
    Frames(3, kStep);
    const std::vector<AI_Message> hurts = HurtsOf(main);
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].i1, 5 + 3 * 256 + 0x15A810);
    EXPECT_EQ(hurts[0].f1, 20.0f);
    EXPECT_EQ(var<std::int32_t>(beam, "mi_PlayerHit"), 1);
}

class WaveTest : public AttackObjectTest
{
protected:
    void SetUp() override
    {
        AttackObjectTest::SetUp();
        Open({&Enemies_AttackWave::kModel});
    }
    OBJ_GameObject* Wave(bool generated)
    {
        OBJ_GameObject* wave = Actor(Enemies_AttackWave::kModel, false);
        Zoned(wave, {0.0f, 0.0f, 0.0f}, 0);
        if (generated)
        {
            wave->identityFlags |= OBJ_ID_GENERATED;
        }
        return wave;
    }
};

// Damage runs from the edge's least to the centre's most (the main actor's own pair), rounded half to
// even; the outer quarter takes the outer power class. Radius 5: others 5 to 20, the main actor 10 to 30.
TEST_F(WaveTest, TheDamageAndPowerGoByTheDistanceFromTheCentre)
{
    struct Case
    {
        bool main;
        float distance;
        float damage;
        std::int32_t power;
    };
    const Case cases[] = {
        {false, 2.5f, 12.0f, 2}, // k 0.5: 5 + 7.5 = 12.5 -> 12, the half to even
        {false, 4.0f, 8.0f, 1},  // k 0.2: the outer quarter
        {false, 3.75f, 9.0f, 2}, // k 0.25 exactly: 8.75 -> 9, the inner power
        {true, 0.5f, 28.0f, 2},  // k 0.9: 10 + 18 near the centre
        {true, 2.5f, 20.0f, 2},  // 10 + 10
        {true, 5.0f, 10.0f, 1},  // at the edge
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.main ? "main actor" : "other") << " at " << c.distance);
        OBJ_GameObject* wave = Wave(true);
        setVar<std::int32_t>(wave, "mb_NoRayCheck", 1);
        OBJ_GameObject* target = c.main ? MainActorAt({c.distance, 0.0f, 0.0f}) : Hittable({c.distance, 0.0f, 0.0f});
        const std::size_t before = HurtsOf(target).size();
        Enemies_AttackWave::fn_Attack_CollectHits(RefOf(wave), 5.0f);
        Frame();
        const std::vector<AI_Message> hurts = HurtsOf(target);
        ASSERT_EQ(hurts.size(), before + 1);
        EXPECT_EQ(hurts.back().f1, c.damage);
        EXPECT_EQ((hurts.back().i1 >> 8) & 7, c.power);
        EXPECT_EQ(hurts.back().i1 & 15, 4) << "the wave's hurt kind";
        Enemies_AttackWave::fn_Attack_CollectHits(RefOf(wave), 5.0f);
        Frame();
        EXPECT_EQ(HurtsOf(target).size(), before + 1) << "once a wave";
        AI_Obj_SetPosition(target, {50.0f, 50.0f, 0.0f});
    }
}

// Eleven objects in reach: ten are hit, the eleventh reported and left out; a second collection of the same
// run hits no one again.
TEST_F(WaveTest, AWaveHitsTenObjectsAtMostOnceEach)
{
    OBJ_GameObject* wave = Wave(true);
    setVar<std::int32_t>(wave, "mb_NoRayCheck", 1);
    std::vector<OBJ_GameObject*> targets;
    for (int i = 0; i < 11; ++i)
    {
        targets.push_back(Hittable({0.3f * static_cast<float>(i + 1), 1.0f, 0.0f}));
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        Enemies_AttackWave::fn_Attack_CollectHits(RefOf(wave), 5.0f);
        Frame();
    }
    std::size_t hurts = 0;
    for (OBJ_GameObject* t : targets)
    {
        EXPECT_LE(HurtsOf(t).size(), 1u);
        hurts += HurtsOf(t).size();
    }
    EXPECT_EQ(hurts, 10u);
    EXPECT_EQ(ReportCount(attack_hit::kTooManyHit), 2) << "the eleventh, at each collection";
}

// The ray from a unit above the wave to each target: a wall between keeps the hurt off, and the target stays
// in the run's list all the same; one on the open side is hurt. The target's zone mask B is as before.
TEST_F(WaveTest, AWallBetweenTheWaveAndATargetKeepsItsHurtOff)
{
    Ground({1.4f, -2.0f, -1.0f}, {1.6f, 2.0f, 3.0f});
    OBJ_GameObject* wave = Wave(true);
    OBJ_GameObject* behind = MainActorAt({3.0f, 0.0f, 0.0f});
    OBJ_GameObject* open = Hittable({-3.0f, 0.0f, 0.0f});
    const std::int32_t mask = AI_Col_GetZoneMaskB(behind);
    Enemies_AttackWave::fn_Attack_CollectHits(RefOf(wave), 5.0f);
    Frame();
    EXPECT_TRUE(HurtsOf(behind).empty()) << "the wall is in the way";
    EXPECT_EQ(HurtsOf(open).size(), 1u);
    EXPECT_EQ(var<std::int32_t>(wave, "mi_WaveHitCount"), 2) << "the one behind the wall is listed too";
    EXPECT_EQ(AI_Col_GetZoneMaskB(behind), mask);
}

TEST_F(WaveTest, AWaveWithoutAHurtKindGrowsItsZoneAndHitsNothing)
{
    OBJ_GameObject* wave = Wave(true);
    setVar<std::int32_t>(wave, "mi_WaveHit_HurtKind", -1);
    OBJ_GameObject* target = Hittable({1.0f, 0.0f, 0.0f});
    AI_RaiseEvent(wave, kEventStart);
    Frames(4, kStep);
    EXPECT_TRUE(HurtsOf(target).empty());
    EXPECT_EQ(var<std::int32_t>(wave, "mi_WaveHitCount"), 0);
}

// A wave the level holds waits for a message; a made one grows over its duration, hits, and removes itself
// 10.6 s after its end.
TEST_F(WaveTest, OnlyAMadeWaveGrowsAndItRemovesItself10_6SecondsAfterItsEnd)
{
    OBJ_GameObject* placed = Wave(false);
    AI_RaiseEvent(placed, kEventStart);
    EXPECT_FALSE(Runs(placed, 2));
    EXPECT_NE(placed->extended->extendedBits & AI_kWaitForMessage, 0);

    OBJ_GameObject* wave = Wave(true);
    OBJ_GameObject* target = Hittable({2.0f, 0.0f, 0.0f});
    setVar<std::int32_t>(wave, "mb_NoRayCheck", 1);
    AI_RaiseEvent(wave, kEventStart);
    ASSERT_TRUE(Runs(wave, 2));
    // The test's object is freed by the fixture: from here on it is removed as a loaded one is.
    wave->identityFlags &= ~OBJ_ID_GENERATED;
    Frame(kStep);
    EXPECT_NEAR(AI_Col_GetZoneSize(wave, 3), 1.25f, 1e-5f) << "a quarter of the radius after a quarter second";
    EXPECT_TRUE(HurtsOf(target).empty());
    Frames(3, kStep);
    EXPECT_EQ(HurtsOf(target).size(), 1u);
    Frames(42, kStep); // timer -10.5
    EXPECT_FALSE(AI_Obj_WasDestroyed(wave));
    Frame(kStep);
    EXPECT_TRUE(AI_Obj_WasDestroyed(wave));
}

TEST(ProjectileTurnTest, TheTurnRateStaysNearBelow5JumpsThereAndReachesTheFarRateAt20)
{
    struct Case
    {
        float distance;
        float rate;
    };
    // Near 0.5, far 2.0.
    for (const Case c :
         {Case{4.99f, 0.5f}, Case{5.0f, 0.875f}, Case{10.0f, 1.25f}, Case{20.0f, 2.0f}, Case{30.0f, 2.0f}})
    {
        EXPECT_NEAR(Enemies_Projectile::TurnRate(c.distance, 0.5f, 2.0f), c.rate, 1e-6f) << c.distance;
    }
}

class ProjectileTest : public AttackObjectTest
{
protected:
    void SetUp() override
    {
        AttackObjectTest::SetUp();
        Open({&Enemies_Projectile::kModel});
    }
    // A projectile at the point with a zone 3 of the radius, launched.
    OBJ_GameObject* Projectile(const MATH_Vector& at, float radius = 0.5f)
    {
        OBJ_GameObject* p = Actor(Enemies_Projectile::kModel, false);
        Zoned(p, at, 0, radius);
        AI_RaiseEvent(p, kEventInit);
        AI_RaiseEvent(p, kEventStart);
        return p;
    }
};

// Launched 10 units off the main actor with its Y axis square to him: it closes in, a visual copy owned by
// it follows it, and it hurts him once an interval while it touches him.
TEST_F(ProjectileTest, TheProjectileHomesOnTheMainActorWithItsCopyAndHurtsHimOnceAnInterval)
{
    OBJ_GameObject* main = MainActorAt({10.0f, 0.0f, 0.0f});
    OBJ_GameObject* visualTemplate = Plain();
    OBJ_GameObject* p = Projectile({0.0f, 0.0f, 0.5f});
    setVar<std::uint32_t>(p, "mo_VisualTemplate", RefOf(visualTemplate));
    setVar<float>(p, "mf_Life", 40.0f);
    EXPECT_EQ(var<std::uint32_t>(p, "mo_Referrer"), kSecondSlot);
    float distance = 10.0f;
    for (int second = 0; second < 3; ++second)
    {
        Frames(4, kStep);
        const float now = std::hypot(PositionOfObject(p).x - 10.0f, PositionOfObject(p).y);
        EXPECT_LT(now, distance) << "second " << second;
        distance = now;
    }
    auto* copy = ObjectOf(var<std::uint32_t>(p, "mo_Visual"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, visualTemplate);
    // Placed before the frame's move: a frame's step (3 x 0.25) behind at most.
    EXPECT_NEAR(PositionOfObject(copy).x, PositionOfObject(p).x, 0.8f) << "the copy follows";
    EXPECT_NEAR(PositionOfObject(copy).y, PositionOfObject(p).y, 0.8f);
    EXPECT_EQ(InstanceOf(RefOf(copy)), nullptr) << "a plain copy: no owner word to write";

    // Sat on the main actor: one hurt as soon as the zone meets him, the next after the interval.
    AI_Obj_SetPosition(p, {10.0f, 0.0f, 1.0f});
    setVar<float>(p, "mf_Speed", 0.0f);
    setVar<float>(p, "mf_HitCooldown", 0.0f);
    const std::size_t before = HurtsOf(main).size();
    std::vector<int> hitFrames;
    for (int frame = 0; frame < 10; ++frame)
    {
        AI_Obj_SetPosition(p, {10.0f, 0.0f, 1.0f});
        const std::size_t n = HurtsOf(main).size();
        Frame(kStep);
        if (HurtsOf(main).size() > n)
        {
            hitFrames.push_back(frame);
        }
    }
    EXPECT_EQ(HurtsOf(main).size() - before, hitFrames.size());
    // The cooldown runs down in the frames after a hit (1 s: four frames) and the next frame hits.
    ASSERT_EQ(hitFrames.size(), 2u);
    EXPECT_LE(hitFrames[0], 1);
    EXPECT_EQ(hitFrames[1] - hitFrames[0], 5);
    const AI_Message hurt = HurtsOf(main).back();
    EXPECT_EQ(hurt.i1, 0x15AC97);
    EXPECT_EQ(hurt.i2, 0x400000);
    EXPECT_EQ(hurt.f1, 5.0f);
}

// Expired over ground: the impact object dropped once, the copy frozen; over a pit nothing dropped and the
// template cleared all the same. Either way the projectile goes 10.6 s after its expiry.
TEST_F(ProjectileTest, AnExpiredProjectileDropsItsImpactOverGroundOnlyAndGoes10_6SecondsLater)
{
    Ground({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 0.0f});
    for (const bool overGround : {true, false})
    {
        SCOPED_TRACE(overGround ? "over ground" : "over a pit");
        OBJ_GameObject* p = Projectile({overGround ? 0.0f : 40.0f, 0.0f, 0.2f});
        setVar<std::uint32_t>(p, "mo_VisualTemplate", RefOf(Plain()));
        setVar<float>(p, "mf_Speed", 0.0f);
        setVar<float>(p, "mf_Life", 1.0f);
        Frame(kStep);
        ASSERT_NE(var<std::uint32_t>(p, "mo_Visual"), kNoObject);
        setVar<std::uint32_t>(p, "mo_ImpactTemplate", RefOf(Plain()));
        const std::uint32_t objects = ObjectCount();
        Frames(4, kStep);
        EXPECT_EQ(var<std::uint32_t>(p, "mo_ImpactTemplate"), kNoObject);
        EXPECT_EQ(AI_Col_GetZoneMaskA(p) & 8, 0) << "the flight zone off";
        auto* copy = ObjectOf(var<std::uint32_t>(p, "mo_Visual"));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->secondFlags & 0x200000u, 0u) << "the copy frozen";
        EXPECT_EQ(ObjectCount() - objects, overGround ? 1u : 0u) << "one impact over ground, none over the pit";
        Frames(41, kStep); // life -10.5
        EXPECT_FALSE(AI_Obj_WasDestroyed(p));
        Frame(kStep);
        EXPECT_TRUE(AI_Obj_WasDestroyed(p));
    }
}

// Released, the projectile asks its referrer, through the combat manager's reference removal, to forget it
// (a second projectile: its row forgets a referrer, then a visual copy, that is the removed object), and
// destroys its visual copy; a copy removed first is forgotten by the same row.
TEST_F(ProjectileTest, ReleasedTheProjectileLetsItsReferrerForgetItAndDestroysItsCopy)
{
    OBJ_GameObject* p = Projectile({0.0f, 0.0f, 0.5f});
    OBJ_GameObject* referrer = Projectile({5.0f, 0.0f, 0.5f});
    setVar<std::uint32_t>(p, "mo_VisualTemplate", RefOf(Plain()));
    Frame(kStep);
    auto* copy = ObjectOf(var<std::uint32_t>(p, "mo_Visual"));
    ASSERT_NE(copy, nullptr);
    Enemies_Projectile::fn_SetReferrer(RefOf(p), RefOf(referrer));
    Enemies_Projectile::fn_SetReferrer(RefOf(referrer), RefOf(p));
    AI_RaiseEvent(p, kEventRemoval);
    EXPECT_EQ(var<std::uint32_t>(referrer, "mo_Referrer"), kNoObject) << "the referrer forgot it";
    EXPECT_TRUE(AI_Obj_WasDestroyed(copy));
    EXPECT_EQ(var<std::uint32_t>(p, "mo_Visual"), kNoObject);
    EXPECT_EQ(var<std::uint32_t>(p, "mo_VisualFX"), kNoObject);

    OBJ_GameObject* q = Projectile({0.0f, 3.0f, 0.5f});
    setVar<std::uint32_t>(q, "mo_VisualTemplate", RefOf(Plain()));
    Frame(kStep);
    const ObjRef second = var<std::uint32_t>(q, "mo_Visual");
    ASSERT_NE(second, kNoObject);
    Combat_Manager::fn_Reference_RemoveFromActor(kNoObject, RefOf(q), second);
    EXPECT_EQ(var<std::uint32_t>(q, "mo_Visual"), kNoObject) << "a copy removed first is forgotten";
    EXPECT_EQ(var<std::uint32_t>(q, "mo_Referrer"), kSecondSlot) << "its referrer kept";
}

class ColumnTest : public AttackObjectTest
{
protected:
    void SetUp() override
    {
        AttackObjectTest::SetUp();
        Open({&Enemies_DamageColumn::kModel});
        column = Actor(Enemies_DamageColumn::kModel, false);
        Zoned(column, {0.0f, 0.0f, 0.0f}, 0, 1.0f);
        visual = Plain();
        setVar<std::uint32_t>(column, "mo_ColumnVisual", RefOf(visual));
        AI_RaiseEvent(column, kEventInit);
    }
    OBJ_GameObject* column = nullptr;
    OBJ_GameObject* visual = nullptr;
};

// The second global object 6 units above the column's foot stretches the visual by 2; the main actor in the
// zone is hurt once each 0.5 s from the first frame, after the stop too, until the column's update goes
// off from outside.
TEST_F(ColumnTest, TheColumnReachesItsTargetAndHurtsOnceAnIntervalUntilSwitchedOff)
{
    OBJ_GameObject* top = Plain();
    AI_Glob_SetObject(top, 1);
    AI_Obj_SetPosition(top, {0.0f, 0.0f, 6.0f});
    OBJ_GameObject* main = MainActorAt({0.0f, 0.0f, 0.0f});
    Send(column, column, Enemies_DamageColumn::kStartMessage);
    Frame(kStep);
    ASSERT_TRUE(Runs(column, 2));
    Frame(kStep);
    EXPECT_NEAR(var<float>(column, "mf_ColumnHeight"), 2.0f, 1e-6f);
    EXPECT_NEAR(ScaleOf(visual).z, 2.0f, 1e-6f);
    // Hurt every 0.5 s of countdown and the frame that hits: every third quarter-second frame, after the stop
    // as before it.
    std::vector<int> hitFrames;
    for (int frame = 0; frame < 12; ++frame)
    {
        if (frame == 6)
        {
            Send(column, column, Enemies_DamageColumn::kStopMessage);
        }
        const std::size_t n = HurtsOf(main).size();
        Frame(kStep);
        if (HurtsOf(main).size() > n)
        {
            hitFrames.push_back(frame);
        }
    }
    ASSERT_EQ(hitFrames.size(), 4u);
    for (std::size_t i = 1; i < hitFrames.size(); ++i)
    {
        EXPECT_EQ(hitFrames[i] - hitFrames[i - 1], 3);
    }
    EXPECT_EQ(HurtsOf(main).back().i1, 0x15AC14);
    EXPECT_EQ(HurtsOf(main).back().f1, 5.0f);
    EXPECT_TRUE(Runs(column, 2)) << "the stop leaves the column running";

    // Switched off from outside, the column's own update is not run: its track's next run stops it.
    AI_Obj_SetUpdateDisabled(column, 1);
    {
        scripts::Procedure frame(RefOf(column));
        Enemies_DamageColumn::bhv_Update();
    }
    EXPECT_FALSE(Runs(column, 2));
    EXPECT_NE(visual->secondFlags & 0x200000u, 0u) << "the visual's update off too";
    AI_Glob_SetObject(nullptr, 1);
}

// After a rewind the column puts its visual back at its height and place, and its running state: a running
// column and its visual updating and active, an idle one and its visual switched off.
TEST_F(ColumnTest, TheRefreshRestoresTheScaleThePlaceAndTheRunningState)
{
    setVar<float>(column, "mf_ColumnHeight", 1.5f);
    AI_Obj_SetPosition(column, {2.0f, 0.0f, 0.0f});
    Send(column, column, Enemies_DamageColumn::kStartMessage);
    Frame(kStep);
    ASSERT_TRUE(Runs(column, 2));
    for (const bool running : {true, false})
    {
        SCOPED_TRACE(running ? "running" : "idle");
        if (!running)
        {
            AI_InstanceOfObject(column)->tracks[2].function = nullptr;
        }
        setVar<float>(column, "mf_ColumnHeight", 1.5f);
        AI_Obj_SetPosition(visual, {9.0f, 9.0f, 9.0f});
        {
            scripts::Procedure frame(RefOf(column));
            Enemies_DamageColumn::bhv_Refresh();
        }
        EXPECT_NEAR(ScaleOf(visual).z, 1.5f, 1e-6f);
        EXPECT_EQ(PositionOfObject(visual).x, 2.0f);
        EXPECT_EQ((column->secondFlags & 0x200000u) != 0, !running);
        EXPECT_EQ((visual->secondFlags & 0x200000u) != 0, !running);
    }
}

} // namespace
