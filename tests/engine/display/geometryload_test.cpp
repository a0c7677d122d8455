/*
 * Exercises the reader that turns a stored geometry block into a DISP_Geometry. A test fills a
 * Geometry description, GeometryBody turns it into bytes in one of several forms, and Load hands
 * these to the reader together with a version. The result is checked field by field and given back
 * with Release. The cases cover the layout, the differences between versions, indices and counts
 * that do not fit their arrays, and blocks that must be refused. Where several forms are tried,
 * UseForm has to select the form before the block is loaded.
 */
#include "engine/display/geometry.h"

#include "engine/display/geometryskin.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace geometryload_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;

class GeometryLoadTest : public GobjFormTest
{
protected:
    // A refused block comes back as null and the cast keeps it null, so callers can compare the
    // result directly.
    static DISP_Geometry* Load(const Bytes8& body, std::uint32_t version)
    {
        return reinterpret_cast<DISP_Geometry*>(LoadBody(DISP_TYPE_GEOMETRY, body, version));
    }

    // Takes the address of a member, so the object must not be null; the tests assert that first.
    static void Release(DISP_Geometry* object) { Drop(&object->header); }
};

// Writes the low byte first whatever the machine's own byte order: 0x00010002 becomes 02 00 01 00.
Bytes8 Words(const std::vector<std::uint32_t>& words)
{
    Bytes8 out;
    for (std::uint32_t word : words)
    {
        for (int i = 0; i < 4; ++i)
        {
            out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        }
    }
    return out;
}

// Gives the bit pattern of the float, not its rounded value: 0.5f becomes 0x3F000000.
std::uint32_t F(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// Three vertices with colours, one texture-coordinate pair and two elements, one with a face.
Geometry TwoElements()
{
    Geometry g;
    g.version = 4;
    g.flags = 0x10;
    g.positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    g.colours = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    g.coordinates = {{0.5f, 0.25f}};
    // A face is three vertex indices, three coordinate indices and one extra word, here 5. The
    // second element has no face, which covers the empty case.
    g.elements = {{-1, 0, {{{0, 1, 2, 0, 0, 0}, 5}}}, {-1, 1, {}}};
    return g;
}

TEST_F(GeometryLoadTest, HandWrittenTwoElementBlock)
{
    // Version 4, plain form, little-endian, field by field.
    const Bytes8 bytes = Words({0x10,       3,        3,    1,    1,    2,    0,    0,          0,          F(1),
                                F(2),       F(3),     F(4), F(5), F(6), F(7), F(8), F(9),       0,          0,
                                0,          0,        0,    0,    0,    0,    0,    0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                                F(0.5f),    F(0.25f), 1,    0,    0,    0,    0,    0,          0,          0,
                                0,          1,        0,    0,    0,    0,    0,    0,          0x00010000, 0x00000002,
                                0x00000000, 5,        0,    0,    0,    0});
    // The builder is compared with the bytes written by hand first, since the other tests rely on
    // it. The face indices are 16 bits each: 0x00010000 holds vertices 0 and 1, and 0x00000002
    // holds vertex 2 and the first coordinate index.
    EXPECT_EQ(GeometryBody(TwoElements(), {}), bytes);
    DISP_Geometry* g = Load(bytes, 4);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->header.type->index, DISP_TYPE_GEOMETRY);
    EXPECT_EQ(g->flags, 0x10u);
    EXPECT_EQ(g->vertexCount, 3u);
    EXPECT_EQ(g->positions[2].z, 9.0f);
    EXPECT_EQ(g->normals, nullptr);
    ASSERT_NE(g->colours, nullptr);
    // Entry 0 is the number of colours, so the third colour is at index 3.
    EXPECT_EQ(g->colours[0], 3u);
    EXPECT_EQ(g->colours[3], 0xFFFF0000u);
    EXPECT_EQ(g->coordinates[1], 0.25f);
    ASSERT_EQ(g->elementCount, 2u);
    EXPECT_EQ(g->elements[0].faceCount, 1u);
    EXPECT_EQ(g->elements[0].faces[0].vertices[2], 2);
    EXPECT_EQ(g->elements[0].faces[0].word, 5u);
    // One entry more than faceCount is stored: a closing face whose word has all bits set.
    EXPECT_EQ(g->elements[0].faces[1].word, 0xFFFFFFFFu);
    EXPECT_EQ(g->elements[1].materialNumber, 1u);
    // An element without faces gets a null pointer, not an empty array.
    EXPECT_EQ(g->elements[1].faces, nullptr);
    EXPECT_EQ(g->noBufferFlag, 1u);
    Release(g);
}

