/*
 * Checks the particle emitter (effect kind 13), the simpler spray (kind 22) and the explosion that
 * is built from four emitters. Most tests set an effect up by parameter numbers, run whole passes
 * over the automatic list and read both the particle records and the recorded batches. Motion
 * depends on a global that says whether the main loop runs, so the fixture turns it on and some
 * tests turn it off to hold particles still. The floor bounce and the splitting of long frames are
 * also tried by direct calls.
 */
#include "engine/ai/aistack.h"
#include "engine/display/visual.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/particleemitter.h"
#include "engine/gfx/quadbatch.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/crtrand.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace particleemitter_test
{
// One frame at 60 per second, about 0.0167 s, which is less than the 0.02 s limit of a step.
constexpr float kFrame = 1.0f / 60.0f;

class ParticleEmitters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Particles age and move just while this is set, and it is global, so TearDown puts it
        // back to 0.
        ENG_LoopRunning = 1;
        fx.SetFrameTime(kFrame);
    }
    void TearDown() override
    {
        ENG_LoopRunning = 0;
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
    }

    // An active kind-13 effect in the automatic list with these numbers set.
    std::int32_t Emitter(std::int32_t capacity, std::int32_t budget, float interval = 0.0f,
                         OBJ_GameObject* owner = nullptr)
    {
        const std::int32_t id = GFX_CreateEffect(list(), 13, owner);
        GFX_SetEffectIntParam(list(), id, 13100, capacity);
        GFX_SetEffectIntParam(list(), id, 13106, budget);
        GFX_SetEffectFloatParam(list(), id, 13008, interval);
        GFX_SetEffectFloatParam(list(), id, 13003, 1.0f);
        GFX_SetEffectFloatParam(list(), id, 13004, 1.0f);
        // As a colour, -1 is 0xFFFFFFFF, so a particle drawn by these tests is white unless a test
        // sets other colours.
        GFX_SetEffectIntParam(list(), id, 13103, -1);
        GFX_SetEffectIntParam(list(), id, 13104, -1);
        GFX_SetEffectIntParam(list(), id, 13105, -1);
        // Activates the effect last, when its numbers are complete.
        GFX_SetEffectFlag(list(), id, 0, 1);
        return id;
    }

    GFX_EffectList* list() const { return fx.automatic(); }
    // Gives null once the effect has left the list. The pointer is into the effect's own data, so
    // it must not be used after the effect is destroyed.
    GFX_ParticleEmitter* EmitterData(std::int32_t id) const
    {
        GFX_Effect* effect = GFX_FindEffect(list(), id);
        return effect ? static_cast<GFX_ParticleEmitter*>(effect->data) : nullptr;
    }
    // Counts the slots in use straight from the records, as a check on the emitter's own visible
    // count.
    static int Live(const GFX_ParticleEmitter* e)
    {
        int live = 0;
        for (int i = 0; i < e->capacity; ++i)
        {
            live += !e->particles[i].free;
        }
        return live;
    }
    void Frame() { GFX_RenderEffects(list(), 0); }

    // A shown value of 0 makes a hidden owner. The object is remembered so that TearDown can
    // remove it.
    OBJ_GameObject* Owner(std::uint8_t shown)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        object->fadeLevel = shown;
        m_objects.push_back(object);
        return object;
    }

    EffectsFixture fx;
    EffectDrawRecorder draws;
    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(ParticleEmitters, EmissionFollowsTheBudgetAndTheInterval)
{
    struct Row
    {
        std::int32_t capacity;
        std::int32_t budget;
        float interval;
        int live;          // after the first frame
        std::int32_t left; // budget after the first frame
    };
    // The first frame emits the smaller of the free slots and the budget, unless the interval
    // holds it back: 4 slots and a budget of 10 give 4 particles and leave 6.
    const Row rows[] = {
        {8, 1, 0.0f, 1, 0},   // budget 1: exactly one
        {4, 10, 0.0f, 4, 6},  // interval 0 fills the free slots in one frame
        {8, 3, 0.0f, 3, 0},   // bounded by the budget
        {8, -1, 0.0f, 8, -1}, // a negative budget never runs out
        {8, 10, 1.0f, 1, 9},  // one now, the next a second later
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.capacity * 100 + row.budget);
        const std::int32_t id = Emitter(row.capacity, row.budget, row.interval);
        Frame();
        GFX_ParticleEmitter* e = EmitterData(id);
        EXPECT_EQ(Live(e), row.live);
        EXPECT_EQ(e->visible, row.live);
        EXPECT_EQ(e->budget, row.left);
        const std::vector<EffectDraw> drawn = draws.Take();
        ASSERT_EQ(drawn.size(), 1u);
        // A particle is one quad: 4 vertices and 2 triangles.
        EXPECT_EQ(drawn[0].positions.size(), 4u * row.live);
        EXPECT_EQ(drawn[0].triangles, 2u * row.live);
        // Empties the list, so the next row's single batch is its own.
        GFX_DestroyAllEffects(list(), 0);
    }
}

