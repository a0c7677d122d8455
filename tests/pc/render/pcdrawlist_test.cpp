#include "pc/render/pcdrawlist.h"

#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "tests/pc/render/renderer_fixture.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kStride = PC_FORMAT9_STRIDE;

// One triangle of format 9 inside the view, owned by whoever it is handed to.
std::uint8_t* Triangle()
{
    auto* bytes = new std::uint8_t[3 * kStride]();
    const float positions[3][3] = {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}};
    for (int i = 0; i < 3; ++i)
    {
        std::memcpy(bytes + i * kStride, positions[i], sizeof positions[i]);
    }
    return bytes;
}

class DrawListTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        AttachForFrame();
        PLAT_D3D_WatchStates({D3DRS_COLORWRITEENABLE, D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE});
    }

    void TearDown() override
    {
        list_.Discard();
        RendererTest::TearDown();
    }

    static DWORD State(const PLAT_D3DDrawRecord& draw, D3DRENDERSTATETYPE type)
    {
        for (const auto& [state, value] : draw.states)
        {
            if (state == type)
            {
                return value;
            }
        }
        return 0xDEADu;
    }

    PCDrawList& list_ = g_PCAlphaMaskList;
};
} // namespace

TEST_F(DrawListTest, TheListDoublesWhenFullAndKeepsItsEntries)
{
    for (std::uint32_t i = 0; i < 126; ++i)
    {
        list_.Add(nullptr, nullptr, nullptr, i);
    }
    EXPECT_EQ(list_.count, 126u);
    EXPECT_EQ(list_.capacity, 250u);
    ASSERT_EQ(list_.entries.size(), 250u);
    for (std::uint32_t i = 0; i < 126; ++i)
    {
        ASSERT_NE(list_.entries[i], nullptr);
        EXPECT_EQ(list_.entries[i]->triangleCount, i);
    }
    EXPECT_EQ(list_.entries[126], nullptr);
}

TEST_F(DrawListTest, AnAddDuringTheReplayIsIgnored)
{
    list_.replaying = 1;
    list_.Add(nullptr, nullptr, Triangle(), 1); // the copy is freed, not kept
    list_.replaying = 0;
    EXPECT_EQ(list_.count, 0u);
}

TEST_F(DrawListTest, TheReplayWritesOnlyTheAlphaAskedForAndRestoresTheState)
{
    struct Case
    {
        std::uint32_t mode;
        DWORD colourWrite;
    };
    // Bit 3 or 5 of the recorded mode asks for alpha writes; neither leaves nothing written.
    const Case cases[] = {{0x00030000u, 0}, {0x00010008u, 0x8}, {0x00020020u, 0x8}};
    for (const Case& c : cases)
    {
        g_RenderState.SetMode(c.mode, 0, -1);
        list_.Add(nullptr, nullptr, Triangle(), 1);
    }
    g_RenderState.SetMode(0x00040004u, 7, -1);
    g_RenderState.SetStreams(12, nullptr, nullptr, false);
    float (*const mirror)[4] = g_RenderStateCache.constants;
    mirror[40][0] = 7.5f; // a register the snapshots do not copy
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    list_.FlushAlphaMask();
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    // The alpha clear's quad, then one draw per entry.
    ASSERT_EQ(draws.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const PLAT_D3DDrawRecord& draw = draws[i + 1];
        EXPECT_EQ(draw.call, "DrawPrimitiveUP");
        EXPECT_EQ(State(draw, D3DRS_COLORWRITEENABLE), cases[i].colourWrite) << i;
        EXPECT_EQ(State(draw, D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE)) << i;
        EXPECT_EQ(State(draw, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE)) << i;
        EXPECT_EQ(list_.entries[i]->vertices, nullptr);
    }
    EXPECT_EQ(list_.count, 0u);
    EXPECT_EQ(g_RenderState.mode, 0x00040004u);
    EXPECT_EQ(g_RenderState.alphaReference, 7u);
    EXPECT_EQ(g_RenderState.format, 12);
    EXPECT_EQ(g_RenderState.allowAlphaWrites, 0);
    EXPECT_EQ(g_RenderStateCache.dirty, 0xFFFFFFFFu);
    // The cache is back on its own registers, all of them as they were.
    EXPECT_EQ(g_RenderStateCache.constants, mirror);
    EXPECT_EQ(g_RenderStateCache.lightSets[0].constants, &mirror[30]);
    EXPECT_EQ(mirror[40][0], 7.5f);
}

TEST_F(DrawListTest, ASteadyFrameReusesTheEntries)
{
    std::vector<PCDrawListEntry*> first;
    const std::uint32_t capacity = list_.capacity;
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 4; ++i)
        {
            list_.Add(nullptr, nullptr, Triangle(), 1);
        }
        if (frame == 0)
        {
            first.assign(list_.entries.begin(), list_.entries.begin() + 4);
        }
        list_.FlushAlphaMask();
        EXPECT_TRUE(std::equal(first.begin(), first.end(), list_.entries.begin())) << frame;
        EXPECT_EQ(list_.capacity, capacity);
    }
}

TEST_F(DrawListTest, AnEmptyListOnlyClearsTheAlpha)
{
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    list_.FlushAlphaMask();
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(State(draws[0], D3DRS_COLORWRITEENABLE), 0x8u);
    EXPECT_EQ(g_RenderState.allowAlphaWrites, 0);
}
