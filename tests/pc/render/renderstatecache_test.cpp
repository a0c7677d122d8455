/*
 * Drives the global render state cache against a test device and checks which vertex registers,
 * stage flags, shaders and dirty bits each change leads to. Several tests share one path: change
 * state or set dirty bits by hand, fill the device's registers with a sentinel, flush, then read
 * back which registers no longer hold it. The cache outlives each test, so the fixture flushes it
 * after attaching, and the tests that take away its device or point it at other registers put it
 * right before they end.
 */
#include "pc/render/renderstatecache.h"

#include "engine/base/mathtypes.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "tests/pc/render/renderer_fixture.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace renderstatecache_test
{
// Compared exactly, so a register that was really sent with this value in all four components
// would count as not sent.
constexpr float kSentinel = -12345.0f;

class RenderStateCacheTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_EQ(Attach(), 0);
        // Must follow the attach, since a flush without a device leaves the dirty bits set and
        // they would leak into the test's first flush.
        g_RenderStateCache.Flush();
    }

    // Fills the device's registers with a sentinel, so that a flush shows which it sent.
    void Mark()
    {
        std::vector<float> values(4 * 256, kSentinel);
        device_->SetVertexShaderConstantF(0, values.data(), 256);
        // Written straight to the device, so the cache does not know of it. A 7 read back later
        // means the flush left the flag alone, a 0 that it cleared it.
        device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 7);
    }

    // The registers the last flush sent (those no longer holding the sentinel).
    std::vector<int> Sent()
    {
        const std::vector<float> values = VertexConstants(0, 256);
        std::vector<int> sent;
        for (int r = 0; r < 256; ++r)
        {
            // One differing component is enough, so a register sent with only one new value is
            // still listed.
            if (values[4 * r] != kSentinel || values[4 * r + 1] != kSentinel || values[4 * r + 2] != kSentinel ||
                values[4 * r + 3] != kSentinel)
            {
                sent.push_back(r);
            }
        }
        return sent;
    }

    DWORD StageFlags()
    {
        DWORD value = 0;
        device_->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &value);
        return value;
    }
};

