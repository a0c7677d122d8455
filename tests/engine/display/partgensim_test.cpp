/*
 * Drives the particle simulation through its emit, update, push and spawn entry points and checks
 * the particle records it leaves behind. A test sets generator fields, rebuilds the instance where
 * it needs a fresh start, emits or spawns, then updates with a chosen time and reads entries and
 * particles directly. Time is consumed in fixed steps with the remainder carried in the entry, so
 * the tests pick times just over or under a step. The last part runs whole simulations twice, once
 * per step routine, and compares the bytes.
 */
#include "engine/display/partgensim.h"

#include "engine/base/engclock.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "platform/crtrand.h"
#include "tests/engine/display/partgen_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace partgensim_test
{
// Fixture whose generator has fixed life and size, so a test needs to set only the fields it is
// about.
class PartGenSimTest : public ParticleObjectTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because g is taken from m. The fixed seed then makes each
        // test draw the same random numbers, whichever tests ran before it.
        ParticleObjectTest::SetUp();
        crt_srand(7);
        g = m->generator;
        // Equal bounds leave no random spread. Ten seconds outlasts the short updates of these
        // tests, so a particle dies only where a test arranges it.
        g->lifeMin = g->lifeMax = 10.0f;
        g->widthMin = g->widthMax = 1.0f;
        g->heightMin = g->heightMax = 1.0f;
    }

    // Emits n particles at once into every entry.
    void Emit(std::int32_t n) { DISP_PartGen_EmitAll(&m->object, g, Instance(), 0.0f, n, 0, nullptr, 0); }
    // Passes dt on unchanged. A dt of zero runs no movement step, yet still turns frames and
    // rotations and refreshes the idle bit, which several tests use to watch those alone.
    void Update(float dt) { DISP_PartGen_Update(&m->object, g, Instance(), dt, 0); }
    // Looks the instance up again on each call, so it stays right after a Rebuild, where a kept
    // reference to an entry might not.
    DISP_PartGenEntry& Entry(int i = 0) { return Instance()->entries[i]; }

    // Borrowed from m. Tests go on using it after Rebuild, and the fields they set before a
    // Rebuild stay in force.
    DISP_ParticleGenerator* g = nullptr;
};

// A life of zero must not be turned into a reciprocal: invLife is stored as 0 instead of a
// division by zero. The particle then lives until a step actually runs, and its end emits
// spawnAtDeathCount particles into the other object.
TEST_F(PartGenSimTest, ZeroLifeBoundsDieAtTheFirstStepFiringTheDeathSpawn)
{
    g->lifeMin = g->lifeMax = 0.0f;
    ParticleObject spawned;
    spawned.generator->flags = DISP_PG_F1_ENABLED;
    g->spawnAtDeath = &spawned.object;
    g->spawnAtDeathCount = 3;
    Emit(1);
    ASSERT_EQ(Entry().liveCount, 1);
    const DISP_Particle& p = m->Particles()[0];
    EXPECT_EQ(p.pflags, 0u);
    EXPECT_EQ(p.life, 0.0f);
    EXPECT_EQ(p.invLife, 0.0f);
    Update(0.0f);
    EXPECT_EQ(Entry().liveCount, 1) << "no step, no end";
    // The small surplus over a sixtieth of a second keeps rounding from leaving the accumulator
    // just short of a whole step.
    Update(1.0f / 60.0f + 0.0001f);
    EXPECT_EQ(Entry().liveCount, 0);
    EXPECT_EQ(spawned.Instance()->entries[0].liveCount, 3);
}

// Whole steps are taken out of the accumulated time and the rest waits in stepAccumulator for the
// next update.
TEST_F(PartGenSimTest, StepsAndCarry)
{
    struct Row
    {
        float dt;
        float carry;
    };
    // 0.04 holds two steps and leaves about 0.0067. 0.016 is shorter than one step, so nothing
    // runs and all of it is carried.
    const Row rows[] = {{0.04f, 0.04f - 2 * DISP_PG_STEP}, {0.016f, 0.016f}};
    for (const Row& row : rows)
    {
        m->Rebuild();
        g->acceleration = {0.0f, 0.0f, -60.0f};
        Emit(1);
        Update(row.dt);
        EXPECT_NEAR(Entry().stepAccumulator, row.carry, 1e-5f) << row.dt;
    }
}

