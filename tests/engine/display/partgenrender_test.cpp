// Drawing particle generators: the once-per-frame step, the quads of the shared geometry (frames, colours
// and sizes by phase, axes, rotation, mirror bits, tint and ambient), the camera-following world matrix,
// deferral, batches, and the mesh mode.
#include "engine/display/partgenrender.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/effecthooks.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/display/lightchoice.h"
#include "engine/display/material.h"
#include "engine/display/partgensim.h"
#include "engine/display/renderobject.h"
#include "engine/display/smalltypes.h"
#include "engine/display/sort.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/loading/handles.h"
#include "platform/crtrand.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/geometry_draw_fixture.h"
#include "tests/engine/display/partgen_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace partgenrender_test
{
// One drawing of the shared geometry, as the geometry type was asked for it.
struct QuadDraw
{
    // Copies, not pointers, because the shared geometry is filled again for the next batch. There
    // are four corners per particle.
    std::vector<MATH_Vector> positions;
    std::vector<std::uint32_t> colours;
    std::vector<float> coordinates;
    std::vector<DISP_Face> faces;
    DISP_GraphicObject* material;
    std::uint32_t renderFlags;
    std::uint32_t stateFlags;
};
// The probes are plain function pointers and cannot carry test state, so what they record goes
// into globals that SetUp clears.
std::vector<QuadDraw> g_draws;
std::vector<MATH_Matrix> g_worldMatrices;
std::vector<MATH_Matrix> g_meshMatrices;

// Takes the place of the geometry type's drawing function. It reads the host's visual and the
// context at the moment of the call, since the renderer may put them back afterwards.
void ProbeGeometry(OBJ_GameObject* host)
{
    const OBJ_Visual* visual = host->base->visual;
    const auto* g = reinterpret_cast<const DISP_Geometry*>(visual->graphicObject);
    QuadDraw draw;
    draw.positions.assign(g->positions, g->positions + g->vertexCount);
    if (visual->colourArray)
    {
        // Element 0 holds the number of colours, and the colours follow it.
        draw.colours.assign(visual->colourArray + 1, visual->colourArray + 1 + visual->colourArray[0]);
    }
    // Each coordinate pair is two floats, hence twice the count.
    draw.coordinates.assign(g->coordinates, g->coordinates + 2 * g->coordinateCount);
    draw.faces.assign(g->elements[0].faces, g->elements[0].faces + g->elements[0].faceCount);
    draw.material = visual->material;
    draw.renderFlags = DISP_CurrentContext->currentRenderFlags;
    draw.stateFlags = DISP_CurrentContext->renderStateFlags;
    g_draws.push_back(std::move(draw));
}

// Records the matrix the mesh object carries for the current particle. It must be copied here
// because the same matrix is reused for the next particle and given back at the end.
void ProbeMesh(OBJ_GameObject* object)
{
    g_meshMatrices.push_back(*object->matrices);
    // A mesh that shows a generator draws it again: the generator being drawn refuses.
    DISP_PartGen_Render(object);
}

// Read by the logicRunning service; 0 holds back the simulation step while drawing goes on.
int g_logicRunning = 1;

void ExpectVector(const MATH_Vector& got, const MATH_Vector& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Draws one generator through an object with the geometry type and the driver's matrix call
// replaced by probes. A test puts particles into an entry by hand, calls Render and compares the
// recorded quads or matrices.
class PartGenRenderTest : public ParticleObjectTest
{
protected:
    void SetUp() override
    {
        ParticleObjectTest::SetUp();
        DISP_InitColourTables();
        DISP_Sort_Init();
        GFX_InstallDisplayHooks();
        DISP_CurrentContext = context.get();
        // From here on a drawing of the shared geometry ends in g_draws instead of reaching the
        // driver.
        DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = ProbeGeometry;
        context->camera.placement = MATH_IdentityMatrix;
        context->camera.worldToView = MATH_IdentityMatrix;
        context->frameCounter = 10;
        context->driver.v_SetObjectMatrix = [](const MATH_Matrix* m) { g_worldMatrices.push_back(*m); };
        g_draws.clear();
        g_worldMatrices.clear();
        g_meshMatrices.clear();
        g_logicRunning = 1;
        DISP_ParticleServices services{};
        services.logicRunning = [] { return g_logicRunning; };
        DISP_SetParticleServices(services);
        g = m->generator;
        // Minimum and maximum differ on purpose. Equal limits make the generator use its constant
        // size and ignore the sizes given to Put.
        g->widthMin = 1.0f;
        g->widthMax = 2.0f;
        g->heightMin = 1.0f;
        g->heightMax = 2.0f;
        material = TEST_NewMaterial(nullptr, 0);
        m->visual.material = &material->header;
        m->object.fadeLevel = 255;
        // The instance is stepped already this frame unless a test asks for the step.
        Instance()->frameStamp = static_cast<std::int32_t>(context->frameCounter);
    }

    void TearDown() override
    {
        // The visual only borrows the material, so it lets go before the material is freed.
        m->visual.material = nullptr;
        TEST_FreeMaterial(&material->header);
        GFX_FreeSharedGeometry();
        DISP_SetEffectHooks({});
        DISP_Sort_Reset();
        // Building the type table again removes the probes that this fixture and its tests put
        // into it.
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_RegisterElementSetTypes();
        DISP_CurrentContext = nullptr;
        ParticleObjectTest::TearDown();
    }

    // Appends a live particle to entry e.
    DISP_Particle& Put(std::int32_t e, const MATH_Vector& at, std::uint32_t pflags = 0, float width = 1.0f,
                       float height = 1.0f, float t = 1.0f)
    {
        // There is no check against the block's capacity, so a test must not put more particles
        // than the instance's maximum. The block is allocated on first use, according to the
        // generator flags at that moment; flags that ask for extra arrays must be set before.
        DISP_PartGenEntry& entry = Instance()->entries[e];
        if (!entry.particles)
        {
            DISP_PartGen_AllocEntryParticles(g, Instance(), e);
        }
        DISP_Particle& p = entry.particles[entry.liveCount++];
        p = {};
        p.pflags = pflags;
        p.position = at;
        p.width = width;
        p.height = height;
        // With an inverse life of 1, the remaining life is itself the phase fraction: 1 at the
        // start of a phase and 0 at its end.
        p.invLife = 1.0f;
        p.life = t;
        return p;
    }

    void Render() { DISP_PartGen_Render(&m->object); }

    const QuadDraw& OnlyDraw()
    {
        // An ASSERT cannot be used in a function that returns a value. The checked at(0) throws
        // when nothing was drawn, so the test still stops.
        EXPECT_EQ(g_draws.size(), 1u);
        return g_draws.at(0);
    }

    DisplayContextScope context;
    DISP_ParticleGenerator* g = nullptr;
    MAT_Material* material = nullptr;
};

TEST_F(PartGenRenderTest, FrameGridsGiveTheirCoordinatePairs)
{
    // Each frame owns four pairs, so the first pair is four times the frame: frame 5 of 4 x 2
    // starts at 20 of 32. Frame 9 is held to frame 7, which starts at 28. A grid with 0 columns
    // counts as a single frame.
    struct Row
    {
        std::uint8_t columns, rows;
        std::uint32_t frame;
        std::size_t pairs;
        std::uint16_t firstPair;
    };
    const Row rows[] = {
        {1, 1, 0, 4, 0}, {0, 3, 0, 4, 0}, {4, 2, 5, 32, 20}, {4, 2, 9, 32, 28}, // past the grid: the last frame
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << int{row.columns} << "x" << int{row.rows} << " frame " << row.frame);
        g_draws.clear();
        g->frameColumns = row.columns;
        g->frameRows = row.rows;
        // Setting the live count to 0 lets Put write over the particle of the previous row, so one
        // quad is drawn per row.
        Instance()->entries[0].liveCount = 0;
        // The frame number lies in the particle flags from bit 8 upwards.
        Put(0, {0, 0, 0}, row.frame << 8);
        Render();
        const QuadDraw& draw = OnlyDraw();
        ASSERT_EQ(draw.coordinates.size(), 2 * row.pairs);
        ASSERT_EQ(draw.faces.size(), 2u);
        const std::uint16_t k = row.firstPair;
        // A quad is the triangles 0 1 2 and 2 3 0. Their coordinate indices run the same way,
        // moved on by the frame's first pair.
        const DISP_Face want[2] = {
            {{0, 1, 2}, {k, static_cast<std::uint16_t>(k + 1), static_cast<std::uint16_t>(k + 2)}, 0},
            {{2, 3, 0}, {static_cast<std::uint16_t>(k + 2), static_cast<std::uint16_t>(k + 3), k}, 0}};
        for (int f = 0; f < 2; ++f)
        {
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_EQ(draw.faces[f].vertices[c], want[f].vertices[c]) << f;
                EXPECT_EQ(draw.faces[f].coordinates[c], want[f].coordinates[c]) << f;
            }
        }
    }
    // Frame 5 of 4 x 2 is column 1 of row 1: u from 0.25 to 0.5, v from 0.5 down to 0.
    g_draws.clear();
    Instance()->entries[0].liveCount = 0;
    Put(0, {0, 0, 0}, 5u << 8);
    Render();
    const std::vector<float>& pairs = OnlyDraw().coordinates;
    const float frame5[8] = {0.25f, 0.5f, 0.25f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f};
    for (int i = 0; i < 8; ++i)
    {
        // Frame 5 starts at pair 20, and with two floats to a pair that is float 40.
        EXPECT_FLOAT_EQ(pairs[40 + i], frame5[i]) << i;
    }
    const float single[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    g->frameColumns = g->frameRows = 1;
    g_draws.clear();
    Render();
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(OnlyDraw().coordinates[i], single[i]) << i;
    }
}

