#include "engine/display/partforce.h"

#include "engine/display/colour.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "platform/crtrand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace partforce_test
{
DISP_PartForceRecord PointForce(float cx, float cy, float strength, float phaseFactor)
{
    DISP_PartForceRecord r{};
    r.f[0] = cx;
    r.f[1] = cy;
    r.f[5] = strength;
    r.f[9] = phaseFactor;
    return r;
}

// A vertical plane through (0, 0, 0) with normal +x, pushing the side along +y.
DISP_PartForceRecord PlaneForce()
{
    DISP_PartForceRecord r{};
    r.f[4] = 1.0f;
    r.f[5] = -1.0f;
    r.f[6] = 1.0f;
    r.f[15] = 1.0f;
    return r;
}

// Centre (0, 0), direction +x, strength 1, squared radius 100.
DISP_PartForceRecord DirectionalForce()
{
    DISP_PartForceRecord r{};
    r.f[3] = 1.0f;
    r.f[6] = 1.0f;
    r.f[7] = 100.0f;
    r.f[8] = 1.0f;
    r.f[9] = 0.5f;
    r.f[10] = 1.0f;
    r.f[11] = 0.25f;
    r.f[12] = 0.0f;
    r.f[13] = 10.0f;
    return r;
}

class PartForceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_generator.forceParamA = 100.0f;
        m_generator.forceParamB = 100.0f;
        m_generator.swirlPeriodMax = 1.0f;
        m_generator.colourBirth = 0x00000000;
        m_generator.colourMain = 0xFFFFFFFF;
        m_generator.colourDeath = 0x80808080;
        m_generator.deathLifeMin = 2.0f;
        m_generator.deathLifeMax = 2.0f;
        m_list.count = 1;
    }

    DISP_Particle At(float x, float y, float z = 0.0f)
    {
        DISP_Particle p{};
        p.position = {x, y, z};
        p.life = 1.0f;
        p.invLife = 1.0f;
        return p;
    }

    void Apply(DISP_Particle* p, const DISP_PartForceRecord& record, float time = 0.1f)
    {
        m_list.records[0] = record;
        DISP_PartForce_Apply(p, &m_generator, &m_list, time);
    }

    DISP_ParticleGenerator m_generator{};
    DISP_PartForceList m_list{};
};

TEST_F(PartForceTest, PointForce)
{
    struct Row
    {
        float x;
        float expectedForceX;
        float expectedPhase;
    };
    const Row rows[] = {
        // Distance 2: d^2 = 4 <= 11, k = 275 / 4 = 68.75, the push is k times the offset.
        {2.0f, 68.75f * 2.0f, 68.75f * 0.1f},
        // Distance 4: 16 > 11, nothing.
        {4.0f, 0.0f, 0.0f},
        // On the centre: no push, but k is capped at 750 and sets the phase.
        {0.0f, 0.0f, 75.0f},
    };
    for (const Row& row : rows)
    {
        DISP_Particle p = At(row.x, 0.0f);
        Apply(&p, PointForce(0.0f, 0.0f, 1.0f, 0.1f));
        EXPECT_FLOAT_EQ(p.force.x, row.expectedForceX) << row.x;
        EXPECT_EQ(p.force.y, 0.0f);
        EXPECT_FLOAT_EQ(p.phase, row.expectedPhase) << row.x;
    }
}