// A particle that crosses the floor is put back on it with its speed reversed and scaled by
// floorBounce. With 0x20000000 set, the contact marks it as dying instead, and it is removed one
// step later.
TEST_F(PartGenSimTest, FloorBounceAndDeath)
{
    g->flags |= 0x400;
    g->floorBounce = 0.5f;
    g->heightMin = g->heightMax = 0.0f;
    // A single frame keeps the frame number in pflags at zero, which the exact comparison with
    // DISP_PARTICLE_DEATH below relies on.
    g->frameColumns = g->frameRows = 1;
    Emit(1);
    DISP_Particle& p = m->Particles()[0];
    p.position = {0.0f, 0.0f, 0.1f};
    p.velocity = {0.0f, 0.0f, -60.0f};
    // One step at -60 moves the particle about one unit, from 0.1 to about -0.9, so it is clamped
    // to the floor at 0. The speed becomes -60 x -0.5 = 30.
    Update(DISP_PG_STEP + 0.0001f);
    EXPECT_EQ(p.position.z, 0.0f);
    EXPECT_FLOAT_EQ(p.velocity.z, 30.0f);
    g->flags |= 0x20000000;
    p.position.z = 0.1f;
    p.velocity.z = -60.0f;
    Update(DISP_PG_STEP + 0.0001f);
    EXPECT_EQ(p.pflags, DISP_PARTICLE_DEATH);
    // The dying particle still counts as live after the contact step. Code that reads liveCount
    // must expect such particles.
    EXPECT_EQ(Entry().liveCount, 1);
    Update(DISP_PG_STEP + 0.0001f);
    EXPECT_EQ(Entry().liveCount, 0);
}

// With 0x8000 in flags2, floorLevel is an offset and not a world height. What it is added to
// depends on the entry: the first uses the object's height, one with a userValue uses that value,
// and the other uses the height in its own matrix.
TEST_F(PartGenSimTest, RelativeFloorsFollowTheObjectOrTheEntry)
{
    g->flags |= 0x400;
    g->flags2 |= 0x8000;
    g->floorLevel = 1.0f;
    g->heightMin = g->heightMax = 0.0f;
    g->frameColumns = g->frameRows = 1;
    m->matrix.m[3][2] = 5.0f;
    Add();
    // The last argument is the userValue. This becomes entry 2, so its floor is 1 + 2 = 3, while
    // entry 0 gets 1 + 5 = 6.
    DISP_PartGen_AddEntry(g, &m->object, &MATH_ZeroVector, nullptr, nullptr, nullptr, nullptr, 2.0f);
    Emit(1);
    for (int e = 0; e < 3; ++e)
    {
        // Far below each floor and at rest, so a single step has to lift the particle exactly to
        // the level under test.
        Entry(e).particles[0].position = {0.0f, 0.0f, -100.0f};
        Entry(e).particles[0].velocity = MATH_ZeroVector;
    }
    Update(DISP_PG_STEP + 0.0001f);
    EXPECT_EQ(Entry(0).particles[0].position.z, 6.0f) << "the object's height";
    EXPECT_EQ(Entry(2).particles[0].position.z, 3.0f) << "the entry's userValue";
    EXPECT_EQ(Entry(1).particles[0].position.z, 1.0f + Entry(1).matrix.m[3][2]) << "the entry's height";
}

TEST_F(PartGenSimTest, FrameAnimation)
{
    struct Row
    {
        std::uint32_t flags2;
        std::vector<int> frames;
    };
    // Four frames, 0 to 3, starting from 0. 0x4 runs back and forth without repeating an end
    // frame, 0x1 wraps from 3 to 0, and neither bit holds the last frame.
    const Row rows[] = {
        {0x4, {1, 2, 3, 2, 1, 0, 1, 2}},
        {0x1, {1, 2, 3, 0, 1}},
        {0x0, {1, 2, 3, 3, 3}},
    };
    for (const Row& row : rows)
    {
        m->Rebuild();
        g->frameColumns = 4;
        g->frameRows = 1;
        // With zero ticks the frame advances on each update, even one with no elapsed time.
        g->frameTicks = 0;
        g->flags2 = row.flags2;
        Emit(1);
        std::vector<int> seen;
        for (std::size_t i = 0; i < row.frames.size(); ++i)
        {
            Update(0.0f);
            // The frame number takes seven bits of pflags, bits 8 to 14.
            seen.push_back(static_cast<int>((m->Particles()[0].pflags >> 8) & 0x7F));
        }
        EXPECT_EQ(seen, row.frames) << row.flags2;
    }
}

