/*
 * Follows lighting from the choice of lights to the colours and renderer state it produces.
 * Gathering scores the lights of a list for an object, picking keeps the strongest four, and the
 * chosen ones are either applied to vertex colours by the formula functions or handed to the
 * renderer. Owner records hold a choice over several frames and fade lights in and out as it
 * changes. The tests share the fixture's display context, so those that change its base flags or a
 * global switch put them back.
 */
#include "engine/display/lightapply.h"

#include "engine/base/fasttables.h"
#include "engine/display/colour.h"
#include "engine/display/lightchoice.h"
#include "engine/display/lightowner.h"
#include "engine/loading/handles.h"
#include "engine/world/animation.h"
#include "pc/render/renderstatecache.h"
#include "tests/engine/display/geometry_draw_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace lighting_test
{
using LightingTest = GeometryDrawTest;

// Light objects of the kind at points, pushed into light list A.
class LightScene
{
public:
    // Clears the list on entry and exit. The list holds plain pointers to objects owned by the
    // scene, so it must be empty before they are destroyed.
    explicit LightScene(DISP_DisplayContext* context) : m_context(context) { DISP_LightList_Clear(&context->lightsA); }
    ~LightScene() { DISP_LightList_Clear(&m_context->lightsA); }

    // Places a light and pushes its object; the order of these calls gives the index for Object.
    // The returned light belongs to the scene.
    DISP_Light* Add(const MATH_Vector& at, std::uint32_t flags, std::uint32_t colour, float nearRadius = 2.0f,
                    float farRadius = 5.0f)
    {
        m_objects.push_back(std::make_unique<DrawnObject>(nullptr, at));
        DISP_Light* light = m_objects.back()->HoldLight(flags, colour, nearRadius, farRadius);
        DISP_LightList_Push(&m_context->lightsA, &m_objects.back()->object);
        return light;
    }
    OBJ_GameObject* Object(int i) { return &m_objects[i]->object; }

private:
    DISP_DisplayContext* m_context;
    // Each object is allocated on its own, so its address stays valid in the light list when the
    // vector grows.
    std::vector<std::unique_ptr<DrawnObject>> m_objects;
};

// The score is the sum of the colour channels times the reach: 0x30 + 0x20 + 0x0A = 90, times 2/3,
// gives 60. A light out of reach is still gathered, with score 0. Mask 0x08 is bit 3 and drops the
// light of group 3, leaving four.
TEST_F(LightingTest, GatherScoresByReachAndColourSum)
{
    LightScene scene(m_context.get());
    scene.Add({3, 0, 0}, DISP_LIGHT_POINT, 0x0030200A);          // (5 - 3) / 3 of 90
    scene.Add({1, 0, 0}, DISP_LIGHT_POINT, 0x00010101);          // inside near: 3
    scene.Add({9, 0, 0}, DISP_LIGHT_POINT, 0x00FFFFFF);          // beyond far: 0
    scene.Add({0, 9, 0}, DISP_LIGHT_DIRECTIONAL, 0x00000064);    // any distance: 100
    scene.Add({0, 0, 1}, DISP_LIGHT_POINT | (3u << 24), 0xFFFF); // group 3, masked
    DrawnObject object(nullptr, {0, 0, 0});
    OBJ_GameObject* lights[DISP_LIGHT_CANDIDATES];
    float scores[DISP_LIGHT_CANDIDATES];
    int count = 0;
    DISP_Light_Gather(&m_context->lightsA, &object.object, lights, scores, &count, 0x08, nullptr, 0.0f);
    ASSERT_EQ(count, 4);
    EXPECT_NEAR(scores[0], 2.0f / 3.0f * 90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(scores[1], 3.0f);
    EXPECT_FLOAT_EQ(scores[2], 0.0f);
    EXPECT_FLOAT_EQ(scores[3], 100.0f);
    // The radius brings the first light inside its near radius.
    DISP_Light_Gather(&m_context->lightsA, &object.object, lights, scores, &count, 0x08, nullptr, 1.0f);
    // The distance shrinks from 3 to 3 - 1 = 2, which equals the near radius, so the full 90
    // counts. The second call fills the arrays from index 0 again instead of appending.
    EXPECT_FLOAT_EQ(scores[0], 90.0f);
}

// While directional lights are switched off, the plain directional light and the point light
// treated as directional are left out. The one marked as always on and the spot remain, in list
// order.
TEST_F(LightingTest, DirectionalLightsOnlyWhileAllowedOrAlways)
{
    LightScene scene(m_context.get());
    scene.Add({0, 0, 0}, DISP_LIGHT_DIRECTIONAL, 1);
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT | DISP_LIGHT_POINT_AS_DIRECTIONAL, 1);
    scene.Add({0, 0, 0}, DISP_LIGHT_DIRECTIONAL | DISP_LIGHT_ALWAYS, 1);
    scene.Add({0, 0, 0}, DISP_LIGHT_SPOT, 1);
    DrawnObject object(nullptr, {0, 0, -1});
    OBJ_GameObject* lights[DISP_LIGHT_CANDIDATES];
    float scores[DISP_LIGHT_CANDIDATES];
    int count = 0;
    DISP_DirectionalLightsAllowed = false;
    DISP_Light_Gather(&m_context->lightsA, &object.object, lights, scores, &count, 0, nullptr, 0.0f);
    // Restored before the first assertion, because a failing ASSERT leaves the function and would
    // keep the switch off for later tests.
    DISP_DirectionalLightsAllowed = true;
    ASSERT_EQ(count, 2);
    EXPECT_EQ(lights[0], scene.Object(2));
    EXPECT_EQ(lights[1], scene.Object(3));
}

// Forty equal lights exceed both limits: gathering stops when its arrays are full, and the
// selection keeps four.
TEST_F(LightingTest, AtMostThirtyTwoCandidatesAndFourPicks)
{
    LightScene scene(m_context.get());
    for (int i = 0; i < 40; ++i)
    {
        scene.Add({0, 0, 0}, DISP_LIGHT_POINT, 1);
    }
    DrawnObject object(nullptr, {0, 0, 0});
    DISP_Light_Select(&m_context->lightsA, &object.object, &m_context->selectionA, nullptr);
    EXPECT_EQ(m_context->selectionA.count, 4);
    EXPECT_EQ(m_context->selectionA.chosen, 4);
    OBJ_GameObject* lights[DISP_LIGHT_CANDIDATES];
    float scores[DISP_LIGHT_CANDIDATES];
    int count = 0;
    DISP_Light_Gather(&m_context->lightsA, &object.object, lights, scores, &count, 0, nullptr, 0.0f);
    EXPECT_EQ(count, DISP_LIGHT_CANDIDATES);
}

TEST_F(LightingTest, PickStrongestKeepsTheFirstOfEqualScoresAndSkipsWhatTheRendererCannotTake)
{
    LightScene scene(m_context.get());
    for (const std::uint32_t kind : {DISP_LIGHT_POINT, DISP_LIGHT_POINT, DISP_LIGHT_FOG_VOLUME, DISP_LIGHT_SPOT,
                                     DISP_LIGHT_POINT, DISP_LIGHT_DIRECTIONAL})
    {
        scene.Add({0, 0, 0}, kind, 1);
    }
    OBJ_GameObject* lights[6] = {scene.Object(0), scene.Object(1), scene.Object(2),
                                 scene.Object(3), scene.Object(4), scene.Object(5)};
    // The fog volume has the highest score, 9, but is passed over. The two lights with 5 come
    // next, index 1 before index 3, then 3 and 2; the light with score 1 finds no place left.
    float scores[6] = {1, 5, 9, 5, 3, 2};
    OBJ_GameObject* out[4];
    float outScores[4];
    int count = 0;
    DISP_Light_PickStrongest(lights, scores, 6, out, outScores, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(out[0], scene.Object(1));
    EXPECT_EQ(out[1], scene.Object(3));
    EXPECT_EQ(out[2], scene.Object(4));
    EXPECT_EQ(out[3], scene.Object(5));
}

// Four vertices in front of (below) lights that shine along -z or sit at the origin.
class FormulaTest : public ::testing::Test
{
protected:
    // The fast sine and the colour scaling work from tables, which have to be filled before a
    // formula runs.
    FormulaTest()
    {
        MATH_Init();
        DISP_InitColourTables();
    }

    // The zero initialisation puts the light at the origin and leaves the cone sines at 0, so a
    // spot test has to set them itself.
    DISP_ObjectSpaceLight Light(std::uint32_t flags, const MATH_Vector& direction = {0, 0, 1})
    {
        DISP_ObjectSpaceLight l{};
        l.direction = direction;
        l.colour = 0x00C8C8C8; // 200 in each channel
        l.flags = flags;
        l.nearRadius = 2.0f;
        l.farRadius = 5.0f;
        return l;
    }
};

// The light shines along -z. The three normals face it, lean away to a normal term of 0.8, and
// point away from it, which adds nothing.
TEST_F(FormulaTest, DirectionalAgainstHandComputedColours)
{
    const MATH_Vector normals[] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0, 0, -1}};
    struct Row
    {
        const char* name;
        std::uint32_t flags;
        std::uint32_t start;
        std::uint32_t expected[3];
    };
    // The strength becomes a factor out of 256, and the channel is summed from halves down to
    // thirty-seconds. 0.8 x 256 rounds to 205 = 128 + 64 + 8 + 5, and the last 5 is too small to
    // count.
    const Row rows[] = {
        // 0.8 -> f = 205: c/2 + c/4 + c/32 = 100 + 50 + 6.
        {"normal term", 0, 0, {0xC8C8C8, 0x9C9C9C, 0}},
        {"normals ignored", DISP_LIGHT_IGNORE_NORMALS, 0, {0xC8C8C8, 0xC8C8C8, 0xC8C8C8}},
        // The subtraction goes through the complement: the alpha byte 0 comes back as 1.
        {"negative light subtracts", DISP_LIGHT_NEGATIVE, 0xFFFFFF, {0x01373737, 0x01636363, 0xFFFFFF}},
        {"saturates", 0, 0x808080, {0xFFFFFF, 0xFFFFFF, 0x808080}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The formulas add to what is already in the array, so the start value is part of the
        // expected result.
        std::uint32_t colours[3] = {row.start, row.start, row.start};
        const DISP_ObjectSpaceLight l = Light(row.flags, {0, 0, -1});
        DISP_Light_Directional(&l, colours, normals, 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(colours[i], row.expected[i]) << i;
        }
    }
}

// The five vertices cover the ramp facing the light, the same place facing away, inside the near
// radius, beyond the far radius, and the light's own position. In the last case there is no
// direction to compare with the normal, and the full colour is expected.
TEST_F(FormulaTest, PointAgainstHandComputedColours)
{
    // Light at the origin, near 2, far 5.
    const MATH_Vector positions[] = {{0, 0, 3}, {0, 0, 3}, {0, 0, 1}, {0, 0, 6}, {0, 0, 0}};
    const MATH_Vector normals[] = {{0, 0, -1}, {0, 0, 1}, {0, 0.6f, -0.8f}, {0, 0, -1}, {0, 0, 1}};
    struct Row
    {
        const char* name;
        std::uint32_t flags;
        std::uint32_t expected[5];
    };
    const Row rows[] = {
        // (5 - 3) / 3 -> f = 171: c/2 + c/8 + c/32 = 131, whose lowest bit the saturating add loses;
        // inside near with normal term 0.8: 156.
        {"ramp and normal term", 0, {0x828282, 0, 0x9C9C9C, 0, 0xC8C8C8}},
        {"normals ignored", DISP_LIGHT_IGNORE_NORMALS, {0x828282, 0x828282, 0xC8C8C8, 0, 0xC8C8C8}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::uint32_t colours[5] = {};
        const DISP_ObjectSpaceLight l = Light(row.flags);
        DISP_Light_Point(&l, colours, normals, positions, 5);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(colours[i], row.expected[i]) << i;
        }
    }
}

// The distance ramp works on squared distances, unlike the linear one of the point light, and is
// multiplied by a second ramp between the sines of the inner and outer cone angles.
TEST_F(FormulaTest, SpotAgainstHandComputedColours)
{
    // Light at the origin shining along +z, near 1, far 3, cone 0.2 / 0.4 radians.
    DISP_ObjectSpaceLight l = Light(0, {0, 0, 1});
    l.nearRadius = 1.0f;
    l.farRadius = 3.0f;
    // The light stores sines rather than angles, so the cone ramp runs linearly between sin 0.2
    // and sin 0.4.
    l.sinInner = MATH_FastSin(0.2f);
    l.sinOuter = MATH_FastSin(0.4f);
    // Distance 2 from the light and 0.3 radians off its axis, halfway between the two cone angles.
    // Its normal below is the reversed unit direction, so the normal term is 1 and the ramps alone
    // set the result.
    const MATH_Vector soft{2 * std::sin(0.3f), 0, 2 * std::cos(0.3f)};
    const MATH_Vector positions[] = {{0, 0, 2}, {0, 0, -2}, {2, 0, 1}, soft, {0, 0, 0.5f}, {0, 0, 3.5f}};
    const MATH_Vector normals[] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {-soft.x / 2, 0, -soft.z / 2},
                                   {0, 0, -1}, {0, 0, -1}};
    std::uint32_t colours[6] = {};
    DISP_Light_Spot(&l, colours, normals, positions, 6);
    // On the axis at 2: 1 - (4 - 1) / (9 - 1) = 0.625 -> f = 160: c/2 + c/8 = 125, less its lowest bit.
    EXPECT_EQ(colours[0], 0x7C7C7Cu);
    EXPECT_EQ(colours[1], 0u); // behind the light
    EXPECT_EQ(colours[2], 0u); // outside the cone
    // 0.3 rad off the axis: 0.625 x (sin 0.4 - sin 0.3) / (sin 0.4 - sin 0.2) = 0.308 -> f = 79: c/4 + c/32.
    EXPECT_EQ(colours[3], 0x383838u);
    EXPECT_EQ(colours[4], 0xC8C8C8u); // inside near
    EXPECT_EQ(colours[5], 0u);        // beyond far
}

