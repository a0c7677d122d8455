// A geometry's hardware buffers: what the loader makes of the vertex and index data under each setting of
// the bone limit, bone splitting and vertex processing, damaged data, and the splitting of skinned meshes
// into bone groups.
#include "engine/display/geometry.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace geometrybuffers_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;
using Triangles = std::vector<std::array<std::uint16_t, 3>>;

// Links the two halves of a plain-form geometry: BodyOf writes it into the body and Prepare files
// the buffer data under it in the archive.
constexpr std::uint32_t kBufferKey = 0x3B000001;

// Vertex bytes: byte b of vertex v is v + 7 b (byte 0 names the vertex), except the three bone indices at
// byte 24 of a skinned vertex.
Bytes8 Vertices(std::uint32_t stride, const std::vector<std::array<std::uint16_t, 3>>& bones)
{
    Bytes8 bytes(bones.size() * stride);
    for (std::size_t v = 0; v < bones.size(); ++v)
    {
        for (std::uint32_t b = 0; b < stride; ++b)
        {
            // The cast wraps at 256: byte 40 of vertex 2 is 2 + 280 = 282, stored as 26. Byte 0 is
            // the plain vertex number, which lets a test recognise a copied vertex as long as
            // there are at most 256 of them.
            bytes[v * stride + b] = static_cast<std::uint8_t>(v + 7 * b);
        }
        // A shorter vertex has no room for bone indices. Its entry in the bone list then counts as
        // a vertex and nothing more.
        if (stride >= DISP_SKINNED_VERTEX_SIZE)
        {
            std::memcpy(&bytes[v * stride + DISP_VERTEX_BONES_OFFSET], bones[v].data(), 6);
        }
    }
    return bytes;
}

std::array<std::uint16_t, 3> BonesAt(const std::uint8_t* vertex)
{
    std::array<std::uint16_t, 3> bones;
    // Copied out because a byte pointer into a vertex buffer carries no promise of 16-bit
    // alignment.
    std::memcpy(bones.data(), vertex + DISP_VERTEX_BONES_OFFSET, 6);
    return bones;
}

// The length of the per-vertex bone list is the vertex count, for unskinned meshes too, although
// their bone values are never written. A skinBones of 0 means that the body gets no skin.
struct Mesh
{
    std::uint32_t format = 1;
    std::uint32_t stride = 12;
    std::uint32_t skinBones = 0;
    std::vector<std::array<std::uint16_t, 3>> bones; // per vertex
    std::vector<Triangles> elements;
};

// Six vertices; element 0 uses vertices 0-4 in two triangles, element 1 vertices 3-5. Vertex v names
// bones 2v and 2v + 1 (of 12): 6 bones per triangle, 12 over the two triangles of element 0.
Mesh SixVertices(std::uint32_t format)
{
    Mesh mesh;
    mesh.format = format;
    // Formats 3 and 7 have vertices long enough for the bone indices at byte 24; the 12 bytes of
    // the remaining case are not.
    mesh.stride = format == 7 ? 64 : format == 3 ? 52 : 12;
    mesh.skinBones = format == 3 || format == 7 ? 12 : 0;
    for (std::uint16_t v = 0; v < 6; ++v)
    {
        // The third index repeats the second, so a vertex has two distinct bones but three
        // references. TheVertexBytesOfASmallSplit depends on that difference.
        mesh.bones.push_back({static_cast<std::uint16_t>(2 * v), static_cast<std::uint16_t>(2 * v + 1),
                              static_cast<std::uint16_t>(2 * v + 1)});
    }
    mesh.elements = {{{0, 1, 2}, {2, 3, 4}}, {{3, 4, 5}}};
    return mesh;
}

GeometryBuffers BuffersOf(const Mesh& mesh)
{
    GeometryBuffers b;
    b.format = mesh.format;
    b.count = static_cast<std::uint32_t>(mesh.bones.size());
    b.size = mesh.stride;
    b.vertices = Vertices(mesh.stride, mesh.bones);
    for (std::size_t e = 0; e < mesh.elements.size(); ++e)
    {
        // The pair is the element's number and its triangle count. BodyOf derives the same two
        // from the mesh, and a streamed block is refused when they disagree.
        b.elements.push_back({static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(mesh.elements[e].size())});
        b.indices.emplace_back();
        for (const auto& triangle : mesh.elements[e])
        {
            // Triangles are flattened to three indices each, with a separate list for each
            // element: element 0 of the six-vertex mesh gives 0, 1, 2, 2, 3, 4.
            b.indices.back().insert(b.indices.back().end(), triangle.begin(), triangle.end());
        }
    }
    return b;
}