// The grid has 16 x 15 = 240 frames, but the field holds at most 127. The number must stop there,
// since a carry into bit 15 would change a flag that belongs to something else.
TEST_F(PartGenSimTest, LargeFrameGridsStayInTheFrameBits)
{
    g->frameColumns = 16;
    g->frameRows = 15;
    g->frameTicks = 0;
    g->flags2 = 0;
    Emit(1);
    // More updates than the grid has frames, so the check also covers what happens past its end.
    for (int i = 0; i < 300; ++i)
    {
        Update(0.0f);
        EXPECT_FALSE(m->Particles()[0].pflags & 0x8000) << i;
    }
    EXPECT_EQ((m->Particles()[0].pflags >> 8) & 0x7F, 127u);
}

// With 0x10000 an entry has a budget that emission by rate uses up. A forced count adds particles
// without touching it.
TEST_F(PartGenSimTest, ForcedEmissionKeepsTheBudget)
{
    g->flags |= 0x10000;
    g->rate = 100.0f;
    Emit(5);
    EXPECT_EQ(Entry().liveCount, 5);
    EXPECT_EQ(Entry().budget, 40);
    // A rate of 100 over 0.1 seconds gives ten particles: live goes from 5 to 15 and the budget
    // from 40 to 30.
    DISP_PartGen_EmitAll(&m->object, g, Instance(), 0.1f, 0, 0, nullptr, 0);
    EXPECT_EQ(Entry().liveCount, 15);
    EXPECT_EQ(Entry().budget, 30);
}

// The unused part of an emission interval is kept in seconds, not as a fraction of a particle.
// Requests beyond the 40 places of a block are cut off without an error.
TEST_F(PartGenSimTest, EmissionCarriesItsFractionAndStopsAtTheBlockSize)
{
    g->rate = 30.0f;
    // 0.05 x 30 is one and a half particles, so one is emitted. It costs 1/30 second and leaves
    // about 0.0167 for the next call.
    DISP_PartGen_EmitAll(&m->object, g, Instance(), 0.05f, 0, 0, nullptr, 0);
    EXPECT_EQ(Entry().liveCount, 1);
    EXPECT_NEAR(Entry().emitAccumulator, 0.05f - 1.0f / 30.0f, 1e-5f);
    Emit(100);
    EXPECT_EQ(Entry().liveCount, 40);
    m->object.thirdFlags = 0x08;
    Emit(1);
    EXPECT_EQ(m->object.thirdFlags, 0x08) << "a full entry emits nothing and leaves the idle bit";
}

// The end spawn here feeds the entry whose particle has just ended, so it adds to the particle
// list while that list is being updated. Unpaused, the one particle is replaced by two.
TEST_F(PartGenSimTest, AnEndSpawnOfTheObjectItselfIsNotFiredWhilePaused)
{
    g->lifeMin = g->lifeMax = 0.0f;
    g->spawnAtEnd = &m->object;
    g->spawnAtEndCount = 2;
    for (const std::uint32_t pause : {0x40000u, 0u})
    {
        m->Rebuild();
        g->flags = DISP_PG_F1_ENABLED | pause;
        Emit(1);
        Update(DISP_PG_STEP + 0.0001f);
        EXPECT_EQ(Entry().liveCount, pause ? 0 : 2) << pause;
    }
}

// The second constant acts as a distance at which the push vanishes: the particle at 2 gets the
// factor 1 - 2 / 2 = 0. The one at the centre has no direction, and a division by its zero
// distance must not reach its velocity.
TEST_F(PartGenSimTest, PushWithK2AtTheDistanceLeavesTheParticleAtRest)
{
    Emit(3);
    DISP_Particle* p = m->Particles();
    p[0].position = {2.0f, 0.0f, 0.0f};
    p[1].position = {4.0f, 0.0f, 0.0f};
    p[2].position = MATH_ZeroVector;
    const MATH_Vector centre = MATH_ZeroVector;
    DISP_PartGen_PushParticles(g, Instance(), &centre, 1.0f, 2.0f, 0.0f);
    EXPECT_EQ(p[0].velocity.x, 0.0f);
    // f = (1 - 2 / 4) x (-1 / 4) = -0.125; v = f x d.
    EXPECT_FLOAT_EQ(p[1].velocity.x, -0.5f);
    EXPECT_EQ(p[2].velocity.x, 0.0f) << "at the centre: at rest";
    EXPECT_TRUE(std::isfinite(p[2].velocity.y));
}

