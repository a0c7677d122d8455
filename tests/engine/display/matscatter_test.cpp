// Scattered sprites on descriptor textures: the request journal, the grid counts with and without wrap,
// the rejections (colours, extents, depth, fade distance, sizes) and the random tables.
#include "engine/display/matscatter.h"

#include "engine/base/fasttables.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/materialdraw.h"
#include "engine/display/texdescriptor.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/texture_table.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace matscatter_test
{
// Static storage: the descriptor's address goes into the texture's two 16-bit words.
TEX_Descriptor g_descriptor;
// Request ids in the order they arrive, quads included; g_quads holds the payload of the quad
// requests alone.
std::vector<std::uint32_t> g_requests;
std::vector<MAT_ScatterQuad> g_quads;

// The members are public because the rows of the rejection test change the fixture through
// captureless lambdas that get it as an argument.
class ScatterTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        MATH_Init();
        // Two textures: index 0 is the descriptor that the level names, index 1 the ordinary
        // texture that the descriptor points to through textureIndex.
        TEX_Texture descriptorTexture{};
        descriptorTexture.key = 0x40;
        descriptorTexture.kindFlags = TEX_KIND_DESCRIPTOR;
        TextureTable_Set({descriptorTexture, TEX_Texture{0x41}});
        g_descriptor = {};
        g_descriptor.textureIndex = 1;
        g_descriptor.size = 1.0f;
        g_descriptor.fadeDistance = 1000.0f;
        g_descriptor.stretchLimit = 1.2f;
        TEX_SetDescriptor(TEX_GetTexture(0), &g_descriptor);
        g_requests.clear();
        g_quads.clear();
        // For a quad request the parameter is the address of a MAT_ScatterQuad. The quad is copied
        // during the call, so the test does not rely on the address afterwards.
        m_context->driver.l_Request = [](std::uint32_t id, std::intptr_t parameter)
        {
            g_requests.push_back(id);
            if (id == MAT_REQUEST_SCATTER_QUAD)
            {
                g_quads.push_back(*reinterpret_cast<const MAT_ScatterQuad*>(parameter));
            }
            return std::intptr_t{0};
        };
        // A right angle: half of it is 45 degrees with tangent 1, so at depth 10 the side planes
        // lie at x = -10 and x = 10.
        m_context->camera.fieldOfView = 1.5707964f; // C = 1
        m_context->work->baseColour = 0xFFFFFFFF;
        m_context->currentRenderFlags = 0x1;
        level.texture = 0;
        // A square of side 2 at depth 10 facing the camera, texture coordinates 0 to 1.
        m_geometry = DISP_Geometry_Create(4, 4, 1, 0);
        const MATH_Vector corners[4] = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        for (int i = 0; i < 4; ++i)
        {
            m_geometry->positions[i] = corners[i];
            m_geometry->normals[i] = {0, 0, -1};
        }
        std::copy(uv, uv + 8, m_geometry->coordinates);
        // Both triangles share the diagonal from corner 0 to corner 2, which is why the counts
        // below allow for points along it.
        SetFaces({{0, 1, 2}, {0, 2, 3}});
    }

    void TearDown() override
    {
        DISP_Geometry_FreeContents(m_geometry);
        DISP_FreeGraphicObject(&m_geometry->header);
        TEX_FreeTables();
    }

    // Replaces the faces of the element. The old array is freed first, and faceCount is set before
    // the allocation because DISP_Geometry_AllocFaces is given nothing but the element. Each index
    // serves as both vertex and coordinate index, so an index past the vertices is also past the
    // coordinates.
    void SetFaces(const std::vector<std::array<std::uint16_t, 3>>& faces)
    {
        DISP_Element& element = m_geometry->elements[0];
        MEM_Free(element.faces);
        element.faceCount = static_cast<std::uint32_t>(faces.size());
        DISP_Geometry_AllocFaces(&element);
        for (std::size_t f = 0; f < faces.size(); ++f)
        {
            element.faces[f] = {{faces[f][0], faces[f][1], faces[f][2]}, {faces[f][0], faces[f][1], faces[f][2]}, 0};
        }
    }

    // The pass on the square's element, as the material drawing runs it.
    std::size_t Draw()
    {
        // Starts both journals afresh, so that a test can draw repeatedly and compare the counts.
        g_requests.clear();
        g_quads.clear();
        // The pass finds its vertices and coordinates through the context, so both are set before
        // each call, which also picks up coordinates a test has changed.
        m_context->currentVertices = m_geometry->positions;
        m_context->work->coordinatePointer = m_geometry->coordinates;
        MAT_DrawScatter(m_context.get(), m_geometry, &level, &m_geometry->elements[0]);
        return g_quads.size();
    }

    DisplayContextScope m_context;
    DISP_Geometry* m_geometry = nullptr;
    MAT_Level level{};
};

