#include "pc/render/pcdrawlist.h"

#include "engine/base/mathtypes.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "platform/d3d9_rasteriser.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/heap_calls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace pcdrawlist_test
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
    float(*const mirror)[4] = g_RenderStateCache.constants;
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

// Every part of the states a replayed draw sees, by name: the device's states and constants, the cache's
// fields and the registers, palette and light blocks it points at, and the render state's fields.
using DrawStates = std::map<std::string, std::vector<std::uint32_t>>;

void Put(DrawStates& states, const std::string& name, const void* bytes, std::size_t size)
{
    std::vector<std::uint32_t>& words = states[name];
    words.resize(size / 4);
    std::memcpy(words.data(), bytes, words.size() * 4);
}

template <typename T> void PutValue(DrawStates& states, const std::string& name, const T& value)
{
    std::uint64_t word = 0;
    static_assert(sizeof value <= sizeof word);
    std::memcpy(&word, &value, sizeof value);
    Put(states, name, &word, sizeof word);
}

void PutCache(DrawStates& states)
{
    const RenderStateCache& c = g_RenderStateCache;
    PutValue(states, "cache dirty", c.dirty);
    Put(states, "cache key", &c.key, sizeof c.key);
    Put(states, "cache last key", &c.lastKey, sizeof c.lastKey);
    PutValue(states, "cache bone count", c.boneCount);
    PutValue(states, "cache fog on", c.fogOn);
    Put(states, "cache world", &c.world, sizeof c.world);
    Put(states, "cache projection", &c.projection, sizeof c.projection);
    Put(states, "cache registers", c.constants, RSC_REGISTERS * sizeof c.constants[0]);
    Put(states, "cache palette", c.palette, RSC_PALETTE_BONES * 3 * sizeof c.palette[0]);
    for (int i = 0; i < 2; ++i)
    {
        const RenderStateLightSet& set = c.lightSets[i];
        const std::string name = "cache light set " + std::to_string(i);
        Put(states, name + " registers", set.constants, RSC_LIGHT_SET_REGISTERS * sizeof set.constants[0]);
        const std::uint32_t fields[4] = {static_cast<std::uint32_t>(set.number), static_cast<std::uint32_t>(set.count),
                                         set.typeBits, set.extra};
        Put(states, name, fields, sizeof fields);
    }
    PutValue(states, "cache current set", c.currentSet->number);
    Put(states, "cache specular lights", c.specularLight, sizeof c.specularLight);
    Put(states, "cache specular", c.specular, sizeof c.specular);
    PutValue(states, "cache last skinned element", c.LastSkinnedElement());
}

void PutRenderState(DrawStates& states)
{
    const RenderState& r = g_RenderState;
    const std::uint32_t words[] = {r.lastDrawWord,
                                   r.textureFactor,
                                   r.alphaReference,
                                   static_cast<std::uint32_t>(r.textureIndex),
                                   r.mode,
                                   r.alphaForce,
                                   r.colourWriteOverride,
                                   r.overrideRGB,
                                   r.overrideAlpha,
                                   r.dirty,
                                   r.enabled,
                                   r.fogRequested,
                                   r.fogAllowed,
                                   r.fogColour,
                                   static_cast<std::uint32_t>(r.format),
                                   r.allowAlphaWrites};
    Put(states, "render state words", words, sizeof words);
    PutValue(states, "render state slope bias", r.slopeScaleBias);
    PutValue(states, "render state depth bias", r.depthBias);
    PutValue(states, "render state texture object", r.textureObject);
    Put(states, "render state buffers", r.buffers, sizeof r.buffers);
    Put(states, "render state bound", r.bound, sizeof r.bound);
}

// The first word where two parts differ, or -1.
long FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size())
    {
        return static_cast<long>(std::min(a.size(), b.size()));
    }
    const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin());
    return at == a.end() ? -1 : at - a.begin();
}

std::vector<DrawStates> g_draws;

