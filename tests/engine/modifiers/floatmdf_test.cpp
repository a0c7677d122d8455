// The floating object: its block versions and refusals, the first frame that only prepares, the sample
// counts, random stirring, template copies, carrying on the water and without it, the restore, the
// rigid body's sample point, and the pushes it hands to the particle generators around it.
#include "engine/modifiers/floatmdf.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/partforce.h"
#include "engine/display/partgensim.h"
#include "engine/display/smalltypes.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/display/partgen_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/modifier_cuts.h"
#include "tests/support/water_surface.h"
#include "tools/archive/simblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace floatmdf_test
{
using Words = std::vector<std::uint32_t>;

// The fixture runs a floater without a display context. Floater creates an object and loads its
// modifier from a block, Frame runs apply, unapply and then the water if there is a pool, and
// TearDown removes the objects, puts the globals back and checks that the allocations balance.
class Floating : public ::testing::Test
{
protected:
    // The clock and the display context are process-wide, so their values are kept for TearDown.
    // Frame time and delta describe the same sixtieth of a second, one in seconds and one in
    // microseconds.
    void SetUp() override
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        m_context = DISP_CurrentContext;
        DISP_CurrentContext = nullptr;
        m_frameTime = TIM_Clock.frameTime;
        m_delta = TIM_Clock.frameDelta;
        TIM_Clock.frameTime = 1.0f / 60.0f;
        TIM_Clock.frameDelta = 16667;
    }

    // Objects are removed while the water still exists, then the water goes, and the balance is
    // read last, once everything a test allocated should be free. A derived fixture must release
    // its own things before calling this.
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        m_water.reset();
        TIM_Clock.frameTime = m_frameTime;
        TIM_Clock.frameDelta = m_delta;
        DISP_CurrentContext = m_context;
        EXPECT_TRUE(m_balance.AtStart());
    }

    // An object at the position with one type-24 modifier loaded from the block.
    MDF_Modifier* Floater(const tvm_tools::FloatBlockDesc& desc, const MATH_Vector& at,
                          std::uint32_t identity = OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(identity);
        m_objects.push_back(object);
        // The position is written before the modifier is created and loaded, because the modifier
        // records the object's matrix as its rest matrix.
        object->matrices->m[3][0] = at.x;
        object->matrices->m[3][1] = at.y;
        object->matrices->m[3][2] = at.z;
        MDF_Modifier* m = MDF_CreateModifier(object, MDF_TYPE_FLOAT, nullptr);
        object->extended->modifiers = m;
        const Words words = tvm_tools::FloatBlockWords(desc);
        // The cursor reads straight from the local words, and its size is in bytes, four for each
        // word.
        LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
        m_loaded = m->type->load(m, &cursor);
        return m;
    }

    // A calm pool of one 4 x 4 patch at height 0 under the floaters, built and stepped once.
    MDF_WaterPatch* Pool()
    {
        m_water = std::make_unique<TestWaterSurface>(TEST_WaterLattice(1, 1, 4.0f, 4.0f));
        m_water->Apply();
        // With no floater given, this steps the water alone, once. The patch returned below
        // belongs to m_water and is gone when that is reset or replaced.
        Frame(nullptr);
        return m_water->Data()->patches[0];
    }

    // One frame of the floater in the display pass (apply before the draw, unapply after), then the water.
    void Frame(MDF_Modifier* m) const
    {
        if (m)
        {
            m->type->apply(m, nullptr);
            m->type->unapply(m, nullptr);
        }
        if (m_water)
        {
            MDF_Water_BeginFrame();
            m_water->Apply();
        }
    }

    static MDF_FloatData* D(const MDF_Modifier* m) { return static_cast<MDF_FloatData*>(m->data); }

    // Declared first so that it is constructed before the other members and its starting count is
    // taken before the fixture allocates.
    AllocBalance m_balance;
    DISP_DisplayContext* m_context = nullptr;
    float m_frameTime = 0.0f;
    std::int64_t m_delta = 0;
    // Objects stay here until TearDown, so in tests that loop over cases the floaters of earlier
    // rows are still alive.
    std::vector<OBJ_GameObject*> m_objects;
    std::unique_ptr<TestWaterSurface> m_water;
    // What the last load returned, compared with the block size in bytes by the version test.
    std::uint32_t m_loaded = 0;
};