TEST_F(ScatterTest, TheRequestJournalAndTheQuads)
{
    const std::size_t n = Draw();
    ASSERT_GE(g_requests.size(), 2u);
    EXPECT_EQ(g_requests.front(), MAT_REQUEST_SCATTER_BEGIN);
    EXPECT_EQ(g_requests.back(), MAT_REQUEST_SCATTER_END);
    // One request for the beginning, one for the end and one per quad between them.
    EXPECT_EQ(g_requests.size(), n + 2);
    // A grid point per cell of 32 x 32, the shared diagonal counted by one triangle or the other.
    EXPECT_LE(n, 32u * 32u);
    // The 64 leaves room for points on the diagonal and the border that neither triangle claims.
    EXPECT_GE(n, 32u * 32u - 64u);
    // White vertices give channels of 229.55; the cell size (1/16) x 200 x the size 0.01 gives half-size
    // 0.125 along the camera's axes: X = (-1, 0, 0), Y = (0, 1, 0).
    for (const MAT_ScatterQuad& quad : g_quads)
    {
        // 229.55 cut to an integer is 229, or 0xE5, in each of the four channels.
        EXPECT_EQ(quad.colour, 0xE5E5E5E5u);
        // Corners 0 and 2 are opposite, so their midpoint is the centre of the quad.
        const MATH_Vector z{(quad.corners[0].x + quad.corners[2].x) / 2, (quad.corners[0].y + quad.corners[2].y) / 2,
                            (quad.corners[0].z + quad.corners[2].z) / 2};
        EXPECT_NEAR(quad.corners[0].x - z.x, 0.125f, 1e-3f);
        EXPECT_NEAR(quad.corners[0].y - z.y, -0.125f, 1e-3f);
        EXPECT_NEAR(quad.corners[1].x - z.x, -0.125f, 1e-3f);
        EXPECT_NEAR(quad.corners[3].y - z.y, 0.125f, 1e-3f);
        // The centre stays in the plane of the square, and the two checks after it keep it within
        // the square's width.
        EXPECT_NEAR(z.z, 10.0f, 1e-3f);
        EXPECT_GE(z.x, -1.001f);
        EXPECT_LE(z.x, 1.001f);
    }
    // In-surface quads lie along the gradients: (1/16, 0, 0) per grid unit of u and (0, 1/16, 0) of v.
    g_descriptor.scatterFlags = 0x100;
    // A fatal check, since the next line reads the first quad.
    ASSERT_GT(Draw(), 0u);
    const MAT_ScatterQuad& quad = g_quads[0];
    // The square is 2 wide and holds 32 cells, so a grid step is 1/16. Half-size 0.125 grid units
    // give a side of 2 x 0.125 / 16 = 0.015625, far smaller than the camera-facing quads.
    EXPECT_NEAR(quad.corners[0].x - quad.corners[2].x, 2 * 0.125f / 16, 1e-4f);
    EXPECT_NEAR(quad.corners[0].y - quad.corners[2].y, 2 * 0.125f / 16, 1e-4f);
}