// The three extents differ, so a shape that used the wrong one for an axis would leave its bounds.
// Positions are compared as offsets from the object at (10, 20, 30).
TEST_F(PartGenSimTest, ShapesPlaceParticlesInsideTheirExtents)
{
    g->extentA = 2.0f;
    g->extentB = 3.0f;
    g->extentC = 4.0f;
    g->flags |= 0x100000;
    m->matrix.m[3][0] = 10.0f;
    m->matrix.m[3][1] = 20.0f;
    m->matrix.m[3][2] = 30.0f;
    // With identity rows: R0 = x, R1 = y, R2 = z.
    struct Row
    {
        std::int8_t shape;
        bool (*inside)(const MATH_Vector& d);
    };
    // Bounds on curved shapes carry a small tolerance for rounding. Shapes 0, 6, 7 and 11 put each
    // particle exactly on the origin, which makes the unhandled numbers harmless.
    const Row rows[] = {
        {0, [](const MATH_Vector& d) { return d.x == 0 && d.y == 0 && d.z == 0; }},
        {1, [](const MATH_Vector& d) { return std::fabs(d.x) <= 2 && d.y == 0 && std::fabs(d.z) <= 3; }},
        {2, [](const MATH_Vector& d) { return std::hypot(d.x, d.z) <= 2.02f && d.y == 0; }},
        {3, [](const MATH_Vector& d) { return std::hypot(d.x, d.z) <= 2.02f && d.y <= 0 && d.y >= -3; }},
        {4, [](const MATH_Vector& d) { return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= 2.01f; }},
        {5, [](const MATH_Vector& d) { return std::fabs(d.x) <= 2 && std::fabs(d.z) <= 3 && d.y <= 0 && d.y >= -4; }},
        {6, [](const MATH_Vector& d) { return d.x == 0 && d.y == 0 && d.z == 0; }},
        {7, [](const MATH_Vector& d) { return d.x == 0 && d.y == 0 && d.z == 0; }},
        {8, [](const MATH_Vector& d) { return std::fabs(std::hypot(d.x, d.z) - 2) < 0.05f && d.y == 0; }},
        {9, [](const MATH_Vector& d) { return std::fabs(std::hypot(d.x, d.z) - 2) < 0.05f && d.y <= 0; }},
        {10,
         [](const MATH_Vector& d) { return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= 2.01f && d.z >= -1e-4f; }},
        {11, [](const MATH_Vector& d) { return d.x == 0 && d.y == 0 && d.z == 0; }},
    };
    for (const Row& row : rows)
    {
        m->Rebuild();
        g->shape = row.shape;
        // Forty particles fill the entry, so each random shape is sampled many times in one
        // emission.
        Emit(40);
        for (int i = 0; i < 40; ++i)
        {
            MATH_Vector d = m->Particles()[i].position;
            d.x -= 10.0f;
            d.y -= 20.0f;
            d.z -= 30.0f;
            EXPECT_TRUE(row.inside(d)) << "shape " << int{row.shape} << ": " << d.x << " " << d.y << " " << d.z;
            EXPECT_EQ(m->Particles()[i].velocity.x, 0.0f);
        }
    }
}

TEST_F(PartGenSimTest, VelocityModes)
{
    g->speedMin = 2.0f;
    g->speedMax = 3.0f;
    g->shape = 1;
    g->extentA = 1.0f;
    struct Row
    {
        std::int8_t mode;
        bool (*check)(const DISP_Particle& p);
    };
    // Speeds are drawn from 2 to 3. Mode 0 sends particles along negative y with no sideways part,
    // even with a spread set. Modes 4 and 9 give no velocity at all.
    const Row rows[] = {
        {0, [](const DISP_Particle& p) { return p.velocity.x == 0 && p.velocity.y <= -2 && p.velocity.y >= -3; }},
        {1, [](const DISP_Particle& p) { return std::fabs(std::hypot(p.velocity.x, p.velocity.y)) <= 3.01f; }},
        {3,
         [](const DISP_Particle& p)
         {
             const float s =
                 std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y + p.velocity.z * p.velocity.z);
             const bool away = p.position.x == 0.0f || (p.velocity.x > 0) == (p.position.x > 0);
             // A particle placed exactly at the centre has no outward direction, so it is exempt
             // from the checks on speed and direction.
             return (p.position.x == 0 && p.position.z == 0) || (s >= 1.99f && s <= 3.01f && away);
         }},
        {4, [](const DISP_Particle& p) { return p.velocity.x == 0 && p.velocity.y == 0 && p.velocity.z == 0; }},
        {9, [](const DISP_Particle& p) { return p.velocity.x == 0 && p.velocity.y == 0 && p.velocity.z == 0; }},
    };
    for (const Row& row : rows)
    {
        m->Rebuild();
        g->velocityMode = row.mode;
        g->spreadA = 0.5f;
        Emit(20);
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_TRUE(row.check(m->Particles()[i])) << "mode " << int{row.mode} << " particle " << i;
        }
    }
}