// A version-7 body with the buffer flag, its vertices and faces as the buffers have them.
Geometry BodyOf(const Mesh& mesh)
{
    Geometry g;
    g.version = 7;
    g.extraFlags = DISP_GEOMETRY_EXTRA_BUFFERS;
    // These tests compare buffer contents, not positions, so the positions need no more than the
    // right count.
    g.positions.assign(mesh.bones.size(), {0, 0, 0});
    for (std::size_t e = 0; e < mesh.elements.size(); ++e)
    {
        GeometryElement element;
        element.material = static_cast<std::uint32_t>(e);
        for (const auto& t : mesh.elements[e])
        {
            element.faces.push_back({{t[0], t[1], t[2], 0, 0, 0}, 0});
        }
        g.elements.push_back(element);
    }
    g.bufferKey = kBufferKey;
    return g;
}

Bytes8 SkinOf(std::uint32_t bones, const TexForm& form)
{
    Skin skin;
    // The bones keep their default contents; the tests here vary and compare their number.
    skin.bones.resize(bones);
    return SkinBlock(skin, form);
}

// Loads a geometry together with its hardware buffer data, in plain or streamed form, under chosen
// capability and vertex processing settings. A test calls Settings first, then Load, or Prepare
// and LoadBlock apart when it measures memory, and ends with Drop and a registry flush so that the
// buffers are really given back.
class GeometryBuffersTest : public GobjFormTest
{
protected:
    void TearDown() override
    {
        // The registry, processing mode and capabilities are global and would otherwise shape the
        // next test. They are reset before the base class takes its own part down.
        g_PCBufferRegistry.Shutdown();
        g_PCRender.SetVertexProcessingMode(0);
        SetCapabilities(0);
        GobjFormTest::TearDown();
    }

    static void Settings(std::uint32_t limit, bool splitting, bool software)
    {
        // The bone limit sits in the capability word from bit 6 upwards: a limit of 10 is stored
        // as 0x280, and the splitting bit is added to it.
        SetCapabilities(limit << 6 | (splitting ? DISP_CAPS_USE_BONE_SPLITTING : 0));
        g_PCRender.SetVertexProcessingMode(software ? 0x20 : 0x40);
    }

    // Plain form: the buffer data under kBufferKey in a new archive (little-endian only: the archive tool
    // writes no other). Streamed form: the data follows the body.
    void Prepare(const GeometryBuffers& buffers, const TexForm& form)
    {
        if (!form.streamed)
        {
            BigArchive archive;
            archive.items.push_back({GeometryBuffersBlock(buffers, form), false});
            archive.fatBlocks = {{{kBufferKey, ItemTarget(0)}}};
            EXPECT_TRUE(Open(archive));
        }
        UseForm(form);
    }

    // Kept apart from Prepare so that a test can start its AllocBalance in between; memory taken
    // by opening the archive then stays out of the balance.
    static DISP_Geometry* LoadBlock(const Mesh& mesh, const GeometryBuffers& buffers, const TexForm& form)
    {
        Geometry body = BodyOf(mesh);
        if (mesh.skinBones)
        {
            body.skin = SkinOf(mesh.skinBones, form);
        }
        Bytes8 block = GeometryBody(body, form);
        if (form.streamed)
        {
            // A streamed load reads the buffer data from the same cursor, directly behind the
            // body, so nothing may come between the two.
            block = Join(block, GeometryBuffersBlock(buffers, form));
        }
        return reinterpret_cast<DISP_Geometry*>(LoadBody(DISP_TYPE_GEOMETRY, block, 7));
    }

    DISP_Geometry* Load(const Mesh& mesh, const GeometryBuffers& buffers, const TexForm& form)
    {
        Prepare(buffers, form);
        return LoadBlock(mesh, buffers, form);
    }

    static std::size_t LinesOf(const char* reader)
    {
        std::size_t n = 0;
        // Taking the output also empties it, so a second call counts nothing but lines written
        // since the first.
        for (const std::string& line : TakeDisplayOutput())
        {
            // Counts by prefix: "DISP_Geometry" covers lines of DISP_Geometry_LoadBuffers and
            // DISP_Geometry_SplitBones alike, while a full name picks out one reader.
            n += line.rfind(reader, 0) == 0;
        }
        return n;
    }
};