TEST_F(ScatterTest, WrapRepeatsTheGrid)
{
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        // Coordinates now run from 0 to 2, two repeats in each direction or 64 x 64 grid points.
        m_geometry->coordinates[i] *= 2.0f;
    }
    const std::size_t clamped = Draw();
    EXPECT_LE(clamped, 32u * 32u) << "without wrap the grid stops at one repeat";
    // Bit 0x1 wraps u and bit 0x2 wraps v; with both, four repeats are filled.
    level.flags = 0x3;
    const std::size_t wrapped = Draw();
    EXPECT_LE(wrapped, 4u * 32u * 32u);
    // The allowance doubles to 128 along with the number of cells on the diagonal.
    EXPECT_GE(wrapped, 4u * 32u * 32u - 128u);
    level.flags = 0x1;
    const std::size_t onlyU = Draw();
    // One wrapped direction gives two repeats, so the count has to fall between one and four.
    EXPECT_GT(onlyU, clamped);
    EXPECT_LT(onlyU, wrapped);
}

TEST_F(ScatterTest, Rejections)
{
    // Every channel is 3, alpha included. Blend mode 4 rejects such colours while mode 3 still
    // draws them, so darkness alone does not decide.
    std::uint32_t dark[4] = {0x03030303, 0x03030303, 0x03030303, 0x03030303};
    struct Row
    {
        const char* name;
        void (*change)(ScatterTest*, std::uint32_t* dark);
        bool quads;
    };
    const Row rows[] = {
        {"as set up", [](ScatterTest*, std::uint32_t*) {}, true},
        {"dark colours with blend mode 4",
         [](ScatterTest* t, std::uint32_t* d)
         {
             t->m_context->vertexColourSource = d;
             t->level.flags = 4u << 16;
         },
         false},
        {"dark colours with blend mode 3",
         [](ScatterTest* t, std::uint32_t* d)
         {
             t->m_context->vertexColourSource = d;
             t->level.flags = 3u << 16;
         },
         true},
        {"transparent colours with an alpha flag",
         [](ScatterTest* t, std::uint32_t*)
         {
             // Only the alpha is low here; the colour channels stay full, so it is scatter flag
             // 0x20 that makes the alpha count.
             t->m_context->work->baseColour = 0x03FFFFFF;
             g_descriptor.scatterFlags = 0x20;
         },
         false},
        {"size 0", [](ScatterTest*, std::uint32_t*) { g_descriptor.size = 0.0f; }, false},
        {"a negative size still draws", [](ScatterTest*, std::uint32_t*) { g_descriptor.size = -1.0f; }, true},
        {"fade distance 0", [](ScatterTest*, std::uint32_t*) { g_descriptor.fadeDistance = 0.0f; }, false},
        {"a grid extent within one integer",
         [](ScatterTest* t, std::uint32_t*)
         {
             // In grid units u runs from 4.6 at corners 0 and 3 to 5.4 at corners 1 and 2. Both
             // ends round to 5, and the face is dropped.
             for (int i = 0; i < 8; i += 2)
             {
                 t->m_geometry->coordinates[i] = 4.6f / 32 + 0.8f / 32 * (i == 2 || i == 4);
             }
         },
         false},
        {"stretched cells",
         [](ScatterTest* t, std::uint32_t*) { t->m_geometry->coordinates[2] = t->m_geometry->coordinates[4] = 0.05f; },
         false},
        {"behind the near distance",
         [](ScatterTest* t, std::uint32_t*)
         {
             // Depth 0.005 is nearer than the near distance of 0.01. Scaling x and y to 0.001
             // keeps the square between the side planes, so the depth is the only reason to reject
             // it.
             for (int i = 0; i < 4; ++i)
             {
                 t->m_geometry->positions[i].z = 0.005f;
                 t->m_geometry->positions[i].x *= 0.001f;
                 t->m_geometry->positions[i].y *= 0.001f;
             }
         },
         false},
        {"outside a side plane",
         [](ScatterTest* t, std::uint32_t*)
         {
             for (int i = 0; i < 4; ++i)
             {
                 // Moves the square to x from 39 to 41, well past the side plane at x = 10 for
                 // this depth.
                 t->m_geometry->positions[i].x += 40.0f;
             }
         },
         false},
        {"a face index past the vertices",
         [](ScatterTest* t, std::uint32_t*) {
             // The geometry has four vertices, so index 9 must be caught before anything is read
             // through it.
             t->SetFaces({{0, 1, 9}});
         },
         false},
        {"non-finite coordinates",
         [](ScatterTest* t, std::uint32_t*)
         {
             // Elements 0 and 6 are the u of corners 0 and 3. Corner 0 belongs to both triangles,
             // so neither has usable coordinates.
             t->m_geometry->coordinates[0] = NAN;
             t->m_geometry->coordinates[6] = INFINITY;
         },
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Rebuilds the geometry, the textures and the descriptor, which the row before may have
        // changed. The calls stay paired: this frees the current set, and the framework's own
        // TearDown frees the last one.
        TearDown();
        SetUp();
        row.change(this, dark);
        const std::size_t n = Draw();
        EXPECT_EQ(n > 0, row.quads) << n;
        // The begin and end requests are sent even when no quad passes.
        EXPECT_EQ(g_requests.size(), n + 2) << "18 and 20 all the same";
        // SetUp does not touch this pointer, so the row's dark colours are taken away by hand.
        m_context->vertexColourSource = nullptr;
    }
}

TEST_F(ScatterTest, NoNormalsNoRequests)
{
    MEM_Free(m_geometry->normals);
    // Null marks the normals as absent for the pass, and it keeps TearDown from being handed an
    // array that is already freed.
    m_geometry->normals = nullptr;
    EXPECT_EQ(Draw(), 0u);
    // Unlike the rejections above, a geometry without normals does not even get the begin and end
    // requests.
    EXPECT_TRUE(g_requests.empty());
}

TEST_F(ScatterTest, ATrianglePartlyNearerThanTheNearDistanceIsCut)
{
    // The square tilted through the camera plane: depth from -5 to 15.
    m_geometry->positions[0].z = m_geometry->positions[1].z = -5.0f;
    // Corners 0 and 1 are behind the camera and corners 2 and 3 in front, so both triangles cross
    // the near distance.
    m_geometry->positions[2].z = m_geometry->positions[3].z = 15.0f;
    for (int i = 0; i < 4; ++i)
    {
        m_geometry->positions[i].x *= 10.0f;
        // Ties y to the depth: -5 gives -1 and 15 gives 1.
        m_geometry->positions[i].y = (m_geometry->positions[i].z + 5.0f) / 20.0f * 2.0f - 1.0f;
    }
    // A wide view, so that the side planes let the surface come close to the camera.
    m_context->camera.fieldOfView = 3.0f;
    ASSERT_GT(Draw(), 0u);
    float nearest = INFINITY;
    for (const MAT_ScatterQuad& quad : g_quads)
    {
        const float z = (quad.corners[0].z + quad.corners[2].z) / 2;
        // The near distance is 0.01, with a small tolerance for rounding.
        EXPECT_GE(z, 0.01f - 1e-3f);
        nearest = std::min(nearest, z);
    }
    // Grid rows lie 0.625 apart in depth here: the first one past the near distance is filled.
    EXPECT_LT(nearest, 0.7f);
}

TEST_F(ScatterTest, TablesAreMirroredAndBuiltOnce)
{
    // A draw comes first because the pass builds the tables.
    Draw();
    for (int t = 0; t < 3; ++t)
    {
        const float* table = MAT_ScatterTable(t);
        ASSERT_NE(table, nullptr);
        for (int i = 0; i < 128; ++i)
        {
            // 256 entries, the second half mirroring the first: entry 0 equals entry 255, and
            // entry 127 equals entry 128.
            EXPECT_EQ(table[i], table[255 - i]) << t << " " << i;
            // Tables 0 and 1 stay within 0.05 of zero, table 2 within 0.5.
            EXPECT_LE(std::fabs(table[i]), t < 2 ? 0.05f : 0.5f);
        }
    }
    const float first = MAT_ScatterTable(2)[7];
    Draw();
    // The values are random, so a rebuild on the second draw would almost surely change this
    // entry.
    EXPECT_EQ(MAT_ScatterTable(2)[7], first);
    // Valid indices are 0 to 2; others give null.
    EXPECT_EQ(MAT_ScatterTable(3), nullptr);
}

// Goes through MAT_DrawElement where the tests above call MAT_DrawScatter directly: a level whose
// texture is a descriptor must lead to the scatter pass by itself.
TEST_F(ScatterTest, TheMaterialDrawingRunsThePassForADescriptorLevel)
{
    MAT_Level levels[1]{};
    levels[0].texture = 0;
    MAT_Material* material = TEST_NewMaterial(levels, 1);
    // The vertices are set by hand, while the coordinate pointer is left for the material drawing
    // to fill in.
    m_context->currentVertices = m_geometry->positions;
    MAT_DrawElement(&m_geometry->header, &material->header, &m_geometry->elements[0]);
    EXPECT_GT(g_quads.size(), 0u);
    EXPECT_EQ(g_requests.front(), MAT_REQUEST_SCATTER_BEGIN);
    TEST_FreeMaterial(&material->header);
}

// Between the band and the far distance the quads fade: with C = 1 and the cell size 1/16, fade distance
// 2 puts the band at 3.125 and the far distance at 20, so at depth 10 w = 1 - (10 - 3.125) / 16.875.
TEST_F(ScatterTest, QuadsFadeBetweenTheBandAndTheFarDistance)
{
    g_descriptor.fadeDistance = 2.0f;
    // 20 - 3.125 = 16.875 is the width of the fade, so w = 1 - 6.875 / 16.875, about 0.593.
    const float w = 1.0f - (10.0f - 3.125f) / 16.875f;
    struct Row
    {
        std::uint16_t flags;
        std::uint32_t blend;
        std::uint32_t colour;
        float size;
    };
    // Fades a channel from 229.55 towards 0.05: 229.5 x 0.593 + 0.05 is about 136.05, cut to 136
    // or 0x88.
    const auto faded = [w] { return static_cast<std::uint32_t>((229.55f - 0.05f) * w + 0.05f); };
    // Without a fade flag the quads keep colour and size even inside the fade. Flag 0x1 fades the
    // alpha, or with blend mode 4 the three colour channels while alpha stays 0xE5; the product
    // with 0x010101 copies the faded byte into each of them. Flag 0x2 leaves the colour alone and
    // shrinks the quad to about 0.074.
    const Row rows[] = {
        {0x0, 0, 0xE5E5E5E5, 0.125f},
        {0x1, 0, faded() << 24 | 0xE5E5E5, 0.125f},
        {0x1, 4u << 16, 0xE5000000 | faded() * 0x010101, 0.125f},
        {0x2, 0, 0xE5E5E5E5, 0.125f * w},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flags);
        g_descriptor.scatterFlags = row.flags;
        level.flags = row.blend;
        ASSERT_GT(Draw(), 0u);
        for (const MAT_ScatterQuad& quad : g_quads)
        {
            // Compared byte by byte with a tolerance of 1, since a rounding difference in one
            // channel would otherwise spoil the whole word.
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_NEAR(static_cast<int>(quad.colour >> (8 * c) & 0xFF),
                            static_cast<int>(row.colour >> (8 * c) & 0xFF), 1)
                    << c;
            }
            // Half the distance between opposite corners along x is the half-size.
            EXPECT_NEAR((quad.corners[0].x - quad.corners[2].x) / 2, row.size, 1e-3f);
        }
    }
}