// The start angle sits in the top ten bits, 1024 to a turn: 1 radian is 162.97, cut to 162. The
// spin magnitude sits in the low 15 bits at 65536 to a turn: 1 radian is 10430. Bit 15 is the sign
// of the spin.
TEST_F(PartGenSimTest, RotationPacking)
{
    struct Row
    {
        float angle;
        float spin;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {1.0f, 1.0f, (162u << 22) | 10430u},
        {1.0f, -1.0f, (162u << 22) | 0x8000u | 10430u},
        {0.0f, 4.0f, 41721u & 0x7FFFu},
        {0.0f, 0.0f, 0u},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(DISP_PartGen_PackRotation(row.angle, row.angle, row.spin, row.spin), row.expected)
            << row.angle << " " << row.spin;
    }
}

TEST_F(PartGenSimTest, RotationMovesBySpeedEachUpdate)
{
    g->flags |= 0x1000;
    g->spinMin = g->spinMax = 0.001f;
    Emit(1);
    const std::uint32_t start = m->Particles()[0].rotation;
    EXPECT_EQ(start & 0xFFFF, 10u);
    Update(0.0f);
    EXPECT_EQ(m->Particles()[0].rotation >> 16, (start >> 16) + 10u);
}

// Records the floor sounds.
std::vector<std::int32_t> g_sounds;

// The sound is thinned out when many particles land together: 25 deaths give three sounds, as for
// the 1st, 11th and 21st.
TEST_F(PartGenSimTest, FloorDeathsPlayTheSoundEveryTenthTime)
{
    g_sounds.clear();
    DISP_ParticleServices services{};
    services.floorSoundsAllowed = [] { return 1; };
    // The vector is a global, so the callback can reach it without a capture.
    services.playSound = [](OBJ_GameObject*, std::int32_t event, const MATH_Vector*) { g_sounds.push_back(event); };
    DISP_SetParticleServices(services);
    g->flags |= 0x400 | 0x20000000;
    g->soundEvent = 12;
    g->heightMin = g->heightMax = 0.0f;
    g->acceleration = {0.0f, 0.0f, -1000.0f};
    g->frameColumns = g->frameRows = 1;
    m->matrix.m[3][2] = 0.01f;
    Emit(25);
    // The first step accelerates, the second reaches the floor: each particle dies there once.
    Update(2 * DISP_PG_STEP + 0.0001f);
    EXPECT_EQ(g_sounds, (std::vector<std::int32_t>{12, 12, 12}));
    // Without the switches, or without a sound event, nothing plays.
    g_sounds.clear();
    services.floorSoundsAllowed = [] { return 0; };
    DISP_SetParticleServices(services);
    m->Rebuild();
    Emit(25);
    Update(2 * DISP_PG_STEP + 0.0001f);
    EXPECT_TRUE(g_sounds.empty());
}

// Bit 0x08 of thirdFlags tells that the object has nothing left to simulate. Live particles keep
// it clear even in a paused entry, and so does a budget that is not yet spent.
TEST_F(PartGenSimTest, IdleBit)
{
    struct Row
    {
        std::uint32_t flags;
        std::uint32_t entryFlags;
        int live;
        bool idle;
    };
    const Row rows[] = {
        {0, 0, 0, true},
        {0x40, 0, 0, false},
        {0x40 | 0x10000, 0, 0, false}, // budget left
        {0x40 | 0x40000, 0x40000, 0, true},
        {0x40 | 0x40000, 0x40000, 1, false},
    };
    for (const Row& row : rows)
    {
        m->Rebuild();
        g->flags = row.flags;
        Entry().entryFlags = 0;
        if (row.live)
        {
            Emit(row.live);
        }
        // The row's entry flags go in only after the emission. Set earlier, the pause bit would
        // hold back the particle that the last row needs.
        Entry().entryFlags = row.entryFlags;
        m->object.thirdFlags = 0;
        Update(0.0f);
        EXPECT_EQ((m->object.thirdFlags & 0x08) != 0, row.idle) << row.flags << " " << row.entryFlags;
    }
    // A spent budget with its particles gone is idle.
    m->Rebuild();
    g->flags = 0x40 | 0x10000;
    Entry().budget = 0;
    m->object.thirdFlags = 0;
    Update(0.0f);
    EXPECT_TRUE(m->object.thirdFlags & 0x08);
}