// The pairs are streamed, then big-endian: plain little-endian and streamed in both orders.
constexpr TexForm kLoadForms[] = {{false, false}, {true, false}, {true, true}};

TEST_F(GeometryBuffersTest, WhatTheLoaderMakesUnderEachSetting)
{
    struct Row
    {
        const char* name;
        std::uint32_t format;
        std::uint32_t limit;
        bool splitting;
        bool software;
        bool buffer;
        std::uint32_t formatAfter;
        bool lists;
        bool split;
    };
    // The skin has 12 bones, so a limit of 12 still holds it and 10 does not. Element 0 names just
    // the ten bones 0 to 9 and element 1 the six bones 6 to 11, yet a limit of 10 without
    // splitting costs the geometry its buffer: distinct bones per element are not what is
    // compared. With splitting the same limit keeps the format and gives the lists children, under
    // software processing as well.
    const Row rows[] = {
        {"unskinned", 1, 0, false, false, true, 1, true, false},
        {"unskinned, software processing", 1, 0, false, true, true, 1, true, false},
        {"skinned, limit above the bones", 3, 16, false, false, true, 3, true, false},
        {"skinned, limit at the bones", 3, 12, false, false, true, 3, true, false},
        {"skinned, limit below, no splitting", 3, 10, false, false, false, 0, false, false},
        {"skinned large, limit below, no splitting", 7, 10, false, false, false, 0, false, false},
        {"skinned, limit at the bones, splitting", 3, 12, true, false, true, 3, true, false},
        {"skinned, limit below, splitting", 3, 10, true, false, true, 3, true, true},
        {"skinned large, limit below, splitting", 7, 10, true, false, true, 7, true, true},
        {"skinned, splitting, software processing", 3, 10, true, true, true, 3, true, true},
    };
    for (const TexForm& form : kLoadForms)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << row.name << " form " << form.streamed << form.bigEndian);
            Settings(row.limit, row.splitting, row.software);
            const Mesh mesh = SixVertices(row.format);
            // Comes before the balance starts, so that the archive's own memory is not counted as
            // a leak.
            Prepare(BuffersOf(mesh), form);
            AllocBalance balance;
            DISP_Geometry* g = LoadBlock(mesh, BuffersOf(mesh), form);
            ASSERT_NE(g, nullptr);
            // None of these settings is an error, so even the rows that end without a buffer must
            // log nothing.
            EXPECT_EQ(LinesOf("DISP_Geometry"), 0u);
            EXPECT_EQ(g->vertexFormat, row.formatAfter);
            EXPECT_EQ(g->vertexBuffer != nullptr, row.buffer);
            // The flag is the opposite of having a buffer, so that drawing can tell a geometry
            // that gave up on buffers.
            EXPECT_EQ(g->noBufferFlag, row.buffer ? 0u : 1u);
            ASSERT_EQ(g->elementCount, 2u);
            for (std::uint32_t e = 0; e < 2; ++e)
            {
                const PCIndexList* list = g->elements[e].indexList;
                ASSERT_EQ(list != nullptr, row.lists) << e;
                if (list)
                {
                    EXPECT_EQ(list->triangleCount, mesh.elements[e].size());
                    EXPECT_EQ(!list->children.empty(), row.split);
                }
            }
            EXPECT_EQ(g->indexAccumulation != nullptr, row.software);
            // A split buffer has extra copies behind the loaded vertices; the split tests further
            // down check those.
            if (row.buffer && !row.split)
            {
                // Renumbered under software processing: each element its own range, in order of first use.
                const std::vector<std::uint16_t> order = row.software
                                                             ? std::vector<std::uint16_t>{0, 1, 2, 3, 4, 3, 4, 5}
                                                             : std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5};
                // Under software processing vertices 3 and 4 are stored twice, once for each
                // element that uses them, so six vertices become 5 + 3 = 8. Otherwise the buffer
                // holds the six as loaded.
                ASSERT_EQ(g->vertexBuffer->capacity, order.size());
                const Bytes8 source = Vertices(mesh.stride, mesh.bones);
                for (std::size_t i = 0; i < order.size(); ++i)
                {
                    EXPECT_EQ(std::memcmp(g->vertexBuffer->host + i * mesh.stride, &source[order[i] * mesh.stride],
                                          mesh.stride),
                              0)
                        << i;
                }
                if (row.software)
                {
                    EXPECT_EQ(g->indexAccumulation->counter, 8u);
                    // Element 0 takes places 0 to 4, so the range of element 1 starts at 5 and has
                    // three vertices.
                    EXPECT_EQ(g->elements[1].indexList->firstVertex, 5u);
                    EXPECT_EQ(g->elements[1].indexList->vertexCount, 3);
                    // The new indices count from the start of the buffer, not from firstVertex: 3,
                    // 4, 5 become 5, 6, 7 and not 0, 1, 2.
                    const std::uint16_t* renumbered = g->elements[1].indexList->indices->host;
                    EXPECT_EQ((std::vector<std::uint16_t>(renumbered, renumbered + 3)),
                              (std::vector<std::uint16_t>{5, 6, 7}));
                }
            }
            Drop(&g->header);
            // Dropping the geometry is not enough for the balance: the buffers are held by the
            // registry until it is flushed.
            g_PCBufferRegistry.Flush(false);
            EXPECT_TRUE(balance.AtStart());
        }
    }
}