TEST_F(PartGenRenderTest, MirrorBitsAndMirroredOrderPickThePairs)
{
    // Bit 0x10 swaps pairs 0 with 3 and 1 with 2, which mirrors u; bit 0x20 swaps 0 with 1 and 2
    // with 3, which mirrors v. F2 0x40000 alone gives each corner the pair before its own, so 0 1
    // 2 becomes 3 0 1. With both mirror bits set, the result is the same with or without that
    // flag.
    struct Row
    {
        std::uint32_t pflags;
        std::uint32_t flags2;
        std::uint16_t first[3];
        std::uint16_t second[3];
    };
    const Row rows[] = {
        {0x00, 0, {0, 1, 2}, {2, 3, 0}},       {0x00, 0x40000, {3, 0, 1}, {1, 2, 3}},
        {0x10, 0, {3, 2, 1}, {1, 0, 3}},       {0x20, 0, {1, 0, 3}, {3, 2, 1}},
        {0x30, 0x40000, {2, 3, 0}, {0, 1, 2}}, {0x30 | (1u << 8), 0, {2, 3, 0}, {0, 1, 2}},
    };
    g->frameColumns = 2;
    g->frameRows = 1;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << row.pflags << " " << row.flags2);
        g_draws.clear();
        g->flags2 = row.flags2;
        Instance()->entries[0].liveCount = 0;
        Put(0, {0, 0, 0}, row.pflags & 0x30);
        Render();
        const QuadDraw& draw = OnlyDraw();
        ASSERT_EQ(draw.faces.size(), 2u);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(draw.faces[0].coordinates[c], row.first[c]);
            EXPECT_EQ(draw.faces[1].coordinates[c], row.second[c]);
        }
    }
}