// With 0x8 in flags2, the end of the last particle of a spent budget switches the generator off.
// The entry is also made ready for another run: its budget is back at 40 and it no longer holds a
// particle block.
TEST_F(PartGenSimTest, OneShotGeneratorsDisableThemselvesWhenSpent)
{
    g->flags2 |= 0x8;
    Emit(1);
    Entry().budget = 0;
    m->Particles()[0].life = 0.0f;
    g->deathLifeMax = 0.0f;
    Update(DISP_PG_STEP + 0.0001f);
    EXPECT_EQ(Entry().liveCount, 0);
    EXPECT_FALSE(g->flags & DISP_PG_F1_ENABLED);
    EXPECT_EQ(Entry().budget, 40);
    EXPECT_EQ(Entry().particles, nullptr);
}

// Direct spawning stops one place earlier than emission: 45 calls leave 39 live particles in a
// block of 40.
TEST_F(PartGenSimTest, SpawnParticleRefusesTheLastPlace)
{
    const MATH_Vector position{1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 45; ++i)
    {
        DISP_PartGen_SpawnParticle(g, &m->object, nullptr, &position, &MATH_XAxis, &MATH_YAxis, &MATH_ZAxis, 0x10);
    }
    EXPECT_EQ(Entry().liveCount, 39);
    const DISP_Particle& p = m->Particles()[0];
    // The caller's 0x10 is kept and 0x8, the mark of an oriented static particle, is added to it.
    EXPECT_EQ(p.pflags, 0x18u);
    EXPECT_EQ(p.position.z, 3.0f);
    // The identity rotation: quaternion (0, 0, 0, 1).
    float w = 0.0f;
    // For such a particle the rotation word holds the bits of a float, not the packed angle and
    // spin. Copying the bytes reads it without breaking the aliasing rules.
    std::memcpy(&w, &p.rotation, sizeof w);
    EXPECT_FLOAT_EQ(w, 1.0f);
    EXPECT_EQ(p.velocity.x, 0.0f);
    // Oriented static particles stay where they are.
    g->acceleration = {0.0f, 0.0f, -10.0f};
    Update(0.1f);
    EXPECT_EQ(p.position.z, 3.0f);
}

// Particle places are reused without being wiped in between, so both ways of creating a particle
// have to reset the fields that build up during a life.
TEST_F(PartGenSimTest, ANewParticleStartsFromRestWhateverItsSlotHeld)
{
    const MATH_Vector position{1.0f, 2.0f, 3.0f};
    struct Route
    {
        const char* name;
        bool spawn;
    };
    const Route routes[] = {{"emission", false}, {"spawn", true}};
    for (const Route& route : routes)
    {
        m->Rebuild();
        g->flags2 |= DISP_PG_F2_FORCES;
        Emit(1);
        ASSERT_EQ(Entry().liveCount, 1);
        // The slot's last particle was pushed, swung and had its colour kept, then died.
        DISP_Particle& slot = m->Particles()[0];
        slot.force = {5.0f, -4.0f, 3.0f};
        slot.phase = 2.5f;
        slot.keptColour = 0xFF00FF00u;
        // Dropping the count frees the place but leaves its contents, so the next particle lands
        // on the stale values.
        Entry().liveCount = 0;
        if (route.spawn)
        {
            DISP_PartGen_SpawnParticle(g, &m->object, nullptr, &position, &MATH_XAxis, &MATH_YAxis, &MATH_ZAxis, 0);
        }
        else
        {
            Emit(1);
        }
        ASSERT_EQ(Entry().liveCount, 1) << route.name;
        EXPECT_EQ(slot.force.x, 0.0f) << route.name;
        EXPECT_EQ(slot.force.y, 0.0f) << route.name;
        EXPECT_EQ(slot.force.z, 0.0f) << route.name;
        EXPECT_EQ(slot.phase, 0.0f) << route.name;
        EXPECT_EQ(slot.keptColour, 0u) << route.name;
        EXPECT_EQ(slot.pflags & DISP_PARTICLE_COLOUR_KEPT, 0u) << route.name;
    }
}