TEST_F(ParticleEmitters, AnEmitterWithoutCapacityFinishesAtItsFirstRender)
{
    const std::int32_t id = GFX_CreateEffect(list(), 13, nullptr);
    GFX_SetEffectFlag(list(), id, 0, 1);
    Frame();
    // The pass that marks an effect finished leaves it in the list, and the next pass takes it
    // out; hence the second frame.
    EXPECT_TRUE(GFX_FindEffect(list(), id)->flags & GFX_EF_FINISHED);
    Frame();
    EXPECT_EQ(list()->head, nullptr);
    EXPECT_TRUE(draws.Take().empty());
}

TEST_F(ParticleEmitters, AnExpiredParticleTurnsFreeAndItsSlotIsReused)
{
    const std::int32_t id = Emitter(1, 2);
    // The two phases add up to 0.02 s, more than one frame and less than two.
    GFX_SetEffectFloatParam(list(), id, 13003, 0.01f);
    GFX_SetEffectFloatParam(list(), id, 13004, 0.01f);
    GFX_ParticleEmitter* e = EmitterData(id);
    // Emitted at frame 1, aged past both phases by frame 3's step: free with colour 0.
    for (int i = 0; i < 3; ++i)
    {
        Frame();
    }
    EXPECT_EQ(e->particles[0].free, 1);
    EXPECT_EQ(e->particles[0].colour, 0u);
    // The freed slot is not filled in the frame that frees it, so one particle of the budget is
    // still waiting.
    EXPECT_EQ(e->budget, 1);
    Frame();
    EXPECT_EQ(e->budget, 0) << "the freed slot took the second particle";
    EXPECT_EQ(e->particles[0].free, 0);
    int frames = 0;
    // Runs until the second particle is freed as well; the count of 10 keeps a failure from
    // looping for ever.
    while (!e->particles[0].free && frames++ < 10)
    {
        Frame();
    }
    draws.Take();
    Frame();
    EXPECT_TRUE(draws.Take().empty()) << "a freed particle is no longer drawn";
    Frame();
    EXPECT_EQ(list()->head, nullptr) << "budget spent and nothing visible: finished and removed";
}

