// The draw journal file: one line per accepted draw of each presented frame, with the window positions and
// colours of pre-transformed vertices in draw order.
#include "platform/d3d9_control.h"
#include "platform/draw_journal.h"

#include "tests/support/child_process.h"
#include "tests/support/d3d_device.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/environment_scope.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace draw_journal_test
{
// Must match D3DFVF_XYZRHW | D3DFVF_DIFFUSE byte for byte: four floats, then the colour, 20 bytes
// without padding. Its size serves as stride and stream offset below, so another field would shift
// what the device and the journal read.
struct ScreenVertex
{
    float x, y, z, rhw;
    DWORD colour;
};

// Splits at line feeds and drops them. An unfinished last line would count as a line too, so the
// size checks on the result also notice stray text at the end of the journal.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

using DrawJournalFile = D3DDeviceTest;

// The variable is read once a process, at the first draw: each case sets it first and runs in a fresh
// process.
TEST_F(DrawJournalFile, ListsEachDrawOfEachPresentedFrame)
{
    ExpectPassesInFreshProcess(
        [&]
        {
            TempDir dir;
            const std::string path = (dir.Path() / "draws.txt").string();
            EnvironmentScope journal("TVM_DRAW_JOURNAL", path);
            ASSERT_TRUE(CreateDevice());
            ASSERT_TRUE(PLAT_DrawJournal_On());

            // A quad of four vertices in a buffer (stride 20, one unused vertex first), drawn by index.
            const ScreenVertex quad[5] = {{99, 99, 0, 1, 0xFFFFFFFF},
                                          {1.5f, 2, 0, 1, 0xFF102030},
                                          {10, 2, 0, 1, 0x80405060},
                                          {10, 12.25f, 0, 1, 0x00000000},
                                          {1.5f, 12.25f, 0, 1, 0xFFFFFFFF}};
            IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(sizeof quad, 0, 0, D3DPOOL_MANAGED);
            void* bytes = nullptr;
            ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
            std::memcpy(bytes, quad, sizeof quad);
            buffer->Unlock();
            IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 0, 2, 3}, 0, D3DPOOL_MANAGED);
            IDirect3DTexture9* texture = MakeTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
            const ScreenVertex fan[3] = {
                {0, 0, 0, 1, 0xFF0000FF}, {64, 0, 0, 1, 0xFF00FF00}, {0, 64, 0, 1, 0xFFFF0000}};
            const float untransformed[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

            device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
            device_->BeginScene();
            // The offset of one vertex (20 bytes) skips quad[0], so index 0 means quad[1]. A
            // journal that ignored the offset would list 99,99 as its first vertex.
            device_->SetStreamSource(0, buffer, sizeof(ScreenVertex), sizeof(ScreenVertex));
            device_->SetIndices(indices);
            device_->SetTexture(0, texture);
            // Two triangles take six indices, and the journal follows them in order: vertices 0
            // and 2 are shared and so appear twice in the expected line.
            ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
            device_->SetTexture(0, nullptr);
            // A fan of n triangles has n + 2 vertices, so one triangle lists three. With the
            // texture unset just before, the texture column reads none.
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, fan, sizeof(ScreenVertex)), D3D_OK);
            device_->EndScene();
            ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

            // The second frame: a refused draw is not listed, an untransformed one has no vertex list.
            device_->BeginScene();
            // Null vertex data makes the device refuse the draw. If it were journalled all the
            // same, the count of three lines below would fail.
            EXPECT_NE(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(ScreenVertex)), D3D_OK);
            device_->SetFVF(D3DFVF_XYZ);
            device_->SetRenderState(D3DRS_LIGHTING, FALSE);
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, untransformed, sizeof untransformed[0]), D3D_OK);
            device_->EndScene();
            ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

            const std::vector<std::string> lines = Lines(dir.Read("draws.txt"));
            ASSERT_EQ(lines.size(), 3u);
            // The number after # is not fixed by the test, so the name is cut out of the line and
            // put back into the expected text. The prefix "1 TRIANGLELIST 6 " is 17 characters
            // long: the name starts at index 17 and runs to the next space.
            const std::string textureName =
                lines[0].substr(std::strlen("1 TRIANGLELIST 6 "), lines[0].find(' ', 17) - 17);
            EXPECT_EQ(textureName.rfind("8x4#", 0), 0u) << lines[0];
            // Coordinates carry no trailing zeros (1.5, 12.25), while colours are eight lower-case
            // hex digits with leading zeros kept, as in 00000000.
            EXPECT_EQ(lines[0], "1 TRIANGLELIST 6 " + textureName +
                                    " 1.5,2,ff102030 10,2,80405060 10,12.25,00000000"
                                    " 1.5,2,ff102030 10,12.25,00000000 1.5,12.25,ffffffff");
            EXPECT_EQ(lines[1], "1 TRIANGLEFAN 3 none 0,0,ff0000ff 64,0,ff00ff00 0,64,ffff0000");
            // An exact match, so neither vertices nor a window box may follow the texture column
            // here.
            EXPECT_EQ(lines[2], "2 TRIANGLELIST 3 none");
        });
}