// The pause bit is set on the generator and on the entry, and even a forced count then emits
// nothing.
TEST_F(PartGenSimTest, PausedEntriesEmitNothing)
{
    g->flags |= DISP_PG_F1_PAUSE;
    Entry().entryFlags = DISP_PG_F1_PAUSE;
    Emit(3);
    EXPECT_EQ(Entry().liveCount, 0);
}

TEST_F(PartGenSimTest, ExhaustedPoolEmitsNothing)
{
    std::vector<DISP_Particle*> taken;
    // Takes blocks until the pool returns null, so the emission below cannot get one and must
    // leave the entry without particles.
    while (DISP_Particle* block = DISP_ParticlePool_Alloc(32))
    {
        taken.push_back(block);
    }
    Emit(3);
    EXPECT_EQ(Entry().liveCount, 0);
    EXPECT_EQ(Entry().particles, nullptr);
}

// A rule set for the comparison of the plain step with the general one.
struct RuleSet
{
    const char* name;
    std::uint32_t flags;
    std::uint32_t flags2;
    float life;
    std::uint8_t frameColumns;
    std::uint8_t frameRows;
};

// The state of every entry every 20 updates of a run with emissions between them: particle records,
// rotation words, counts and step carries.
std::vector<std::uint8_t> RunRuleSet(ParticleObject& o, const RuleSet& row)
{
    DISP_ParticleGenerator* g = o.generator;
    // Both runs of a row must start from the same seed, or they would differ in their random
    // numbers before the step routines came into play.
    crt_srand(11);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    g->flags = DISP_PG_F1_ENABLED | row.flags;
    g->flags2 = row.flags2;
    // Lives run from row.life to twice that. The 240 updates cover about 4.7 seconds, so a life of
    // 10 outlasts the run, while 0.3 lets particles end and their places be reused.
    g->lifeMin = row.life;
    g->lifeMax = 2.0f * row.life;
    g->deathLifeMin = 0.05f;
    g->deathLifeMax = 0.2f;
    g->widthMin = g->widthMax = 0.1f;
    g->heightMin = 0.05f;
    g->heightMax = 0.2f;
    g->shape = 4;
    g->extentA = 1.0f;
    g->velocityMode = 3;
    g->speedMin = 1.0f;
    g->speedMax = 6.0f;
    g->angleMax = 1.0f;
    g->spinMin = -0.05f;
    g->spinMax = 0.05f;
    for (int i = 0; i < 8; ++i)
    {
        // Gives -1, 1, -0.03, 0.03, then the same four again.
        g->extraRotations[i] = (i % 4 < 2 ? 1.0f : 0.03f) * (i % 2 ? 1.0f : -1.0f);
    }
    // Gravity points up only for rows with a ceiling and no floor, so that particles do reach the
    // surface under test.
    g->acceleration = {0.5f, -0.25f, (row.flags & 0x800) && !(row.flags & 0x400) ? 9.8f : -9.8f};
    g->velocityDamping = 0.99f;
    g->spinDamping = 0.9f;
    g->floorLevel = -0.5f;
    g->floorBounce = 0.7f;
    g->floorSpin = 0.5f;
    g->ceilingLevel = 0.5f;
    g->ceilingBounce = 0.6f;
    g->ceilingSpin = 0.25f;
    g->swirlPeriodMin = 0.5f;
    g->swirlPeriodMax = 1.5f;
    g->angleMin = 0.2f;
    g->forceDamping = 0.8f;
    g->minSpeedFactor = 0.5f;
    g->frameColumns = row.frameColumns;
    g->frameRows = row.frameRows;
    g->frameTicks = 3;
    o.object.fadeLevel = 128;
    o.Rebuild();
    DISP_PartGen_AddEntry(g, &o.object, &MATH_ZeroVector, nullptr, nullptr, nullptr, nullptr, 0.25f);
    DISP_PartGen_EmitAll(&o.object, g, o.Instance(), 0.0f, 30, 0, nullptr, 0);
    // One particle stays where it is (oriented static).
    o.Particles()[0].pflags |= 0x8;
    std::vector<std::uint8_t> state;
    const auto add = [&state](const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        state.insert(state.end(), bytes, bytes + size);
    };
    // The mix covers updates with no step, one step and more than one. The six add up to 7/60
    // second, so the carry keeps changing within a cycle.
    const float steps[] = {1.0f / 60.0f, 1.0f / 60.0f, 0.04f, 0.0f, 1.0f / 30.0f, 0.01f};
    // Fetched after the Rebuild above, which sets up a new instance.
    DISP_PartGenInstance* instance = o.Instance();
    for (int frame = 0; frame < 240; ++frame)
    {
        instance->frameStamp = frame;
        DISP_PartGen_Update(&o.object, g, instance, steps[frame % 6], 0);
        if (frame % 8 == 0)
        {
            DISP_PartGen_EmitAll(&o.object, g, instance, 0.0f, 3, 0, nullptr, 0);
        }
        if (frame % 20 != 19)
        {
            continue;
        }
        for (int e = 0; e < instance->entryCount; ++e)
        {
            const DISP_PartGenEntry& entry = instance->entries[e];
            add(&entry.liveCount, sizeof entry.liveCount);
            add(&entry.stepAccumulator, sizeof entry.stepAccumulator);
            if (entry.particles)
            {
                // Only live records are copied. Places past liveCount may hold leftovers that say
                // nothing about the simulation.
                add(entry.particles, entry.liveCount * sizeof(DISP_Particle));
            }
            if (entry.rotations)
            {
                // Each particle has two extra rotation words.
                add(entry.rotations, 2 * entry.liveCount * sizeof(std::uint32_t));
            }
        }
    }
    add(&o.object.thirdFlags, sizeof o.object.thirdFlags);
    return state;
}

