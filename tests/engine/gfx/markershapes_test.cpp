/*
 * Tests the library of thirty marker shapes, which is built whole on the first valid request and
 * held until it is freed. Shape fetches one geometry by index, and the free helpers judge its
 * mesh: EdgesPair tells whether the surface is closed and SignedVolume which way its faces look.
 * The display reaches the same library through installed hooks, so the first tests use both routes
 * and compare live memory blocks before and after. The last test fills a shape mesh by itself,
 * without the library.
 */
#include "engine/gfx/markershapes.h"

#include "engine/display/displaycontext.h"
#include "engine/display/effecthooks.h"
#include "engine/display/geometry.h"
#include "engine/display/light.h"
#include "engine/display/placeholders.h"
#include "engine/gfx/shapemesh.h"
#include "engine/world/gameobject.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace markershapes_test
{
class MarkerShapes : public ::testing::Test
{
protected:
    // Lets the next test build the library anew. It also runs after a test that has built nothing.
    void TearDown() override { GFX_FreeShapes(); }

    // The first call in a test builds the whole library. The caller gets no reference of its own,
    // so the pointer is good only until the shapes are freed.
    static DISP_Geometry* Shape(std::uint32_t index) { return DISP_GeometryOf(GFX_GetShape(index)); }

    EffectsFixture fx;
};

float Length(const MATH_Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The helpers look at element 0 alone; the count test asserts that a shape has no other.
const DISP_Element& Triangles(const DISP_Geometry* g)
{
    return g->elements[0];
}

// Six times the volume enclosed, positive when the faces look outward.
double SignedVolume(const DISP_Geometry* g)
{
    // Each face spans a tetrahedron with the origin, and this determinant is six times its signed
    // volume. For a closed mesh the parts outside the solid cancel, so the origin may lie
    // anywhere; a unit cube gives 6. Doubles limit the rounding in the cancelling terms.
    double sum = 0;
    const DISP_Element& e = Triangles(g);
    for (std::uint32_t f = 0; f < e.faceCount; ++f)
    {
        const MATH_Vector& a = g->positions[e.faces[f].vertices[0]];
        const MATH_Vector& b = g->positions[e.faces[f].vertices[1]];
        const MATH_Vector& c = g->positions[e.faces[f].vertices[2]];
        sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
               double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
               double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return sum;
}

// Closed and consistently wound: every edge a to b is matched by as many edges b to a.
bool EdgesPair(const DISP_Geometry* g)
{
    // Keyed by vertex indices and not by positions, so an edge between vertices duplicated along a
    // seam does not pair.
    std::map<std::pair<int, int>, int> edges;
    const DISP_Element& e = Triangles(g);
    for (std::uint32_t f = 0; f < e.faceCount; ++f)
    {
        const std::uint16_t* v = e.faces[f].vertices;
        for (int k = 0; k < 3; ++k)
        {
            ++edges[{v[k], v[(k + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : edges)
    {
        // A single face turned the wrong way runs its shared edges in the same direction as its
        // neighbours, so the reverse is missing. A mesh turned inside out as a whole still passes,
        // which is why the volume is checked as well.
        const auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count)
        {
            return false;
        }
    }
    return true;
}

TEST_F(MarkerShapes, IndicesPastTheTableGiveNothingAndBuildNothing)
{
    const std::int64_t baseline = EffectsFixture::LiveBlocks();
    EXPECT_EQ(GFX_GetShape(30), nullptr);
    EXPECT_EQ(GFX_GetShape(0xFFFFFFFFu), nullptr);
    GFX_InstallDisplayHooks();
    EXPECT_EQ(DISP_GetPlaceholderShape(-1), nullptr) << "the index is unsigned";
    EXPECT_EQ(DISP_GetPlaceholderShape(30), nullptr);
    // The light list comes with the library, so a null list shows that the refused indices have
    // built nothing.
    EXPECT_EQ(GFX_ShapeLights(), nullptr);
    EXPECT_EQ(EffectsFixture::LiveBlocks(), baseline);
}

TEST_F(MarkerShapes, FirstGetBuildsAllAndFreeGivesEverythingBack)
{
    // Taken before the first build, so the comparison after the release covers the shapes, the
    // light list and the companion object alike.
    const std::int64_t baseline = EffectsFixture::LiveBlocks();
    GFX_InstallDisplayHooks();
    DISP_GraphicObject* marker = DISP_GetPlaceholderShape(13);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker, GFX_GetShape(13)) << "the display reaches the same library";
    std::map<DISP_GraphicObject*, int> seen;
    for (std::uint32_t i = 0; i < GFX_SHAPE_COUNT; ++i)
    {
        DISP_GraphicObject* shape = GFX_GetShape(i);
        ASSERT_NE(DISP_GeometryOf(shape), nullptr) << "shape " << i;
        EXPECT_EQ(shape->referenceCount, 1) << "held by the library alone";
        // Keyed by pointer, so a geometry shared by two indices would leave fewer than thirty
        // keys.
        ++seen[shape];
    }
    EXPECT_EQ(seen.size(), GFX_SHAPE_COUNT) << "thirty distinct geometries";

    const DISP_LightList* lights = GFX_ShapeLights();
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->capacity, 2);
    ASSERT_EQ(lights->count, 1);
    OBJ_GameObject* companion = lights->items[0];
    EXPECT_EQ(companion->identityFlags & 0x2010u, 0x2010u);
    EXPECT_EQ(companion->matrices[0].flags & 0x3Cu, 0u);
    EXPECT_EQ(companion->matrices[0].m[3][0], 0.0f);
    DISP_Light* light = DISP_ObjectLight(companion);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->flags, 0x210u);
    EXPECT_EQ(light->nearRadius, 100000.0f);
    EXPECT_EQ(light->farRadius, 100000.0f);

    DISP_ReleasePlaceholderShapes();
    EXPECT_EQ(GFX_ShapeLights(), nullptr);
    // Reading the light here works only because its record is static and outlives the companion
    // that carried it.
    EXPECT_EQ(light->header.referenceCount, 1) << "the static record was taken off before the removal";
    EXPECT_EQ(EffectsFixture::LiveBlocks(), baseline);

    ASSERT_NE(GFX_GetShape(0), nullptr) << "built again";
    EXPECT_NE(GFX_ShapeLights(), nullptr);
    // The installed hooks outlast the test object, so they are emptied here. The second library is
    // left to TearDown.
    DISP_SetEffectHooks({});
}

// Expected counts of one shape. A closed surface in one piece without holes has 2 * vertices - 4
// triangles, as with 50 and 96 for shape 0; a ring has 2 * vertices, as with 60 and 120 for shape
// 6.
struct ShapeRow
{
    std::uint32_t index;
    std::uint32_t vertices;
    std::uint32_t triangles;
    bool closed; // every edge paired and the faces looking outward
};

// The counts of the library's table; the glyphs' counts are their own (seven-segment digits and bar
// letters, eight corners and twelve triangles a bar).
constexpr ShapeRow kShapes[] = {
    {0, 50, 96, true},  {1, 8, 12, true},   {2, 6, 8, true},    {3, 9, 14, true},   {4, 32, 56, true},
    {5, 36, 64, true},  {6, 60, 120, true}, {7, 8, 12, true},   {8, 50, 92, true},  {9, 44, 90, true},
    {10, 16, 6, false}, {11, 34, 64, true}, {12, 18, 32, true}, {13, 6, 8, true},   {14, 48, 72, true},
    {15, 16, 24, true}, {16, 40, 60, true}, {17, 40, 60, true}, {18, 32, 48, true}, {19, 40, 60, true},
    {20, 48, 72, true}, {21, 24, 36, true}, {22, 56, 84, true}, {23, 48, 72, true}, {24, 16, 24, true},
    {25, 24, 36, true}, {26, 24, 36, true}, {27, 16, 24, true}, {28, 44, 76, true}, {29, 6, 8, true},
};

TEST_F(MarkerShapes, EachShapeHasItsCountsValidIndicesAndUnitNormals)
{
    for (const ShapeRow& row : kShapes)
    {
        SCOPED_TRACE(row.index);
        const DISP_Geometry* g = Shape(row.index);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->vertexCount, row.vertices);
        ASSERT_EQ(g->elementCount, 1u);
        const DISP_Element& e = Triangles(g);
        EXPECT_EQ(e.faceCount, row.triangles);
        // The face array holds one entry more than faceCount, an end mark with all bits set.
        EXPECT_EQ(e.faces[e.faceCount].word, 0xFFFFFFFFu);
        for (std::uint32_t f = 0; f < e.faceCount; ++f)
        {
            for (std::uint16_t v : e.faces[f].vertices)
            {
                // Fatal, because SignedVolume below uses these indices to read positions and would
                // go out of range with a bad one.
                ASSERT_LT(v, g->vertexCount) << "face " << f;
            }
        }
        for (std::uint32_t i = 0; i < g->vertexCount; ++i)
        {
            const float n = Length(g->normals[i]);
            // A normal left at zero is let through; any other length away from 1 is an error.
            EXPECT_TRUE(std::fabs(n - 1.0f) < 1e-4f || n == 0.0f) << "vertex " << i << " normal length " << n;
        }
        EXPECT_EQ(EdgesPair(g), row.closed);
        if (row.closed)
        {
            EXPECT_GT(SignedVolume(g), 0.0) << "faces look outward";
        }
    }
}

TEST_F(MarkerShapes, CubeCornersFollowTheirIndexBits)
{
    const DISP_Geometry* cube = Shape(1);
    // Bit 0 of the index is x and bit 1 is z, while bit 2 lowers y from 1 to 0: corner 5, binary
    // 101, is (1, 0, 0).
    const MATH_Vector expected[] = {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1},
                                    {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(cube->positions[i].x, expected[i].x) << i;
        EXPECT_EQ(cube->positions[i].y, expected[i].y) << i;
        EXPECT_EQ(cube->positions[i].z, expected[i].z) << i;
    }
}

TEST_F(MarkerShapes, RoundShapesKeepTheirRadiiAndOutwardNormals)
{
    const struct
    {
        std::uint32_t index;
        float radius;
    } spheres[] = {{0, 1.0f}, {2, 0.5f}, {11, 1.0f}, {12, 0.5f}, {29, 0.01f}};
    for (const auto& s : spheres)
    {
        SCOPED_TRACE(s.index);
        const DISP_Geometry* g = Shape(s.index);
        EXPECT_EQ(g->positions[0].z, s.radius) << "the first pole on +z";
        EXPECT_EQ(g->positions[g->vertexCount - 1].z, -s.radius);
        for (std::uint32_t i = 0; i < g->vertexCount; ++i)
        {
            const MATH_Vector& p = g->positions[i];
            // The tolerance scales with the radius, so the sphere of radius 0.01 is held to 1e-7.
            EXPECT_NEAR(Length(p), s.radius, s.radius * 1e-5f) << i;
            const MATH_Vector& n = g->normals[i];
            // The spheres are centred on the origin, so a positive dot product with the position
            // means an outward normal. A zero normal fails here too.
            EXPECT_GT(p.x * n.x + p.y * n.y + p.z * n.z, 0.0f) << i;
        }
    }
    const DISP_Geometry* ring = Shape(6);
    for (std::uint32_t i = 0; i < ring->vertexCount; ++i)
    {
        const MATH_Vector& p = ring->positions[i];
        // The ring is a tube of radius 0.02 around the unit circle in the xy plane. The distance
        // to that circle within the plane and the height z are the two legs of the distance
        // checked below.
        const float fromCircle = std::sqrt(p.x * p.x + p.y * p.y) - 1.0f;
        EXPECT_NEAR(std::sqrt(fromCircle * fromCircle + p.z * p.z), 0.02f, 1e-5f) << i;
    }
}

TEST_F(MarkerShapes, TableMeshesAreSpreadToTwiceTheirTablesAtTheirScale)
{
    const auto extent = [](const DISP_Geometry* g)
    {
        // The limits start far outside the shapes and the wrong way round, so the first vertex
        // replaces both.
        MATH_Vector lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (std::uint32_t i = 0; i < g->vertexCount; ++i)
        {
            const MATH_Vector& p = g->positions[i];
            lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
            hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        }
        return std::pair{lo, hi};
    };
    // The cone is one unit high from the origin; the cross, at scale 0.5, keeps its table's one unit.
    EXPECT_FLOAT_EQ(extent(Shape(3)).second.z, 1.0f);
    EXPECT_FLOAT_EQ(extent(Shape(3)).first.z, 0.0f);
    EXPECT_FLOAT_EQ(extent(Shape(4)).second.z, 1.0f);
    EXPECT_FLOAT_EQ(extent(Shape(8)).second.z, 1.0f) << "the arrow along z";
    EXPECT_FLOAT_EQ(extent(Shape(5)).first.z, 0.0f) << "the cone points down to the origin";
    for (std::uint32_t glyph = 14; glyph < 28; ++glyph)
    {
        const auto [lo, hi] = extent(Shape(glyph));
        // The limits come to 0.47 in x and 0.72 in y; the lower bound below catches a glyph
        // squashed flat in y.
        EXPECT_LE(hi.x - lo.x, 0.4f + 0.07f) << glyph;
        EXPECT_LE(hi.y - lo.y, 0.65f + 0.07f) << glyph;
        EXPECT_GE(hi.y - lo.y, 0.3f) << glyph;
    }
}

TEST_F(MarkerShapes, TexturedBoxShowsAtlasCellZeroOnEveryFace)
{
    const DISP_Geometry* box = Shape(7);
    ASSERT_EQ(box->coordinateCount, 4u);
    // Cell 0 covers an eighth of the texture each way, with u from 0 to 0.125 and v from 0.875 to
    // 1.
    const float expected[4][2] = {{0.0f, 0.875f}, {0.125f, 0.875f}, {0.125f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(box->coordinates[2 * i], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(box->coordinates[2 * i + 1], expected[i][1]) << i;
    }
    const DISP_Element& e = Triangles(box);
    for (std::uint32_t f = 0; f < e.faceCount; f += 2)
    {
        // The two triangles of a face use all four corners, sharing two.
        std::map<int, int> used;
        for (int k = 0; k < 3; ++k)
        {
            ++used[e.faces[f].coordinates[k]];
            ++used[e.faces[f + 1].coordinates[k]];
        }
        // Six corner uses fall on four coordinates, the two on the shared diagonal being used
        // twice. Fewer keys would mean that a face repeats a corner of the cell.
        EXPECT_EQ(used.size(), 4u) << "face " << f / 2;
    }
}

TEST(ShapeMesh, AppendsPastTheTableAreRefusedWhole)
{
    GFX_ShapeMesh mesh{};
    // 20 * 3 = 60 vertices and twice as many triangles fit. A hexahedron's eight corners would no
    // longer fit, so that append has to fail and leave both counts as they were.
    ASSERT_TRUE(GFX_ShapeMesh_AddRing(&mesh, 1.0f, 0.1f, 20, 3));
    EXPECT_FALSE(GFX_ShapeMesh_AddHexahedron(&mesh, {}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})) << "68 vertices";
    EXPECT_EQ(mesh.vertexCount, 60);
    EXPECT_EQ(mesh.triangleCount, 120);
    GFX_ShapeMesh empty{};
    EXPECT_FALSE(GFX_ShapeMesh_AddSphere(&empty, 2, 8, 1.0f, {})) << "no ring between the poles";
    // A stroke from (0.1, 0.1) to the same point has no direction across which its width could be
    // laid.
    EXPECT_FALSE(GFX_ShapeMesh_AddStroke(&empty, 0.1f, 0.1f, 0.1f, 0.1f, 0.01f, 0.01f)) << "zero length";
    EXPECT_EQ(empty.vertexCount, 0);
}

} // namespace markershapes_test