TEST_F(GeometryLoadTest, VersionMatrixInEveryForm)
{
    for (const std::uint32_t version : {0u, 1u, 2u, 3u, 4u, 6u, 7u})
    {
        for (const TexForm& form : kForms)
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " form " << form.streamed << form.bigEndian);
            UseForm(form);
            Geometry description = TwoElements();
            description.version = version;
            description.normalsPresent = 1;
            description.normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
            description.flags = 0x3000;
            description.bufferKey = 0x0C000099;
            // Started before the load and read after the release, so anything the reader keeps is
            // noticed for each version and form.
            AllocBalance balance;
            DISP_Geometry* g = Load(GeometryBody(description, form), version);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->vertexCount, 3u);
            EXPECT_EQ(g->positions[1].y, 5.0f);
            // Flags from version 4; 0x3000 without 0x4000 sets 0x1000.
            EXPECT_EQ(g->flags, version > 3 ? 0x3000u : 0u);
            // Colours from version 3 (the colours-present word); normals likewise.
            EXPECT_EQ(g->colours != nullptr, version > 2);
            EXPECT_EQ(g->normals != nullptr, version > 2);
            if (g->normals)
            {
                EXPECT_EQ(g->normals[2].x, 1.0f);
            }
            // The checks from here on also guard the alignment: a field read in a version that
            // lacks it, or left unread, would shift the values that follow.
            ASSERT_EQ(g->elementCount, 2u);
            EXPECT_EQ(g->elements[0].faces[0].word, 5u);
            EXPECT_EQ(g->coordinates[0], 0.5f);
            Release(g);
            EXPECT_TRUE(balance.AtStart());
        }
    }
}

TEST_F(GeometryLoadTest, IndicesAreClampedIntoTheirArrays)
{
    Geometry description;
    description.version = 3;
    // 64 vertices and 2 coordinate pairs make 63 and 1 the largest valid indices.
    description.positions.assign(64, {0, 0, 0});
    description.coordinates.assign(2, {0, 0});
    description.elements = {{-1, 0, {{{70, 63, 1, 2, 9, 0}, 0}}}};
    description.options = 1;
    // The pairs are a vertex index and a coordinate index. {70, 5} becomes {63, 1}, while {1, 1}
    // is in range and stays.
    description.elements[0].strips = {{true, {{70, 5}, {1, 1}}}, {false, {{80, 0}, {2, 2}, {3, 3}}}};
    description.spriteLists = {{1, 2, 3, {{99, 99}}}, {4, 5, 6, {{7, 1}}}};
    for (const TexForm& form : kForms)
    {
        SCOPED_TRACE(testing::Message() << "form " << form.streamed << form.bigEndian);
        UseForm(form);
        DISP_Geometry* g = Load(GeometryBody(description, form), 3);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->elements[0].faces, nullptr) << "strips replace the faces";
        const DISP_StripRecord* strips = g->elements[0].strips;
        ASSERT_NE(strips, nullptr);
        ASSERT_EQ(strips->stripCount, 2u);
        EXPECT_EQ(strips->strips[0].pairCount, 2u);
        EXPECT_EQ(strips->strips[1].pairCount, 3u);
        EXPECT_EQ(strips->strips[0].pairs, strips->sharedPairs);
        // The strips lie one after the other in a single array. The first has two pairs, so the
        // second starts at entry 4.
        EXPECT_EQ(strips->strips[1].pairs, strips->sharedPairs + 4);
        EXPECT_EQ(strips->sharedPairs[0], 63);
        EXPECT_EQ(strips->sharedPairs[1], 1);
        EXPECT_EQ(strips->sharedPairs[4], 63);
        // Entry 9 is the coordinate index of the last pair {3, 3}, brought down to 1.
        EXPECT_EQ(strips->sharedPairs[9], 1);
        ASSERT_EQ(g->spriteListCount, 2u);
        // The first list stored goes into the last slot.
        EXPECT_EQ(g->spriteLists[1].wordB, 1u);
        EXPECT_EQ(g->spriteLists[1].wordA, 2u);
        EXPECT_EQ(g->spriteLists[1].materialNumber, 3u);
        EXPECT_EQ(g->spriteLists[1].pairs[0], 63);
        EXPECT_EQ(g->spriteLists[1].pairs[1], 1);
        // The second list stored is in slot 0, and its pair {7, 1} is in range and unchanged.
        EXPECT_EQ(g->spriteLists[0].pairs[0], 7);
        Release(g);
    }
}