TEST_F(DrawJournalFile, ListsTheRequestsOfAFrameBeforeItsDrawsAndTheReaderKeepsThemApart)
{
    ExpectPassesInFreshProcess(
        [&]
        {
            TempDir dir;
            const std::string path = (dir.Path() / "draws.txt").string();
            EnvironmentScope journal("TVM_DRAW_JOURNAL", path);
            ASSERT_TRUE(CreateDevice());
            const ScreenVertex triangle[3] = {
                {0, 0, 0, 1, 0xFF0000FF}, {64, 0, 0, 1, 0xFF00FF00}, {0, 64, 0, 1, 0xFFFF0000}};
            // Presents one frame holding a single triangle and the given requests. Frames are
            // numbered from 1 by the journal itself, so the order of the calls below decides the
            // numbers in the expected lines.
            const auto frame = [&](std::initializer_list<std::uint32_t> requests)
            {
                device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
                device_->BeginScene();
                ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
                // Asked after the frame's first draw, listed before it all the same.
                for (const std::uint32_t id : requests)
                {
                    PLAT_DrawJournal_NoteRequest(id);
                }
                device_->EndScene();
                ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            };
            frame({22, 27});
            // A frame without requests still counts: the next request must carry frame 3, and the
            // requests of frame 1 must not be listed again here.
            frame({});
            frame({22});

            const std::vector<std::string> lines = Lines(dir.Read("draws.txt"));
            ASSERT_EQ(lines.size(), 6u);
            EXPECT_EQ(lines[0], "1 REQUEST 22");
            EXPECT_EQ(lines[1], "1 REQUEST 27");
            // rfind with position 0 is a prefix test: the vertices that follow none are left to
            // the test above.
            EXPECT_EQ(lines[2].rfind("1 TRIANGLELIST 3 none", 0), 0u) << lines[2];
            EXPECT_EQ(lines[3].rfind("2 TRIANGLELIST 3 none", 0), 0u) << lines[3];
            EXPECT_EQ(lines[4], "3 REQUEST 22");
            EXPECT_EQ(lines[5].rfind("3 TRIANGLELIST 3 none", 0), 0u) << lines[5];

            // Read back while a fourth frame's line is still being written (no line end yet): every complete line.
            std::ofstream(path, std::ios::app) << "4 REQ";
            // The temporary stream in the line above is destroyed at the end of its statement, so
            // its five characters are in the file before the reader opens it.
            const std::vector<JournalRequest> requests = ReadJournalRequests(path);
            ASSERT_EQ(requests.size(), 3u);
            EXPECT_EQ(requests[0].frame, 1u);
            EXPECT_EQ(requests[0].id, 22u);
            EXPECT_EQ(requests[1].frame, 1u);
            EXPECT_EQ(requests[1].id, 27u);
            EXPECT_EQ(requests[2].frame, 3u);
            EXPECT_EQ(requests[2].id, 22u);
            const std::vector<JournalDraw> draws = ReadDrawJournal(path);
            ASSERT_EQ(draws.size(), 3u);
            for (unsigned i = 0; i < 3; ++i)
            {
                EXPECT_EQ(draws[i].frame, i + 1);
                EXPECT_EQ(draws[i].primitive, "TRIANGLELIST");
            }
        });
}