// Keeps what every accepted draw sees; draws nothing.
class StateCapture : public PLAT_D3DRasteriser
{
public:
    void Clear(const PLAT_D3DDrawState&, const std::vector<RECT>&, DWORD, D3DCOLOR, float, DWORD) override {}
    void Draw(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw) override
    {
        DrawStates& states = g_draws.emplace_back();
        Put(states, "device render states", state.renderStates, PLAT_D3D_RENDERSTATE_COUNT * sizeof(DWORD));
        Put(states, "device sampler states", state.samplerStates,
            sizeof state.samplerStates[0] * PLAT_D3D_SAMPLER_COUNT);
        Put(states, "device stage states", state.stageStates, sizeof state.stageStates[0] * PLAT_D3D_STAGE_COUNT);
        Put(states, "device vertex constants", state.vertexConstants, 256 * sizeof state.vertexConstants[0]);
        Put(states, "device pixel constants", state.pixelConstants, 32 * sizeof state.pixelConstants[0]);
        Put(states, "device textures", state.textures, sizeof state.textures);
        PutValue(states, "device vertex shader", state.vertexShader);
        PutValue(states, "device pixel shader", state.pixelShader);
        PutValue(states, "device elements", state.elements->size());
        if (draw.userVertices)
        {
            Put(states, "vertices", draw.userVertices, draw.count * PC_FORMAT9_STRIDE);
        }
        PutCache(states);
        PutRenderState(states);
    }
    void Download(HeadlessSurface*) override {}
    void Forget(const HeadlessResource*) override {}
    void BeginQuery(const HeadlessQuery*) override {}
    void EndQuery(const HeadlessQuery*) override {}
    bool QueryResult(const HeadlessQuery*, DWORD* samples) override
    {
        *samples = 0;
        return true;
    }
    void ForgetQuery(const HeadlessQuery*) override {}
    void EndFrame() override {}
    bool ReadDepth(HeadlessSurface*, std::vector<float>*) override { return false; }
};

std::unique_ptr<PLAT_D3DRasteriser> MakeStateCapture()
{
    return std::make_unique<StateCapture>();
}

class DrawListCopiesTest : public RendererTest
{
protected:
    void SetUp() override
    {
        PLAT_D3D_SetRasteriserFactory(MakeStateCapture);
        RendererTest::SetUp();
        AttachForFrame();
        kept_.device = device_;
        whole_.device = device_;
        warmUp_.device = device_;
    }

    void TearDown() override
    {
        kept_.Discard();
        whole_.Discard();
        warmUp_.Discard();
        RendererTest::TearDown();
        PLAT_D3D_SetRasteriserFactory(nullptr);
        g_draws.clear();
    }

    // The draws of one replay, after its alpha clear. Every render state is sent again at its first entry.
    std::vector<DrawStates> Replay(PCDrawList& list)
    {
        g_RenderState.Invalidate();
        g_draws.clear();
        list.FlushAlphaMask();
        std::vector<DrawStates> draws(g_draws.begin() + (g_draws.empty() ? 0 : 1), g_draws.end());
        return draws;
    }

    // A list of its own, not the process's: entries that list kept from earlier tests still hold their
    // palettes, where the whole copies start from zero.
    PCDrawList kept_;
    PCDrawList whole_{true};
    // Replayed first, so that both compared replays start from the device states the same replay leaves.
    PCDrawList warmUp_{true};
};

D3DMATRIX Matrix(float seed)
{
    D3DMATRIX m{};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            m.m[r][c] = (r == c ? 1.0f : 0.0f) + seed * static_cast<float>(r * 4 + c + 1) / 64.0f;
        }
    }
    return m;
}

void SetBones(std::uint32_t count)
{
    g_RenderStateCache.SetBoneCount(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MATH_Matrix bone{};
        for (int k = 0; k < 4; ++k)
        {
            bone.m[k][k] = 1.0f + static_cast<float>(i + k);
        }
        g_RenderStateCache.SetBoneMatrix(i, &bone);
    }
}

