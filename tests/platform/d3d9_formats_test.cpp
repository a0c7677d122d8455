// The renderer's seventeen vertex formats: each declaration is accepted, drawn from its streams and
// journaled with its elements.
#include "platform/d3d9_control.h"
#include "platform/d3dx.h"

#include "tests/support/d3d_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace d3d9_formats_test
{
using D3DFormats = D3DDeviceTest;

// Builds one element with the default method. The usage index may be left out and is then 0, so
// the table passes it just for the second and later coordinate sets.
D3DVERTEXELEMENT9 E(WORD stream, WORD offset, BYTE type, BYTE usage, BYTE index = 0)
{
    return {stream, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

constexpr BYTE F1 = D3DDECLTYPE_FLOAT1;
constexpr BYTE F2 = D3DDECLTYPE_FLOAT2;
constexpr BYTE F3 = D3DDECLTYPE_FLOAT3;
constexpr BYTE F4 = D3DDECLTYPE_FLOAT4;
constexpr BYTE C = D3DDECLTYPE_D3DCOLOR;
constexpr BYTE S4 = D3DDECLTYPE_SHORT4;
constexpr BYTE POS = D3DDECLUSAGE_POSITION;
constexpr BYTE POST = D3DDECLUSAGE_POSITIONT;
constexpr BYTE NRM = D3DDECLUSAGE_NORMAL;
constexpr BYTE COL = D3DDECLUSAGE_COLOR;
constexpr BYTE TEX = D3DDECLUSAGE_TEXCOORD;
constexpr BYTE BI = D3DDECLUSAGE_BLENDINDICES;
constexpr BYTE BW = D3DDECLUSAGE_BLENDWEIGHT;
constexpr BYTE PSZ = D3DDECLUSAGE_PSIZE;

// The longer formats are copies of a shorter one with elements appended, so an appended offset
// must continue where the base ends. The order of the returned list gives each format its id in
// the test's trace, and a layout that serves two ids is listed twice to keep the later ids in
// place.
std::vector<std::vector<D3DVERTEXELEMENT9>> Formats()
{
    const std::vector<D3DVERTEXELEMENT9> twoStreams = {E(0, 0, F3, POS), E(0, 12, F2, TEX), E(1, 0, C, COL),
                                                       E(1, 4, F2, TEX, 1)};
    const std::vector<D3DVERTEXELEMENT9> lit = {E(0, 0, F3, POS), E(0, 12, F3, NRM), E(0, 24, F2, TEX)};
    const std::vector<D3DVERTEXELEMENT9> skinned = {E(0, 0, F3, POS), E(0, 12, F3, NRM), E(0, 24, S4, BI),
                                                    E(0, 32, F3, BW), E(0, 44, F2, TEX)};
    std::vector<D3DVERTEXELEMENT9> litColour = lit;
    litColour.push_back(E(1, 0, C, COL));
    std::vector<D3DVERTEXELEMENT9> litTwo = lit;
    // The lit layout ends at 24 + 8 = 32, which is where the extra coordinates start.
    litTwo.push_back(E(0, 32, F3, TEX, 1));
    std::vector<D3DVERTEXELEMENT9> skinnedTwo = skinned;
    // The skinned layout ends at 44 + 8 = 52.
    skinnedTwo.push_back(E(0, 52, F3, TEX, 1));
    std::vector<D3DVERTEXELEMENT9> litTwoColour = litTwo;
    litTwoColour.push_back(E(1, 0, C, COL));
    const std::vector<D3DVERTEXELEMENT9> screen = {E(0, 0, F4, POST), E(0, 16, C, COL)};
    std::vector<D3DVERTEXELEMENT9> screen1 = screen;
    screen1.push_back(E(0, 20, F2, TEX));
    std::vector<D3DVERTEXELEMENT9> screen2 = screen1;
    screen2.push_back(E(0, 28, F2, TEX, 1));
    std::vector<D3DVERTEXELEMENT9> screen4 = screen2;
    // Each coordinate pair takes 8 bytes, so the pairs start at 20, 28, 36 and 44, with usage
    // indices 0 to 3.
    screen4.push_back(E(0, 36, F2, TEX, 2));
    screen4.push_back(E(0, 44, F2, TEX, 3));
    return {
        twoStreams,
        twoStreams,
        lit,
        skinned,
        litColour,
        litColour,
        litTwo,
        skinnedTwo,
        litTwoColour,
        {E(0, 0, F3, POS), E(0, 12, F3, NRM), E(0, 24, C, COL), E(0, 28, F2, TEX)},
        {E(0, 0, F3, POS), E(0, 12, C, COL), E(0, 16, F2, TEX)},
        screen,
        screen1,
        screen2,
        screen4,
        {E(0, 0, F3, POS), E(0, 12, F1, PSZ), E(0, 16, C, COL)},
        litTwo,
    };
}

// Knows just the types the table uses: FLOAT4 is the one that reaches the default. A new type of
// another size needs its own case, or the strides computed from it will be wrong.
UINT DeclSize(BYTE type)
{
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
        return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    default:
        return 16;
    }
}

// The sizes are compared first because std::equal reads as many elements from b as a holds. The
// method field is left out of the comparison.
bool SameElements(const std::vector<D3DVERTEXELEMENT9>& a, const std::vector<D3DVERTEXELEMENT9>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const D3DVERTEXELEMENT9& x, const D3DVERTEXELEMENT9& y)
                                              {
                                                  return x.Stream == y.Stream && x.Offset == y.Offset &&
                                                         x.Type == y.Type && x.Usage == y.Usage &&
                                                         x.UsageIndex == y.UsageIndex;
                                              });
}