// Runs poll the last frame while the game writes: an unfinished last line, request lines, a line torn by a
// failed write further up, and long journals and lines give the frame of the last complete draw line, also
// when the journal is read half written and then whole.
TEST(DrawJournalProgress, TheLastFrameIsTheLastCompleteDrawLines)
{
    const std::string draw = " TRIANGLELIST 3 none\n";
    // Ten thousand vertices of 13 characters make one line of about 130 KB. The frame number
    // stands at its very start, so a reader that looked at just a short piece from the end of the
    // file would not find it.
    std::string longDraw = "9001 TRIANGLELIST 10000 none";
    for (int i = 0; i < 10000; ++i)
    {
        longDraw += " 1,2,ff000000";
    }
    longDraw += "\n";
    std::string manyFrames;
    for (int frame = 1; frame <= 9000; ++frame)
    {
        manyFrames += std::to_string(frame) + draw;
    }
    // last is the expected frame, 0 when no complete draw line exists. In the torn case frame 2
    // broke off and a request was written straight behind it; the reader has to get past that line
    // and still reach frame 3.
    const struct
    {
        const char* name;
        std::string text;
        unsigned last;
    } cases[] = {
        {"empty", "", 0},
        {"one frame", "1" + draw, 1},
        {"an unfinished line", "1" + draw + "2 TRIANGLELIST 3 no", 1},
        {"requests after the draws", "1" + draw + "2 REQUEST 22\n2 REQUEST 27\n", 1},
        {"a torn line further up", "1" + draw + "2 TRIANGLESTRIP 3 REQUEST 22\n3" + draw, 3},
        {"a long journal", manyFrames, 9000},
        {"a draw line of many vertices", manyFrames + longDraw, 9001},
    };
    TempDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        JournalFollower whole(dir.Write("draws.txt", c.text));
        EXPECT_EQ(whole.LastFrame(), c.last);
        // The cut may fall inside a line. "One frame" is 22 characters, so its first half is "1
        // TRIANGLEL": the follower must neither count that piece nor lose it once the rest
        // arrives.
        JournalFollower growing(dir.Write("draws.txt", c.text.substr(0, c.text.size() / 2)));
        // The result depends on where the cut fell, so it is not checked. The call matters for
        // what the follower remembers when it reads the longer file below, which begins with the
        // same characters.
        growing.LastFrame();
        dir.Write("draws.txt", c.text);
        EXPECT_EQ(growing.LastFrame(), c.last);
    }
}