// Calls the step function on records built on the stack, without a list or an effect. Gravity is
// 0, the kept factors are 1 and the phases are long, so the floor alone changes the speeds.
TEST_F(ParticleEmitters, TheFloorBouncesAParticle)
{
    GFX_ParticleEmitter e{};
    GFX_EmitterParticle p{};
    p.position = {0.0f, 0.0f, 0.05f};
    p.velocity = {2.0f, 4.0f, -10.0f};
    p.fallSpeed = -3.0f;
    e.capacity = 1;
    e.particles = &p;
    e.floor = 0.0f;
    e.firstPhase = e.secondPhase = 10.0f;
    e.particleVelocityKept = {1.0f, 1.0f, 1.0f};
    e.growthKept = 1.0f;
    // In z the step gives 0.05 - 0.2 - 0.06 = -0.21, below the floor, so z is set to 0. The fall
    // speed is turned round and cut to a tenth, -3 to 0.3, and the velocity is halved.
    GFX_ParticleEmitter_Step(&e, 0.02f);
    EXPECT_EQ(p.position.z, 0.0f);
    EXPECT_FLOAT_EQ(p.fallSpeed, 0.3f);
    EXPECT_FLOAT_EQ(p.velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(p.velocity.z, -5.0f);
    // x moved by the old speed, 2 * 0.02 = 0.04, so the halving comes after the move.
    EXPECT_FLOAT_EQ(p.position.x, 0.04f);
}

TEST_F(ParticleEmitters, OwnerAndMainLoopDecideDrawingAndMotion)
{
    struct Row
    {
        int owner; // 0 none, 1 shown, 2 hidden
        bool loop;
        bool drawn;
        bool moved;
    };
    // Having no owner counts as shown. A hidden owner stops the drawing but not the motion, and a
    // stopped loop stops the motion but not the drawing.
    const Row rows[] = {{0, true, true, true}, {1, true, true, true}, {2, true, false, true}, {1, false, true, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.owner * 10 + row.loop);
        ENG_LoopRunning = row.loop;
        OBJ_GameObject* owner = row.owner ? Owner(row.owner == 1 ? 1 : 0) : nullptr;
        const std::int32_t id = Emitter(4, 4, 0.0f, owner);
        const float up[3] = {0.0f, 0.0f, 1.0f};
        // The paired numbers get equal values, which leaves nothing to chance: a particle can go
        // straight up and no other way.
        GFX_SetEffectVectorParam(list(), id, 13201, up);
        GFX_SetEffectVectorParam(list(), id, 13202, up);
        GFX_SetEffectFloatParam(list(), id, 13009, 1.0f);
        GFX_SetEffectFloatParam(list(), id, 13010, 1.0f);
        Frame();
        GFX_ParticleEmitter* e = EmitterData(id);
        // Holds in all the rows: emission and the visible count depend on neither the owner nor
        // the loop.
        EXPECT_EQ(e->visible, 4) << "emitted and counted";
        EXPECT_EQ(draws.Take().size(), row.drawn ? 1u : 0u);
        EXPECT_EQ(e->particles[0].position.z > 0.0f, row.moved);
        EXPECT_EQ(e->particles[0].age > 0.0f, row.moved);
        GFX_DestroyAllEffects(list(), 0);
    }
}

TEST_F(ParticleEmitters, OwnerRelativePositionsAddTheOwnersTranslation)
{
    OBJ_GameObject* owner = Owner(1);
    // The fourth row of the matrix holds the translation, here (5, 0, 2).
    owner->matrices[0].m[3][0] = 5.0f;
    owner->matrices[0].m[3][2] = 2.0f;
    for (OBJ_GameObject* given : {owner, static_cast<OBJ_GameObject*>(nullptr)})
    {
        // With the loop stopped, the particle stays exactly where it was emitted.
        ENG_LoopRunning = 0;
        const std::int32_t id = Emitter(1, 1, 0.0f, given);
        const float at[3] = {1.0f, 1.0f, 1.0f};
        GFX_SetEffectVectorParam(list(), id, 13200, at);
        // Flag 0x0100 makes the position an offset from the owner: 1 + 5 = 6 in x and 1 + 2 = 3 in
        // z. Without an owner the position is used as it is.
        GFX_FindEffect(list(), id)->flags |= 0x0100;
        Frame();
        const MATH_Vector p = EmitterData(id)->particles[0].position;
        EXPECT_EQ(p.x, given ? 6.0f : 1.0f);
        EXPECT_EQ(p.z, given ? 3.0f : 1.0f);
        GFX_DestroyAllEffects(list(), 0);
    }
}

TEST_F(ParticleEmitters, ScriptCountsAreCappedAndBatchesChunked)
{
    struct Row
    {
        std::int32_t asked;
        std::int32_t kept;
    };
    // A negative count becomes 0 and a huge one is cut to the cap, so a number from a script
    // cannot ask for an allocation without bound.
    for (const Row row : {Row{-1, 0}, Row{0, 0}, Row{1 << 30, GFX_ITEM_CAP}, Row{INT32_MIN, 0}})
    {
        for (const int kind : {13, 22})
        {
            const std::int32_t id = GFX_CreateEffect(list(), kind, nullptr);
            // The capacity number follows from the kind: 13100 for the emitter and 22100 for the
            // spray.
            GFX_SetEffectIntParam(list(), id, kind * 1000 + 100, row.asked);
            void* data = GFX_FindEffect(list(), id)->data;
            const std::int32_t capacity = kind == 13 ? static_cast<GFX_ParticleEmitter*>(data)->capacity
                                                     : static_cast<GFX_ParticleSpray*>(data)->capacity;
            EXPECT_EQ(capacity, row.kept) << kind << " " << row.asked;
            GFX_DestroyAllEffects(list(), 0);
        }
    }
    // A batch holds at most 3750 quads here, which is 15000 vertices and 7500 triangles; the other
    // 1250 quads go into a second batch.
    Emitter(5000, 5000);
    Frame();
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].positions.size(), 15000u);
    EXPECT_EQ(drawn[0].triangles, 7500u);
    EXPECT_EQ(drawn[1].positions.size(), 5000u);
    EXPECT_EQ(drawn[1].triangles, 2500u);
    EXPECT_EQ(drawn[1].faceVertices[3], 0) << "each chunk starts its quads at vertex 0";
    EXPECT_EQ(drawn[1].faceVertices[4], 2);
    EXPECT_EQ(drawn[1].faceVertices[5], 3);
}