// Finishing takes just a vertex count; the ambient, the flags and the geometry are read from the
// context, so all of them are set up first.
TEST_F(LightingTest, FinishAddsTheAmbientAndMultipliesTheGeometryColours)
{
    DISP_Geometry* geometry = MakeGeometry(4, 1, 2);
    // The factor of the first vertex sits in word 1, not word 0: the first expected colour is the
    // one multiplied by 0x80. Vertices 2 and 3 have no colour of their own and keep the ambient.
    geometry->colours[1] = 0x80808080;
    geometry->colours[2] = 0xFFFFFFFF;
    m_context->currentGraphicObject = &geometry->header;
    m_context->lightMode = 0x00302010;
    struct Row
    {
        const char* name;
        std::uint32_t renderFlags;
        std::uint32_t baseFlags;
        std::uint32_t expected[4];
    };
    // For the first vertex 0xFE x 0x80 >> 8 = 0x7F and 0x30 x 0x80 >> 8 = 0x18. For the second,
    // 0xFF takes 0x30 to 0x2F, because the shift drops the remainder.
    const Row rows[] = {
        // 0 + 0xFF302010 from the halved sums gives 0xFE302010; then each channel c x g >> 8 (g 0x80, then 0xFF)
        // for the two colours the geometry has.
        {"ambient and colours", 0x100, 0, {0x7F181008, 0xFD2F1F0F, 0xFE302010, 0xFE302010}},
        {"render flag 0x40 adds no ambient", 0x140, 0, {0, 0, 0, 0}},
        {"base flag 0x40 keeps the colours", 0x100, 0x40, {0xFE302010, 0xFE302010, 0xFE302010, 0xFE302010}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_context->currentRenderFlags = row.renderFlags;
        m_context->baseRenderFlags = row.baseFlags;
        // The result is written in place, so the working colours go back to 0 before the next row.
        std::fill_n(m_context->work->currentColours, 4, 0u);
        DISP_FinishVertexColours(4);
        EXPECT_EQ(m_context->work->coloursToDraw, m_context->work->currentColours);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(m_context->work->coloursToDraw[i], row.expected[i]) << i;
        }
    }
    // A count beyond the work area is cut to it.
    m_context->currentRenderFlags = 0x100;
    DISP_FinishVertexColours(DISP_WORK_VERTICES + 1000);
    // The last word of the work area still gets the ambient, which shows that the count is cut to
    // the full size and not below it.
    EXPECT_EQ(m_context->work->colours[DISP_WORK_COLOUR_WORDS - 1], 0xFE302010u);
    m_context->baseRenderFlags = DISP_INITIAL_RENDER_FLAGS;
    FreeGeometry(geometry);
}