TEST(ScatterHelpersTest, AverageFaceNormalsCountEveryFaceAlike)
{
    // Vertex 0 is shared by a large face in the z = 0 plane and a small one in the x = 0 plane; vertex 5
    // lies on a face without area; vertex 6 on no face.
    DISP_Geometry* g = DISP_Geometry_Create(7, 0, 1, 0);
    const MATH_Vector positions[7] = {{0, 0, 0},    {10, 0, 0}, {0, 10, 0}, {0, 0.1f, 0},
                                      {0, 0, 0.1f}, {3, 3, 3},  {1, 1, 1}};
    std::copy(positions, positions + 7, g->positions);
    for (int i = 0; i < 7; ++i)
    {
        // Starts from a value no result has, so that a vertex the function fails to write is
        // noticed, including vertex 6, which must end at zero.
        g->normals[i] = {5, 5, 5};
    }
    DISP_Element& element = g->elements[0];
    element.faceCount = 4;
    DISP_Geometry_AllocFaces(&element);
    // The coordinate indices are all 0 because the geometry is created without coordinates and the
    // normals depend on positions alone.
    element.faces[0] = {{0, 1, 2}, {0, 0, 0}, 0};
    element.faces[1] = {{0, 3, 4}, {0, 0, 0}, 0};
    element.faces[2] = {{5, 5, 5}, {0, 0, 0}, 0};
    element.faces[3] = {{0, 1, 70}, {0, 0, 0}, 0}; // an index past the vertices is skipped
    DISP_Geometry_AverageFaceNormals(g);
    const float k = 1.0f / std::sqrt(2.0f);
    // Vertex 0 averages (0, 0, 1) from the large face with (1, 0, 0) from the small one. Equal
    // weight gives (k, 0, k); weighting by area, 50 against 0.005, would have left almost pure z.
    // Vertex 1 keeps (0, 0, 1), so the face with index 70 adds nothing to its valid vertices
    // either.
    const MATH_Vector want[7] = {{k, 0, k}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(g->normals[i].x, want[i].x, 1e-5f);
        EXPECT_NEAR(g->normals[i].y, want[i].y, 1e-5f);
        EXPECT_NEAR(g->normals[i].z, want[i].z, 1e-5f);
    }
    // Positive zero is required; a comparison with a tolerance would accept -0 as well.
    EXPECT_FALSE(std::signbit(g->normals[6].x)) << "exactly zero";
    DISP_Geometry_FreeContents(g);
    DISP_FreeGraphicObject(&g->header);
}

