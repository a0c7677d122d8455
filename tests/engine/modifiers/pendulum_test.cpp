// The pendulum: its stream (force scale by version, plane count against the bytes), rest and release,
// the anchor's motion, playback, the wedge classification and the small-angle period.
#include "engine/base/vec3.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/modifiers/pendulum.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "tests/support/modifier_rig.h"

#include <cmath>
#include <utility>

using namespace mdftest;

namespace pendulum_test
{
class Pendulum : public ModifierRig
{
protected:
    // A bob attached to an anchor at (0, 0, 10), at the offset from it, reinitialised.
    MDF_Modifier* Hang(const MATH_Vector& offset)
    {
        // The anchor is created first because the bob takes it as its parent. Tests later swing
        // the bob by writing to the translation row of the anchor's matrix.
        m_anchor = Object(At(0, 0, 10));
        m_bob = Object(At(offset.x, offset.y, 10 + offset.z), m_anchor);
        MDF_Modifier* m = Created(m_bob, MDF_TYPE_PENDULUM);
        m->type->reinit(m);
        return m;
    }

    MDF_PendulumData* Data(MDF_Modifier* m) { return static_cast<MDF_PendulumData*>(m->data); }
    MATH_Vector Bob() const { return Translation(m_bob->matrices[0]); }

    OBJ_GameObject* m_anchor = nullptr;
    OBJ_GameObject* m_bob = nullptr;
};

// Builds the stream: 8 words (32 bytes), then 17 words (68 bytes) per plane, of which the last 5
// are filler the loader must step over. Version 1 ends with the force scale. The stated count is
// separate from the planes written, so a block can claim more than it holds.
Words Block(std::uint32_t version, std::uint32_t planes, std::uint32_t statedPlanes)
{
    Words w{version, 0x8, FloatWord(0.5f), FloatWord(1.5f), FloatWord(0), FloatWord(0), FloatWord(-4), statedPlanes};
    for (std::uint32_t p = 0; p < planes; ++p)
    {
        for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 3.0f, 0.0f, 0.0f})
        {
            w.push_back(FloatWord(v));
        }
        w.insert(w.end(), 5, 0xEEEEEEEE);
    }
    if (version == 1)
    {
        w.push_back(FloatWord(7.0f));
    }
    return w;
}

TEST_F(Pendulum, StreamForms)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t planes;
        std::uint32_t bytes;
        float forceScale;
    };
    // Two planes in version 1 take 32 + 2 * 68 + 4 = 172 bytes. The force scale comes after the
    // planes, so a wrong plane size would also spoil it; versions 0 and 2 carry none and get 2.
    for (const Case& c : {Case{0, 0, 32, 2.0f}, Case{1, 0, 36, 7.0f}, Case{2, 1, 100, 2.0f}, Case{1, 2, 172, 7.0f}})
    {
        SCOPED_TRACE(c.version);
        std::uint32_t bytes = 0;
        MDF_Modifier* m =
            Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_PENDULUM, Block(c.version, c.planes, c.planes), &bytes);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_FLOAT_EQ(Data(m)->forceScale, c.forceScale);
        EXPECT_FLOAT_EQ(Data(m)->inertia, 0.5f);
        EXPECT_FLOAT_EQ(Data(m)->constantForce.z, -4.0f);
        ASSERT_EQ(Data(m)->planeCount, c.planes);
        if (c.planes)
        {
            // Stored A, B, D, C.
            EXPECT_FLOAT_EQ(Data(m)->planes[0].d.x, 0.0f);
            EXPECT_FLOAT_EQ(Data(m)->planes[0].d.z, 2.0f);
            EXPECT_FLOAT_EQ(Data(m)->planes[0].c.x, 3.0f);
        }
    }
}

TEST_F(Pendulum, APlaneCountPastTheBytesIsRefusedBeforeAnyAllocation)
{
    // A count of 2 has bytes for its first plane only and is still refused whole. 0x10000000
    // planes of four three-float vectors (48 bytes) come to 0x300000000, which is 0 in 32 bits, so
    // a check on a wrapped size would let it through.
    for (std::uint32_t stated : {2u, 0x10000000u, 0xFFFFFFFFu})
    {
        const Words block = Block(2, 1, stated);
        MDF_Modifier* m = Created(Object(MATH_IdentityMatrix), MDF_TYPE_PENDULUM);
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size() * 4));
        // Counting starts after the modifier is created, so only what load allocates shows up in
        // the balance.
        AllocBalance balance;
        m->type->load(m, &cursor);
        EXPECT_TRUE(cursor.overrun) << stated;
        EXPECT_EQ(Data(m)->planes, nullptr);
        EXPECT_EQ(Data(m)->planeCount, 0u);
        EXPECT_EQ(balance.Blocks(), 0);
    }
}