// Draws an object under one point light and one spot and reads the result from the render state
// cache instead of from vertex colours.
TEST_F(LightingTest, ChosenLightsReachTheRendererAndTheAmbientItsFirstRegister)
{
    LightScene scene(m_context.get());
    scene.Add({0, 0, 8}, DISP_LIGHT_POINT, 0x0000FF, 2.0f, 10.0f);
    scene.Add({0, 0, 9}, DISP_LIGHT_SPOT, 0x00FF00, 2.0f, 10.0f);
    // The spot light looks down its negated second row: straight down at the object.
    MATH_Matrix& spot = scene.Object(1)->matrices[0];
    // With m[1][0] at 0 the second row becomes (0, 0, 1). Its negation points down from the spot
    // at z 9 to the object at z 5. The third row changes with it so that the rows stay
    // perpendicular.
    spot.m[1][1] = 0.0f;
    spot.m[1][2] = 1.0f;
    spot.m[2][1] = -1.0f;
    spot.m[2][2] = 0.0f;
    DISP_Geometry* geometry = MakeGeometry(3, 1);
    DrawnObject drawn(&geometry->header, {0, 0, 5});
    // Render flag 0x40 keeps the ambient from being added, so it is cleared both in the visual and
    // in the context's base flags.
    drawn.visual.flags &= ~0x40u;
    m_context->baseRenderFlags &= ~0x40u;
    m_context->lightMode = 0x00FF0000;
    Draw(&drawn.object);
    EXPECT_EQ(m_context->selectionA.count, 2);
    EXPECT_EQ(g_RenderStateCache.currentSet, &g_RenderStateCache.lightSets[0]);
    EXPECT_EQ(g_RenderStateCache.lightSets[0].count, 2);
    // Point lights are code 3, spot lights code 4, in the order picked (the nearer point light first).
    EXPECT_EQ(VSK_LightType(g_RenderStateCache.lightSets[0].typeBits, 0), 3u);
    EXPECT_EQ(VSK_LightType(g_RenderStateCache.lightSets[0].typeBits, 1), 4u);
    // The 0xFF in byte 2 of the light mode arrives as 1.0 in the third component. The draw uses
    // the mode up, so it reads 0 afterwards.
    EXPECT_FLOAT_EQ(g_RenderStateCache.lightSets[0].constants[0][2], 1.0f);
    EXPECT_EQ(m_context->lightMode, 0u);
    m_context->baseRenderFlags = DISP_INITIAL_RENDER_FLAGS;
    FreeGeometry(geometry);
}