TEST_F(PartForceTest, PlaneForce)
{
    // Planar distance 0 from the record's point: r^2 = 0 and k = 400, pushed away from the plane.
    DISP_Particle p = At(-0.5f, 0.0f);
    Apply(&p, PlaneForce());
    // The foot (0, 0, 0) minus c is zero: not ahead of c, nothing.
    EXPECT_EQ(p.force.x, 0.0f);
    DISP_Particle ahead = At(-0.5f, 1.0f);
    Apply(&ahead, PlaneForce());
    // h = 0.5, r^2 = 1.25: k = min(400, 20 / (0.25 x 1.25)) = 64, towards -x.
    EXPECT_FLOAT_EQ(ahead.force.x, -64.0f);
    EXPECT_FLOAT_EQ(ahead.phase, 64.0f * 0.0015f);
    // Far from the plane (|h| > 2) or the point (r^2 > 3): nothing.
    DISP_Particle far = At(-2.5f, 0.5f);
    Apply(&far, PlaneForce());
    EXPECT_EQ(far.force.x, 0.0f);
    // On the plane itself: no direction, the force stays finite and the phase uses the cap.
    DISP_Particle onPlane = At(0.0f, 1.0f);
    Apply(&onPlane, PlaneForce());
    EXPECT_TRUE(std::isfinite(onPlane.force.x));
    EXPECT_EQ(onPlane.force.x, 0.0f);
    EXPECT_FLOAT_EQ(onPlane.phase, 400.0f * 0.0015f);
    // A plane with no strength does nothing.
    DISP_PartForceRecord weak = PlaneForce();
    weak.f[6] = 0.0f;
    DISP_Particle untouched = At(-0.5f, 1.0f);
    Apply(&untouched, weak);
    EXPECT_EQ(untouched.force.x, 0.0f);
}

TEST_F(PartForceTest, PlaneForceAtPlanarDistanceZeroUsesTheCap)
{
    // A tilted plane through the origin, normal (0.6, 0, 0.8), pushing the side towards -z.
    DISP_PartForceRecord record{};
    record.f[5] = -1.0f;
    record.f[6] = 1.0f;
    record.f[15] = 0.6f;
    record.f[17] = 0.8f;
    DISP_Particle p = At(0.0f, 0.0f, -1.0f);
    Apply(&p, record);
    // r^2 = 0, h = 0.8: k = 400 along the unit normal from the plane to the particle, (-0.6, 0, -0.8).
    EXPECT_FLOAT_EQ(p.force.x, -240.0f);
    EXPECT_NEAR(p.force.y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.phase, 400.0f * 0.0015f);
}

TEST_F(PartForceTest, DirectionalForce)
{
    // On the centre: nothing.
    DISP_Particle centre = At(0.0f, 0.0f);
    Apply(&centre, DirectionalForce());
    EXPECT_EQ(centre.force.x, 0.0f);
    EXPECT_EQ(centre.phase, 0.0f);
    // Ahead within 1.92: a unit step along the offset; phase Q x float 10.
    DISP_Particle ahead = At(1.0f, 0.0f);
    Apply(&ahead, DirectionalForce());
    EXPECT_FLOAT_EQ(ahead.force.x, 1.0f);
    EXPECT_FLOAT_EQ(ahead.phase, 0.92f * 0.5f);
    // Behind (cosine -1): sideways, Z = R = sqrt(4) = 2 with D = 4.
    DISP_Particle behind = At(-4.0f, 0.0f);
    Apply(&behind, DirectionalForce());
    EXPECT_FLOAT_EQ(std::fabs(behind.force.y), 2.0f);
    EXPECT_EQ(behind.force.x, 0.0f);
    EXPECT_FLOAT_EQ(behind.phase, 2.0f * 0.25f);
    // Ahead beyond 1.92: nothing.
    DISP_Particle farAhead = At(3.0f, 0.0f);
    Apply(&farAhead, DirectionalForce());
    EXPECT_EQ(farAhead.force.x, 0.0f);
    // Caps.
    m_generator.forceParamB = 0.5f;
    DISP_Particle capped = At(-4.0f, 0.0f);
    Apply(&capped, DirectionalForce());
    EXPECT_FLOAT_EQ(std::fabs(capped.force.y), 0.5f);
}

TEST_F(PartForceTest, ASeventhRecordIsIgnored)
{
    DISP_PartGenEntry entry{};
    const DISP_PartForceRecord record = PointForce(0.0f, 0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 7; ++i)
    {
        DISP_PartForce_Add(&entry, &record);
    }
    ASSERT_NE(entry.forces, nullptr);
    EXPECT_EQ(entry.forces->count, 6);
    DISP_Particle p = At(2.0f, 0.0f);
    DISP_PartForce_Apply(&p, &m_generator, entry.forces, 0.1f);
    EXPECT_FLOAT_EQ(p.force.x, 6.0f * 68.75f * 2.0f);
    DISP_PartForce_Free(&entry);
    EXPECT_EQ(entry.forces, nullptr);
}