// The same face as in the test above, but with no strips to replace it. Vertex 70 becomes 63,
// vertex 63 is the last valid one and stays, and coordinate 9 becomes 1.
TEST_F(GeometryLoadTest, FacesAreClampedWithoutStrips)
{
    Geometry description;
    description.version = 3;
    description.positions.assign(64, {0, 0, 0});
    description.coordinates.assign(2, {0, 0});
    description.elements = {{-1, 0, {{{70, 63, 1, 2, 9, 0}, 0}}}};
    DISP_Geometry* g = Load(GeometryBody(description, {}), 3);
    ASSERT_NE(g, nullptr);
    const DISP_Face& face = g->elements[0].faces[0];
    EXPECT_EQ(face.vertices[0], 63);
    EXPECT_EQ(face.vertices[1], 63);
    EXPECT_EQ(face.coordinates[1], 1);
    Release(g);
}

TEST_F(GeometryLoadTest, SpriteListCountsOf256AndMoreReadNothing)
{
    Geometry description = TwoElements();
    // Only the count is set; the description has no sprite lists. The geometry still loads, with
    // its count at zero.
    description.spriteListCount = 256;
    DISP_Geometry* g = Load(GeometryBody(description, {}), 4);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->spriteListCount, 0u);
    Release(g);
}

// With no vertices there is no valid index to clamp to, so the face is dropped with a message and
// the geometry itself is kept.
TEST_F(GeometryLoadTest, FacesOverNoVerticesAreDropped)
{
    Geometry description;
    description.version = 3;
    description.elements = {{-1, 0, {{{0, 1, 2, 0, 0, 0}, 0}}}};
    DISP_Geometry* g = Load(GeometryBody(description, {}), 3);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->elements[0].faceCount, 0u);
    EXPECT_EQ(TakeDisplayOutput(),
              std::vector<std::string>{"DISP_Geometry_Load: faces of a geometry without vertices dropped\n"});
    Release(g);
}

TEST_F(GeometryLoadTest, SkinWeightsBeyondTheVerticesAreDropped)
{
    SkinBone bone;
    bone.channel = 2;
    // A weight word holds the upper half of the float above a 16-bit vertex index: 0.25 for vertex
    // 7 is 0x3E800007. Vertex 7 does not exist among three vertices.
    bone.weights = {F(0.5f) & 0xFFFF0000u, (F(0.25f) & 0xFFFF0000u) | 7, (F(0.25f) & 0xFFFF0000u) | 2};
    Skin skin;
    skin.bones = {bone};
    Geometry description = TwoElements();
    description.skin = SkinBlock(skin, {});
    DISP_Geometry* g = Load(GeometryBody(description, {}), 4);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->skin, nullptr);
    const DISP_Bone& read = g->skin->bones[0];
    ASSERT_EQ(read.weightCount, 2);
    // The weight for vertex 2 moved up into the gap left by the dropped one.
    EXPECT_EQ(read.weights[1] & 0xFFFF, 2u);
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_EQ(read.weights[i], 0u) << "four zero words after the weights";
    }
    EXPECT_EQ(TakeDisplayOutput(),
              std::vector<std::string>{"DISP_Geometry_Load: 1 skin weights beyond 3 vertices dropped\n"});
    Release(g);
}

TEST_F(GeometryLoadTest, CutOrLyingBlocksAreRefusedWithoutLeaks)
{
    Geometry description = TwoElements();
    // Strips and a sprite list are added so that the cuts below also fall inside those sections.
    description.version = 7;
    description.options = 1;
    description.elements[0].strips = {{false, {{0, 0}, {1, 0}}}};
    description.spriteLists = {{1, 2, 0, {{0, 0}}}};
    const Bytes8 whole = GeometryBody(description, {});
    AllocBalance balance;
    // Tries every proper prefix of the block, from no bytes at all to one byte short.
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        EXPECT_EQ(Load(Bytes8(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), 7), nullptr) << size;
    }
    struct Lie
    {
        const char* name;
        void (*apply)(Geometry*);
    };
    // Counts far larger than the data behind them. 0x40000000 coordinate pairs of 8 bytes would
    // need 0x200000000 bytes, which is 0 in 32-bit arithmetic, so a size that wraps round must not
    // pass for a small one.
    const Lie lies[] = {
        {"vertices", [](Geometry* g) { g->vertexCount = 0x7FFFFFFF; }},
        {"coordinates", [](Geometry* g) { g->coordinateCount = 0x40000000; }},
        {"elements", [](Geometry* g) { g->elementCount = 0x20000000; }},
        {"faces", [](Geometry* g) { g->elements[0].faceCount = 0x10000000; }},
    };
    for (const Lie& lie : lies)
    {
        // A fresh description for each row, so only one count is wrong at a time.
        Geometry lying = TwoElements();
        lie.apply(&lying);
        EXPECT_EQ(Load(GeometryBody(lying, {}), 4), nullptr) << lie.name;
    }
    // Covers both loops: whatever a refused load had already allocated must have been given back.
    EXPECT_TRUE(balance.AtStart());
}

} // namespace geometryload_test
