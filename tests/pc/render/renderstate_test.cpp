/*
 * Checks how the global render state turns a requested mode into device calls. SetMode and
 * SetStreams compare the request with what is held and mark dirty groups; Apply then sends the
 * marked groups, along with what the draw word asks for. To see what was sent, tests overwrite
 * device states directly with a sentinel, of which the render state knows nothing, and look at
 * which sentinels survive. Invalidate makes the next Apply send states again even if they seem
 * unchanged. The last tests follow stream binding into the vertex shader key and the second
 * texture into its choice of pixel shader.
 */
#include "pc/render/renderstate.h"

#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"

namespace renderstate_test
{
// Differs from the values these tests expect to be sent, so finding it in a device state means
// that state was not written.
constexpr DWORD kSentinel = 0x5A5A;

// Attaches the renderer and makes the context current, but starts no frame: these tests read
// device state and need no draws.
class RenderStateTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_EQ(Attach(), 0);
        DISP_CurrentContext = context_;
    }

    DWORD State(D3DRENDERSTATETYPE type)
    {
        DWORD value = 0;
        device_->GetRenderState(type, &value);
        return value;
    }

    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD value = 0;
        device_->GetTextureStageState(stage, type, &value);
        return value;
    }

    // Goes straight to the device, so g_RenderState still believes its own last values are in
    // place.
    void MarkStates(std::initializer_list<D3DRENDERSTATETYPE> states)
    {
        for (D3DRENDERSTATETYPE state : states)
        {
            device_->SetRenderState(state, kSentinel);
        }
    }
};

TEST_F(RenderStateTest, SetModeMarksWhatEachMaskCovers)
{
    struct Row
    {
        std::uint32_t change;
        std::uint32_t dirty;
    };
    // A changed bit can mark more than one group: 0x80 affects both alpha test and blending, and
    // 0x10000, part of the blend mode, also affects fog. Bit 0x100 marks nothing.
    const Row rows[] = {
        {0x1, RS_SAMPLER},          {0x4, RS_SAMPLER},           {0x8, RS_COLOUR_WRITE},
        {0x40, RS_COLOUR_WRITE},    {0x10, RS_ALPHA_TEST},       {0x80, RS_ALPHA_TEST | RS_BLEND},
        {0x200, RS_DEPTH_WRITE},    {0x1000, RS_BLEND},          {0x10000, RS_BLEND | RS_FOG},
        {0x400, RS_TEXTURE_FACTOR}, {0x2000, RS_TEXTURE_FACTOR}, {0x100, 0},
    };
    for (const Row& row : rows)
    {
        // Returns to mode 0 and then clears the marks, so that dirty afterwards holds the effect
        // of this row's bits alone.
        g_RenderState.SetMode(0, 0, -1);
        g_RenderState.dirty = 0;
        g_RenderState.SetMode(row.change, 0, -1);
        EXPECT_EQ(g_RenderState.dirty, row.dirty) << std::hex << row.change;
    }
    g_RenderState.dirty = 0;
    // Going from the last row's 0x100 back to 0 marks nothing, so the mark seen here comes from
    // the new alpha reference.
    g_RenderState.SetMode(0, 0x80, -1);
    EXPECT_EQ(g_RenderState.dirty, RS_ALPHA_TEST);
    EXPECT_EQ(g_RenderState.alphaReference, 0x80u);
}

TEST_F(RenderStateTest, TheSameModeTwiceSendsNothingButTheOverriddenColourWrite)
{
    for (const std::uint8_t override : {0, 1})
    {
        SCOPED_TRACE(override);
        g_RenderState.colourWriteOverride = override;
        g_RenderState.overrideRGB = 1;
        g_RenderState.SetMode(0x10017, 0x40, -1);
        g_RenderState.Apply(0x1000000);
        MarkStates({D3DRS_COLORWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE,
                    D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_FOGENABLE, D3DRS_TEXTUREFACTOR});
        g_RenderState.SetMode(0x10017, 0x40, -1);
        g_RenderState.Apply(0x1000000);
        // With the override on, colour write is sent on each Apply even though nothing changed; 7
        // is red 1 + green 2 + blue 4, without alpha.
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), override ? 7u : kSentinel);
        for (D3DRENDERSTATETYPE state : {D3DRS_ALPHATESTENABLE, D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE,
                                         D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_FOGENABLE, D3DRS_TEXTUREFACTOR})
        {
            EXPECT_EQ(State(state), kSentinel) << state;
        }
        g_RenderState.colourWriteOverride = 0;
        // The device still holds sentinels that the render state does not know about, so the next
        // round must start by sending everything again.
        g_RenderState.Invalidate();
    }
}