std::vector<int> Range(int first, int count)
{
    std::vector<int> r;
    for (int i = 0; i < count; ++i)
    {
        r.push_back(first + i);
    }
    return r;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(RenderStateCacheTest, EachDirtyBitSendsItsRegisters)
{
    struct Row
    {
        std::uint32_t bits;
        std::vector<int> registers;
    };
    // Registers are c numbers: Range(30, 17) is c30 to c46, which ends just before the bones at
    // c47. The projection bit alone sends nothing, but together with the transforms bit it adds
    // c25 to c28.
    const std::vector<Row> rows = {
        {RSC_TEXTRANSFORM, Range(12, 8)},
        {RSC_TRANSFORMS, Range(0, 12)},
        {RSC_PROJECTION, {}},
        {RSC_TRANSFORMS | RSC_PROJECTION, Join(Range(0, 12), Range(25, 4))},
        {RSC_LIGHTS, Range(30, 17)},
        {RSC_FOG, {24}},
        {RSC_CHROME, {21, 22}},
        {RSC_DEPTH_OFFSET, {29}},
        {RSC_PIXEL_LIGHTS, Join({23}, Range(30, 17))},
        {RSC_DEPTH_SCALE, {23}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bits);
        Mark();
        // Without this the cache would still count the flag as cleared from the row before, skip
        // it, and leave the 7 from Mark in place.
        g_RenderStateCache.ForgetStageFlags();
        // Set directly rather than through the setters, so that each row tests its bits alone.
        g_RenderStateCache.dirty = row.bits;
        g_RenderStateCache.Flush();
        EXPECT_EQ(Sent(), row.registers);
        EXPECT_EQ(StageFlags(), (row.bits & RSC_TEXTRANSFORM) ? 7u : 0u);
        EXPECT_EQ(g_RenderStateCache.dirty, 0u);
    }
}

TEST_F(RenderStateCacheTest, ASecondFlushSendsNothingUntilTheStatesAreInvalidated)
{
    D3DMATRIX world{};
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
    g_RenderStateCache.SetWorld(world);
    g_RenderStateCache.SetFog(true, 1.0f, 5.0f, 1.0f);
    g_RenderStateCache.Flush();
    Mark();
    g_RenderStateCache.Flush();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(StageFlags(), 7u) << "the flag was cleared by the first flush and nothing changed it";
    // Makes the cache give up what it believes the device holds, so the next flush writes the
    // stage flag again although nothing was set since.
    g_RenderState.Invalidate();
    g_RenderStateCache.Flush();
    EXPECT_EQ(StageFlags(), 0u);
}

// After a flush that left nothing to send: what a second flush sends for each change since.
TEST_F(RenderStateCacheTest, AFlushAfterAQuietOneSendsExactlyWhatChanged)
{
    struct Row
    {
        const char* what;
        std::uint32_t dirty;
        bool newKey;
        bool shaderSet;
        std::vector<int> registers;
    };
    // A shader is set only when the shader bit is dirty and the key also differs from the last one
    // sent; either alone sets none. Fog goes out in both cases.
    const std::vector<Row> rows = {
        {"nothing", 0, false, false, {}},
        {"the shader bit, same key", RSC_SHADER, false, false, {}},
        {"the shader bit, new key", RSC_SHADER, true, true, {}},
        {"a new key without the shader bit", 0, true, false, {}},
        {"fog, same key", RSC_FOG, false, false, {24}},
        {"fog and the shader bit, same key", RSC_FOG | RSC_SHADER, false, false, {24}},
        {"fog and the shader bit, new key", RSC_FOG | RSC_SHADER, true, true, {24}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Undoes a key change that an earlier row left unsent, such as the new key without the
        // shader bit, so that every row starts from a matching key.
        g_RenderStateCache.key = g_RenderStateCache.lastKey;
        g_RenderStateCache.dirty = 0;
        g_RenderStateCache.Flush();
        Mark();
        // Cleared past the cache, so a shader found afterwards can only have come from the second
        // flush.
        device_->SetVertexShader(nullptr);
        if (row.newKey)
        {
            // Toggling the bit makes the key differ from the last one whichever value the bit had.
            g_RenderStateCache.key.word0 ^= VSK_COLOUR;
        }
        g_RenderStateCache.dirty = row.dirty;
        g_RenderStateCache.Flush();
        IDirect3DVertexShader9* shader = nullptr;
        device_->GetVertexShader(&shader);
        EXPECT_EQ(shader != nullptr, row.shaderSet);
        if (shader)
        {
            // GetVertexShader adds a reference, which the caller has to give back.
            shader->Release();
        }
        EXPECT_EQ(Sent(), row.registers);
        EXPECT_EQ(StageFlags(), 7u) << "the stage flag was already cleared";
        EXPECT_EQ(g_RenderStateCache.dirty, 0u);
    }
}

TEST_F(RenderStateCacheTest, WithoutADeviceAFlushKeepsTheDirtyBits)
{
    // Sends what is pending while there is still a device, so that the shader bit is the only one
    // left to check.
    g_RenderStateCache.Flush();
    g_RenderStateCache.SetDevice(nullptr);
    g_RenderStateCache.dirty = RSC_SHADER;
    g_RenderStateCache.Flush();
    EXPECT_EQ(g_RenderStateCache.dirty, RSC_SHADER);
    // The cache is global, so it needs its device back before anything else uses it.
    g_RenderStateCache.SetDevice(device_);
}

TEST_F(RenderStateCacheTest, ANullTextureTransformOnlyActsOnTheLastGivenMode)
{
    const float t[6] = {1, 0, 0, 1, 0.5f, 0.25f};
    g_RenderStateCache.SetTexTransform2D(t);
    EXPECT_EQ(g_RenderStateCache.key.word0 & 7, 1u);
    g_RenderStateCache.SetTexTransform2D(nullptr);
    EXPECT_EQ(g_RenderStateCache.key.word0 & 7, 1u) << "not flushed yet: the last given key had mode 0";
    // Makes mode 1 the last given mode. The next null transform then differs from it, and so sets
    // mode 0 and the shader bit.
    g_RenderStateCache.Flush();
    g_RenderStateCache.SetTexTransform2D(nullptr);
    EXPECT_EQ(g_RenderStateCache.key.word0 & 7, 0u);
    EXPECT_TRUE(g_RenderStateCache.dirty & RSC_SHADER);
    // Rows (t0, t1, 0, 0), (t2, t3, 0, 0), (t4, t5, 0, 1) transposed: c12 = (t0, t2, t4, .), c13 = (t1, t3, t5, .).
    const float* c12 = g_RenderStateCache.constants[12];
    const float* c13 = g_RenderStateCache.constants[13];
    // The null transform reset only the mode: the registers still hold the six floats, here c12 =
    // (1, 0, 0.5, .) and c13 = (0, 1, 0.25, .).
    EXPECT_EQ(c12[0], 1.0f);
    EXPECT_EQ(c12[2], 0.5f);
    EXPECT_EQ(c13[1], 1.0f);
    EXPECT_EQ(c13[2], 0.25f);
}

TEST_F(RenderStateCacheTest, ResetKeepsTheLayoutBitsAndWordTwo)
{
    const std::uint32_t kept = (1u << 17) | (1u << 18) | (1u << 20) | 0x1F000000u;
    // Starts with every bit set, so any bit that reads 0 afterwards was cleared by the reset.
    g_RenderStateCache.key.word0 = 0xFFFFFFFFu;
    g_RenderStateCache.key.word1 = 0x7;
    g_RenderStateCache.key.word2 = 0xABCD;
    g_RenderStateCache.boneCount = 5;
    g_RenderStateCache.Reset();
    const std::uint32_t w = g_RenderStateCache.key.word0;
    EXPECT_EQ(w & kept, kept);
    EXPECT_EQ(w & 0xF, 0u);
    EXPECT_EQ(w & ((1u << 16) | (1u << 22) | (1u << 23) | (1u << 29) | (1u << 30)), 0u);
    EXPECT_EQ(w & ((1u << 19) | (1u << 21)), (1u << 19) | (1u << 21));
    EXPECT_EQ(w & 0xFFF0u, 0xFFF0u) << "key bits 4-15 are left as they are";
    // From 0x7 the two low bits are cleared and bit 2 stays set.
    EXPECT_EQ(g_RenderStateCache.key.word1, 0x4u);
    EXPECT_EQ(g_RenderStateCache.key.word2, 0xABCDu);
    EXPECT_EQ(g_RenderStateCache.boneCount, 0u);
    // The light set's own type bits drop to 0 while bits 4-15 of the key stay, so the two disagree
    // straight after a reset.
    EXPECT_EQ(g_RenderStateCache.currentSet->typeBits, 0u);
}

PCLightParameters Light(float innerAngle, float outerAngle)
{
    PCLightParameters light{};
    light.position[0] = 1.0f;
    light.position[1] = 2.0f;
    light.position[2] = 3.0f;
    // Length 2 on purpose: a direction of 1 in the slot shows that it was normalised.
    light.direction[2] = 2.0f;
    light.colour = 0x00804020; // red 0x20, green 0x40, blue 0x80
    // A range of 2 to 10 gives the factor 1 / (10 - 2) = 1/8 checked in the omni slot.
    light.rangeStart = 2.0f;
    light.rangeEnd = 10.0f;
    light.innerAngle = innerAngle;
    light.outerAngle = outerAngle;
    return light;
}

TEST_F(RenderStateCacheTest, LightsFillTheirSlotsInEitherSet)
{
    D3DMATRIX world{};
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
    // Moves the light's x from 1 to 11, so a position stored without the world matrix would be
    // noticed.
    world.m[3][0] = 10.0f; // translation x
    g_RenderStateCache.SetWorld(world);
    for (int set = 0; set < 2; ++set)
    {
        SCOPED_TRACE(set);
        g_RenderStateCache.SelectLightSet(set);
        g_RenderStateCache.ClearLights();
        g_RenderStateCache.AddLight(Light(0.5f, 0.5f), 1);
        g_RenderStateCache.AddLight(Light(0.5f, 0.5f), 3);
        g_RenderStateCache.AddLight(Light(0.2f, 0.6f), 4);
        const RenderStateLightSet& lights = g_RenderStateCache.lightSets[set];
        EXPECT_EQ(lights.count, 3);
        // Each slot takes three bits of the key from bit 4 up, so types 1, 3 and 4 give 0x10 +
        // 0x180 + 0x1000 = 0x1190.
        EXPECT_EQ(lights.typeBits, (1u << 4) | (3u << 7) | (4u << 10));
        // Row 0 of the set comes before the slots, and each slot is four rows: slot 1 starts at
        // slot[4] and its last row is slot[7], slot 2 ends at slot[11].
        float(*slot)[4] = &lights.constants[1];
        // Slot 0, directional: direction normalised, no position row.
        EXPECT_EQ(slot[1][2], 1.0f);
        EXPECT_EQ(slot[1][3], 0.0f);
        EXPECT_FLOAT_EQ(slot[2][0], 0x20 / 255.0f);
        EXPECT_FLOAT_EQ(slot[2][2], 0x80 / 255.0f);
        EXPECT_EQ(slot[2][3], 1.0f);
        // Slot 1, omni: position through the world matrix, equal cone angles give FLT_MAX.
        EXPECT_EQ(slot[4][0], 11.0f);
        EXPECT_EQ(slot[4][3], 1.0f);
        EXPECT_EQ(slot[7][0], 10.0f);
        EXPECT_FLOAT_EQ(slot[7][1], 1.0f / 8.0f);
        EXPECT_EQ(slot[7][3], FLT_MAX);
        // Slot 2, spot: a finite cone factor.
        EXPECT_LT(slot[11][3], FLT_MAX);
        EXPECT_GT(slot[11][3], 0.0f);
        // Selecting the other set and coming back must put this set's type bits into the key
        // again.
        g_RenderStateCache.SelectLightSet(1 - set);
        g_RenderStateCache.SelectLightSet(set);
        EXPECT_EQ(g_RenderStateCache.key.word0 & 0xFFF0u, lights.typeBits);
    }
    // Set 0 writes straight into the register mirror from c30 on, while set 1 keeps its rows
    // elsewhere.
    EXPECT_EQ(g_RenderStateCache.lightSets[0].constants, &g_RenderStateCache.constants[30]);
    EXPECT_NE(g_RenderStateCache.lightSets[1].constants, &g_RenderStateCache.constants[30]);
}

TEST_F(RenderStateCacheTest, SplitBonesAboveTheLimitSendNothing)
{
    PC_Settings().capabilities |= PC_CAPS_USE_BONE_SPLITTING;
    MATH_Matrix bone = MATH_IdentityMatrix;
    bone.m[3][0] = 4.0f;
    g_RenderStateCache.SetBoneMatrix(0, &bone);
    // The limit is the six-bit field at bits 6 to 11 of the first caps word, so it lies between 0
    // and 63.
    const std::uint32_t limit = (PCRenderCaps[0] >> 6) & 0x3F;
    Mark();
    g_RenderStateCache.SetBoneCount(limit + 1);
    g_RenderStateCache.dirty = RSC_BONES;
    g_RenderStateCache.Flush();
    EXPECT_TRUE(Sent().empty());
    Mark();
    g_RenderStateCache.SetBoneCount(1);
    g_RenderStateCache.dirty = RSC_BONES;
    g_RenderStateCache.Flush();
    // A bone takes three registers, so one bone fills c47 to c49.
    EXPECT_EQ(Sent(), Range(47, 3));
    EXPECT_EQ(VertexConstants(47, 1)[3], 4.0f) << "bone rows are transposed: the translation ends row 0";
}

TEST_F(RenderStateCacheTest, UnsplitBonesAreSentOncePerElementAndFrame)
{
    PC_Settings().capabilities &= ~PC_CAPS_USE_BONE_SPLITTING;
    DISP_CurrentContext = context_;
    // Not a real object, only an address that tells one element from another; nothing may read
    // through it.
    context_->currentGraphicObject = reinterpret_cast<DISP_GraphicObject*>(0x1000);
    // Without this an element remembered from before could make the first draw skip its bones.
    g_RenderStateCache.ForgetSkinnedElement();
    for (int draw = 0; draw < 2; ++draw)
    {
        Mark();
        g_RenderStateCache.SetBoneCount(2);
        g_RenderStateCache.Flush();
        // Two bones make six registers, c47 to c52. The second draw has the same element in the
        // same frame and sends none.
        EXPECT_EQ(Sent(), draw == 0 ? Range(47, 6) : std::vector<int>{}) << draw;
    }
    // Ends the frame, after which the same element's bones are due again.
    context_->driver.v_Flip();
    Mark();
    g_RenderStateCache.SetBoneCount(2);
    g_RenderStateCache.Flush();
    EXPECT_EQ(Sent(), Range(47, 6));
    context_->currentGraphicObject = nullptr;
}

TEST_F(RenderStateCacheTest, BonesFromSkinDataPastTheRegistersAreIgnored)
{
    // Drops lines logged earlier, so that each pass below counts just its own message.
    TakeLog();
    for (const std::uint32_t split : {0u, PC_CAPS_USE_BONE_SPLITTING})
    {
        PC_Settings().capabilities = (PC_Settings().capabilities & ~PC_CAPS_USE_BONE_SPLITTING) | split;
        const float before = g_RenderStateCache.constants[255][3];
        MATH_Matrix bone = MATH_IdentityMatrix;
        // Bone 69 is the first that does not fit: 47 + 3 * 69 = 254, so its third row would be
        // c256, past the last register c255. Bone 68 ends at c253.
        g_RenderStateCache.SetBoneMatrix(split ? 100 : 69, &bone);
        EXPECT_EQ(g_RenderStateCache.constants[255][3], before);
        EXPECT_EQ(TakeLog().size(), 1u);
    }
}

TEST_F(RenderStateCacheTest, ASavedStateIsSentAgainFromAnotherInstance)
{
    static RenderStateCache saved;
    D3DMATRIX world{};
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 2.0f;
    g_RenderStateCache.SetWorld(world);
    g_RenderStateCache.SetFog(true, 1.0f, 3.0f, 1.0f);
    g_RenderStateCache.key.word0 |= VSK_COLOUR;
    saved.CopyFrom(g_RenderStateCache);
    // The copy's dirty bits are worked out from the key, not taken from the source, so a state
    // saved after a flush would still be sent in full.
    EXPECT_EQ(saved.dirty, RenderStateCache::DirtyMaskFromKey(g_RenderStateCache.key.word0));
    g_RenderStateCache.Flush();
    D3DMATRIX other{};
    other.m[0][0] = other.m[1][1] = other.m[2][2] = other.m[3][3] = 5.0f;
    // Puts 5 in the device and in the source cache, so that the 2 read at the end can only come
    // from the saved state.
    g_RenderStateCache.SetWorld(other);
    g_RenderStateCache.Flush();

    static RenderStateCache restorer;
    restorer.SetDevice(device_);
    restorer.RestoreFrom(saved);
    // The restorer points at the saved registers instead of copying them, so the saved instance
    // has to outlive that use.
    EXPECT_EQ(restorer.constants, saved.constants);
    Mark();
    restorer.Flush();
    EXPECT_EQ(VertexConstants(4, 1)[0], 2.0f);
    EXPECT_EQ(VertexConstants(24, 1)[1], 3.0f);
    EXPECT_EQ(restorer.lastKey.word0, saved.key.word0);
    // The static instance lives on after the test and must not keep a pointer to its device.
    restorer.SetDevice(nullptr);
}

// The draw lists share a copy of registers c0-c29 between draws while the count stays the same: every way
// those registers, or the instance `constants` points at, can change must move it.
TEST_F(RenderStateCacheTest, EveryChangeOfTheCopiedRegistersMovesTheWriteCount)
{
    static RenderStateCache other;
    static const D3DMATRIX kMatrix = []
    {
        D3DMATRIX m{};
        m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 2.0f;
        return m;
    }();
    static const float kTransform[6] = {0.5f, 0.0f, 0.0f, 2.0f, 0.25f, 0.75f};
    struct Row
    {
        const char* name;
        void (*change)();
    };
    const Row rows[] = {
        {"world", [] { g_RenderStateCache.SetWorld(kMatrix); }},
        {"projection", [] { g_RenderStateCache.SetProjection(kMatrix); }},
        {"texture transform", [] { g_RenderStateCache.SetTexTransform2D(kTransform); }},
        {"shadow transform", [] { g_RenderStateCache.SetShadowTransforms(&kMatrix, nullptr); }},
        {"chrome matrix", [] { g_RenderStateCache.SetChromeMatrix(&kMatrix.m[0][0]); }},
        {"water matrices", [] { g_RenderStateCache.SetWaterMatrices(kTransform, &kMatrix.m[0][0]); }},
        {"depth offset", [] { g_RenderStateCache.SetDepthOffset(0.5f); }},
        {"depth scale and bias", [] { g_RenderStateCache.SetDepthScaleBias(1.0f, 2.0f, 3.0f, 4.0f); }},
        {"fog on", [] { g_RenderStateCache.SetFog(true, 1.0f, 3.0f, 1.0f); }},
        {"specular of pixel lights sent",
         []
         {
             g_RenderStateCache.SetPixelLights(1, true);
             g_RenderStateCache.Flush();
         }},
        {"registers copied in", [] { g_RenderStateCache.CopyRegistersFrom(other.constants); }},
        {"another instance's registers", [] { g_RenderStateCache.RestoreFrom(other); }},
        {"its own registers again", [] { g_RenderStateCache.UseOwnMirror(); }},
    };
    // The order of the rows matters at the end: returning to its own registers is a change only
    // because the row before pointed the cache at another instance.
    for (const Row& row : rows)
    {
        // Read anew for each row, so an earlier row's change cannot hide one that fails to move
        // the count.
        const std::uint64_t before = g_RenderStateCache.RegisterWrites();
        row.change();
        EXPECT_NE(g_RenderStateCache.RegisterWrites(), before) << row.name;
    }
    g_RenderStateCache.UseOwnMirror();
}

TEST(RenderStateCacheMask, DirtyBitsFromAKey)
{
    struct Row
    {
        std::uint32_t word0;
        std::uint32_t mask;
    };
    // 0x99 is set for every key here and features add to it: skinning 0x02, texture modes 1 and 2
    // 0x04, vertex lighting 0x40, chrome 0x100, displacement 0x200, pixel light or half vectors
    // 0x400. Mode 3 adds nothing.
    const Row rows[] = {
        {0, 0x99},
        {VSK_SKINNED, 0x9B},
        {VSK_PIXEL_LIGHT_VECTORS, 0x499},
        {VSK_PIXEL_HALF_VECTORS, 0x499},
        {VSK_DISPLACED, 0x299},
        {VSK_VERTEX_LIGHTING, 0xD9},
        {1, 0x9D},
        {2, 0x9D},
        {3, 0x99},
        {VSK_CHROME1, 0x199},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(RenderStateCache::DirtyMaskFromKey(row.word0), row.mask) << row.word0;
    }
}

} // namespace renderstatecache_test