// Three lights pass through a record with room for fading: the first refresh takes two, then one
// is replaced, and both old and new stay in the record until the fades end.
TEST_F(LightingTest, OwnerRecordFadesLightsInAndOut)
{
    LightScene scene(m_context.get());
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT, 0x101010);
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT, 0x202020);
    DrawnObject owner(nullptr, {0, 0, 0});
    auto* record =
        static_cast<DISP_OwnerLightRecord*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_OwnerLightRecord)));
    // The zeroed flags mark the record as not initialised, which is what makes the first refresh
    // skip the fade.
    std::memset(record, 0, sizeof *record);
    // A record not initialised takes its first lights at full strength.
    DISP_Light_RefreshOwner(&m_context->lightsA, &owner.object, record, 0, nullptr, 0.0f);
    ASSERT_EQ(record->count, 2);
    EXPECT_EQ(record->fadeState[0], DISP_FADE_FULL);
    // The channel sums are 0x60 and 0x30, so the second light comes first.
    EXPECT_EQ(DISP_Light_OwnerLight(record, 0), scene.Object(1));
    // A new light enters fading in; one that is no longer picked fades out and leaves at 0.
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT, 0x303030);
    // The list is rebuilt without the first light, so the refresh cannot pick it again.
    DISP_LightList_Clear(&m_context->lightsA);
    DISP_LightList_Push(&m_context->lightsA, scene.Object(1));
    DISP_LightList_Push(&m_context->lightsA, scene.Object(2));
    DISP_Light_RefreshOwner(&m_context->lightsA, &owner.object, record, 0, nullptr, 0.0f);
    ASSERT_EQ(record->count, 3);
    EXPECT_EQ(record->fadeState[1], DISP_FADE_OUT);
    // The refresh already takes one fade step of 0.05, hence 0.95 for the leaving light and 0.05
    // for the new one.
    EXPECT_NEAR(record->fade[1], 0.95f, 1e-6f);
    EXPECT_EQ(record->fadeState[2], DISP_FADE_IN);
    EXPECT_NEAR(record->fade[2], 0.05f, 1e-6f);
    // Nineteen more steps would bring 0.95 to 0 and 0.05 to 1. The twentieth leaves room for
    // rounding in the repeated float sums.
    for (int i = 0; i < 20; ++i)
    {
        DISP_Light_Fade(record);
    }
    ASSERT_EQ(record->count, 2);
    // The new light moves from slot 2 to slot 1 when the faded one leaves, so a slot index does
    // not identify a light over time.
    EXPECT_EQ(DISP_Light_OwnerLight(record, 1), scene.Object(2));
    EXPECT_EQ(record->fadeState[1], DISP_FADE_FULL);
    EXPECT_FLOAT_EQ(record->fade[1], 1.0f);
    // The record holds one handle for each of its lights, so freeing it with two lights must lower
    // the number in use by two.
    const int handles = LOA_HandlesInUse();
    DISP_Light_FreeOwnerRecord(record);
    EXPECT_EQ(LOA_HandlesInUse(), handles - 2);
}