// Each replayed entry must see exactly the states a whole copy of both states gives, whatever form the
// list keeps them in: the states are recorded in both lists at once, each list is replayed, and every draw's
// states are compared part by part. The second frame puts skinned draws in the slots of plain ones and
// plain ones where skinned ones were.
TEST_F(DrawListCopiesTest, EachReplayedEntrySeesTheStatesOfAWholeCopy)
{
    struct Row
    {
        const char* name;
        void (*set)();
    };
    const Row rows[] = {
        {"plain", [] { g_RenderState.SetMode(0x8, 0, -1); }},
        {"the same again", [] {}},
        {"another world, alpha test",
         []
         {
             g_RenderStateCache.SetWorld(Matrix(1.0f));
             g_RenderState.SetMode(0x28 | 0x10, 0x40, -1);
         }},
        {"fog", [] { g_RenderStateCache.SetFog(true, 1.0f, 3.0f, 1.0f); }},
        {"reflection", [] { g_RenderState.SetMode(0x00200008u, 0, -1); }},
        {"reflection again", [] {}},
        {"pixel lights",
         []
         {
             g_RenderStateCache.SetPixelLightVectors(true);
             g_RenderStateCache.SetPixelLights(1, true);
             g_RenderStateCache.SetSpecularColour(0x00806040u);
         }},
        {"pixel lights off", [] { g_RenderStateCache.SetPixelLightVectors(false); }},
        {"texture transform",
         []
         {
             const float t[6] = {0.5f, 0.0f, 0.0f, 2.0f, 0.25f, 0.75f};
             g_RenderStateCache.SetTexTransform2D(t);
         }},
        {"displaced",
         []
         {
             g_RenderStateCache.SetDisplaced(true);
             g_RenderStateCache.SetDepthOffset(0.25f);
         }},
        {"vertex lighting", [] { g_RenderStateCache.SetVertexLighting(true, true); }},
        {"skinned", [] { SetBones(3); }},
        {"skinned, other bones", [] { SetBones(2); }},
        {"not skinned", [] { g_RenderStateCache.SetBoneCount(0); }},
        {"texture factor from the mode", [] { g_RenderState.SetMode(0x0001040Cu, 0x20, -1); }},
        // Each of these changes only registers the list shares between entries.
        {"projection", [] { g_RenderStateCache.SetProjection(Matrix(0.5f)); }},
        {"shadow transforms",
         []
         {
             const D3DMATRIX first = Matrix(0.25f);
             const D3DMATRIX second = Matrix(0.75f);
             g_RenderStateCache.SetShadowTransforms(&first, &second);
         }},
        {"shadow transforms off", [] { g_RenderStateCache.SetShadowTransforms(nullptr, nullptr); }},
        {"chrome matrix",
         []
         {
             const D3DMATRIX m = Matrix(1.5f);
             g_RenderStateCache.SetChromeMatrix(&m.m[0][0]);
         }},
        {"depth scale and bias", [] { g_RenderStateCache.SetDepthScaleBias(0.5f, 0.25f, 2.0f, 1.0f); }},
        {"world again", [] { g_RenderStateCache.SetWorld(Matrix(2.0f)); }},
    };
    // The second frame makes the first frame's plain slots 2 and 3 skinned and its skinned slots 11 and 12
    // plain, and adds a slot.
    const std::vector<std::size_t> frames[2] = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
        {13, 0, 11, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20}};
    for (int frame = 0; frame < 2; ++frame)
    {
        for (const std::size_t r : frames[frame])
        {
            rows[r].set();
            kept_.Add(nullptr, nullptr, Triangle(), 1);
            whole_.Add(nullptr, nullptr, Triangle(), 1);
            warmUp_.Add(nullptr, nullptr, Triangle(), 1);
        }
        // The replay of a reflecting entry computes the reflection from the camera of the replay, and the
        // entry after it must still see its own.
        context_->camera.worldToView.m[0][1] += 0.5f;
        Replay(warmUp_);
        const std::vector<DrawStates> kept = Replay(kept_);
        const std::vector<DrawStates> copied = Replay(whole_);
        ASSERT_EQ(kept.size(), frames[frame].size()) << "frame " << frame;
        ASSERT_EQ(copied.size(), frames[frame].size()) << "frame " << frame;
        for (std::size_t i = 0; i < kept.size(); ++i)
        {
            for (const auto& [part, words] : copied[i])
            {
                EXPECT_EQ(FirstDifference(kept[i].at(part), words), -1)
                    << "frame " << frame << ", " << rows[frames[frame][i]].name << ": " << part;
            }
        }
    }
}

// After the first frame, a frame of the same draws finds its entries, whole copies and register blocks
// made: recording it reaches the heap not at all, and the replay only as much as the device itself does for
// the alpha clear and each draw.
TEST_F(DrawListTest, ASteadyFrameOfVariedDrawsAllocatesNothing)
{
    PLAT_D3D_KeepJournal(false);
    void (*const draws[])() = {
        [] { g_RenderStateCache.SetWorld(Matrix(1.0f)); },
        [] { g_RenderStateCache.SetWorld(Matrix(2.0f)); },
        [] { SetBones(2); },
        [] { g_RenderStateCache.SetBoneCount(0); },
        [] { g_RenderStateCache.SetWorld(Matrix(3.0f)); },
    };
    const long n = static_cast<long>(std::size(draws));
    for (int frame = 0; frame < 3; ++frame)
    {
        std::vector<std::uint8_t*> copies;
        for (long i = 0; i < n; ++i)
        {
            copies.push_back(Triangle());
        }
        long recording = 0;
        long replay = 0;
        long emptyReplay = 0;
        long draw = 0;
        {
            const HeapCalls counting;
            for (long i = 0; i < n; ++i)
            {
                draws[i]();
                list_.Add(nullptr, nullptr, copies[i], 1);
            }
            recording = counting.Calls();
            list_.FlushAlphaMask();
            replay = counting.Calls() - recording;
        }
        {
            const HeapCalls counting;
            list_.FlushAlphaMask();
            emptyReplay = counting.Calls();
        }
        const std::unique_ptr<std::uint8_t[]> triangle(Triangle());
        {
            const HeapCalls counting;
            device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle.get(), kStride);
            draw = counting.Calls();
        }
        if (frame > 0)
        {
            EXPECT_EQ(recording, 0) << frame;
            EXPECT_EQ(replay, emptyReplay + n * draw) << frame;
        }
    }
}

} // namespace pcdrawlist_test