TEST_F(PartForceTest, ForcesPushIntoDeathOnlyWithTheSwitchAndEnoughLife)
{
    struct Row
    {
        std::uint32_t flags2;
        float life;
        bool death;
    };
    const Row rows[] = {{0x100, 1.0f, true}, {0x100, 0.05f, false}, {0, 1.0f, false}};
    for (const Row& row : rows)
    {
        m_generator.flags2 = row.flags2;
        DISP_Particle p = At(2.0f, 0.0f);
        p.life = row.life;
        Apply(&p, PointForce(0.0f, 0.0f, 1.0f, 0.0f), 0.1f);
        EXPECT_EQ((p.pflags & 0x42) == 0x42, row.death) << row.flags2 << " " << row.life;
    }
}

TEST_F(PartForceTest, StartDeathByPhase)
{
    crt_srand(5);
    m_generator.deathLifeMin = 1.0f;
    m_generator.deathLifeMax = 3.0f;
    // Main phase: the colour between death and main colours by the remaining share of life.
    DISP_Particle main = At(0.0f, 0.0f);
    main.life = 0.5f;
    DISP_PartForce_StartDeath(&main, &m_generator);
    EXPECT_EQ(main.pflags, 0x42u);
    EXPECT_EQ(main.keptColour, DISP_ColorLerp(0x80808080, 0xFFFFFFFF, 0.5f));
    EXPECT_GE(main.life, 1.0f);
    EXPECT_LE(main.life, 3.0f);
    EXPECT_FLOAT_EQ(main.invLife, 1.0f / main.life);
    // Death phase: nothing.
    DISP_Particle dying = At(0.0f, 0.0f);
    dying.pflags = DISP_PARTICLE_DEATH;
    DISP_PartForce_StartDeath(&dying, &m_generator);
    EXPECT_EQ(dying.pflags, DISP_PARTICLE_DEATH);
    EXPECT_EQ(dying.life, 1.0f);
    // Birth phase, a quarter run: the blend; with F1 0x100 the alpha (or, with 0x2, everything) scaled.
    struct Row
    {
        std::uint32_t flags;
        std::uint32_t expected;
    };
    const std::uint32_t blend = DISP_ColorLerp(0x00000000, 0xFFFFFFFF, 0.25f);
    const std::uint32_t scaled = DISP_ColorScaleBits(blend, 0.25f);
    const Row rows[] = {{0, blend}, {0x100, (blend & 0x00FFFFFF) | (scaled & 0xFF000000)}, {0x102, scaled}};
    for (const Row& row : rows)
    {
        m_generator.flags = row.flags;
        DISP_Particle birth = At(0.0f, 0.0f);
        birth.pflags = DISP_PARTICLE_BIRTH;
        birth.life = 0.75f;
        DISP_PartForce_StartDeath(&birth, &m_generator);
        EXPECT_EQ(birth.pflags, 0x42u) << row.flags;
        EXPECT_EQ(birth.keptColour, row.expected) << row.flags;
    }
}

TEST_F(PartForceTest, Damping)
{
    m_generator.forceDamping = 0.5f;
    m_generator.forceSpinDamping = 0.25f;
    DISP_Particle p = At(0.0f, 0.0f);
    p.force = {4.0f, 0.0f, 0.0f};
    p.phase = 1.0f;
    DISP_PartForce_Damp(&p, &m_generator, 2.0f);
    EXPECT_NEAR(p.force.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.phase, 0.0625f, 1e-6f);
    // Tiny phases and zero forces are left alone.
    DISP_Particle still = At(0.0f, 0.0f);
    still.phase = 0.00005f;
    DISP_PartForce_Damp(&still, &m_generator, 2.0f);
    EXPECT_EQ(still.phase, 0.00005f);
}

} // namespace partforce_test