TEST_F(ParticleEmitters, ZeroAndEndlessPhasesGiveNoNaN)
{
    // The reciprocal of 0 would be infinite and that of NaN would be NaN, and either would spread
    // through the fades. All three values must give 0 instead.
    for (const float phase : {0.0f, INFINITY, NAN})
    {
        const std::int32_t id = Emitter(4, 4);
        GFX_SetEffectFloatParam(list(), id, 13003, phase);
        GFX_SetEffectFloatParam(list(), id, 13004, phase);
        // Two different colours, so that the fade between them has something to compute while the
        // frames run.
        GFX_SetEffectIntParam(list(), id, 13103, 0x11223344);
        GFX_SetEffectIntParam(list(), id, 13104, 0x55667788);
        const GFX_ParticleEmitter* e = EmitterData(id);
        EXPECT_EQ(e->firstPhaseReciprocal, 0.0f);
        EXPECT_EQ(e->secondPhaseReciprocal, 0.0f);
        Frame();
        Frame();
        GFX_DestroyAllEffects(list(), 0);
    }
}

TEST_F(ParticleEmitters, TheCornersOfATurnedParticle)
{
    // Keeps the particle at its point between the frame that emits it and the one that is
    // measured.
    ENG_LoopRunning = 0;
    const std::int32_t id = Emitter(1, 1);
    const float at[3] = {1.0f, 2.0f, 3.0f};
    GFX_SetEffectVectorParam(list(), id, 13200, at);
    GFX_SetEffectFloatParam(list(), id, 13005, 2.0f);
    GFX_SetEffectFloatParam(list(), id, 13006, 2.0f);
    Frame();
    // Set by hand after the emission, so the corners are known. The byte counts in steps of 32,
    // each an eighth of a turn: 96 / 32 = 3, or 135 degrees.
    EmitterData(id)->particles[0].rotation = 96; // k = 3
    // Drops the batch drawn with the old rotation.
    draws.Take();
    Frame();
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 1u);
    // R = (1, 0, 0), U = (0, 1, 0): A = (U - R)s = (-s, s, 0), B = (-R - U)s = (-s, -s, 0); S = 2.
    const float s2 = 2.0f * 0.70710677f;
    // Unturned, the first corner lies along R + U, at 45 degrees; 135 more point it along -x. Its
    // distance is 2 * 1.4142 = 2.828, so x is 1 - 2.828 = -1.828 while y and z stay at the centre.
    const MATH_Vector expected[4] = {{1 - 2 * s2, 2, 3}, {1, 2 + 2 * s2, 3}, {1 + 2 * s2, 2, 3}, {1, 2 - 2 * s2, 3}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(drawn[0].positions[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(drawn[0].positions[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(drawn[0].positions[i].z, expected[i].z, 1e-5f) << i;
        EXPECT_EQ(drawn[0].colours[i], 0xFFFFFFFFu);
    }
    EXPECT_EQ(drawn[0].coordinates, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(drawn[0].faceVertices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(drawn[0].drawFlags & 0x920u, 0x800u);
}

TEST_F(ParticleEmitters, FrameTimeStepsAreBounded)
{
    const std::int32_t id = Emitter(1, 1);
    // Phases this long keep the particle alive through the huge frame below, so its age can be
    // read.
    GFX_SetEffectFloatParam(list(), id, 13003, 1e6f);
    GFX_SetEffectFloatParam(list(), id, 13004, 1e6f);
    // A frame of no length still emits the particle, but adds nothing to its age.
    fx.SetFrameTime(0.0f);
    Frame();
    fx.SetFrameTime(1000.0f);
    Frame();
    // 1000 s would need 50000 steps of 0.02 s. The number of steps is capped and the time beyond
    // them is dropped, so one long frame cannot stall the program.
    EXPECT_NEAR(EmitterData(id)->particles[0].age, GFX_MAX_SUB_STEPS * 0.02f, 1e-4f);
    int calls = 0;
    // 0.05 s is split into 0.02, 0.02 and a last 0.01, which makes three calls.
    GFX_RunSubSteps(0.05f, 0.02f,
                    [&](float t)
                    {
                        EXPECT_LE(t, 0.02f);
                        ++calls;
                    });
    EXPECT_EQ(calls, 3);
}

TEST_F(ParticleEmitters, TheSprayDrawsWhiteFixedSizeParticlesAndNeverFinishes)
{
    // A spray without capacity stays in the list unfinished, where a kind 13 emitter would end at
    // its first render.
    const std::int32_t empty = GFX_CreateEffect(list(), 22, nullptr);
    GFX_SetEffectFlag(list(), empty, 0, 1);
    for (int i = 0; i < 3; ++i)
    {
        Frame();
    }
    ASSERT_NE(GFX_FindEffect(list(), empty), nullptr);
    EXPECT_FALSE(GFX_FindEffect(list(), empty)->flags & GFX_EF_FINISHED);
    EXPECT_TRUE(draws.Take().empty());
    GFX_DestroyAllEffects(list(), 0);

    const std::int32_t id = GFX_CreateEffect(list(), 22, nullptr);
    // There is room for two particles, but the interval of 10 s set below lets just one come out
    // during the test.
    GFX_SetEffectIntParam(list(), id, 22100, 2);
    GFX_SetEffectIntParam(list(), id, 22101, 3);
    GFX_SetEffectFloatParam(list(), id, 22000, 0.5f);
    GFX_SetEffectFloatParam(list(), id, 22001, 0.5f);
    GFX_SetEffectFloatParam(list(), id, 22002, -6.0f);
    GFX_SetEffectFloatParam(list(), id, 22005, 0.1f);
    GFX_SetEffectFloatParam(list(), id, 22003, 10.0f);
    const float v[3] = {1.0f, 0.0f, 0.0f};
    // Equal vectors in both numbers fix the velocity at (1, 0, 0).
    GFX_SetEffectVectorParam(list(), id, 22201, v);
    GFX_SetEffectVectorParam(list(), id, 22202, v);
    GFX_SetEffectFlag(list(), id, 0, 1);
    auto* s = static_cast<GFX_ParticleSpray*>(GFX_FindEffect(list(), id)->data);
    Frame();
    EXPECT_EQ(s->live, 1) << "the next emission is 10 s away";
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].subMaterial, 3u);
    EXPECT_EQ(drawn[0].colours, (std::vector<std::uint32_t>(4, 0xFFFFFFFF)));
    // The quad is drawn around the emission point, before the frame's step. Had the particle moved
    // first, x would be about 0.517.
    EXPECT_NEAR(drawn[0].positions[0].x, 0.5f, 1e-6f) << "k = 0: P + S(R + U)";
    EXPECT_NEAR(drawn[0].positions[0].y, 0.5f, 1e-6f);
    // The first step moves by the old fall speed (0), then keeps the new one.
    EXPECT_FLOAT_EQ(s->particles[0].position.x, kFrame);
    EXPECT_EQ(s->particles[0].position.z, 0.0f);
    EXPECT_FLOAT_EQ(s->particles[0].fallSpeed, -6.0f * kFrame);
    // Ten more frames are about 0.17 s, well past the life of 0.1 s.
    for (int i = 0; i < 10; ++i)
    {
        Frame();
    }
    EXPECT_EQ(s->live, 0) << "past its life";
    EXPECT_FALSE(GFX_FindEffect(list(), id)->flags & GFX_EF_FINISHED);
}

// Builds a float from its exact bits, so that an expected value does not pass through a decimal.
float Bits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

TEST_F(ParticleEmitters, TheExplosionsFourEmitters)
{
    MATH_Vector at{1.0f, 2.0f, 3.0f};
    OBJ_GameObject* owner = Owner(1);
    const float a = 2.0f;
    const float b = 0.5f;
    // With b = 0.5 this is 2. Keeping a, b and v all different from 1 makes a missing or swapped
    // factor show up.
    const float v = 1.0f / b;
    GFX_CreateExplosion(a, b, &at, owner, nullptr);
    EXPECT_FLOAT_EQ(at.z, 3.1f) << "the caller's vector keeps the change";
    std::vector<const GFX_ParticleEmitter*> made;
    for (const GFX_Effect* node = list()->head; node; node = node->next)
    {
        EXPECT_EQ(node->kind, 13);
        EXPECT_EQ(node->owner, owner);
        EXPECT_EQ(node->flags & (GFX_EF_ACTIVE | GFX_EF_BLEND), GFX_EF_ACTIVE | GFX_EF_BLEND);
        // Inserting at the front reverses the list, so made[0] is the effect at its tail and
        // matches the first row.
        made.insert(made.begin(), static_cast<const GFX_ParticleEmitter*>(node->data));
    }
    ASSERT_EQ(made.size(), 4u);
    // The expected numbers of one emitter, written in a, b and v: sizes go with a, times with b
    // and gravity with v squared.
    struct Row
    {
        std::int32_t particles;
        std::int32_t subMaterial;
        std::uint32_t middle;
        float growthMax;
        float growthKept;
        float secondPhase;
        float sizeMin;
        float gravity;
        float interval;
        float floor;
        float ageNoise;
        MATH_Vector box2;
        MATH_Vector kept;
    };
    const float noFloor = Bits(0xD1BA43B7);
    // For the first row, growthMax is 0.9 * 2 * 2 = 3.6, growthKept is 1 - 0.1 * 2 = 0.8,
    // secondPhase is 0.03 * 0.5 = 0.015 and gravity is 0.15 * 4 = 0.6.
    const Row rows[] = {
        {10,
         1,
         0x00FFFFFF,
         0.9f * a * v,
         1 - 0.1f * v,
         0.03f * b,
         0.04f * a,
         0.15f * v * v,
         0.00005f * b,
         3.0f,
         0,
         {-1, -1, 0},
         {1 - 0.1f * v, 1 - 0.1f * v, 1 - 0.5f * v}},
        {80,
         2,
         0xFFFFFFFF,
         0,
         1 - 0.1f * v,
         2 * b,
         0.002f * a,
         -2.5f * v * v,
         0.001f * b,
         2.6f,
         0,
         {1, 1, 2},
         {1 - 0.01f * v, 1 - 0.01f * v, 1 - 0.0001f * v}},
        {30,
         1,
         0xFF000000,
         0.13f * a * v,
         1 - 0.02f * v,
         1.4f * b,
         0.05f * a,
         0.005f * v * v,
         0.005f * b,
         noFloor,
         0,
         {-1, -1, 0},
         {1 - 0.05f * v, 1 - 0.05f * v, 1}},
        {50,
         0,
         0xFF080808,
         0.2f * a * v,
         1 - 0.03f * v,
         2.2f * b,
         0.02f * a,
         0.02f * v * v,
         0.004f * b,
         noFloor,
         2 * v,
         {-1, -1, 0},
         {1 - 0.05f * v, 1 - 0.05f * v, 1 - 0.03f * v}},
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const GFX_ParticleEmitter& e = *made[i];
        const Row& row = rows[i];
        EXPECT_EQ(e.capacity, row.particles);
        // The budget equals the capacity, so the emitter can fill its slots once and then runs
        // out, which lets the explosion end.
        EXPECT_EQ(e.budget, row.particles);
        EXPECT_EQ(e.subMaterial, row.subMaterial);
        EXPECT_EQ(e.middleColour, row.middle);
        EXPECT_FLOAT_EQ(e.growthMax, row.growthMax);
        EXPECT_FLOAT_EQ(e.growthKept, row.growthKept);
        EXPECT_FLOAT_EQ(e.secondPhase, row.secondPhase);
        EXPECT_FLOAT_EQ(e.secondPhaseReciprocal, 1.0f / row.secondPhase);
        EXPECT_FLOAT_EQ(e.sizeMin, row.sizeMin);
        EXPECT_FLOAT_EQ(e.gravity, row.gravity);
        EXPECT_FLOAT_EQ(e.interval, row.interval);
        EXPECT_FLOAT_EQ(e.floor, row.floor);
        EXPECT_FLOAT_EQ(e.ageNoise, row.ageNoise);
        EXPECT_FLOAT_EQ(e.directionMax.z, row.box2.z);
        EXPECT_FLOAT_EQ(e.particleVelocityKept.x, row.kept.x);
        EXPECT_FLOAT_EQ(e.particleVelocityKept.z, row.kept.z);
        // The emitters take the raised position, the same one the caller gets back.
        EXPECT_FLOAT_EQ(e.position.z, 3.1f);
    }
    GFX_DestroyAllEffects(list(), 0);
    // The duration is divided by, so zero, negative, NaN and infinite ones are refused before
    // anything is made, and the caller's z is not raised.
    for (const float duration : {0.0f, -1.0f, NAN, INFINITY})
    {
        MATH_Vector p{0, 0, 0};
        GFX_CreateExplosion(1.0f, duration, &p, owner, nullptr);
        EXPECT_EQ(list()->head, nullptr) << duration;
        EXPECT_EQ(p.z, 0.0f);
    }
    MATH_Vector p{0, 0, 0};
    // A size that is not a number is refused in the same way.
    GFX_CreateExplosion(NAN, 1.0f, &p, owner, nullptr);
    EXPECT_EQ(list()->head, nullptr);
}

TEST_F(ParticleEmitters, AnExplosionWhoseOwnerIsRemovedPlaysToItsEnd)
{
    // A first explosion played out sizes the shared geometry and the list's id bitmap.
    MATH_Vector at{0, 0, 0};
    GFX_CreateExplosion(1.0f, 1.0f, &at, nullptr, nullptr);
    // At most 30 s of frames; the loop normally ends when the list is empty.
    for (int i = 0; i < 60 * 30 && list()->head; ++i)
    {
        Frame();
    }
    draws.Take();
    // Taken after the first explosion has grown the lasting allocations, so the second must return
    // to exactly this number of blocks.
    const std::int64_t baseline = EffectsFixture::LiveBlocks();
    OBJ_GameObject* barrel = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    barrel->fadeLevel = 1;
    GFX_CreateExplosion(1.0f, 1.0f, &at, barrel, nullptr);
    // Removed before the first frame, so the emitters run their whole course without the owner
    // they were created with.
    OBJ_GameObject_Remove(barrel, 0);
    int frames = 0;
    std::size_t mostBatches = 0;
    while (list()->head && frames < 60 * 30)
    {
        Frame();
        // Takes the draws frame by frame, so the maximum is the most batches in a single frame:
        // four means that the four emitters drew together.
        mostBatches = std::max(mostBatches, draws.Take().size());
        ++frames;
        for (const GFX_Effect* node = list()->head; node; node = node->next)
        {
            EXPECT_EQ(node->owner, nullptr);
        }
    }
    EXPECT_EQ(mostBatches, 4u) << "all four emitters drew, ownerless";
    EXPECT_EQ(list()->head, nullptr) << "every emitter ended";
    EXPECT_GT(frames, 60);
    // The emitters, their particles and the removed object must all have been freed.
    EXPECT_EQ(EffectsFixture::LiveBlocks(), baseline);
}

} // namespace particleemitter_test