TEST(DrawJournalVertices, LayoutsWithoutPositionOrOutsideTheirStreamGiveNoVertex)
{
    const std::vector<D3DVERTEXELEMENT9> screen = PLAT_D3D_FvfElements(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    const std::vector<D3DVERTEXELEMENT9> positionOnly = PLAT_D3D_FvfElements(D3DFVF_XYZRHW);
    const std::vector<D3DVERTEXELEMENT9> world = PLAT_D3D_FvfElements(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    const ScreenVertex two[2] = {{1, 2, 0, 1, 0x11223344}, {3, 4, 0, 1, 0x55667788}};
    PLAT_DrawJournalStreams streams{};
    // Stream 0 alone gets data; the braces above leave the others null. Its 40 bytes at stride 20
    // hold exactly vertices 0 and 1.
    streams.bytes[0] = reinterpret_cast<const BYTE*>(two);
    streams.length[0] = sizeof two;
    streams.stride[0] = sizeof(ScreenVertex);

    // Turns the vertices into one string, so that order, number, position and colour are compared
    // at once. The hex has no zero padding, which the colours used here do not need.
    auto listed = [&](const std::vector<D3DVERTEXELEMENT9>& elements, const std::vector<UINT>& vertices)
    {
        std::ostringstream out;
        for (const PLAT_D3DScreenVertex& v : PLAT_DrawJournal_ScreenVertices(elements, streams, vertices))
        {
            out << v.x << ',' << v.y << ',' << std::hex << v.colour << std::dec << ' ';
        }
        return out.str();
    };
    EXPECT_EQ(listed(screen, {1, 0, 1}), "3,4,55667788 1,2,11223344 3,4,55667788 ");
    // Vertex 2 would start at byte 40, the end of the stream. For 0xFFFFFFFF, start plus size
    // wraps to 0 in 32-bit arithmetic (2^32 - 20 + 20), which would wrongly look in range, so the
    // bounds check has to hold for huge indices too.
    EXPECT_EQ(listed(screen, {2, 0, 0xFFFFFFFFu}), "1,2,11223344 ") << "vertices past the stream are left out";
    EXPECT_EQ(listed(positionOnly, {0}), "1,2,ffffffff ") << "no diffuse element reads white";
    EXPECT_EQ(listed(world, {0, 1}), "");
}

TEST(DrawJournalReader, ReadsAWindowBoxBesideTheDrawItBelongsTo)
{
    TempDir dir;
    // The third line is broken: its box has three numbers instead of four. Reading stops there,
    // and the two draws before it are kept.
    const std::vector<JournalDraw> draws = ReadDrawJournal(
        dir.Write("draws.txt", "4 TRIANGLELIST 21 64x64#3 box:19.25,18.5,176.5,165.75\n4 TRIANGLELIST 6 none\n"
                               "5 TRIANGLELIST 3 none box:1,2,3\n"));
    ASSERT_EQ(draws.size(), 2u) << "a box of three numbers ends the list";
    EXPECT_TRUE(draws[0].hasBox);
    EXPECT_EQ(draws[0].vertexCount, 21u);
    EXPECT_FLOAT_EQ(draws[0].box[0], 19.25f);
    EXPECT_FLOAT_EQ(draws[0].box[1], 18.5f);
    EXPECT_FLOAT_EQ(draws[0].box[2], 176.5f);
    EXPECT_FLOAT_EQ(draws[0].box[3], 165.75f);
    EXPECT_FALSE(draws[1].hasBox);
    // The count column says 21, yet no vertices are listed: vertexCount comes from the line's own
    // number, not from the size of the list.
    EXPECT_TRUE(draws[0].vertices.empty());
}

TEST(DrawJournalVertices, AWindowBoxTakesThePositionsThroughTheRenderersTransformAndTheViewport)
{
    // The transform is set without naming a device or journal, so it is state of the process. A
    // fresh one ensures that none has been given before the first check, which must therefore stay
    // ahead of PLAT_DrawJournal_SetPositionTransform.
    ExpectPassesInFreshProcess(
        [&]
        {
            TempDir dir;
            EnvironmentScope journal("TVM_DRAW_JOURNAL", (dir.Path() / "draws.txt").string());
            ASSERT_TRUE(PLAT_DrawJournal_On());
            const std::vector<D3DVERTEXELEMENT9> world = PLAT_D3D_FvfElements(D3DFVF_XYZ);
            // In front: (0, 0, 1) at the viewport's centre; (1, 1, 2) a quarter of the way to its top-right
            // corner; behind the camera: (0, 0, -1).
            const float positions[3][3] = {{0, 0, 1}, {1, 1, 2}, {0, 0, -1}};
            PLAT_DrawJournalStreams streams{};
            streams.bytes[0] = reinterpret_cast<const BYTE*>(positions);
            streams.length[0] = sizeof positions;
            streams.stride[0] = sizeof positions[0];
            const D3DVIEWPORT9 viewport{10, 20, 200, 100, 0.0f, 1.0f};
            float box[4] = {};
            EXPECT_FALSE(PLAT_DrawJournal_WindowBox(world, streams, {0, 1}, viewport, box)) << "no transform given yet";
            // clip = (x / 2, y / 2, z, z)
            const float rows[4][4] = {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
            PLAT_DrawJournal_SetPositionTransform(rows);
            // Vertex 2 gets w = -1. Divided through, it would land on the centre as well and leave
            // the box unchanged, so it is the later call with vertex 2 alone that shows it being
            // dropped.
            ASSERT_TRUE(PLAT_DrawJournal_WindowBox(world, streams, {0, 1, 2}, viewport, box));
            // The box is left, top, right, bottom. (0, 0, 1) maps to x = 10 + 100 = 110 and y = 20
            // + 50 = 70. (1, 1, 2) has clip (0.5, 0.5, 2, 2), which divides to 0.25: x = 10 + 1.25
            // * 100 = 135 and, with y pointing down in the window, y = 20 + 0.75 * 50 = 57.5.
            EXPECT_FLOAT_EQ(box[0], 110);
            EXPECT_FLOAT_EQ(box[1], 57.5f);
            EXPECT_FLOAT_EQ(box[2], 135);
            EXPECT_FLOAT_EQ(box[3], 70);
            EXPECT_FALSE(PLAT_DrawJournal_WindowBox(world, streams, {2}, viewport, box)) << "only behind the camera";
            EXPECT_FALSE(PLAT_DrawJournal_WindowBox(PLAT_D3D_FvfElements(D3DFVF_XYZRHW), streams, {0}, viewport, box))
                << "pre-transformed";
        });
}

} // namespace draw_journal_test