// A record taken once keeps the lights of its first refresh until its owner moves more than 10 units.
TEST_F(LightingTest, ASnapshotKeepsItsLightsUntilTheOwnerMovesAway)
{
    LightScene scene(m_context.get());
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT, 0x101010);
    DrawnObject owner(nullptr, {0, 0, 0});
    // The owner is set up as an animated object, and its record is then looked up through the
    // object itself.
    owner.object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | OBJ_ID_ANIMATED;
    owner.base.animation = ANI_Create();
    DISP_Light_Snapshot(&owner.object);
    const DISP_OwnerLightRecord* record = DISP_Light_OwnerRecordOf(&owner.object);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->flags & DISP_OWNER_ONCE);
    // The frame counter moves on before each update, so no update repeats the frame of the one
    // before.
    m_context->frameCounter = 1;
    DISP_Light_UpdateOwner(&owner.object, nullptr);
    EXPECT_EQ(record->count, 1);
    // A brighter light next to it later is not taken, nor while the owner stays within 10 units.
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT, 0x404040);
    // 9 units is still within the limit, so the brighter light added above is not considered.
    owner.matrix.m[3][0] = 9.0f;
    m_context->frameCounter = 2;
    DISP_Light_UpdateOwner(&owner.object, nullptr);
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(DISP_Light_OwnerLight(record, 0), scene.Object(0));
    // Further away the record refreshes again, with fading on and its lights at full strength.
    owner.matrix.m[3][0] = 10.5f;
    m_context->frameCounter = 3;
    DISP_Light_UpdateOwner(&owner.object, nullptr);
    // The move from 9 to 10.5 is just 1.5 units, so the distance is measured from where the lights
    // were taken, not from the previous update. The record stops being a one-time snapshot and
    // behaves like a fading one from here on.
    EXPECT_FALSE(record->flags & DISP_OWNER_ONCE);
    EXPECT_TRUE(record->flags & DISP_OWNER_FADING);
    ANI_Free(owner.base.animation, 0);
    // The visual is pointed back at the object's own one after the animation is freed, before the
    // owner is destroyed.
    owner.base.visual = &owner.visual;
}