TEST_F(RenderStateTest, TheBlendTable)
{
    const DWORD SA = D3DBLEND_SRCALPHA, ISA = D3DBLEND_INVSRCALPHA, DA = D3DBLEND_DESTALPHA,
                IDA = D3DBLEND_INVDESTALPHA, ONE = D3DBLEND_ONE, ZERO = D3DBLEND_ZERO, SC = D3DBLEND_SRCCOLOR,
                ISC = D3DBLEND_INVSRCCOLOR, DC = D3DBLEND_DESTCOLOR;
    // Per mode: enable, source, destination for (bit 7, bit 12) = (0, 0), (1, 0), (0, 1); 0 = unchanged.
    struct Row
    {
        DWORD enable;
        DWORD plain[2];
        DWORD bit7[2];
        DWORD bit12[2];
    };
    // Bit 7 swaps the factors of mode 1 and inverts the source factor in modes 3, 12 and 14. Bit
    // 12 replaces source alpha by destination alpha in modes 2, 3 and 6. Modes 7 to 9 send
    // nothing, so the sentinels remain and one variant is enough for them.
    const Row rows[16] = {
        {0, {ONE, ZERO}, {ONE, ZERO}, {ONE, ZERO}},  {1, {SA, ISA}, {ISA, SA}, {SA, ISA}},
        {1, {ONE, SA}, {ONE, SA}, {ONE, DA}},        {1, {ZERO, SA}, {ZERO, ISA}, {ZERO, DA}},
        {1, {ONE, ONE}, {ONE, ONE}, {ONE, ONE}},     {1, {ZERO, ISC}, {ZERO, ISC}, {ZERO, ISC}},
        {1, {SA, ONE}, {SA, ONE}, {DA, ONE}},        {kSentinel, {kSentinel, kSentinel}, {}, {}},
        {kSentinel, {kSentinel, kSentinel}, {}, {}}, {kSentinel, {kSentinel, kSentinel}, {}, {}},
        {1, {SA, ZERO}, {SA, ZERO}, {SA, ZERO}},     {1, {SA, SA}, {SA, SA}, {SA, SA}},
        {1, {ZERO, SC}, {ZERO, ISC}, {ZERO, SC}},    {1, {DC, SC}, {DC, SC}, {DC, SC}},
        {1, {ZERO, SC}, {ZERO, ISC}, {ZERO, SC}},    {1, {ZERO, ISC}, {ZERO, ISC}, {ZERO, ISC}},
    };
    (void)IDA;
    for (std::uint32_t mode = 0; mode < 16; ++mode)
    {
        const Row& row = rows[mode];
        const DWORD* variants[3] = {row.plain, row.bit7, row.bit12};
        const std::uint32_t bits[3] = {0, 0x80, 0x1000};
        for (int v = 0; v < (row.enable == kSentinel ? 1 : 3); ++v)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " variant " << v);
            g_RenderState.SetMode(0xF0000, 0, -1); // another mode first, so the blend is dirty
            // The mode sits in bits 16 to 19: mode 3 with bit 7 gives 0x30080 and expects ZERO and
            // INVSRCALPHA. For mode 15 the line above already sets the same mode, and the blend is
            // dirty from leaving the previous one or from the variant bit.
            g_RenderState.SetMode(mode << 16 | bits[v], 0, -1);
            // Placed after SetMode, so a value found here later must have been sent by Apply.
            MarkStates({D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND});
            g_RenderState.Apply(0);
            EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), row.enable);
            EXPECT_EQ(State(D3DRS_SRCBLEND), variants[v][0]);
            EXPECT_EQ(State(D3DRS_DESTBLEND), variants[v][1]);
        }
    }
}