TEST_F(GeometryBuffersTest, MissingDataLeavesTheGeometryWithoutBuffers)
{
    struct Row
    {
        const char* name;
        void (*change)(GeometryBuffers&);
        bool buffer;
        bool lists;
        bool logged;
    };
    // Missing vertices cost the buffer and the lists and are logged, while missing indices cost
    // the lists alone and are passed over in silence. In the last row the third index of element 1
    // goes from 5 to 6, one past the six vertices, so that element loses its list and element 0
    // keeps its own.
    const Row rows[] = {
        {"no vertex data", [](GeometryBuffers& b) { b.vertexLength = 0; }, false, false, true},
        {"no index data", [](GeometryBuffers& b) { b.indexWord = 0; }, true, false, false},
        {"vertex count 0", [](GeometryBuffers& b) { b.count = 0; }, false, false, true},
        {"an index past the vertices", [](GeometryBuffers& b) { b.indices[1][2] = 6; }, true, true, true},
    };
    // A limit of 0 does no harm here because the mesh is unskinned.
    Settings(0, false, false);
    for (const TexForm& form : kLoadForms)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << row.name << " form " << form.streamed << form.bigEndian);
            const Mesh mesh = SixVertices(1);
            GeometryBuffers buffers = BuffersOf(mesh);
            row.change(buffers);
            DISP_Geometry* g = Load(mesh, buffers, form);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->vertexBuffer != nullptr, row.buffer);
            EXPECT_EQ(g->noBufferFlag, row.buffer ? 0u : 1u);
            EXPECT_EQ(g->elements[0].indexList != nullptr, row.lists);
            // Indices past the vertices (and a buffer of none) cost an element its list, with one line.
            EXPECT_EQ(g->elements[1].indexList, nullptr);
            // Compares whether there was a line at all; the number of lines is left open.
            EXPECT_EQ(LinesOf("DISP_Geometry_LoadBuffers") >= 1, row.logged);
            Drop(&g->header);
        }
    }
    g_PCBufferRegistry.Flush(false);
}