// An object without a light returns 0 and leaves the outputs alone, so the preset 7 survives. For
// one with a light, the flag output is 1 or 0 according to bit 0x400000 of the light's flags.
TEST_F(LightingTest, AnObjectsOwnLightColour)
{
    DrawnObject lit(nullptr, {0, 0, 0});
    lit.HoldLight(DISP_LIGHT_POINT | 0x400000, 0x123456, 2.0f, 5.0f);
    DrawnObject plain(nullptr, {0, 0, 0});
    std::uint32_t colour = 0, flag = 7;
    EXPECT_EQ(DISP_GetObjectLightColour(&plain.object, &colour, &flag), 0);
    EXPECT_EQ(flag, 7u);
    EXPECT_EQ(DISP_GetObjectLightColour(&lit.object, &colour, &flag), 1);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(flag, 1u);
    lit.light->flags = DISP_LIGHT_POINT;
    DISP_GetObjectLightColour(&lit.object, &colour, &flag);
    EXPECT_EQ(flag, 0u);
}

// Sums the light at a position without a normal. The colours are spread over different bytes so
// that most contributions can be read straight from the total.
TEST_F(LightingTest, ColourAtAPoint)
{
    DISP_InitColourTables();
    LightScene scene(m_context.get());
    scene.Add({0, 0, 0}, DISP_LIGHT_DIRECTIONAL, 0x00000010);
    scene.Add({0, 0, 0}, DISP_LIGHT_DIRECTIONAL | DISP_LIGHT_ALWAYS, 0x00000100);
    scene.Add({1, 0, 0}, DISP_LIGHT_POINT, 0x00100000, 2.0f, 4.0f); // inside near
    scene.Add({0, 3, 0}, DISP_LIGHT_SPOT, 0x00C80000, 2.0f, 4.0f);  // ramp
    scene.Add({0, 0, 5}, DISP_LIGHT_POINT, 0x00010000, 2.0f, 4.0f); // beyond far
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT | DISP_LIGHT_POINT_AS_DIRECTIONAL, 0x20000000, 2.0f, 4.0f);
    scene.Add({0, 0, 0}, DISP_LIGHT_POINT | (2u << 24), 0x02000000, 2.0f, 4.0f); // group 2
    const MATH_Vector origin{0, 0, 0};
    // The spot at distance 3: (16 - 9) / (16 - 4) -> f = 149: c/2 + c/16 = 100 + 12 in byte 2.
    struct Row
    {
        const char* name;
        int allowDirectional;
        std::uint32_t mask;
        std::uint32_t expected;
    };
    // In the first row byte 2 is 0x10 from the near point light plus 0x70 from the spot, 0x80
    // together. Disallowing directional lights removes 0x10 and 0x20000000. The 0x100 of the light
    // marked as always on appears in no row, unlike in gathering, where that mark lets it in. Mask
    // 0x04 is bit 2, so clearing it adds the 0x02000000 of group 2.
    const Row rows[] = {
        {"directional allowed", 1, 0x04, 0x20800010},
        {"directional not allowed", 0, 0x04, 0x00800000},
        {"group 2 not masked", 0, 0x00, 0x02800000},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DISP_Light_ColourAtPoint(&origin, 0, row.allowDirectional, row.mask), row.expected);
    }
}

} // namespace lighting_test