TEST_F(Pendulum, HangingStraightDownStaysAtRest)
{
    MDF_Modifier* m = Hang({0, 0, -2});
    EXPECT_NE(Data(m)->flags & MDF_PENDULUM_ROW2, 0u);
    for (int frame = 0; frame < 120; ++frame)
    {
        Apply(m);
    }
    EXPECT_NEAR(Bob().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Bob().y, 0.0f, 1e-4f);
    EXPECT_NEAR(Bob().z, 8.0f, 1e-4f);
    EXPECT_TRUE(Finite(m_bob->matrices[0]));
}

// The first Apply after reinit must leave the position exactly as it was, and the second swings
// the bob towards the vertical. Other tests here therefore call Apply once before they disturb or
// measure anything.
TEST_F(Pendulum, TheFrameAfterReinitIsSkipped)
{
    MDF_Modifier* m = Hang({1, 0, -2});
    const MATH_Vector start = Bob();
    Apply(m);
    EXPECT_EQ(Bob().x, start.x);
    EXPECT_EQ(Bob().z, start.z);
    Apply(m);
    EXPECT_LT(Bob().x, start.x);
    // The rod keeps its length.
    const MATH_Vector rod = MDF_Sub(Bob(), {0, 0, 10});
    EXPECT_NEAR(MATH_Vec3Length(&rod), std::sqrt(5.0f), 1e-4f);
}

// The anchor moves by +0.1 in x while the bob hangs at rest. The bob lags behind, so rod and
// velocity point to negative x; with a rewinding recorder both signs turn round.
TEST_F(Pendulum, AnchorMotionSwingsTheBobTheOtherWayAndPlaybackFlipsIt)
{
    struct Case
    {
        bool playback;
        float sign;
    };
    for (const Case& c : {Case{false, -1.0f}, Case{true, 1.0f}})
    {
        SCOPED_TRACE(c.playback);
        MDF_Modifier* m = Hang({0, 0, -2});
        Apply(m);
        VCR_Recorder recorder{};
        recorder.state = VCR_STATE_REWINDING;
        // Without playback this swaps the global with itself. The recorder is a local of this
        // pass, so the saved pointer goes back before the pass ends.
        VCR_Recorder* saved = std::exchange(ENG_Recorder, c.playback ? &recorder : ENG_Recorder);
        m_anchor->matrices[0].m[3][0] = 0.1f;
        Apply(m);
        ENG_Recorder = saved;
        EXPECT_GT(c.sign * Data(m)->rod.x, 0.0f);
        EXPECT_GT(c.sign * Data(m)->velocity.x, 0.0f);
    }
}

TEST_F(Pendulum, AZeroFrameTimeOrAZeroRodMovesNothing)
{
    MDF_Modifier* m = Hang({1, 0, -2});
    Apply(m);
    TIM_Clock.frameTime = 0.0f;
    m_anchor->matrices[0].m[3][1] = 3.0f;
    const MATH_Vector before = Bob();
    Apply(m);
    EXPECT_EQ(Bob().x, before.x);
    EXPECT_FLOAT_EQ(Data(m)->anchorPosition.y, 3.0f) << "the anchor position still updates";

    // The clock must run again here, or the zero frame time would hide the second case. With the
    // bob on its anchor the rod has length 0, and normalising it would put NaN into the matrix.
    TIM_Clock.frameTime = 1.0f / 60.0f;
    MDF_Modifier* onAnchor = Hang({0, 0, 0});
    Apply(onAnchor);
    m_anchor->matrices[0].m[3][0] = 0.5f;
    for (int frame = 0; frame < 10; ++frame)
    {
        Apply(onAnchor);
        ASSERT_TRUE(Finite(m_bob->matrices[0]));
    }
}

TEST_F(Pendulum, ReinitWithoutAnAnchorDisables)
{
    OBJ_GameObject* loose = Object(At(1, 2, 3));
    MDF_Modifier* m = Created(loose, MDF_TYPE_PENDULUM);
    m->type->reinit(m);
    EXPECT_NE(m->flags & MDF_FLAG_DISABLED, 0u);
}