TEST_F(RenderStateTest, TheDrawWordSetsDepthTestCullingAndFog)
{
    // Fog needs three things to come on in this test: this capability with fog enabled, bit 0x4000
    // in the draw word, and a blend mode that permits it.
    PC_Settings().capabilities |= PC_CAPS_PIXEL_FOG;
    g_RenderState.SetFog(true, 0xFF102030);
    g_RenderState.SetMode(0, 0, -1);
    struct Row
    {
        std::uint32_t word;
        DWORD z;
        DWORD cull;
        DWORD fog;
    };
    // Bit 0x1000000 turns the depth test on, 0x2000 reverses the culling, and 0x800 turns culling
    // off and wins over 0x2000.
    const Row rows[] = {
        {0x1000000, 1, D3DCULL_CW, 0},
        {0x2000, 0, D3DCULL_CCW, 0},
        {0x800 | 0x2000, 0, D3DCULL_NONE, 0},
        {0x4000, 0, D3DCULL_CW, 1},
    };
    for (const Row& row : rows)
    {
        g_RenderState.Apply(row.word);
        EXPECT_EQ(State(D3DRS_ZENABLE), row.z) << row.word;
        EXPECT_EQ(State(D3DRS_CULLMODE), row.cull) << row.word;
        EXPECT_EQ(State(D3DRS_FOGENABLE), row.fog) << row.word;
    }
    MarkStates({D3DRS_ZENABLE, D3DRS_CULLMODE});
    // The same draw word as the last row, so culling is not sent again and the sentinel stays
    // until Invalidate.
    g_RenderState.Apply(0x4000);
    EXPECT_EQ(State(D3DRS_CULLMODE), kSentinel);
    g_RenderState.Invalidate();
    g_RenderState.Apply(0x4000);
    EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(State(D3DRS_ZENABLE), 0u);
    g_RenderState.SetMode(0x40000, 0, -1); // blend mode 4 allows no fog
    g_RenderState.Apply(0x4000);
    EXPECT_EQ(State(D3DRS_FOGENABLE), 0u);
}

TEST_F(RenderStateTest, StageZeroFollowsTheTexture)
{
    g_RenderState.SetMode(0, 0, -1);
    g_RenderState.Apply(0);
    // A texture index of -1 means there is nothing to sample, so both operations pass on their
    // second argument alone.
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG2));
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG2));
    g_RenderState.SetMode(0, 0, 3);
    g_RenderState.Apply(0);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE2X));
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_MODULATE));
    g_RenderState.SetMode(0x4000, 0, 3); // colour source 2: the texture factor replaces the vertex colour
    g_RenderState.Apply(0);
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG2), D3DTA_TFACTOR);
    g_RenderState.SetMode(0x400, 0, 3);
    g_RenderState.Apply(0);
    // Bit 0x400 moves the texture factor from colour to alpha: the colour argument must go back to
    // the vertex colour, and the factor's alpha byte is FF.
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAARG2), D3DTA_TFACTOR);
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR) >> 24, 0xFFu);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // With a texture object set, Apply binds that one to stage 0, although the mode still carries
    // index 3.
    g_RenderState.textureObject = texture;
    g_RenderState.Apply(0);
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture adds a reference, which is why the result is released below.
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture);
    if (bound)
    {
        bound->Release();
    }
    // Unbinding makes the device drop its own reference before the test gives up the last one.
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(RenderStateTest, EachFormatBindsItsStreamsDeclarationAndKey)
{
    PCVertexBuffer* first = g_PCBufferRegistry.CreateVertexBuffer(4, 64, 0);
    PCVertexBuffer* second = g_PCBufferRegistry.CreateVertexBuffer(4, 8, 0);
    for (int format = 0; format < RS_FORMAT_COUNT; ++format)
    {
        SCOPED_TRACE(format);
        const RenderStateFormat& f = RS_Format(format);
        // Set anew for each format, because binding a format other than 3 or 7 resets the count to
        // 0; those two keep the 3.
        g_RenderStateCache.SetBoneCount(3);
        g_RenderState.SetStreams(format, first, second, true);
        g_RenderState.BindStreams();
        const std::uint32_t key = g_RenderStateCache.key.word0;
        EXPECT_EQ((key & VSK_COLOUR) != 0, f.colour);
        EXPECT_EQ((key & VSK_UNTRANSFORMED) != 0, f.lit);
        EXPECT_EQ((key & VSK_NORMAL) != 0, f.normal);
        EXPECT_EQ((key & VSK_TEXSET_MASK) >> VSK_TEXSET_SHIFT, f.textureSets);
        EXPECT_EQ(g_RenderStateCache.boneCount, (format == 3 || format == 7) ? 3u : 0u);
        IDirect3DVertexDeclaration9* declaration = nullptr;
        device_->GetVertexDeclaration(&declaration);
        EXPECT_EQ(declaration, g_RenderState.Declaration(format));
        if (declaration)
        {
            declaration->Release();
        }
    }
    EXPECT_NE(g_RenderState.Declaration(4), g_RenderState.Declaration(5));
    EXPECT_NE(g_RenderState.Declaration(0), g_RenderState.Declaration(1));
    EXPECT_EQ(g_RenderState.Declaration(17), nullptr);
    // A missing buffer of a two-stream or required-stream format leaves the streams as they were.
    g_RenderState.SetStreams(0, first, nullptr, true);
    g_RenderState.BindStreams();
    // The loop ended with nothing in stream 1, and the refused request for format 0 keeps it that
    // way.
    EXPECT_EQ(g_RenderState.bound[1], nullptr);
    g_RenderState.SetStreams(4, first, second, true);
    g_RenderState.BindStreams();
    g_RenderState.SetStreams(2, nullptr, nullptr, true);
    g_RenderState.BindStreams();
    // Format 4 put the second buffer into stream 1; format 2 without its required buffer must not
    // disturb that.
    EXPECT_EQ(g_RenderState.bound[1], second->device);
    // Unbind before the releases, so that no stream still refers to a buffer that is going away.
    g_RenderState.UnbindStreams();
    first->Release();
    second->Release();
}