TEST(ScatterHelpersTest, ProjectCameraPointsReturnsThePlaceAfterTheLast)
{
    // Called here because these helper tests run without the fixture whose SetUp does it.
    MATH_Init();
    DISP_Camera camera{};
    camera.focalX = 100.0f;
    camera.focalY = 80.0f;
    camera.centreX = 320.0f;
    camera.centreY = 240.0f;
    const MATH_Vector in[2] = {{1, 2, 4}, {-2, 1, 2}};
    // The third entry is a guard: two points are projected, and the 7 must still be there
    // afterwards.
    MATH_Vector out[3] = {{}, {}, {7, 7, 7}};
    struct Row
    {
        std::uint32_t flags;
        MATH_Vector first;
    };
    // For the point (1, 2, 4) the reciprocal depth is 0.25. Perspective scales by it: x = 320 + 25
    // = 345 and y = 240 - 40 = 200. The orthographic row leaves it out of x and y, giving 420 and
    // 80, yet still returns 0.25 as z. Y is subtracted because screen rows grow downwards.
    const Row rows[] = {
        {1, {320 + 100 * 0.25f, 240 - 0.25f * 2 * 80, 0.25f}}, // perspective
        {0, {320 + 100, 240 - 2 * 80, 0.25f}},                 // orthographic
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flags);
        camera.flags = row.flags;
        // The returned pointer lets a caller append the next batch straight after this one.
        EXPECT_EQ(DISP_Camera_ProjectCameraPoints(out, in, 2, &camera), out + 2);
        EXPECT_NEAR(out[0].x, row.first.x, 0.5f);
        EXPECT_NEAR(out[0].y, row.first.y, 0.5f);
        EXPECT_NEAR(out[0].z, row.first.z, 1e-3f);
        EXPECT_EQ(out[2].x, 7.0f) << "nothing past the n outputs";
    }
}

} // namespace matscatter_test