TEST_F(Floating, VersionTable)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t push;
        std::uint32_t bytes;
        std::int32_t randomMode;
        float spin;
        float offset;
        float spread;
        float pull;
        float response;
        std::int32_t particlePush;
        float firstParameter;
        std::int32_t clamp;
    };
    // The block is described with the same values in every row, so a different expected value
    // shows what an old version lacks. Version 1 is 8 bytes and leaves the defaults 0.25, 0.1 and
    // 0.025. At version 8 the push switch alone makes 76 bytes, and switching it on adds seven
    // parameters of 4 bytes, 104; version 9 adds one more word for the clamp.
    const Case cases[] = {
        {1, 1, 8, 0, 0.0f, 0.0f, 0.25f, 0.1f, 0.025f, 0, 0.0f, 0},
        {2, 1, 60, 1, 0.0f, 0.0f, 0.25f, 0.1f, 0.025f, 0, 0.0f, 0},
        {3, 1, 72, 1, 0.5f, 0.2f, 0.4f, 0.3f, 0.05f, 0, 0.0f, 0},
        {8, 0, 76, 1, 0.5f, 0.2f, 0.4f, 0.3f, 0.05f, 0, 0.0f, 0},
        {8, 1, 104, 1, 0.5f, 0.2f, 0.4f, 0.3f, 0.05f, 1, 3.0f, 0},
        {9, 1, 108, 1, 0.5f, 0.2f, 0.4f, 0.3f, 0.05f, 1, 3.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        tvm_tools::FloatBlockDesc desc;
        desc.version = c.version;
        desc.wakeScale = 2.0f;
        desc.randomMode = 1;
        desc.randomPeriod = 0.5f;
        desc.spinSpeed = 0.5f;
        desc.heightOffset = 0.2f;
        desc.sampleSpread = 0.4f;
        desc.driftPull = 0.3f;
        desc.velocityResponse = 0.05f;
        desc.particlePush = c.push;
        desc.pushParameters[0] = 3.0f;
        // 7 stands for any non-zero value: version 9 must turn it into 1, and older versions must
        // leave 0.
        desc.clampToGrid = 7;
        const MDF_Modifier* m = Floater(desc, {});
        EXPECT_EQ(m_loaded, c.bytes);
        // The block writer is held to the same size, so the writer and the reader cannot drift
        // apart unnoticed.
        EXPECT_EQ(tvm_tools::FloatBlockWords(desc).size() * 4, c.bytes);
        const MDF_FloatData* d = D(m);
        EXPECT_EQ(d->wakeScale, 2.0f);
        EXPECT_EQ(d->randomMode, c.randomMode);
        EXPECT_EQ(d->spinSpeed, c.spin);
        EXPECT_EQ(d->heightOffset, c.offset);
        EXPECT_EQ(d->sampleSpread, c.spread);
        EXPECT_EQ(d->driftPull, c.pull);
        EXPECT_EQ(d->velocityResponse, c.response);
        EXPECT_EQ(d->particlePush, c.particlePush);
        EXPECT_EQ(d->pushParameters[0], c.firstParameter);
        EXPECT_EQ(d->clampToGrid, c.clamp);
        // The description sets neither of these two, and each version must give the same
        // constants.
        EXPECT_EQ(d->normalSmoothing, 0.005f);
        EXPECT_EQ(d->velocityDamping, 0.98f);
        EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
    }
}

TEST_F(Floating, EveryCutBlockIsRefused)
{
    std::vector<Words> blocks;
    // Every version from 1 to 9 is written with the push switched on, so that from version 8 the
    // blocks contain the parameters and cuts can fall inside them.
    for (std::uint32_t version = 1; version <= 9; ++version)
    {
        tvm_tools::FloatBlockDesc desc;
        desc.version = version;
        desc.particlePush = 1;
        blocks.push_back(tvm_tools::FloatBlockWords(desc));
    }
    TEST_ExpectEveryCutRefused(TEST_ModifierList(MDF_TYPE_FLOAT, blocks));
}