TEST_F(RenderStateTest, AReCreatedDeviceBufferMarksTheStreams)
{
    PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(4, 32, 0);
    g_RenderState.SetStreams(2, buffer, nullptr, false);
    g_RenderState.Apply(0);
    g_RenderState.SetStreams(2, buffer, nullptr, false);
    // The buffer and its device buffer are both unchanged since Apply, so asking again marks
    // nothing.
    EXPECT_EQ(g_RenderState.dirty & RS_STREAMS, 0u);
    g_RenderState.UnbindStreams();
    g_RenderState.dirty = 0;
    buffer->ReleaseDeviceBuffer();
    buffer->Init(true);
    // A made-up address that differs from the new device buffer's. Without it the comparison could
    // match by chance, since a new buffer may be given the address of the released one.
    g_RenderState.bound[0] = reinterpret_cast<IDirect3DVertexBuffer9*>(0x10);
    g_RenderState.SetStreams(2, buffer, nullptr, false);
    // The wrapper is the same object as before, so the mark shows that the device buffer behind it
    // is compared as well.
    EXPECT_NE(g_RenderState.dirty & RS_STREAMS, 0u);
    g_RenderState.UnbindStreams();
    buffer->Release();
}

TEST_F(RenderStateTest, TheSecondTextureChoosesItsFixedShader)
{
    struct Row
    {
        std::uint32_t flags;
        int shader;
    };
    // Bits 0x80 and 0x4000 choose among four shaders: neither gives 9, 0x80 gives 7, 0x4000 gives
    // 6 and both give 8. Adding 0x2000 to 0x4000 does not change the choice.
    const Row rows[] = {{0, 9}, {0x80, 7}, {0x4000, 6}, {0x4080, 8}, {0x6000, 6}};
    for (const bool shaders : {true, false})
    {
        SCOPED_TRACE(shaders);
        // SetUp has already attached with the default profile, and a new profile and capability
        // word must be in place before the next attach.
        Detach();
        PLAT_D3D_SetProfile(PLAT_D3D_Profile(shaders ? PLAT_D3DProfileId::Default : PLAT_D3DProfileId::NoPixelShaders));
        PC_Settings().capabilities =
            shaders ? kDefaultProfileCaps
                    : (kDefaultProfileCaps & ~(PC_CAPS_PIXEL_SHADERS_11 | PC_CAPS_FFP_HAS_TEMP_REG));
        ASSERT_EQ(Attach(), 0);
        for (const Row& row : rows)
        {
            g_RenderState.SetSecondTexture(-1, row.flags, 0x20, 0, -1, 0xFF000000);
            IDirect3DPixelShader9* shader = nullptr;
            device_->GetPixelShader(&shader);
            if (shaders)
            {
                auto* expected = dynamic_cast<PCProgrammablePixelShader*>(g_PixelShaderTable.Shader(row.shader));
                ASSERT_NE(expected, nullptr);
                EXPECT_EQ(shader, expected->handle) << row.flags;
            }
            else
            {
                // Programs 6-9 need the temporary register: the table has none, so shader 0 is selected.
                EXPECT_EQ(shader, nullptr);
                DWORD op = 0;
                device_->GetTextureStageState(0, D3DTSS_COLOROP, &op);
                EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_MODULATE2X));
            }
            if (shader)
            {
                shader->Release();
            }
            EXPECT_EQ(g_RenderState.mode & 0x20, 0u);
            // The key bit stays set from one SetSecondTexture to the next and is cleared by the
            // single EndSecondTexture after the loop.
            EXPECT_NE(g_RenderStateCache.key.word0 & VSK_CHROME1, 0u);
        }
        g_RenderState.EndSecondTexture();
        EXPECT_EQ(g_RenderStateCache.key.word0 & VSK_CHROME1, 0u);
    }
}

} // namespace renderstate_test