TEST_F(GeometryBuffersTest, DamagedDataFailsAStreamedBlockAndLeavesAPlainGeometryWithoutBuffers)
{
    struct Row
    {
        const char* name;
        void (*change)(GeometryBuffers&);
    };
    // Each change breaks one relation between the numbers and the data. Seven vertices need 84
    // bytes where 72 are present. 0x10000 x 0x10000 is exactly 2 to the 32nd, which wraps to 0 in
    // 32 bits and would then pass a length comparison. The fifth triangle count in the header row
    // contradicts the two faces of element 0 in the body.
    const Row rows[] = {
        {"vertex length below 8", [](GeometryBuffers& b) { b.vertexLength = 4; }},
        {"vertex length past the data", [](GeometryBuffers& b) { b.vertexLength = 0x7FFFFFF0; }},
        {"vertices past the length", [](GeometryBuffers& b) { b.count = 7; }},
        {"count x size past 32 bits", [](GeometryBuffers& b) { b.count = b.size = 0x10000; }},
        {"indices past the data", [](GeometryBuffers& b) { b.indices[1].pop_back(); }},
        {"element header disagreeing with the body", [](GeometryBuffers& b) { b.elements[0][1] = 5; }},
        {"element count disagreeing with the body", [](GeometryBuffers& b) { b.elements.pop_back(); }},
    };
    Settings(0, false, false);
    for (const TexForm& form : kLoadForms)
    {
        for (const Row& row : rows)
        {
            // The row's name decides which forms it runs in, so a row about the element header
            // must keep a name that begins with "element".
            const bool headerRow = std::string(row.name).rfind("element", 0) == 0;
            if (headerRow && !form.streamed)
            {
                continue; // the plain form has no element header
            }
            SCOPED_TRACE(testing::Message() << row.name << " form " << form.streamed << form.bigEndian);
            const Mesh mesh = SixVertices(1);
            GeometryBuffers buffers = BuffersOf(mesh);
            row.change(buffers);
            Prepare(buffers, form);
            AllocBalance balance;
            if (form.streamed)
            {
                Geometry body = BodyOf(mesh);
                const Bytes8 block = Join(GeometryBody(body, form), GeometryBuffersBlock(buffers, form));
                LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size()));
                DISP_GraphicObject header;
                DISP_InitObjectHeader(&header, DISP_TYPE_GEOMETRY);
                // Load is called directly because failure is the expected result. The header lives
                // on the stack, so anything the loader allocated before giving up has to be freed
                // by the loader itself, which the balance below checks.
                EXPECT_EQ(header.type->Load(&header, &cursor, nullptr, 7), nullptr);
            }
            else
            {
                // In the plain form the body is intact and the damage lies in the separate buffer
                // data, so the geometry loads and simply goes without buffers.
                DISP_Geometry* g = LoadBlock(mesh, buffers, form);
                ASSERT_NE(g, nullptr);
                EXPECT_EQ(g->vertexBuffer, nullptr);
                EXPECT_EQ(g->noBufferFlag, 1u);
                Drop(&g->header);
            }
            // One line for each damaged block, in both forms: a fault must not be reported again
            // by the callers further up.
            EXPECT_EQ(LinesOf("DISP_Geometry_LoadBuffers"), 1u);
            g_PCBufferRegistry.Flush(false);
            EXPECT_TRUE(balance.AtStart());
        }
    }
}

TEST_F(GeometryBuffersTest, EveryCutOfTheStreamedDataFailsTheBlock)
{
    Settings(10, true, false);
    const TexForm form{true, false};
    UseForm(form);
    const Mesh mesh = SixVertices(3);
    Geometry body = BodyOf(mesh);
    body.skin = SkinOf(mesh.skinBones, form);
    const Bytes8 bodyBytes = GeometryBody(body, form);
    const Bytes8 block = Join(bodyBytes, GeometryBuffersBlock(BuffersOf(mesh), form));
    AllocBalance balance;
    // The first cut leaves the body whole with no buffer data behind it, the last lacks a single
    // byte. Cuts inside the body are not covered here.
    for (std::size_t cut = bodyBytes.size(); cut < block.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(cut));
        DISP_GraphicObject header;
        DISP_InitObjectHeader(&header, DISP_TYPE_GEOMETRY);
        EXPECT_EQ(header.type->Load(&header, &cursor, nullptr, 7), nullptr);
    }
    // Discards the lines logged by the failed loads so that they are not counted later.
    TakeDisplayOutput();
    g_PCBufferRegistry.Flush(false);
    // One balance spans all the cuts: a leak at any of them fails here, without telling which cut
    // it was.
    EXPECT_TRUE(balance.AtStart());
}

// A deterministic mesh whose triangles name bones from all over a 40-bone skeleton.
Mesh FortyBones(std::uint32_t triangles)
{
    Mesh mesh;
    mesh.format = 3;
    mesh.stride = DISP_SKINNED_VERTEX_SIZE;
    mesh.skinBones = 40;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n)
    {
        // The multiplication is meant to wrap in 32 bits. The result is taken from the upper half
        // because the low bits of such a generator repeat after short periods. With a fixed seed
        // the mesh is the same in each run.
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint16_t>((seed >> 16) % n);
    };
    for (int v = 0; v < 30; ++v)
    {
        // Braced lists are evaluated from left to right, so the order of these calls is fixed. As
        // ordinary function arguments they could be evaluated in another order and give a
        // different mesh.
        mesh.bones.push_back({next(40), next(40), next(40)});
    }
    mesh.elements.resize(1);
    for (std::uint32_t t = 0; t < triangles; ++t)
    {
        mesh.elements[0].push_back({next(30), next(30), next(30)});
    }
    return mesh;
}