TEST_F(Floating, TheFirstFrameOnlyPreparesAndTheSampleCountFollowsTheObject)
{
    struct Case
    {
        const char* name;
        std::uint32_t identity;
        std::uint32_t floating;
        std::uint32_t randomMode;
        int samples;
    };
    // Floating gives three samples whatever else is set. Without it, random stirring or a dynamic
    // body brings the count down to one, and a plain object keeps three.
    const Case cases[] = {
        {"plain", OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA, 0, 0, 3},
        {"random", OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA, 0, 1, 1},
        {"floating random", OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA, 1, 1, 3},
        {"dynamic", OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC, 0, 0, 1},
        {"dynamic floating", OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC, 1, 0, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tvm_tools::FloatBlockDesc desc;
        desc.floating = c.floating;
        desc.randomMode = c.randomMode;
        MDF_Modifier* m = Floater(desc, {1.0f, 2.0f, 3.0f}, c.identity);
        // Before preparation apply has no samples to work with, so it must leave the object's
        // height at 3; the unapply that follows does the preparing.
        m->type->apply(m, nullptr);
        EXPECT_EQ(D(m)->samplePoints, nullptr);
        EXPECT_EQ(m_objects.back()->matrices->m[3][2], 3.0f);
        m->type->unapply(m, nullptr);
        EXPECT_EQ(D(m)->initialised, 1);
        EXPECT_EQ(D(m)->sampleCount, c.samples);
        ASSERT_NE(D(m)->samplePoints, nullptr);
        ASSERT_NE(D(m)->sampleStrengths, nullptr);
        const MATH_Vector* first = D(m)->samplePoints;
        // A second unapply must find the modifier initialised. Preparing again would allocate new
        // arrays and show as a changed pointer.
        m->type->unapply(m, nullptr);
        EXPECT_EQ(D(m)->samplePoints, first); // once only
    }
}

// A random stirrer over the pool: each stir leaves one impact on the patch under it.
TEST_F(Floating, RandomStirsFollowTheirPeriod)
{
    struct Case
    {
        float period;
        std::vector<int> stirs; // per frame after the preparing one
    };
    // Frames last 0.5 s. Period 0 stirs in each frame; period 2 stirs first in the fifth frame
    // after the preparing one and again four frames later, 4 * 0.5 = 2 s.
    const Case cases[] = {{0.0f, {1, 1, 1, 1, 1, 1}}, {2.0f, {0, 0, 0, 0, 1, 0, 0, 0, 1}}};
    TIM_Clock.frameTime = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.period);
        MDF_WaterPatch* patch = Pool();
        tvm_tools::FloatBlockDesc desc;
        desc.randomMode = 1;
        desc.randomPeriod = c.period;
        desc.randomAmplitude = 0.1f;
        // At (1, 1) the floater stands over the 4 by 4 patch, so a stir has water to land on.
        MDF_Modifier* m = Floater(desc, {1.0f, 1.0f, 0.0f}, OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
        Frame(m);
        for (const int stir : c.stirs)
        {
            // The count is cleared before each apply so that it shows one frame's stirs. Apply is
            // called directly and not through Frame, because stepping the water would come between
            // the stir and the check.
            patch->impactCount = 0;
            m->type->apply(m, nullptr);
            EXPECT_EQ(patch->impactCount, stir);
        }
        // Dropped here because Pool assigns a new surface to m_water, and without the reset the
        // new one would be built while the old one still existed.
        m_water.reset();
    }
}

