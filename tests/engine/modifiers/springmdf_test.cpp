// The spring mount (stream versions, the sag under its constant force or the box's stop, playback, a zero
// frame time) and the lagging axis (inert until reinitialised, its rates).
#include "engine/modifiers/lagaxismdf.h"
#include "engine/modifiers/springmdf.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "tests/support/modifier_rig.h"

#include <cmath>
#include <utility>

using namespace mdftest;

namespace springmdf_test
{
// Drives two modifiers through the rig without a running game: each test places a father and a
// child, applies the modifier by hand, then reads the child's father-relative matrix. The spring
// keeps its history in its data block, so the tests depend on an order: the first Apply
// initialises it, and only later ones show motion against a moved father. The lagging axis instead
// needs an explicit reinit before Apply has any effect. Both tests share this fixture under two
// names.
class Spring : public ModifierRig
{
protected:
    // A father at (0, 0, 10) and the object at the rest offset from it, with a spring of the defaults.
    MDF_Modifier* Mount(const MATH_Vector& offset)
    {
        // Each call replaces both pointers, so Local() reads the object of the latest Mount; the
        // loops below rely on that.
        m_father = Object(At(0, 0, 10));
        m_object = Object(At(offset.x, offset.y, 10 + offset.z), m_father);
        return Created(m_object, MDF_TYPE_SPRING);
    }

    // The cast is unchecked: pass only a spring modifier, though the lagging-axis test has this
    // helper in scope too.
    MDF_SpringData* Data(MDF_Modifier* m) { return static_cast<MDF_SpringData*>(m->data); }
    MATH_Vector Local() const { return Translation(m_object->base->hierarchy->local); }