TEST_F(PartGenRenderTest, CornersFollowTheAxesAndSizes)
{
    // Camera axes (rows 0 and 1 of its placement): x and z.
    context->camera.placement.m[1][1] = 0.0f;
    context->camera.placement.m[1][2] = 1.0f;
    context->camera.placement.m[2][1] = 1.0f;
    context->camera.placement.m[2][2] = 0.0f;
    // The w and h columns are the offsets expected from the particle's centre. Selectors 1, 2 and
    // 3 give x, y and z of the object's identity matrix; 4 and 5 give x and z, the directions of
    // the two camera rows here.
    struct Row
    {
        const char* name;
        std::uint32_t flags;
        std::uint8_t widthAxis, heightAxis;
        float widthMin, widthMax, heightMin, heightMax;
        MATH_Vector w, h; // for a particle of width 3 and height 5
    };
    // The size is constant when minimum equals maximum for both width and height; the particle's 3
    // by 5 is then ignored. Flag 0x4 also takes the width for the height, so 2 by 7 becomes 2 by
    // 2. Selectors win over the F1 axis flags only when they differ and the width selector is not
    // 0.
    const Row rows[] = {
        {"camera rows", 0, 0, 0, 1, 2, 1, 2, {3, 0, 0}, {0, 0, 5}},
        {"square constant size", 0x4, 0, 0, 2, 2, 7, 7, {2, 0, 0}, {0, 0, 2}},
        {"constant size", 0, 0, 0, 2, 2, 7, 7, {2, 0, 0}, {0, 0, 7}},
        {"deferral flag: sizes not constant", 0x1, 0, 0, 2, 2, 7, 7, {3, 0, 0}, {0, 0, 5}},
        {"F1 rows 1 and 2", 0x4000000, 0, 0, 1, 2, 1, 2, {0, 3, 0}, {0, 0, 5}},
        {"F1 rows 0 and 2", 0x80000, 0, 0, 1, 2, 1, 2, {3, 0, 0}, {0, 0, 5}},
        {"F1 rows 0 and 1", 0x8000000, 0, 0, 1, 2, 1, 2, {3, 0, 0}, {0, 5, 0}},
        {"selector before F1", 0x4000000, 3, 4, 1, 2, 1, 2, {0, 0, 3}, {5, 0, 0}},
        {"selector 5 and 2", 0, 5, 2, 1, 2, 1, 2, {0, 0, 3}, {0, 5, 0}},
        {"equal selectors: F1 decides", 0x8000000, 2, 2, 1, 2, 1, 2, {3, 0, 0}, {0, 5, 0}},
        {"selector 0 with another: camera", 0, 0, 1, 1, 2, 1, 2, {3, 0, 0}, {0, 0, 5}},
        {"selector 7 selects nothing", 0, 7, 1, 1, 2, 1, 2, {0, 0, 0}, {5, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_draws.clear();
        // The flags are replaced as a whole, so the enabled bit has to be given again or nothing
        // would be drawn.
        g->flags = DISP_PG_F1_ENABLED | row.flags;
        g->widthAxis = row.widthAxis;
        g->heightAxis = row.heightAxis;
        g->widthMin = row.widthMin;
        g->widthMax = row.widthMax;
        g->heightMin = row.heightMin;
        g->heightMax = row.heightMax;
        Instance()->entries[0].liveCount = 0;
        const MATH_Vector p{10, 20, 30};
        Put(0, p, 0, 3, 5);
        context->renderStateFlags = 0x4; // the deferred pass: the deferral flag does not defer
        Render();
        context->renderStateFlags = 0;
        const QuadDraw& draw = OnlyDraw();
        ASSERT_EQ(draw.positions.size(), 4u);
        const MATH_Vector& w = row.w;
        const MATH_Vector& h = row.h;
        // Width and height act as half extents. For the first row, P is (10, 20, 30), W (3, 0, 0)
        // and H (0, 0, 5), so corner 0 is (7, 20, 25) and corner 2 is (13, 20, 35).
        ExpectVector(draw.positions[0], {p.x - w.x - h.x, p.y - w.y - h.y, p.z - w.z - h.z}, "P - W - H");
        ExpectVector(draw.positions[1], {p.x - w.x + h.x, p.y - w.y + h.y, p.z - w.z + h.z}, "P - W + H");
        ExpectVector(draw.positions[2], {p.x + w.x + h.x, p.y + w.y + h.y, p.z + w.z + h.z}, "P + W + H");
        ExpectVector(draw.positions[3], {p.x + w.x - h.x, p.y + w.y - h.y, p.z + w.z - h.z}, "P + W - H");
    }
}

TEST_F(PartGenRenderTest, RotationStretchAndOrientedParticles)
{
    // Different sizes, 1 and 2, make a swap of the two axes visible in the expected vectors.
    struct Row
    {
        const char* name;
        std::uint32_t flags2;
        std::uint32_t pflags;
        std::uint32_t rotation;
        MATH_Vector velocity;
        MATH_Vector w, h; // width axis x, height axis y, width 1, height 2
    };
    // The rotation word holds a full turn in 32 bits and its top ten bits pick one of 1024 steps:
    // 256 << 22 is a quarter turn and 512 << 22 a half. The stretch multiplies each size by 1 plus
    // factor times speed along that axis: the width is 1 * (1 + 2 * 2) = 5 and the height 2 * (1 +
    // 1.5 * 1) = 5.
    const Row rows[] = {
        {"no rotation", 0, 0, 0, {0, 0, 0}, {1, 0, 0}, {0, 2, 0}},
        {"a quarter turn from the table", 0, 0, 256u << 22, {0, 0, 0}, {0, 2, 0}, {-1, 0, 0}},
        {"half a turn", 0, 0, 512u << 22, {0, 0, 0}, {-1, 0, 0}, {0, -2, 0}},
        {"zero velocity with velocity rotation: unrotated", 0x1000, 0, 0, {0, 0, 0}, {1, 0, 0}, {0, 2, 0}},
        {"velocity along -y: unrotated", 0x1000, 0, 0, {0, -3, 0}, {1, 0, 0}, {0, 2, 0}},
        {"velocity along +x: sine 1", 0x1000, 0, 0, {4, 0, 0}, {0, 2, 0}, {-1, 0, 0}},
        {"stretch by the screen velocity", 0x80000, 0, 0, {2, -1, 0}, {5, 0, 0}, {0, 2 * 2.5f, 0}},
        {"a particle on a triangle keeps no velocity",
         0x80000 | 0x1000,
         0x10000000,
         0,
         {2, -1, 0},
         {1, 0, 0},
         {0, 2, 0}},
        {"oriented static: the quaternion's rows", 0x1000, 0x8, 0, {0, 0, std::sqrt(0.5f)}, {0, 1, 0}, {-2, 0, 0}},
    };
    g->flags |= 0x8000000; // axes: rows 0 and 1 of the object's identity matrix
    g->stretchX = 2.0f;
    g->stretchY = 1.5f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_draws.clear();
        g->flags2 = row.flags2;
        Instance()->entries[0].liveCount = 0;
        DISP_Particle& p = Put(0, {0, 0, 0}, row.pflags, 1, 2);
        p.velocity = row.velocity;
        // An oriented static particle stores a quaternion: x, y and z in the velocity and the bits
        // of w in the rotation word. Here z and w are both the root of one half, a quarter turn
        // about z, so the rotation word must be read as a float and not as an angle.
        p.rotation = (row.pflags & 0x8) ? std::bit_cast<std::uint32_t>(std::sqrt(0.5f)) : row.rotation;
        Render();
        const QuadDraw& draw = OnlyDraw();
        ASSERT_EQ(draw.positions.size(), 4u);
        // Vertex 2 is P + W + H, vertex 3 P + W - H.
        const MATH_Vector& a = draw.positions[2];
        const MATH_Vector& b = draw.positions[3];
        // The particle sits at the origin, so half the sum of corners 2 and 3 is W and half their
        // difference is H.
        ExpectVector({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, row.w, "W");
        ExpectVector({(a.x - b.x) / 2, (a.y - b.y) / 2, (a.z - b.z) / 2}, row.h, "H");
    }
}

TEST_F(PartGenRenderTest, ColourAndSizeByPhase)
{
    // Birth runs from the birth colour to the main one, the main phase from main to death, and the
    // death phase from death to end. The fraction t falls from 1 to 0, which is why the lerps
    // below that use t directly name the later colour first.
    g->colourBirth = 0xFF000000;
    g->colourMain = 0xFF0000FF;
    g->colourDeath = 0xFF00FF00;
    g->colourEnd = 0x00FF0000;
    g->deathGrowth = 3.0f;
    g->flags |= 0x8000000;
    // The colour is the one expected at all four corners, and the width is the half extent after
    // growing or shrinking.
    struct Row
    {
        const char* name;
        std::uint32_t flags;
        std::uint32_t flags2;
        std::uint32_t pflags;
        float t;
        std::uint32_t colour;
        float width; // of a particle of width 2
    };
    const std::uint32_t kept = 0x80402010;
    // At t 0.75 a quarter of the birth has passed, so a growing particle of width 2 is 0.5 wide. A
    // death growing at t 0.25 gives 2 * (0.75 * 3 + 1) = 6.5, while shrinking gives 2 * 0.25 =
    // 0.5. A fade scales only the alpha unless flag 0x2 asks for the whole colour. The kept colour
    // needs both F2 bits, 0x80 and 0x100, as well as the particle's own bit 0x40; without that
    // last bit the death starts from the main colour.
    const Row rows[] = {
        {"birth start", 0, 0, 0x1, 1.0f, 0xFF000000, 2},
        {"birth half way", 0, 0, 0x1, 0.5f, DISP_ColorLerp(0xFF000000, 0xFF0000FF, 0.5f), 2},
        {"birth fading alpha and growing", 0x100 | 0x200, 0, 0x1, 0.75f,
         (DISP_ColorLerp(0xFF000000, 0xFF0000FF, 0.25f) & 0xFFFFFF) |
             (DISP_ColorScaleBits(DISP_ColorLerp(0xFF000000, 0xFF0000FF, 0.25f), 0.25f) & 0xFF000000),
         0.5f},
        {"birth fading the whole colour", 0x100 | 0x2, 0, 0x1, 0.5f,
         DISP_ColorScaleBits(DISP_ColorLerp(0xFF000000, 0xFF0000FF, 0.5f), 0.5f), 2},
        {"main start", 0, 0, 0, 1.0f, 0xFF0000FF, 2},
        {"main end", 0, 0, 0, 0.0f, 0xFF00FF00, 2},
        {"main half way", 0, 0, 0, 0.5f, DISP_ColorLerp(0xFF00FF00, 0xFF0000FF, 0.5f), 2},
        {"death start", 0, 0, 0x2, 1.0f, 0xFF00FF00, 2},
        {"death shrinking", 0x10 | 0x20, 0, 0x2, 0.25f, DISP_ColorLerp(0x00FF0000, 0xFF00FF00, 0.25f), 0.5f},
        {"death growing", 0x20, 0, 0x2, 0.25f, DISP_ColorLerp(0x00FF0000, 0xFF00FF00, 0.25f), 2 * (0.75f * 3 + 1)},
        {"death fading", 0x8 | 0x2, 0, 0x2, 0.5f,
         DISP_ColorScaleBits(DISP_ColorLerp(0x00FF0000, 0xFF00FF00, 0.5f), 0.5f), 2},
        {"death with the kept colour", 0, 0x180, 0x2 | 0x40, 0.5f, kept, 2},
        {"death from main to end without one", 0, 0x180, 0x2, 0.5f, DISP_ColorLerp(0x00FF0000, 0xFF0000FF, 0.5f), 2},
        {"one of the two keep bits is not enough", 0, 0x80, 0x2 | 0x40, 1.0f, 0xFF00FF00, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_draws.clear();
        g->flags = DISP_PG_F1_ENABLED | 0x8000000 | row.flags;
        g->flags2 = row.flags2;
        Instance()->entries[0].liveCount = 0;
        DISP_Particle& p = Put(0, {0, 0, 0}, row.pflags, 2, 2, row.t);
        p.keptColour = kept;
        Render();
        const QuadDraw& draw = OnlyDraw();
        ASSERT_EQ(draw.colours.size(), 4u);
        for (std::uint32_t c : draw.colours)
        {
            EXPECT_EQ(c, row.colour) << std::hex << c;
        }
        // Corners 1 and 2 are P - W + H and P + W + H, so half their distance in x is the drawn
        // width.
        EXPECT_NEAR((draw.positions[2].x - draw.positions[1].x) / 2, row.width, 1e-4f);
    }
}

TEST_F(PartGenRenderTest, OwnColoursAmbientAndTint)
{
    g->flags |= 0x8000000;
    g->colourMain = 0xFF102030;
    g->colourDeath = 0xFF102030;
    // Random colours: each particle's own four.
    g->flags2 = DISP_PG_F2_RANDOM_COLOURS;
    m->Rebuild();
    Put(0, {0, 0, 0});
    std::uint32_t* own = Instance()->entries[0].colours;
    ASSERT_NE(own, nullptr);
    // Both are set alike, so a blend between the two gives the same colour at any phase fraction.
    own[1] = own[2] = 0x80605040;
    Render();
    EXPECT_EQ(OnlyDraw().colours[0], 0x80605040u);

    // The ambient is blended half way, keeping the colour's alpha; the tint of a material with flag 0x10
    // is added with saturation.
    g_draws.clear();
    g->flags2 = 0x1000000 | 0x10000;
    Instance()->ambient = 0x11FFFFFF;
    material->materialFlags |= 0x10;
    material->colour = 0xFF0000F0;
    Render();
    // The 0x11 in the ambient's alpha must leave no trace, so the expected blend uses an alpha of
    // 0xFF on both sides. Blue goes from 0x30 to about 0x97 by the blend, and adding 0xF0 then
    // saturates it at 0xFF.
    std::uint32_t want = DISP_ColorLerp(0xFF102030, 0xFFFFFFFF, 0.5f);
    DISP_ColorAddSat(&want, 0x0000F0);
    EXPECT_EQ(OnlyDraw().colours[0], want);
    EXPECT_EQ(OnlyDraw().material, &material->header) << "the host takes the object's material";
    // Of the four render flag bits picked out here, only 0x800 may be set while the quads are
    // drawn.
    EXPECT_EQ(OnlyDraw().renderFlags & (0x4000000 | 0x100 | 0x20 | 0x800), 0x800u);
    EXPECT_TRUE(OnlyDraw().stateFlags & 0x8);
}

// A light holder for the ambient: a game object at the origin that holds a light of the colour.
struct LightHolder
{
    // The object points at the holder's own members and the destructor releases the light. A
    // holder must therefore stay where it was built; a copy would refer to the first one's members
    // and release the same light again.
    explicit LightHolder(std::uint32_t colour, std::uint32_t kind = DISP_LIGHT_DIRECTIONAL)
    {
        light = reinterpret_cast<DISP_Light*>(DISP_Light_Create());
        light->flags = kind;
        light->colour = colour;
        extended.graphicObject = &light->header;
        // These bits announce the extended data and the graphic object in it, the route by which
        // the light is found from the game object.
        object.identityFlags = OBJ_ID_EXTENDED_DATA | OBJ_ID_GRAPHIC_OBJECT;
        object.extended = &extended;
        object.matrices = &matrix;
    }
    ~LightHolder() { DISP_ReleaseGraphicObject(&light->header); }

    MATH_Matrix matrix = MATH_IdentityMatrix;
    OBJ_ExtendedData extended{};
    OBJ_GameObject object{};
    DISP_Light* light;
};

// A global because the globalLightObject service is a function without captures.
OBJ_GameObject* g_globalLight = nullptr;

// With F2 0x2000000 the ambient comes from the global light object's light set, once per display frame.
TEST_F(PartGenRenderTest, AmbientFromTheGlobalLightSet)
{
    // Each light fills a different colour byte, so the sum shows which ones took part: 0x40 and
    // 0x4000 give 0x4040, and 0x400000 appears only when list A is used.
    LightHolder red(0x000040), green(0x004000), unused(0x400000, DISP_LIGHT_POINT);
    // The global object's visual carries a light whose set names both holders and one key never loaded.
    LightHolder carrier(0);
    carrier.light->fogHandles =
        static_cast<DISP_FogVolumeHandles*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_FogVolumeHandles)));
    *carrier.light->fogHandles = {};
    DISP_FogVolumeHandles& set = *carrier.light->fogHandles;
    set.count = 3;
    set.handles[0] = LOA_GetHandleFromAddress(&red.object);
    // This handle has no loaded object behind it. It stands between the two real ones, so the
    // third light is counted only if the walk passes over the gap and goes on.
    set.handles[1] = LOA_GetHandleFromKey(0x7E000001);
    set.handles[2] = LOA_GetHandleFromAddress(&green.object);
    OBJ_Visual globalVisual{};
    globalVisual.graphicObject = &carrier.light->header;
    OBJ_BaseData globalBase{};
    globalBase.visual = &globalVisual;
    OBJ_GameObject global{};
    global.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
    global.base = &globalBase;
    g_globalLight = &global;
    DISP_ParticleServices services{};
    // The services are handed over as one struct, so logicRunning is given again along with the
    // new function.
    services.logicRunning = [] { return g_logicRunning; };
    services.globalLightObject = [] { return g_globalLight; };
    DISP_SetParticleServices(services);
    DISP_LightList_Clear(&context->lightsA);
    DISP_LightList_Push(&context->lightsA, &unused.object);

    struct Row
    {
        const char* name;
        std::uint32_t flags2;
        std::uint32_t greenColour;
        bool nextFrame;
        std::uint32_t want;
    };
    // The order of the rows matters. The second changes the green light within the same frame and
    // must still see the earlier 0x4040; the third moves to the next frame and sees 0x8040. The
    // last drops the flag and gets the light of list A.
    const Row rows[] = {
        {"the set", 0x1000000 | 0x2000000, 0x004000, true, 0xFF004040},
        {"once per frame", 0x1000000 | 0x2000000, 0x008000, false, 0xFF004040},
        {"the next frame", 0x1000000 | 0x2000000, 0x008000, true, 0xFF008040},
        {"without 0x2000000: list A", 0x1000000, 0x008000, true, 0xFF400000},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g->flags2 = row.flags2;
        green.light->colour = row.greenColour;
        context->frameCounter += row.nextFrame ? 1 : 0;
        // The old stamp makes the instance step again in this drawing, and the step is where the
        // ambient is taken. In the second row the instance is thus stepped, and only the result
        // remembered for the frame keeps the old colour.
        Instance()->frameStamp = 0;
        Render();
        EXPECT_EQ(Instance()->ambient, row.want);
    }
    // A light without a set falls back to list A as well.
    const std::vector<LOA_Handle*> handles(set.handles, set.handles + set.count);
    // The handle pointers were copied out beforehand, because they are still needed for the
    // release at the end.
    MEM_Free(carrier.light->fogHandles);
    carrier.light->fogHandles = nullptr;
    g->flags2 = 0x1000000 | 0x2000000;
    // A new frame is needed here, or the colour already worked out for this one could be used
    // again.
    ++context->frameCounter;
    Instance()->frameStamp = 0;
    Render();
    EXPECT_EQ(Instance()->ambient, 0xFF400000u);
    // The list points at a local holder, so it is emptied before that goes out of scope.
    DISP_LightList_Clear(&context->lightsA);
    for (LOA_Handle* handle : handles)
    {
        LOA_ReleaseHandle(handle);
    }
    g_globalLight = nullptr;
}