TEST_F(Floating, ACopySharesNoSamplesAndTakesItsObjectsMatrix)
{
    tvm_tools::FloatBlockDesc desc;
    desc.floating = 1;
    MDF_Modifier* m = Floater(desc, {1.0f, 0.0f, 0.0f});
    // The first frame prepares the template and the second uses its samples, so there are real
    // arrays that a plain copy of the data would share.
    Frame(m);
    Frame(m);
    OBJ_GameObject* other = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    m_objects.push_back(other);
    other->matrices->m[3][0] = 9.0f;
    MDF_Modifier* copy = MDF_CreateModifier(other, MDF_TYPE_FLOAT, D(m));
    other->extended->modifiers = copy;
    // The copy starts unprepared with null arrays; shared ones would have two owners, and each
    // would free them.
    EXPECT_EQ(D(copy)->samplePoints, nullptr);
    EXPECT_EQ(D(copy)->sampleStrengths, nullptr);
    EXPECT_EQ(D(copy)->initialised, 0);
    // The rest matrix comes from the copy's own object at x 9, not from the template at x 1, while
    // settings such as floating are carried over.
    EXPECT_EQ(D(copy)->restMatrix.m[3][0], 9.0f);
    EXPECT_EQ(D(copy)->floating, 1);
    Frame(copy);
    EXPECT_NE(D(copy)->samplePoints, D(m)->samplePoints);
}

// On calm water the object comes to rest at the water height plus its offset; without water it keeps
// rising by the offset's share each frame, as its samples keep its own height.
TEST_F(Floating, FloatingFollowsTheWaterOrItsOwnHeight)
{
    tvm_tools::FloatBlockDesc desc;
    desc.floating = 1;
    desc.heightOffset = 0.2f;
    Pool();
    // One floater starts half a unit under the surface inside the pool; the other, at (10, 10), is
    // outside the 4 by 4 patch and finds no water.
    MDF_Modifier* onWater = Floater(desc, {2.0f, 2.0f, -0.5f});
    MDF_Modifier* dry = Floater(desc, {10.0f, 10.0f, 1.0f});
    Frame(onWater);
    // Unapply alone prepares the dry floater. It then gets no frame until the single apply at the
    // end, so its expected height is exactly one step.
    dry->type->unapply(dry, nullptr);
    // 300 frames are 5 seconds, long enough for the approach from -0.5 to come within 0.01 of the
    // water height 0 plus the offset 0.2.
    for (int frame = 0; frame < 300; ++frame)
    {
        Frame(onWater);
    }
    const MATH_Matrix* floating = onWater->owner->matrices;
    EXPECT_NEAR(floating->m[3][2], 0.2f, 0.01f);
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            ASSERT_TRUE(std::isfinite(floating->m[row][col]));
        }
    }
    // One step keeps 80 percent of the old height and takes 20 percent of the sample height plus
    // the offset: 1 * 0.8 + 0.2 * 1.2 = 1.04.
    dry->type->apply(dry, nullptr);
    EXPECT_FLOAT_EQ(dry->owner->matrices->m[3][2], 1.0f * 0.8f + 0.2f * (1.0f + 0.2f));
}

TEST_F(Floating, RestoreTakesTheRestMatrixBackWhenFloating)
{
    for (const std::uint32_t floating : {0u, 1u})
    {
        tvm_tools::FloatBlockDesc desc;
        desc.floating = floating;
        MDF_Modifier* m = Floater(desc, {1.0f, 2.0f, 3.0f});
        // The object is moved after its rest matrix with z 3 was recorded. Reinit brings a
        // floating object back to 3 and leaves the other at 7, because without floating its
        // position is not the modifier's to restore.
        m->owner->matrices->m[3][2] = 7.0f;
        m->type->reinit(m);
        EXPECT_EQ(m->owner->matrices->m[3][2], floating ? 3.0f : 7.0f);
    }
}