    OBJ_GameObject* m_father = nullptr;
    OBJ_GameObject* m_object = nullptr;
};

using LagAxis = Spring;

TEST_F(Spring, StreamVersions)
{
    struct Case
    {
        Words block;
        std::uint32_t bytes;
        std::uint32_t state;
        float stiffness;
        float fieldScale;
    };
    // Eleven words, 44 bytes: with the two leading words, version 1 comes to 8 + 44 = 52 bytes.
    const Words body{FloatWord(4), FloatWord(0.5f), FloatWord(-1), FloatWord(-1), FloatWord(-1), FloatWord(1),
                     FloatWord(1), FloatWord(1),    FloatWord(0),  FloatWord(0),  FloatWord(-5)};
    // The order matters: the state word goes before the body and the scale after it, so a loader
    // that misjudges the version reads every later field shifted.
    auto block = [&](std::uint32_t version, bool state, bool scale)
    {
        Words w{0xEEEE, version};
        if (state)
        {
            w.push_back(0x4);
        }
        if (version)
        {
            w.insert(w.end(), body.begin(), body.end());
        }
        if (scale)
        {
            w.push_back(FloatWord(9));
        }
        return w;
    };
    // Stiffness 10 and scale 5 are what remains when the block does not carry them; the stream's 4
    // and 9 differ so that a skipped read shows.
    const Case cases[] = {
        {block(0, false, false), 8, 0, 10.0f, 5.0f},
        {block(1, false, false), 52, 0, 4.0f, 5.0f},
        {block(2, false, true), 56, 0, 4.0f, 9.0f},
        {block(3, true, true), 60, 0x4, 4.0f, 9.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_SPRING, c.block, &bytes);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(Data(m)->state, c.state);
        EXPECT_FLOAT_EQ(Data(m)->stiffness, c.stiffness);
        EXPECT_FLOAT_EQ(Data(m)->fieldScale, c.fieldScale);
        EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
    }
}

// Stiffness 10 against a force of 10: one unit below the rest offset, unless the box (father-relative z
// from 0 to 2) stops it first.
TEST_F(Spring, SagsToBalanceOrStopsAtTheBox)
{
    struct Case
    {
        float restZ;
        float settledZ;
    };
    // From 1.5 the balance is 1.5 - 10 / 10 = 0.5, inside the box. From 0.5 it would be -0.5, so
    // the stop holds it at 0.
    for (const Case& c : {Case{1.5f, 0.5f}, Case{0.5f, 0.0f}})
    {
        SCOPED_TRACE(c.restZ);
        MDF_Modifier* m = Mount({0, 0, c.restZ});
        EXPECT_FLOAT_EQ(Data(m)->restOffset.z, c.restZ);
        for (int frame = 0; frame < 6000; ++frame)
        {
            Apply(m);
            // Checked every frame, since an overshoot through the box could be gone again by the
            // time the spring settles.
            ASSERT_GE(Local().z, 0.0f);
            ASSERT_LE(Local().z, 2.0f);
        }
        EXPECT_NEAR(Local().z, c.settledZ, 0.02f);
        // The world matrix must follow the local one: the father stands at z = 10.
        EXPECT_NEAR(m_object->matrices[0].m[3][2], 10.0f + Local().z, 1e-4f);
    }
}

TEST_F(Spring, AStateWithTheAxesBitStillInitialisesAndAZeroFrameTimeKeepsTheHistory)
{
    MDF_Modifier* m = Mount({0, 0, 1});
    // The state is nonzero but lacks the initialised bit, so the first Apply must test that bit
    // and not the whole word.
    Data(m)->state = MDF_SPRING_OBJECT_AXES;
    TIM_Clock.frameTime = 0.0f;
    Apply(m);
    EXPECT_EQ(Data(m)->state, MDF_SPRING_OBJECT_AXES | MDF_SPRING_INITIALISED);
    // Father's 10 plus the rest offset of 1: the history holds a world position.
    EXPECT_FLOAT_EQ(Data(m)->positionLast.z, 11.0f);
    EXPECT_FLOAT_EQ(Local().z, 1.0f);
    EXPECT_TRUE(Finite(m_object->matrices[0]));
    // Reinit drops the initialised bit alone; the axes choice survives.
    m->type->reinit(m);
    EXPECT_EQ(Data(m)->state, MDF_SPRING_OBJECT_AXES);
}

// A father stepping 0.1 along x: the damping term reads the rest's motion, which playback negates.
TEST_F(Spring, PlaybackFlipsTheMotionTerms)
{
    const float dt = 1.0f / 60.0f;
    struct Case
    {
        bool playback;
        float dampingSign;
    };
    for (const Case& c : {Case{false, 1.0f}, Case{true, -1.0f}})
    {
        SCOPED_TRACE(c.playback);
        MDF_Modifier* m = Mount({0, 0, 1});
        Data(m)->constantForce = {0, 0, 0};
        // Initialises the history while the father is still, so the step below is the only motion
        // the second Apply sees.
        Apply(m);
        VCR_Recorder recorder{};
        recorder.state = VCR_STATE_REWINDING;
        // Without playback the pointer is exchanged for itself. The recorder is a local, so the
        // global must be put back before the loop body ends.
        VCR_Recorder* saved = std::exchange(ENG_Recorder, c.playback ? &recorder : ENG_Recorder);
        const MATH_Vector last = Data(m)->positionLast;
        m_father->matrices[0].m[3][0] = 0.1f;
        Apply(m);
        ENG_Recorder = saved;
        // e = -0.1 x, n = -x; n.v = dampingSign x 0.1 / dt; a.x = damping n.v + stiffness x 0.1.
        const float expected = last.x + (0.1f * c.dampingSign * 0.1f / dt + 10.0f * 0.1f) * dt * dt;
        // With dt = 1/60 the bracket is 0.6 + 1 = 1.6 forwards and -0.6 + 1 = 0.4 in playback,
        // moving x by about 0.00044 or 0.00011; the tolerance is fine enough to tell them apart.
        EXPECT_NEAR(m_object->matrices[0].m[3][0], expected, 1e-5f);
    }
}

TEST_F(LagAxis, InertUntilReinitialisedThenByItsRates)
{
    struct Case
    {
        const char* name;
        float rate;
        MATH_Vector axis;
    };
    const float h = std::sqrt(0.5f);
    // Once the father moves to x = 1, the object's old place (0, 0, 1) lies at (-1, 0, 1) from it,
    // which normalises to (-h, 0, h).
    const Case cases[] = {
        {"rates 0 keep the motion's direction", 0.0f, {-h, 0, h}},
        {"dt x rate >= 1 snaps to the rest", 60.0f, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* father = Object(At(0, 0, 0));
        OBJ_GameObject* object = Object(At(0, 0, 1), father);
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(object, MDF_TYPE_LAG_AXIS,
                                 {0xEEEE, 0, FloatWord(c.rate), FloatWord(c.rate), FloatWord(c.rate), 0}, &bytes);
        EXPECT_EQ(bytes, 24u);
        father->matrices[0].m[3][0] = 1.0f;
        const MATH_Matrix before = object->base->hierarchy->local;
        Apply(m);
        // A byte comparison, so even a rewrite with rounding differences fails.
        EXPECT_EQ(std::memcmp(&before, &object->base->hierarchy->local, sizeof before), 0) << "never reinitialised";
        // Father and object return to the starting pose before reinit, so that the step after it
        // is again a full unit along x.
        father->matrices[0].m[3][0] = 0.0f;
        object->matrices[0] = At(0, 0, 1);
        m->type->reinit(m);
        father->matrices[0].m[3][0] = 1.0f;
        Apply(m);
        const MATH_Vector axis = Row(object->base->hierarchy->local, 2);
        EXPECT_NEAR(axis.x, c.axis.x, 1e-4f);
        EXPECT_NEAR(axis.y, c.axis.y, 1e-4f);
        EXPECT_NEAR(axis.z, c.axis.z, 1e-4f);
        EXPECT_TRUE(Finite(object->base->hierarchy->local));
    }
}

} // namespace springmdf_test