TEST_F(D3DFormats, EveryFormatIsAcceptedDrawnAndJournaled)
{
    ASSERT_TRUE(CreateDevice());
    static const char kShader[] = "vs_1_1\ndcl_position v0\nmov oPos, v0\n";
    ID3DXBuffer* tokens = nullptr;
    ASSERT_EQ(D3DXAssembleShader(kShader, sizeof kShader, nullptr, nullptr, 0, &tokens, nullptr), D3D_OK);
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(device_->CreateVertexShader(static_cast<const DWORD*>(tokens->GetBufferPointer()), &shader), D3D_OK);
    tokens->Release();
    device_->SetVertexShader(shader);
    device_->BeginScene();

    const std::vector<std::vector<D3DVERTEXELEMENT9>> formats = Formats();
    ASSERT_EQ(formats.size(), 17u);
    for (std::size_t id = 0; id < formats.size(); ++id)
    {
        SCOPED_TRACE(id);
        std::vector<D3DVERTEXELEMENT9> elements = formats[id];
        // Indexed by the stream number, so the table may use streams 0 and 1 only.
        UINT stride[2] = {0, 0};
        for (const D3DVERTEXELEMENT9& e : elements)
        {
            // A stream's stride is the furthest end of its elements. For the first format, stream
            // 0 gives max(0 + 12, 12 + 8) = 20 and stream 1 gives max(0 + 4, 4 + 8) = 12.
            stride[e.Stream] = std::max<UINT>(stride[e.Stream], e.Offset + DeclSize(e.Type));
        }
        // Added after the stride loop because the end marker carries stream 0xFF, which would
        // index far outside stride.
        elements.push_back(D3DDECL_END);
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(device_->CreateVertexDeclaration(elements.data(), &declaration), D3D_OK);
        device_->SetVertexDeclaration(declaration);
        for (UINT stream = 0; stream < 2; ++stream)
        {
            // Three vertices are enough for the one triangle drawn. A stream the format does not
            // use is set to null, which also clears what the previous format bound there.
            IDirect3DVertexBuffer9* buffer =
                stride[stream] ? MakeVertexBuffer(3 * stride[stream], D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT) : nullptr;
            device_->SetStreamSource(stream, buffer, 0, stride[stream]);
        }
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
        // All the formats are drawn in one scene without a present, so the journal grows by one
        // record per pass.
        ASSERT_EQ(frame.size(), id + 1);
        EXPECT_EQ(frame.back().declaration, declaration);
        // The journal's elements are expected without the end marker, so it comes off before the
        // comparison.
        elements.pop_back();
        EXPECT_TRUE(SameElements(frame.back().elements, elements));
        declaration->Release();
    }
    device_->SetVertexShader(nullptr);
    shader->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

} // namespace d3d9_formats_test