// A rigid body is sampled below its centre by half its half-extent; inertia that gives a negative
// square gives no extent rather than a NaN.
TEST_F(Floating, TheRigidBodyPointClampsItsExtent)
{
    struct Case
    {
        float inertia[3];
        float z;
    };
    // For a solid box of mass 1 the squared half-extent in z is 1.5 * (Ixx + Iyy - Izz). Inertia
    // 3, 3, 1 gives 1.5 * 5 = 7.5, so the point lies half of sqrt(7.5) below 0.5, at about -0.87.
    // Inertia 1, 1, 5 gives 1.5 * -3, which is negative, so the extent is 0 and the point stays at
    // the pivot's 0.5.
    const Case cases[] = {{{1.0f, 1.0f, 5.0f}, 0.5f}, {{3.0f, 3.0f, 1.0f}, 0.5f - std::sqrt(7.5f) * 0.5f}};
    for (const Case& c : cases)
    {
        tvm_tools::FloatBlockDesc desc;
        MDF_Modifier* m = Floater(desc, {0.0f, 0.0f, 0.0f}, OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
        DYN_DynamicsData* dynamics = m->owner->base->dynamics;
        ASSERT_NE(dynamics, nullptr);
        DYN_RotationRecord body{};
        body.pivot = {0.0f, 0.0f, 0.5f};
        // Starting from the identity keeps everything off the diagonal at zero, so the three
        // numbers of the case are the whole inertia.
        body.inertia = MATH_IdentityMatrix;
        for (int i = 0; i < 3; ++i)
        {
            body.inertia.m[i][i] = c.inertia[i];
        }
        dynamics->inverseMass = 1.0f;
        dynamics->rotation = &body;
        // The first frame only prepares the arrays; the second fills in the sample that is
        // checked.
        Frame(m);
        Frame(m);
        ASSERT_EQ(D(m)->sampleCount, 1);
        EXPECT_FLOAT_EQ(D(m)->samplePoints[0].z, c.z);
        EXPECT_TRUE(std::isfinite(D(m)->sampleStrengths[0]));
        // The record is a local of this loop, but the object lives until TearDown, so the pointer
        // is cleared before the record goes out of scope.
        dynamics->rotation = nullptr;
    }
}

// A particle generator object of the current world with one entry, its box 2 wide around (10, 0, 0), and
// floaters that push its particles.
class FloatingPushes : public Floating
{
protected:
    // The type tables are set up before the particle object is built. The generator gets the bit
    // for accepting pushes, a position at x 10, a box and one entry, since one without entries is
    // passed over. A world of the fixture's own then holds it as the sole object, so a push can
    // reach no other generator.
    void SetUp() override
    {
        Floating::SetUp();
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_RegisterElementSetTypes();
        DISP_SetParticleServices({});
        m_generator = std::make_unique<ParticleObject>();
        m_generator->generator->flags2 |= DISP_PG_F2_FORCES;
        m_generator->matrix.m[3][0] = 10.0f;
        m_generator->object.volume = &m_volume;
        const MATH_Vector at{10.0f, 0.0f, 0.0f};
        ASSERT_GE(DISP_PartGen_AddEntry(m_generator->generator, &m_generator->object, &at, nullptr, nullptr, nullptr,
                                        nullptr, 0.0f),
                  0);
        WOR_Table_Init(&m_world.allObjects, 4);
        WOR_Table_Push(&m_world.allObjects, &m_generator->object);
        m_current = WOR_CurrentWorld;
        WOR_CurrentWorld = &m_world;
    }

    // The real world comes back first, then the table that points at the generator is freed, then
    // the generator and the particle pool. The base TearDown is last because it checks the
    // allocation balance.
    void TearDown() override
    {
        WOR_CurrentWorld = m_current;
        WOR_Table_Free(&m_world.allObjects);
        m_generator.reset();
        DISP_ParticlePool_Clear();
        Floating::TearDown();
    }

    // A pushing floater (push radius 3, second parameter 4) that has prepared and then moved from
    // `from` to `to` in one frame.
    MDF_Modifier* MovedPusher(const MATH_Vector& from, const MATH_Vector& to, std::uint8_t miscFlags = 0)
    {
        tvm_tools::FloatBlockDesc desc;
        desc.particlePush = 1;
        desc.pushParameters[0] = 3.0f;
        desc.pushParameters[1] = 4.0f;
        MDF_Modifier* m = Floater(desc, from);
        // The flag byte is set before the first frame; 0x4 in it selects axis mode.
        m->owner->byteB = miscFlags;
        // One frame prepares and one records the starting position. Forget then drops what these
        // frames may have pushed, so the caller counts from zero. The move is made directly in the
        // matrix, and the caller's next Frame sees it as the motion of one frame.
        Frame(m);
        Frame(m);
        Forget();
        MATH_Matrix& matrix = *m->owner->matrices;
        matrix.m[3][0] = to.x;
        matrix.m[3][1] = to.y;
        matrix.m[3][2] = to.z;
        return m;
    }

    // The push list of the generator's first entry. It can be null when nothing was pushed, which
    // is why PushCount tests it before reading the count.
    const DISP_PartForceList* Pushes() const { return m_generator->Instance()->entries[0].forces; }
    int PushCount() const { return Pushes() ? Pushes()->count : 0; }
    void Forget() const { DISP_PartForce_Free(&m_generator->Instance()->entries[0]); }

    std::unique_ptr<ParticleObject> m_generator;
    // The corners are relative to the object, so with the generator at x 10 the box runs from 9 to
    // 11 in x and from -1 to 1 in y and z.
    OBJ_BoundingVolume m_volume{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, {}, {}, {}};
    WOR_World m_world{};
    WOR_World* m_current = nullptr;
};

// The record carries the position, the motion's offset with the script's impulse, the first sample's
// strength and the seven parameters; the impulse goes out once.
TEST_F(FloatingPushes, ThePushCarriesTheMotionAndTheImpulseOnce)
{
    MDF_Modifier* m = MovedPusher({9.0f, 0.5f, 0.0f}, {10.0f, 0.0f, 0.5f});
    D(m)->pushImpulse = 9;
    Frame(m);
    ASSERT_EQ(PushCount(), 1);
    const float* f = Pushes()->records[0].f;
    // Floats 3 and 4 are the old position minus the new: 9 - 10 = -1 and 0.5 - 0 = 0.5. Float 5
    // would be -0.5 by that rule, but the impulse 9 takes its place. Float 6 is the sample
    // strength, the length of the whole motion, sqrt(1.5) or about 1.22, without the impulse. The
    // seven parameters start at float 7, and the last four stay 0.
    const float expected[] = {10.0f, 0.0f, 0.5f, -1.0f, 0.5f, 9.0f, std::sqrt(1.0f + 0.25f + 0.25f),
                              3.0f,  4.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.0f,
                              0.0f,  0.0f, 0.0f, 0.0f};
    for (int i = 0; i < DISP_PART_FORCE_FLOATS; ++i)
    {
        EXPECT_FLOAT_EQ(f[i], expected[i]) << "float " << i;
    }
    EXPECT_EQ(D(m)->pushImpulse, 0);
    // The object has not moved since, so this second record, added behind the first, shows what is
    // left when both the motion and the impulse are spent.
    Frame(m);
    ASSERT_EQ(PushCount(), 2);
    EXPECT_EQ(Pushes()->records[1].f[5], 0.0f) << "the impulse is not sent again";
    EXPECT_EQ(Pushes()->records[1].f[3], 0.0f) << "no motion since";
}

// In axis mode the direction is the object's third row with -1 and the first row rides along: a plane
// push of the simulation.
TEST_F(FloatingPushes, AxisModeSendsTheObjectsAxes)
{
    MDF_Modifier* m = MovedPusher({9.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 0x4);
    MATH_Matrix& matrix = *m->owner->matrices;
    // The first triple goes into the object's row 0 and the second into its row 2. Their values
    // differ, so swapped axes in the record would show.
    const float rows[2][3] = {{0.0f, 1.0f, 0.0f}, {0.6f, 0.8f, 0.0f}};
    for (int c = 0; c < 3; ++c)
    {
        matrix.m[0][c] = rows[0][c];
        matrix.m[2][c] = rows[1][c];
    }
    // In axis mode float 5 holds -1, so this 5 appears nowhere in the checks of the record, yet it
    // must still be cleared.
    D(m)->pushImpulse = 5;
    Frame(m);
    ASSERT_EQ(PushCount(), 1);
    const float* f = Pushes()->records[0].f;
    EXPECT_EQ(f[3], 0.6f);
    EXPECT_EQ(f[4], 0.8f);
    EXPECT_EQ(f[5], -1.0f);
    EXPECT_EQ(f[15], 0.0f);
    EXPECT_EQ(f[16], 1.0f);
    EXPECT_EQ(f[17], 0.0f);
    EXPECT_EQ(D(m)->pushImpulse, 0);
}

// Only generators that accept pushes, hold entries and whose box strictly holds the object get the push.
TEST_F(FloatingPushes, OnlyAGeneratorWhoseBoxHoldsTheObjectIsPushed)
{
    struct Case
    {
        const char* name;
        MATH_Vector at;
        bool accepts;
        bool inWorld;
        int pushes;
    };
    // The box ends at x 11, so 10.5 is inside, while 11 itself is on the face and does not count
    // as held. In the last two rows the object is at the very centre, so the missing push can come
    // only from the clear bit or the missing world.
    const Case cases[] = {
        {"inside", {10.5f, 0.5f, -0.5f}, true, true, 1},
        {"on the box's face", {11.0f, 0.0f, 0.0f}, true, true, 0},
        {"outside", {12.0f, 0.0f, 0.0f}, true, true, 0},
        {"push bit clear", {10.0f, 0.0f, 0.0f}, false, true, 0},
        {"no current world", {10.0f, 0.0f, 0.0f}, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MDF_Modifier* m = MovedPusher({9.0f, 0.0f, 0.0f}, c.at);
        // The case's conditions are set after MovedPusher, so its preparing frames run under the
        // normal set-up and only the frame under test sees the change.
        m_generator->generator->flags2 = c.accepts ? DISP_PG_F2_FORCES : 0;
        WOR_CurrentWorld = c.inWorld ? &m_world : nullptr;
        D(m)->pushImpulse = 2;
        Frame(m);
        EXPECT_EQ(PushCount(), c.pushes);
        EXPECT_EQ(D(m)->pushImpulse, 0) << "spent whether or not a generator took it";
        // The record is dropped and the world and push bit are put back, because the next row uses
        // the same generator and counts its pushes from zero.
        Forget();
        WOR_CurrentWorld = &m_world;
        m_generator->generator->flags2 = DISP_PG_F2_FORCES;
    }
}

TEST_F(FloatingPushes, NoPushWithoutTheSwitchOrWithoutEntries)
{
    tvm_tools::FloatBlockDesc desc;
    // This floater stands at the centre of the box, where a push would be taken; its block does
    // not switch pushing on.
    MDF_Modifier* quiet = Floater(desc, {10.0f, 0.0f, 0.0f});
    Frame(quiet);
    Frame(quiet);
    EXPECT_EQ(PushCount(), 0);

    MDF_Modifier* m = MovedPusher({9.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
    DISP_PartGenInstance* instance = m_generator->Instance();
    const std::int32_t count = instance->entryCount;
    // The instance is made to look empty for one frame. The real count is put back afterwards so
    // that the generator is torn down with the entry it still has.
    instance->entryCount = 0;
    Frame(m);
    instance->entryCount = count;
    EXPECT_EQ(PushCount(), 0);
}

// A random stirrer has no motion offset: its pushes carry only the impulse, and a frame that does not
// stir sends nothing.
TEST_F(FloatingPushes, ARandomStirrerPushesOnlyWhenItStirs)
{
    tvm_tools::FloatBlockDesc desc;
    desc.particlePush = 1;
    desc.randomMode = 1;
    desc.randomPeriod = 2.0f;
    // Frames of 1.5 s against a period of 2 s: after the preparing frame, the first brings 1.5 s
    // and does not stir, and the second brings 3 s and does.
    TIM_Clock.frameTime = 1.5f;
    MDF_Modifier* m = Floater(desc, {10.0f, 0.0f, 0.0f}, OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
    Frame(m);
    // An impulse set in a frame without a stir is kept, not spent, and goes out with the next
    // stir. A moving floater differs: it uses the impulse up in the same frame.
    D(m)->pushImpulse = 3;
    Frame(m);
    EXPECT_EQ(PushCount(), 0) << "1.5 s: no stir yet";
    EXPECT_EQ(D(m)->pushImpulse, 3);
    Frame(m);
    ASSERT_EQ(PushCount(), 1);
    const float* f = Pushes()->records[0].f;
    EXPECT_EQ(f[3], 0.0f);
    EXPECT_EQ(f[4], 0.0f);
    EXPECT_EQ(f[5], 3.0f);
    // The test does not fix the strength of a stir, so the record is compared with the sample it
    // was taken from.
    EXPECT_EQ(f[6], D(m)->sampleStrengths[0]);
}

} // namespace floatmdf_test