TEST_F(GeometryBuffersTest, ASplitKeepsEachGroupWithinTheLimitAndEmitsEveryTriangleOnce)
{
    for (bool large : {false, true})
    {
        SCOPED_TRACE(large);
        // 28 is below the 40 bones of the skin, so the element cannot be drawn as one group and
        // must be split.
        Settings(28, true, false);
        Mesh mesh = FortyBones(200);
        mesh.format = large ? 7 : 3;
        mesh.stride = large ? DISP_SKINNED_VERTEX_SIZE_LARGE : DISP_SKINNED_VERTEX_SIZE;
        const Bytes8 source = Vertices(mesh.stride, mesh.bones);
        DISP_Geometry* g = Load(mesh, BuffersOf(mesh), {true, false});
        ASSERT_NE(g, nullptr);
        const PCIndexList* list = g->elements[0].indexList;
        ASSERT_NE(list, nullptr);
        // Makes sure that a split took place; a single group would satisfy the checks in the loop
        // without testing much.
        ASSERT_GT(list->children.size(), 1u);
        ASSERT_EQ(list->boneMaps.size(), list->children.size());
        EXPECT_EQ(list->flags, 1);
        // Each of the 200 triangles gets three copies of its own, placed behind the 30 loaded
        // vertices: 630 in all. The list's range is then the 600 copies from place 30 on.
        EXPECT_EQ(g->vertexBuffer->capacity, 30u + 3 * 200);
        EXPECT_EQ(list->firstVertex, 30u);
        EXPECT_EQ(list->vertexCount, 600);
        std::uint32_t triangles = 0;
        std::set<std::uint16_t> used;
        for (std::size_t c = 0; c < list->children.size(); ++c)
        {
            // Maps a bone number of the skin to the register number that the copied vertices of
            // this group carry.
            const auto& map = list->boneMaps[c]->map;
            EXPECT_LE(map.size(), 28u);
            const PCIndexList* child = list->children[c];
            triangles += child->triangleCount;
            for (std::uint32_t i = 0; i < 3 * child->triangleCount; ++i)
            {
                const std::uint16_t copy = child->indices->host[i];
                // A copy's bone indices are rewritten for one group, so a copy shared between
                // groups would be wrong in one of them. The set spans all children to catch that.
                EXPECT_TRUE(used.insert(copy).second) << "each copy serves one corner";
                const std::uint8_t* bytes = g->vertexBuffer->host + std::size_t{copy} * mesh.stride;
                const std::uint16_t corner = bytes[0]; // the source vertex's number (see Vertices)
                // Byte 0 lies in front of the bone indices and survives the copying, and 30
                // vertices fit a byte, so it leads back to the bones the corner had before the
                // split.
                const std::array<std::uint16_t, 3> original = mesh.bones[corner];
                const std::array<std::uint16_t, 3> registers = BonesAt(bytes);
                for (int k = 0; k < 3; ++k)
                {
                    ASSERT_EQ(map.count(original[k]), 1u);
                    EXPECT_EQ(registers[k], map.at(original[k]));
                    // A bone takes three registers, so its number is its rank in the group times
                    // three: rank 2 gives 6. Divided by three it must therefore be below the
                    // number of bones in the group.
                    EXPECT_EQ(registers[k] % 3, 0);
                    EXPECT_LT(registers[k] / 3u, map.size());
                }
                // Compares the bytes in front of the bone indices; TheVertexBytesOfASmallSplit
                // compares whole vertices, including what follows them.
                EXPECT_EQ(std::memcmp(bytes, &source[corner * mesh.stride], DISP_VERTEX_BONES_OFFSET), 0);
            }
        }
        EXPECT_EQ(triangles, 200u) << "every triangle once";
        Drop(&g->header);
        g_PCBufferRegistry.Flush(false);
    }
}