// The common generators take a shorter step; it must leave every particle as the general one does, bit for
// bit, whatever the rules, floors, deaths and step counts.
TEST_F(PartGenSimTest, ThePlainStepMovesParticlesAsTheGeneralOneDoes)
{
    // Each row turns on a different mix of surfaces, deaths, damping and frame rules, so a failure
    // names the combination that differs.
    const RuleSet rows[] = {
        {"floor, rotation, damping, loop", 0x400 | 0x1000 | 0x2000, 0x1, 10.0f, 4, 2},
        {"floor death", 0x400 | 0x20000000 | 0x1000, 0x0, 10.0f, 2, 2},
        {"floor death, damping", 0x400 | 0x20000000 | 0x2000, 0x4, 10.0f, 1, 1},
        {"floor at the edges", 0x400 | 0x80000000 | 0x2000, 0x4, 10.0f, 4, 1},
        {"ceiling", 0x800 | 0x2000, 0x1, 10.0f, 1, 1},
        {"ceiling at the edges", 0x800 | 0x80000000 | 0x1000, 0x0, 10.0f, 1, 1},
        {"ceiling death, edges", 0x800 | 0x40000000 | 0x80000000, 0x2, 10.0f, 3, 3},
        {"floor before ceiling", 0x400 | 0x800 | 0x1000, 0x1, 10.0f, 1, 1},
        {"free flight", 0x0, 0x0, 10.0f, 1, 1},
        {"short lives", 0x400 | 0x1000 | 0x2000, 0x1, 0.3f, 4, 2},
        {"relative levels", 0x400 | 0x800 | 0x2000, 0x8000, 10.0f, 1, 1},
        {"visibility speed", 0x400 | 0x1000, DISP_PG_F2_VISIBILITY_SPEED, 10.0f, 2, 1},
        {"swirl", 0x400 | 0x1000 | 0x2000, 0x100000, 10.0f, 1, 1},
        {"spin damping", 0x400 | 0x1000 | 0x2000, 0x20000, 10.0f, 1, 1},
        {"forces", 0x400 | 0x1000, DISP_PG_F2_FORCES, 10.0f, 1, 1},
        {"extra rotations", 0x400 | 0x1000 | DISP_PG_F1_EXTRA_ROTATIONS, 0x0, 0.5f, 1, 1},
    };
    for (const RuleSet& row : rows)
    {
        // One after the other, so that both runs take the same places in the pool.
        std::vector<std::uint8_t> plain;
        {
            ParticleObject o;
            plain = RunRuleSet(o, row);
        }
        // This switch outlives the test object, so it has to be turned back on before the next
        // row, whose first run would otherwise use the general step as well.
        DISP_PartGen_AllowPlainStep(false);
        std::vector<std::uint8_t> general;
        {
            ParticleObject o;
            general = RunRuleSet(o, row);
        }
        DISP_PartGen_AllowPlainStep(true);
        // Guards against a hollow pass, in which two nearly empty states compare equal because
        // hardly anything was emitted.
        EXPECT_GT(plain.size(), 2000u) << row.name;
        EXPECT_TRUE(plain == general) << row.name;
    }
}

} // namespace partgensim_test