// Small swings: the period between successive crossings of the vertical in one direction is
// 2 pi sqrt(L / g).
TEST_F(Pendulum, SmallAnglePeriod)
{
    const float length = 2.0f;
    const float angle = 0.05f;
    // The bob starts about 0.1 to the side on a rod of length 2. With gravity 10 the expected
    // period is 2 pi sqrt(0.2), about 2.81 s or 169 frames, so 1200 frames leave ample room for
    // four crossings.
    MDF_Modifier* m = Hang({length * std::sin(angle), 0, -length * std::cos(angle)});
    Apply(m);
    const float dt = 1.0f / 60.0f;
    float previous = Bob().x;
    std::vector<float> crossings;
    for (int frame = 1; frame < 1200 && crossings.size() < 4; ++frame)
    {
        Apply(m);
        const float x = Bob().x;
        if (previous < 0.0f && x >= 0.0f)
        {
            // Interpolates the crossing between two frames: from -0.01 to 0.03 it lies 0.01 / 0.04
            // = 0.25 of a frame after the earlier one. The earlier x is strictly negative, so the
            // divisor is never 0.
            crossings.push_back((static_cast<float>(frame) - 1.0f + previous / (previous - x)) * dt);
        }
        previous = x;
    }
    ASSERT_GE(crossings.size(), 3u);
    const float period = (crossings.back() - crossings.front()) / static_cast<float>(crossings.size() - 1);
    const float expected = 6.2831855f * std::sqrt(length / 10.0f);
    EXPECT_NEAR(period / expected, 1.0f, 0.01f);
}

// Runs each direction through the classification and then a velocity through the wedge. Behind A
// or B, only the velocity part against that normal is removed, so moving away stays untouched. For
// "past C", n dot C is -2 and B dot C is 1, which gives the scale 2, and the velocity's part along
// B goes from -1 to -2.
TEST(PendulumPlanes, ClassificationTable)
{
    // A = +x, B = +y; C near B, D near A.
    const MDF_PendulumPlane plane{{1, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {1, -1, 0}};
    struct Case
    {
        const char* name;
        MATH_Vector n;
        int r;
        float s;
        MATH_Vector velocity;
        MATH_Vector left;
    };
    const Case cases[] = {
        {"inside", {1, 1, 0}, 0, 1.0f, {-1, -1, 0}, {-1, -1, 0}},
        {"behind A", {-1, 2, 0}, 1, 1.0f, {-1, -1, 0}, {0, -1, 0}},
        {"behind B", {2, -1, 0}, 2, 1.0f, {-1, -1, 0}, {-1, 0, 0}},
        {"behind both", {-1, -1, 0}, 5, 1.0f, {-1, -1, 5}, {0, 0, 5}},
        {"past C", {3, 1, 0}, 4, 2.0f, {2, -1, 0}, {2, -2, 0}},
        {"past D", {1, 3, 0}, 3, 2.0f, {-1, 2, 0}, {-2, 2, 0}},
        {"moving away from A", {-1, 2, 0}, 1, 1.0f, {1, -1, 0}, {1, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float s = 0.0f;
        EXPECT_EQ(MDF_PendulumPlane_Classify(&plane, &c.n, &s), c.r);
        EXPECT_FLOAT_EQ(s, c.s);
        MDF_PendulumData data{};
        data.planeCount = 1;
        data.planes = const_cast<MDF_PendulumPlane*>(&plane);
        MATH_Vector v = c.velocity;
        MDF_Pendulum_ApplyWedges(&data, &c.n, &v);
        EXPECT_FLOAT_EQ(v.x, c.left.x);
        EXPECT_FLOAT_EQ(v.y, c.left.y);
        EXPECT_FLOAT_EQ(v.z, c.left.z);
    }
    // Limit planes at right angles to the wedge's normals: no scaling rather than a division by zero.
    const MDF_PendulumPlane square{{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}};
    const MDF_PendulumPlane flat{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    float s = 0.0f;
    // For flat, n dot C is -2, so the direction is past C, but B dot C is 0 and cannot serve as a
    // divisor; the scale stays 1. For square, n dot C is 2 and n dot D is 1, so no limit is
    // passed.
    const MATH_Vector n{2, 1, 0};
    EXPECT_EQ(MDF_PendulumPlane_Classify(&flat, &n, &s), 4);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_EQ(MDF_PendulumPlane_Classify(&square, &n, &s), 0);
}

} // namespace pendulum_test