TEST_F(GeometryBuffersTest, TheVertexBytesOfASmallSplit)
{
    // Element 0 of the six-vertex mesh under a limit of 10: triangle (0, 1, 2) takes bones 0-5 in group 0;
    // triangle (2, 3, 4) would bring 6 references more and opens group 1 with bones 4-9.
    Settings(10, true, false);
    const Mesh mesh = SixVertices(3);
    DISP_Geometry* g = Load(mesh, BuffersOf(mesh), {true, false});
    ASSERT_NE(g, nullptr);
    const PCIndexList* list = g->elements[0].indexList;
    // Counted as distinct bones, the second triangle adds 6, 7, 8 and 9, which makes exactly 10
    // and would still fit. Its repeated third indices count as well, so the sum is 6 + 6 = 12 and
    // a second child is needed.
    ASSERT_EQ(list->children.size(), 2u);
    // The six loaded vertices keep places 0 to 5, so the copies of the first triangle start at 6
    // and those of the second at 9.
    EXPECT_EQ((std::vector<std::uint16_t>(list->children[0]->indices->host, list->children[0]->indices->host + 3)),
              (std::vector<std::uint16_t>{6, 7, 8}));
    EXPECT_EQ((std::vector<std::uint16_t>(list->children[1]->indices->host, list->children[1]->indices->host + 3)),
              (std::vector<std::uint16_t>{9, 10, 11}));
    const Bytes8 source = Vertices(mesh.stride, mesh.bones);
    const std::uint8_t* copies = g->vertexBuffer->host;
    // Vertex 7 copies vertex 1 (bones 2, 3, 3 -> registers 6, 9, 9 in group 0); vertex 10 copies vertex 3
    // (bones 6, 7, 7 -> group 1's ranks 2 and 3 -> registers 6, 9, 9).
    Bytes8 expected(source.begin() + 1 * 52, source.begin() + 2 * 52);
    const std::uint16_t group0[3] = {6, 9, 9};
    // The expected vertex is the source vertex with its six bone bytes replaced, so comparing all
    // 52 bytes also shows that nothing else was touched.
    std::memcpy(&expected[DISP_VERTEX_BONES_OFFSET], group0, 6);
    EXPECT_EQ(Bytes8(copies + 7 * 52, copies + 8 * 52), expected);
    expected.assign(source.begin() + 3 * 52, source.begin() + 4 * 52);
    std::memcpy(&expected[DISP_VERTEX_BONES_OFFSET], group0, 6);
    EXPECT_EQ(Bytes8(copies + 10 * 52, copies + 11 * 52), expected);
    EXPECT_EQ(Bytes8(copies, copies + 6 * 52), source) << "the old vertices stay where they were";
    // Ranks follow the bone numbers within the group of bones 4 to 9: bone 4 has rank 0 and
    // register 0, bone 9 has rank 5 and register 15.
    EXPECT_EQ(list->boneMaps[1]->map.at(4), 0);
    EXPECT_EQ(list->boneMaps[1]->map.at(9), 15);
    Drop(&g->header);
    g_PCBufferRegistry.Flush(false);
}

TEST_F(GeometryBuffersTest, ASplitThatCannotBeMadeLeavesTheMeshToTheProcessor)
{
    struct Row
    {
        const char* name;
        Mesh mesh;
    };
    Mesh beyondSkin = SixVertices(3);
    // Vertex 5 is used by element 1 alone, which leaves element 0 without a fault of its own.
    beyondSkin.bones[5][1] = 12; // the skin has 12 bones
    // 3 + 3 x 21846 copies pass 65535 vertices.
    Mesh tooMany = SixVertices(3);
    // Repeated triangles are not merged, so 21846 of them ask for 65538 copies, more than 16-bit
    // indices can number.
    tooMany.elements = {Triangles(21846, {0, 1, 2})};
    const Row rows[] = {{"a bone beyond the skin", beyondSkin}, {"copies past 65535 vertices", tooMany}};
    Settings(10, true, false);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DISP_Geometry* g = Load(row.mesh, BuffersOf(row.mesh), {true, false});
        ASSERT_NE(g, nullptr);
        // Format 0 with the buffer still present sets this apart from a limit without splitting,
        // where the buffer is gone as well.
        EXPECT_EQ(g->vertexFormat, 0u);
        EXPECT_EQ(g->vertexBuffer->capacity, 6u) << "the buffer stays as loaded";
        // The split is all or nothing: a bad bone in element 1 leaves element 0 unsplit too, so no
        // element refers to copies that the buffer does not have.
        EXPECT_TRUE(g->elements[0].indexList->children.empty());
        EXPECT_EQ(LinesOf("DISP_Geometry_SplitBones"), 1u);
        Drop(&g->header);
    }
    g_PCBufferRegistry.Flush(false);
}

} // namespace geometrybuffers_test
