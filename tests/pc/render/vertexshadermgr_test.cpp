/*
 * Checks how a vertex shader key of three 32-bit words becomes shader text, and how the manager
 * caches and binds the shaders made from it. The plain tests build text through Text() without a
 * device and search it for instructions and register numbers. The fixture tests send keys to the
 * global g_VertexShaderMgr, then ask the device which shader is bound and the manager how many it
 * holds. Since that manager outlives each test, SetUp() empties it and gives it the fixture's
 * device before a test starts.
 */
#include "pc/render/vertexshadermgr.h"

#include "pc/render/renderstatecache.h"
#include "pc/render/shadertext.h"
#include "platform/d3d9_control.h"
#include "platform/d3dx.h"
#include "tests/pc/render/renderer_fixture.h"

#include <string>
#include <vector>

namespace vertexshadermgr_test
{
std::string Text(std::uint32_t word0, std::uint32_t word1 = 0)
{
    // The result is copied into a std::string because the ShaderText buffer ends with this call.
    ShaderText text;
    VertexShaderMgr::GenerateText({word0, word1, 0}, text);
    return text.Text();
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class VertexShaderMgrTest : public RendererTest
{
protected:
    // Release() comes before SetDevice() so that shaders cached by an earlier test cannot affect
    // CachedCount() here. The log is drained last, so tests that inspect it see only their own
    // lines.
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_EQ(Attach(), 0);
        g_VertexShaderMgr.Release();
        g_VertexShaderMgr.SetDevice(device_);
        TakeLog();
    }

    // GetVertexShader() adds a reference, which is given back at once. The returned pointer is
    // therefore borrowed: it serves for comparing identity and must not be released by the caller.
    // Null means no shader is bound.
    IDirect3DVertexShader9* Current()
    {
        IDirect3DVertexShader9* shader = nullptr;
        device_->GetVertexShader(&shader);
        if (shader)
        {
            shader->Release();
        }
        return shader;
    }
};

TEST(VertexShaderText, UntransformedPositionOnly)
{
    const std::string text = Text(VSK_UNTRANSFORMED);
    const std::string head = "vs_1_1\n\ndcl_position v0\nm4x4 r8, v0, c[0]\n; s_pszFog\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string tail = "mov oPos, r8\n\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap, and
    // substr() would throw instead of reporting a failed expectation.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_TRUE(Has(text, "oFog"));
    // No texture set was asked for, so no texture output of any number may appear.
    EXPECT_FALSE(Has(text, "oT"));
}

TEST(VertexShaderText, ModeZeroWithThreeSetsPassesEachThrough)
{
    // The count 3 goes into the texture set field. Set i is read from v(9+i) and written to oT(i),
    // so the last one is v11 to oT2 and oT3 must stay unused.
    const std::string text = Text(VSK_UNTRANSFORMED | (3u << VSK_TEXSET_SHIFT));
    for (const char* part : {"dcl_texcoord0 v9\n", "dcl_texcoord1 v10\n", "dcl_texcoord2 v11\n", "mov oT0, v9\n",
                             "mov oT1, v10\n", "mov oT2, v11\n"})
    {
        EXPECT_TRUE(Has(text, part)) << part;
    }
    EXPECT_FALSE(Has(text, "oT3"));
}

TEST(VertexShaderText, OnePixelLitHalfVectorLight)
{
    // Slot 0 holds light value 3 and there are two texture sets. The first set's v9 lands in oT1
    // here, not oT0, the half vector follows in oT2, and oT3 gets the default from c[20].x.
    const std::uint32_t word0 =
        VSK_UNTRANSFORMED | VSK_NORMAL | (2u << VSK_TEXSET_SHIFT) | VSK_PIXEL_HALF_VECTORS | (3u << VSK_LIGHT_SHIFT);
    const std::string text = Text(word0, 0);
    EXPECT_TRUE(Has(text, "mov oT1, v9\n"));
    EXPECT_TRUE(Has(text, "; Output Tangent Space half way vector (Omni light)\n"));
    EXPECT_TRUE(Has(text, "mov oT2, r7\n"));
    EXPECT_TRUE(Has(text, "; s_pszOutputDefaultTex\nmov oT3, c[20].x\n"));
}

TEST(VertexShaderText, AnEmptySlotBetweenLitSlotsIsSkipped)
{
    // Each light slot is a field three bits wide. Slot 0 holds 1, slot 2 holds 3 at shift + 6, and
    // slot 1 between them stays 0. Slot 2 must keep its own constants at c39 and not move down
    // into the empty slot's place.
    const std::uint32_t word0 =
        VSK_UNTRANSFORMED | VSK_NORMAL | VSK_VERTEX_LIGHTING | (1u << VSK_LIGHT_SHIFT) | (3u << (VSK_LIGHT_SHIFT + 6));
    const std::string text = Text(word0);
    EXPECT_TRUE(Has(text, "dp3 r9.x, r3.xyz, c[32]\n")) << "slot 0 reads its direction at c32";
    EXPECT_TRUE(Has(text, "add r5, c[39], -r0\n")) << "slot 2 reads its position at c39";
    EXPECT_FALSE(Has(text, "c[35]")) << "slot 1 has no light";
    EXPECT_TRUE(Has(text, "mov oD0, r2\n"));
}

TEST(VertexShaderText, APairStartingAtTheLastSlotIsOneLight)
{
    // The only light is in slot 3, at shift + 9, and the low bits of word1 start the pair at that
    // same slot. There is no slot after it to supply the second light, so one colour goes out in
    // oD0 and oD1 is not written.
    const std::uint32_t word0 = VSK_UNTRANSFORMED | VSK_NORMAL | (2u << VSK_TEXSET_SHIFT) | VSK_PIXEL_LIGHT_VECTORS |
                                (1u << (VSK_LIGHT_SHIFT + 9));
    const std::string text = Text(word0, 3 | VSK1_TWO_LIGHTS);
    EXPECT_TRUE(Has(text, "mov oD0, c[45]\n"));
    EXPECT_FALSE(Has(text, "oD1"));
}

TEST_F(VertexShaderMgrTest, EveryKeyOfTheGridAssemblesAndCreates)
{
    const std::uint32_t lights[] = {0, 1, 2, 3, 4};
    int made = 0;
    for (std::uint32_t light : lights)
    {
        for (std::uint32_t skin : {0u, VSK_SKINNED})
        {
            for (std::uint32_t mode = 0; mode <= 5; ++mode)
            {
                for (std::uint32_t extra :
                     {0u, VSK_CHROME0 | VSK_CHROME1, VSK_DISPLACED, VSK_POINT_SIZE, VSK_PIXEL_LIGHT_VECTORS,
                      VSK_PIXEL_HALF_VECTORS, VSK_VERTEX_LIGHTING, VSK_COLOUR | VSK_SWAP_TEXSETS})
                {
                    for (std::uint32_t fog : {0u, PC_CAPS_INVERT_FOG_RANGE})
                    {
                        PC_Settings().capabilities = (kDefaultProfileCaps & ~PC_CAPS_INVERT_FOG_RANGE) | fog;
                        // The grid has 5 light values, 2 skin settings, 6 modes, 8 extras and 2
                        // fog settings, which makes 960 keys. Slots 0 and 1 get the same light
                        // value.
                        const std::uint32_t word0 = VSK_UNTRANSFORMED | VSK_NORMAL | (2u << VSK_TEXSET_SHIFT) | mode |
                                                    skin | extra | light << VSK_LIGHT_SHIFT |
                                                    light << (VSK_LIGHT_SHIFT + 3);
                        // The fog capability is a global setting and not part of the key. Changing
                        // word1 along with it keeps the two keys apart; with equal keys the second
                        // would just find the first one's cached shader.
                        const VertexShaderKey key{word0, (fog ? VSK1_TWO_LIGHTS : 0u), 0};
                        g_VertexShaderMgr.SetShader(key);
                        ASSERT_NE(Current(), nullptr) << std::hex << word0 << "\n" << Text(word0, key.word1);
                        ++made;
                    }
                }
            }
        }
    }
    // A failed assembly leaves the previous shader bound, so a non-null Current() alone cannot
    // show a failure after the first key. The count and the empty log do.
    EXPECT_EQ(g_VertexShaderMgr.CachedCount(), static_cast<std::size_t>(made));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(VertexShaderMgrTest, KeysDifferingInWordTwoShareOneShader)
{
    // Only the third word differs, 1 against 2, and it must not take part in the cache lookup.
    g_VertexShaderMgr.SetShader({VSK_UNTRANSFORMED, 0, 1});
    IDirect3DVertexShader9* first = Current();
    g_VertexShaderMgr.SetShader({VSK_UNTRANSFORMED, 0, 2});
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(g_VertexShaderMgr.CachedCount(), 1u);
}

TEST_F(VertexShaderMgrTest, EachKeyGetsItsOwnShaderBackWhateverCameBetween)
{
    // More keys than the manager remembers slots for, so that some share a slot.
    constexpr std::uint32_t kKeys = 300;
    std::vector<IDirect3DVertexShader9*> made;
    for (std::uint32_t i = 0; i < kKeys; ++i)
    {
        g_VertexShaderMgr.SetShader({VSK_UNTRANSFORMED, i, 0});
        made.push_back(Current());
        ASSERT_NE(made.back(), nullptr);
    }
    std::uint32_t k = 0;
    for (int pass = 0; pass < 3 * static_cast<int>(kKeys); ++pass)
    {
        // Steps through the keys out of creation order, starting 11, 118, 177, so that a lookup
        // seldom follows its neighbour. Each key must still return the pointer recorded when it
        // was made.
        k = (k * 37 + 11) % kKeys;
        g_VertexShaderMgr.SetShader({VSK_UNTRANSFORMED, k, 0});
        ASSERT_EQ(Current(), made[k]) << "key " << k << " at pass " << pass;
    }
    // Still 300 after 900 further lookups: no shader was made a second time.
    EXPECT_EQ(g_VertexShaderMgr.CachedCount(), static_cast<std::size_t>(kKeys));
}

TEST_F(VertexShaderMgrTest, AfterAReleaseAKeyGetsANewShader)
{
    const VertexShaderKey key{VSK_UNTRANSFORMED | VSK_COLOUR, 0, 0};
    // Made, then found again: the manager remembers it.
    g_VertexShaderMgr.SetShader(key);
    g_VertexShaderMgr.SetShader({VSK_UNTRANSFORMED, 0, 0});
    g_VertexShaderMgr.SetShader(key);
    // Unbinds the shader first, so the device no longer holds it when the manager lets go of its
    // shaders.
    device_->SetVertexShader(nullptr);
    g_VertexShaderMgr.Release();
    g_VertexShaderMgr.SetDevice(device_);
    g_VertexShaderMgr.SetShader(key);
    EXPECT_EQ(g_VertexShaderMgr.CachedCount(), 1u) << "made again, not taken from the released shaders";
    EXPECT_NE(Current(), nullptr);
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(VertexShaderMgrTest, TheWaterBitSetsTheWaterShaderWithoutGenerating)
{
    PC_Settings().switches[7] = 1;
    g_VertexShaderMgr.CreateWaterShader();
    ASSERT_NE(g_VertexShaderMgr.WaterShader(), nullptr);
    // With every bit set the water bit is set too, and it must win over all other settings. The
    // cache count of 0 shows that no shader was generated for the key.
    g_VertexShaderMgr.SetShader({0xFFFFFFFFu, 0xFFFFFFFFu, 0});
    EXPECT_EQ(Current(), g_VertexShaderMgr.WaterShader());
    EXPECT_EQ(g_VertexShaderMgr.CachedCount(), 0u);
    g_VertexShaderMgr.ReleaseWaterShader();
    PC_Settings().switches[7] = 0;
    // With the switch at 0, creation leaves no water shader behind.
    g_VertexShaderMgr.CreateWaterShader();
    EXPECT_EQ(g_VertexShaderMgr.WaterShader(), nullptr);
}

TEST_F(VertexShaderMgrTest, AnAssemblyFailureKeepsThePreviousShader)
{
    g_VertexShaderMgr.SetShader({VSK_UNTRANSFORMED, 0, 0});
    IDirect3DVertexShader9* previous = Current();
    const std::uint32_t word0 = VSK_UNTRANSFORMED | VSK_COLOUR;
    // The failure is tied to the exact text, so the text must be generated from the same words
    // that SetShader() gets below.
    PLAT_D3DX_FailAssemblyOf(Text(word0));
    g_VertexShaderMgr.SetShader({word0, 0, 0});
    PLAT_D3DX_FailAssemblyOf("");
    EXPECT_EQ(Current(), previous);
    // Only the first key is cached; the failed one leaves no entry.
    EXPECT_EQ(g_VertexShaderMgr.CachedCount(), 1u);
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    // rfind() with position 0 can match only at the start, so this is a prefix test. What follows
    // the bracket is not compared.
    EXPECT_EQ(log[0].rfind("[D3DError] VertexShaderMgr::CreateShader() - Call to D3DXAssembleShader() failed [", 0),
              0u);
}

TEST(ShaderTextBuffer, GrowsAndKeepsItsText)
{
    ShaderText text;
    // Ten bytes are reserved on purpose: the 3 characters fit, the next 5000 do not. The buffer
    // has to grow in Printf() and keep "abc" in front, giving 5003 in all.
    EXPECT_EQ(text.Reserve(10), S_OK);
    EXPECT_EQ(text.Append("abc", 3), S_OK);
    const std::string big(5000, 'x');
    EXPECT_EQ(text.Printf("%s", big.c_str()), S_OK);
    EXPECT_EQ(text.Length(), 5003u);
    EXPECT_EQ(std::string(text.Text()).substr(0, 4), "abcx");
}

} // namespace vertexshadermgr_test