TEST_F(PartGenRenderTest, CameraFollowingWorldMatrix)
{
    // A turn of 0.5 about z and the position (7, 8, 9) let the camera's rotation and translation
    // be told apart in the result.
    MATH_Matrix camera;
    MATH_MatrixRotationZ(&camera, 0.5f, true);
    camera.m[3][0] = 7.0f;
    camera.m[3][1] = 8.0f;
    camera.m[3][2] = 9.0f;
    camera.flags |= MATH_MF_TRANSLATION;
    context->camera.placement = camera;
    // The object's own matrix is on the stack as the object drawing leaves it; particles draw from the base.
    MATH_Matrix base = MATH_IdentityMatrix;
    base.m[3][2] = 100.0f;
    base.flags = MATH_MF_TRANSLATION;
    DISP_MatrixStack_Reset(&context->stack, &base);
    const MATH_Matrix objectMatrix = Translation(1, 2, 3);
    DISP_MatrixStack_Push(&context->stack, &objectMatrix);
    // The pointer and a copy of the matrix are both kept, since the renderer could restore one
    // without the other.
    const MATH_Matrix* objectTop = context->stack.top;
    const MATH_Matrix objectToView = *objectTop;
    Put(0, {0, 0, 0});
    struct Row
    {
        std::uint32_t flags2;
        bool rotation;
        bool translation;
    };
    // F2 0x400 takes over the camera's rotation and 0x200 its position. They work independently,
    // and with neither the particles use the base matrix alone.
    const Row rows[] = {{0, false, false}, {0x400, true, false}, {0x200, false, true}, {0x600, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flags2);
        g_worldMatrices.clear();
        g->flags2 = row.flags2;
        Render();
        ASSERT_EQ(g_worldMatrices.size(), 2u) << "the particles' matrix, then the object's again";
        const MATH_Matrix& world = g_worldMatrices[0];
        EXPECT_NEAR(world.m[0][1], row.rotation ? camera.m[0][1] : 0.0f, 1e-5f);
        // The object's translation (1, 2, 3) must not show up. With the camera's position, x is 7
        // and z is 9 + 100 = 109; without it, z is the base's 100.
        EXPECT_NEAR(world.m[3][0], row.translation ? 7.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(world.m[3][2], row.translation ? 109.0f : 100.0f, 1e-4f);
        EXPECT_EQ(context->stack.top, objectTop);
        EXPECT_EQ(std::memcmp(context->stack.top->m, objectToView.m, sizeof objectToView.m), 0)
            << "the stack is given back as it was";
        // The driver keeps the last matrix it was given, so the object's matrix has to be sent
        // again for whatever is drawn next.
        EXPECT_EQ(std::memcmp(g_worldMatrices[1].m, objectToView.m, sizeof objectToView.m), 0);
    }
}

TEST_F(PartGenRenderTest, OncePerFrameStepAndVisibility)
{
    g->baseRate = 60.0f;
    // A life of 10 seconds is far longer than the few steps taken here, so the live count only
    // rises and shows how many steps emitted.
    g->lifeMin = g->lifeMax = 10.0f;
    // 60 particles a second for 0.05 seconds make 3.
    TIM_Clock.frameTime = 0.05f; // three particles a frame
    // The frame counter is 10, so a stamp of 0 makes the first drawing take its step.
    Instance()->frameStamp = 0;
    Render();
    EXPECT_EQ(Instance()->entries[0].liveCount, 3);
    EXPECT_EQ(Instance()->frameStamp, 10);
    EXPECT_EQ(g_draws.size(), 1u);
    Render();
    EXPECT_EQ(Instance()->entries[0].liveCount, 3) << "the same frame steps once";
    EXPECT_EQ(g_draws.size(), 2u) << "but draws in every pass";

    ++context->frameCounter;
    m->object.fadeLevel = 0;
    Render();
    EXPECT_EQ(Instance()->entries[0].liveCount, 6) << "visibility 0 still simulates and emits";
    EXPECT_EQ(g_draws.size(), 2u) << "but draws nothing";

    ++context->frameCounter;
    m->object.fadeLevel = 255;
    g_logicRunning = 0;
    Render();
    EXPECT_EQ(Instance()->entries[0].liveCount, 6) << "no step while the logic does not run";
    // The stamp follows the frame counter even when the logic is stopped and no step is made.
    EXPECT_EQ(Instance()->frameStamp, 12);

    ++context->frameCounter;
    g_logicRunning = 1;
    m->object.secondFlags = 0x4000000;
    Render();
    EXPECT_EQ(Instance()->entries[0].liveCount, 6) << "nor for an object that asks for none";

    ++context->frameCounter;
    m->object.secondFlags = 0;
    g->flags |= 0x400000;
    Render();
    EXPECT_EQ(Instance()->entries[0].liveCount, 9) << "F1 0x400000 emits without the update";

    // This also clears the enabled bit, so drawing stops before any step or quad.
    g->flags = 0;
    Render();
    EXPECT_TRUE(m->object.thirdFlags & 0x08) << "a disabled generator only sets the idle bit";
    // The clock is global; the changed frame time must not carry over into other tests.
    TIM_Clock.frameTime = 0.0f;
}

TEST_F(PartGenRenderTest, VisibilityScalesTheRate)
{
    g->baseRate = 100.0f;
    g->flags2 = DISP_PG_F2_VISIBILITY_SPEED;
    g->minSpeedFactor = 0.5f;
    struct Row
    {
        std::uint8_t visibility;
        std::uint32_t secondFlags;
        float rate;
    };
    // The factor is the visibility divided by 255, but not less than the minimum of 0.5: 51 gives
    // 0.2, raised to 0.5, and 204 gives 0.8. The object flag 0x8000000 turns the scaling off.
    const Row rows[] = {{255, 0, 100.0f}, {51, 0, 50.0f}, {204, 0, 80.0f}, {51, 0x8000000, 100.0f}};
    for (const Row& row : rows)
    {
        m->object.fadeLevel = row.visibility;
        m->object.secondFlags = row.secondFlags;
        // The instance's stamp is already current, so no step is made here. The rate is set by the
        // drawing call itself.
        Render();
        EXPECT_FLOAT_EQ(g->rate, row.rate) << int{row.visibility};
    }
}

TEST_F(PartGenRenderTest, ADeferredGeneratorIsDrawnByTheFlushFromTheBase)
{
    // Outside the deferred pass this flag sends the generator to the sort list instead of drawing
    // it.
    g->flags |= 0x1;
    MATH_Matrix base = MATH_IdentityMatrix;
    base.m[3][2] = 50.0f;
    base.flags = MATH_MF_TRANSLATION;
    DISP_MatrixStack_Reset(&context->stack, &base);
    const MATH_Matrix objectMatrix = Translation(0, 0, 4);
    DISP_MatrixStack_Push(&context->stack, &objectMatrix);
    Put(0, {0, 0, 0});
    m->object.identityFlags |= OBJ_ID_VISUAL;
    Render();
    EXPECT_TRUE(g_draws.empty()) << "deferred";
    // By the time of the flush the object's matrix has left the stack, and only the base remains.
    // The expected z is therefore 50, not 54.
    DISP_MatrixStack_Drop(&context->stack);
    context->renderStateFlags = 0;
    DISP_Sort_FlushAll();
    ASSERT_EQ(g_draws.size(), 1u) << "drawn by the flush";
    ASSERT_FALSE(g_worldMatrices.empty());
    EXPECT_FLOAT_EQ(g_worldMatrices[0].m[3][2], 50.0f) << "with the stack's base, not the object's matrix";
}

TEST_F(PartGenRenderTest, ManyParticlesGoInBatches)
{
    g->maxParticles = 500;
    g->entryCapacity = 9;
    // The new limits are set before the rebuild so that the instance and its entries are made with
    // them; Put does not check for room.
    m->Rebuild();
    for (int e = 0; e < 8; ++e)
    {
        if (e > 0)
        {
            ASSERT_GT(Add({0, 0, 0}), 0);
        }
        for (int i = 0; i < 500; ++i)
        {
            Put(e, {static_cast<float>(i), 0, 0});
        }
    }
    Render();
    // The 8 entries of 500 make 4000 particles. A batch is cut by the number of quads and not at
    // the end of an entry, so the first is full and the second holds the rest.
    ASSERT_EQ(g_draws.size(), 2u);
    EXPECT_EQ(g_draws[0].positions.size(), 4u * DISP_PG_QUAD_BATCH);
    EXPECT_EQ(g_draws[0].faces.size(), 2u * DISP_PG_QUAD_BATCH);
    EXPECT_EQ(g_draws[1].positions.size(), 4u * (4000 - DISP_PG_QUAD_BATCH));
    EXPECT_EQ(g_draws[1].colours.size(), 4u * (4000 - DISP_PG_QUAD_BATCH));
    // Vertex numbers start again at 0 in each batch. The second face of quad q is 4q + 2, 4q + 3,
    // 4q, so its middle vertex in the last of n quads is 4n - 1.
    EXPECT_EQ(g_draws[1].faces.back().vertices[1], 4 * (4000 - DISP_PG_QUAD_BATCH) - 1);
}

TEST_F(PartGenRenderTest, MeshModeDrawsTheMeshPerParticle)
{
    ParticleObject mesh;
    // The mesh shows this same generator: its nested drawing is refused.
    mesh.visual.graphicObject = &g->header;
    mesh.matrix = MATH_IdentityMatrix;
    MATH_Vector scale{2, 2, 2};
    MATH_MatrixSetScale(&mesh.matrix, &scale);
    // The mesh object's visual holds a generator, so drawing it goes through this type's entry and
    // reaches the probe. The fixture's own Render calls DISP_PartGen_Render directly and is not
    // affected.
    DISP_GraphicObjectTypes[DISP_TYPE_PARTICLE_GENERATOR].Render = ProbeMesh;
    g->particleMesh = &mesh.object;
    // These flags come before the first Put, because 0x10000000 also decides whether the rotation
    // array is allocated with the block. 0x200 makes a birth grow and 0x10 makes a death shrink.
    g->flags |= 0x10000000 | 0x200 | 0x10;
    Put(0, {1, 2, 3}, 0x1, 2.0f, 1.0f, 0.25f);    // birth: 2 x 0.75
    Put(0, {4, 5, 6}, 0x2, 2.0f, 1.0f, 0.5f);     // death: 2 x 0.5
    Put(0, {7, 8, 9}, 0x2, 2.0f, 1.0f, 0.00001f); // too small: skipped
    Put(0, {0, 0, 0}, 0, 1.0f, 1.0f, 1.0f).rotation = 256u << 22;
    Render();
    // Put back before the checks, since an ASSERT that fails below leaves the test at once.
    DISP_GraphicObjectTypes[DISP_TYPE_PARTICLE_GENERATOR].Render = DISP_PartGen_Render;
    ASSERT_EQ(g_meshMatrices.size(), 3u);
    EXPECT_TRUE(g_draws.empty()) << "no quads in mesh mode, and the nested generator drew nothing";
    const struct
    {
        MATH_Vector at;
        // The mesh's own scale of 2 multiplies the particle's size: 2 * 2 * 0.75 = 3 for the
        // birth, 2 * 2 * 0.5 = 2 for the death and 2 * 1 = 2 for the main phase.
        float scale;
    } rows[] = {{{1, 2, 3}, 3.0f}, {{4, 5, 6}, 2.0f}, {{0, 0, 0}, 2.0f}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const MATH_Matrix& got = g_meshMatrices[i];
        ExpectVector({got.m[3][0], got.m[3][1], got.m[3][2]}, rows[i].at, "translation");
        // The uniform scale is kept in m[0][3], apart from the rotation rows. That is why the
        // rotated row checked below still has length 1.
        EXPECT_NEAR(got.m[0][3], rows[i].scale, 1e-5f);
        EXPECT_TRUE(got.flags & MATH_MF_TRANSLATION);
    }
    EXPECT_NEAR(g_meshMatrices[2].m[1][2], 1.0f, 1e-5f) << "a quarter turn about x";
    EXPECT_FLOAT_EQ(mesh.matrix.m[3][0], 0.0f) << "the mesh's matrix is given back";
    EXPECT_FLOAT_EQ(mesh.matrix.m[0][3], 2.0f);
    mesh.visual.graphicObject = nullptr;
    // The generator must not keep a pointer to the mesh, which is local to this test.
    g->particleMesh = nullptr;
}

TEST(PartGenAmbientTest, LightsAddByKindAndDistance)
{
    // This test has no fixture and fills the global type table itself, so the table is saved here
    // and put back on leaving, also after a failure.
    const RestoreOnExit typeTable(DISP_GraphicObjectTypes);
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    struct Row
    {
        const char* name;
        std::uint32_t kind;
        float distance;
        std::uint32_t colour;
        std::uint32_t want;
    };
    // The radii are 2 and 4. A point light counts in full up to 2 and falls off evenly to nothing
    // at 4, so at distance 3 it gives half: 0x804020 becomes 0x402010. A directional light ignores
    // the distance. The alpha of the result is 0xFF whatever the light's own alpha is.
    const Row rows[] = {
        {"point inside near", DISP_LIGHT_POINT, 1.0f, 0x00804020, 0xFF804020},
        {"point between the radii", DISP_LIGHT_POINT, 3.0f, 0x00804020, 0xFF402010},
        {"spot beyond far", DISP_LIGHT_SPOT, 5.0f, 0x00804020, 0xFF000000},
        {"directional at any distance", DISP_LIGHT_DIRECTIONAL, 50.0f, 0x00804020, 0xFF804020},
        {"alpha of the light ignored", DISP_LIGHT_DIRECTIONAL, 0.0f, 0x7F000001, 0xFF000001},
    };
    const MATH_Matrix at = MATH_IdentityMatrix;
    OBJ_GameObject object{};
    object.matrices = const_cast<MATH_Matrix*>(&at);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        struct Holder
        {
            MATH_Matrix matrix;
            OBJ_ExtendedData extended{};
            OBJ_GameObject object{};
        } holder;
        holder.matrix = MATH_IdentityMatrix;
        // The object sits at the origin, so moving the light along x makes this value the distance
        // between them.
        holder.matrix.m[3][0] = row.distance;
        auto* light = reinterpret_cast<DISP_Light*>(DISP_Light_Create());
        light->flags = row.kind;
        light->colour = row.colour;
        light->nearRadius = 2.0f;
        light->farRadius = 4.0f;
        holder.extended.graphicObject = &light->header;
        holder.object.identityFlags = OBJ_ID_EXTENDED_DATA | OBJ_ID_GRAPHIC_OBJECT;
        holder.object.extended = &holder.extended;
        holder.object.matrices = &holder.matrix;
        OBJ_GameObject* lights[1] = {&holder.object};
        EXPECT_EQ(DISP_PartGen_AmbientFromLights(lights, 1, &object), row.want);
        // Three of them saturate at 255 where the channel passes it.
        OBJ_GameObject* three[3] = {&holder.object, &holder.object, &holder.object};
        // The same light given three times counts three times. For 0x804020 the channels would be
        // 384, 192 and 96, and only the first is cut to 255, so channels must saturate separately
        // without carrying into each other.
        const std::uint32_t sum = DISP_PartGen_AmbientFromLights(three, 3, &object);
        for (int c = 0; c < 3; ++c)
        {
            const std::uint32_t one = row.want >> (8 * c) & 0xFF;
            EXPECT_EQ(sum >> (8 * c) & 0xFF, std::min(3 * one, 255u)) << c;
        }
        DISP_ReleaseGraphicObject(&light->header);
    }
    // With a count of 0 the array is not read, and the result is opaque black.
    EXPECT_EQ(DISP_PartGen_AmbientFromLights(nullptr, 0, &object), 0xFF000000u);
}

} // namespace partgenrender_test
