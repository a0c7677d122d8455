// Golden scenes of the fixed-function pipeline on the gl backend (offscreen EGL): each a few device calls,
// each checked against colours worked out by hand. The same calls pass the headless device's checks (no
// refusal) and land in its journal.
#include "tests/platform_gl/gl_scene.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace gl_draw_test
{
// Direct3D 9 passes float render states such as the fog range and the depth bias through a DWORD,
// bit for bit: 1.0f goes in as 0x3F800000. A numeric cast would turn a bias of -0.001f into 0.
DWORD Bits(float value)
{
    return std::bit_cast<DWORD>(value);
}

using GlDraw = GlSceneTest;

// Pixel centres lie on integers, and a centre on a right or bottom edge is not drawn: a quad from
// 0 to 32 covers columns 0 to 31, one from 0 to 16 covers rows 0 to 15. The checks sit on either
// side of both edges.
TEST_F(GlDraw, QuadCoversItsPixelsWithTheTopRowOnTopAndIsJournaled)
{
    Begin(0xFF000000);
    Quad(0, 0, 32, 16, 0xFFFF0000);
    // Asked before Finish, while the quad is in the current frame: one draw, one entry.
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 1u);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 0, 0), {255, 0, 0, 255}, "top left");
    ExpectPixel(Pixel(frame, 31, 15), {255, 0, 0, 255}, "last covered pixel");
    ExpectPixel(Pixel(frame, 32, 0), {0, 0, 0, 255}, "right of the edge");
    ExpectPixel(Pixel(frame, 0, 16), {0, 0, 0, 255}, "below the edge");
}

// Pixel (40, 2) lies where the triangle's weights are about 0.34 red, 0.63 green and 0.03 blue.
// Blended, green is near 159, above the 128 asked for; flat shading gives the first vertex's pure
// red there, so the two modes cannot be mistaken for one another.
TEST_F(GlDraw, FlatShadingTakesTheFirstVertexColourGouraudBlends)
{
    for (DWORD shade : {DWORD(D3DSHADE_FLAT), DWORD(D3DSHADE_GOURAUD)})
    {
        Begin();
        device_->SetRenderState(D3DRS_SHADEMODE, shade);
        const TEST_ScreenVertex triangle[3] = {
            {0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {0, 64, 0.5f, 1, 0xFF0000FF, 0, 0}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(TEST_ScreenVertex)), D3D_OK);
        const std::vector<BYTE> frame = Finish();
        const std::array<int, 4> far = Pixel(frame, 40, 2);
        if (shade == D3DSHADE_FLAT)
        {
            ExpectPixel(far, {255, 0, 0, 255}, "flat");
        }
        else
        {
            EXPECT_GT(far[1], 128) << "gouraud: near the green vertex";
        }
        // Begin runs again for the next shading mode, so this round's device is released here and
        // the pointer cleared, leaving nothing that could use the released object.
        device_->Release();
        device_ = nullptr;
    }
}

// Texel (x, y) of a 4 x 4 texture in A8R8G8B8 bytes, and the colour expected from it.
std::array<int, 4> Texel(int i)
{
    // For i from 0 to 15 the channels run differently, so a swapped channel or a misplaced texel
    // shows: texel 5 is (80, 175, 185, 215). Alpha goes from 255 down to 135 and thus keeps its
    // top bit, which makes each texel opaque in A1R5G5B5.
    return {i * 16, 255 - i * 16, (i * 37) % 256, 255 - i * 8};
}

// bytesPerTexel is the step between texels in the packed bytes, and has to equal what Encode
// writes for the format: four bytes for the two 8888 formats, two for the others.
struct FormatCase
{
    D3DFORMAT format;
    int bytesPerTexel;
};

// Encodes a colour into the format, and the colour the format can hold.
std::array<int, 4> Encode(D3DFORMAT format, const std::array<int, 4>& c, BYTE* out)
{
    // The channels come in as R, G, B, A, while the formats put blue lowest; the returned colour
    // is R, G, B, A again, as Pixel gives it.
    const int r = c[0], g = c[1], b = c[2], a = c[3];
    // Widens a value of the given bits to 0..255, rounded to the nearest: 5-bit 16 becomes (16 *
    // 255 + 15) / 31 = 132.
    auto expand = [](int value, int bits) { return (value * 255 + ((1 << bits) - 1) / 2) / ((1 << bits) - 1); };
    WORD word = 0;
    std::array<int, 4> held{};
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        out[0] = BYTE(b), out[1] = BYTE(g), out[2] = BYTE(r), out[3] = BYTE(a);
        // The fourth byte of X8R8G8B8 is written too, but sampling must ignore it and answer
        // opaque, so the expected alpha is 255 and not the byte stored.
        return {r, g, b, format == D3DFMT_X8R8G8B8 ? 255 : a};
    case D3DFMT_R5G6B5:
        // Narrowing drops the low bits, so the expected colour is widened from what is left and
        // not taken from the input: red 80 is kept as 10 and comes back as 82.
        word = WORD((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        held = {expand(r >> 3, 5), expand(g >> 2, 6), expand(b >> 3, 5), 255};
        break;
    case D3DFMT_A1R5G5B5:
        word = WORD((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        held = {expand(r >> 3, 5), expand(g >> 3, 5), expand(b >> 3, 5), (a >> 7) * 255};
        break;
    case D3DFMT_A4R4G4B4:
        word = WORD((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        held = {expand(r >> 4, 4), expand(g >> 4, 4), expand(b >> 4, 4), expand(a >> 4, 4)};
        break;
    default: // A8L8: luminance from red
        // Luminance is sampled into red, green and blue alike, so the expected colour repeats red;
        // the input's green and blue are not stored at all.
        out[0] = BYTE(r), out[1] = BYTE(a);
        return {r, r, r, a};
    }
    // The 16-bit formats are little-endian in memory: low byte first.
    out[0] = BYTE(word & 0xFF);
    out[1] = BYTE(word >> 8);
    return held;
}

class GlTexelExactness : public GlSceneTest, public ::testing::WithParamInterface<FormatCase>
{
};

// Encodes sixteen known texels, draws them one to a pixel and compares each pixel with what the
// format could hold. Pixel i lies at column i % 4, row i / 4, the order in which the bytes were
// packed.
TEST_P(GlTexelExactness, FourByFourTextureOnFourByFourQuadReproducesItsTexels)
{
    const FormatCase& format = GetParam();
    // Rows are packed without padding: 64 bytes for the 32-bit formats, 32 for the 16-bit ones.
    std::vector<BYTE> bytes(16 * format.bytesPerTexel);
    std::array<std::array<int, 4>, 16> expected;
    for (int i = 0; i < 16; ++i)
    {
        expected[i] = Encode(format.format, Texel(i), bytes.data() + i * format.bytesPerTexel);
    }
    Begin(0xFF000000);
    IDirect3DTexture9* texture = Texture(4, 4, format.format, bytes);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    // Pixel centres lie on integers: the quad's edges on the half pixels put one texel on each pixel.
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    const std::vector<BYTE> frame = Finish();
    for (int i = 0; i < 16; ++i)
    {
        ExpectPixel(Pixel(frame, i % 4, i / 4), expected[i], ("texel " + std::to_string(i)).c_str());
    }
}

// Each format runs as a test of its own, so a failure in one leaves the others to be checked.
INSTANTIATE_TEST_SUITE_P(Formats, GlTexelExactness,
                         ::testing::Values(FormatCase{D3DFMT_A8R8G8B8, 4}, FormatCase{D3DFMT_X8R8G8B8, 4},
                                           FormatCase{D3DFMT_R5G6B5, 2}, FormatCase{D3DFMT_A1R5G5B5, 2},
                                           FormatCase{D3DFMT_A4R4G4B4, 2}, FormatCase{D3DFMT_A8L8, 2}));

// A 565 colour widened by repeating its top bits, as block decoders do.
std::array<int, 4> Widen565(WORD c)
{
    // Repeating the top bits maps the ends exactly, 0 to 0 and 31 or 63 to 255; between them green
    // 40 becomes 160 | 2 = 162. The shift binds tighter than the mask, so green is shifted down
    // first and then cut to six bits.
    const int r = c >> 11, g = c >> 5 & 63, b = c & 31;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255};
}

// Weighted mean of two colours, alpha included, with the fraction cut off. Two parts of red 255
// and one of red 16 give 526 / 3 = 175. The weights must not add up to zero.
std::array<int, 4> Mix(const std::array<int, 4>& a, const std::array<int, 4>& b, int wa, int wb)
{
    std::array<int, 4> out{};
    for (int c = 0; c < 4; ++c)
        out[c] = (a[c] * wa + b[c] * wb) / (wa + wb);
    return out;
}

// A colour block: two 565 ends, then texel i takes code i % 4.
void ColourBlock(WORD first, WORD second, BYTE* out)
{
    // Both ends are stored low byte first, then one byte of codes for each row. The leftmost texel
    // has the lowest two bits, so the codes 0, 1, 2, 3 from left to right make 0xE4, and each
    // column shows one of the block's four colours.
    out[0] = BYTE(first), out[1] = BYTE(first >> 8), out[2] = BYTE(second), out[3] = BYTE(second >> 8);
    for (int row = 0; row < 4; ++row)
        out[4 + row] = 0 | 1 << 2 | 2 << 4 | 3 << 6;
}

// The four colours of a block: with the first end above the second, two thirds between; otherwise the
// midpoint and transparent black.
std::array<std::array<int, 4>, 4> BlockColours(WORD first, WORD second)
{
    const std::array<int, 4> a = Widen565(first), b = Widen565(second);
    // The raw 16-bit values are compared, not the widened colours: their order in the block is
    // what selects the DXT1 mode.
    if (first > second)
        return {a, b, Mix(a, b, 2, 1), Mix(a, b, 1, 2)};
    return {a, b, Mix(a, b, 1, 1), std::array<int, 4>{0, 0, 0, 0}};
}

// Four compressed 4 x 4 textures side by side: each texel as the block formats decode it.
TEST_F(GlDraw, CompressedBlocksDecodeToTheirTexels)
{
    // As numbers high is 64772 and low is 4444, so the order in which they are stored picks the
    // mode. Widened they are (255, 162, 33) and (16, 40, 231), far enough apart in each channel to
    // tell the four codes from one another.
    const WORD high = 31 << 11 | 40 << 5 | 4;
    const WORD low = 2 << 11 | 10 << 5 | 28;
    struct Case
    {
        D3DFORMAT format;
        std::vector<BYTE> bytes;
        std::array<std::array<int, 4>, 16> texels;
    };
    std::vector<Case> cases;
    // The same two ends in both orders: high first decodes to four opaque colours, low first to
    // three and a transparent black.
    for (const auto& [first, second] : {std::pair{high, low}, std::pair{low, high}})
    {
        Case c{D3DFMT_DXT1, std::vector<BYTE>(8), {}};
        ColourBlock(first, second, c.bytes.data());
        const auto colours = BlockColours(first, second);
        for (int i = 0; i < 16; ++i)
            c.texels[i] = colours[i % 4];
        cases.push_back(c);
    }
    {
        // Explicit alpha: texel i has 4-bit alpha 15 - i.
        Case c{D3DFMT_DXT3, std::vector<BYTE>(16), {}};
        // Two texels share a byte, the earlier one in the low half: texels 0 and 1, with alphas 15
        // and 14, make 0xEF.
        for (int i = 0; i < 16; i += 2)
            c.bytes[i / 2] = BYTE((15 - i) | (15 - i - 1) << 4);
        // The colour half of a DXT3 or DXT5 block follows eight bytes of alpha. High goes first,
        // so the colours expected are the four-colour ones, which these formats use.
        ColourBlock(high, low, c.bytes.data() + 8);
        const auto colours = BlockColours(high, low);
        for (int i = 0; i < 16; ++i)
        {
            c.texels[i] = colours[i % 4];
            // Times 17 widens 4 bits to 8 exactly: 15 gives 255, 14 gives 238. It replaces the
            // opaque alpha that BlockColours returns.
            c.texels[i][3] = (15 - i) * 17;
        }
        cases.push_back(c);
    }
    {
        // Interpolated alpha between 200 and 40 in sevenths: texel i takes code i % 8.
        Case c{D3DFMT_DXT5, std::vector<BYTE>(16), {}};
        // The first alpha end above the second selects the mode with six values between them; in
        // the other order the codes 6 and 7 would mean 0 and 255.
        c.bytes[0] = 200;
        c.bytes[1] = 40;
        // Sixteen 3-bit codes fill 48 bits, texel 0 lowest. They cross byte borders, so they are
        // gathered in one integer and then cut into six bytes, lowest first: codes 0, 1 and 2 make
        // the first byte 0x88.
        std::uint64_t codes = 0;
        for (int i = 0; i < 16; ++i)
            codes |= std::uint64_t(i % 8) << (3 * i);
        for (int k = 0; k < 6; ++k)
            c.bytes[2 + k] = BYTE(codes >> (8 * k));
        ColourBlock(high, low, c.bytes.data() + 8);
        const auto colours = BlockColours(high, low);
        for (int i = 0; i < 16; ++i)
        {
            const int code = i % 8;
            c.texels[i] = colours[i % 4];
            // Codes 0 and 1 are the ends themselves and the rest step from 200 down to 40: code 2
            // gives (6 * 200 + 40) / 7 = 177, code 7 gives (200 + 6 * 40) / 7 = 62.
            c.texels[i][3] = code == 0 ? 200 : code == 1 ? 40 : ((8 - code) * 200 + (code - 1) * 40) / 7;
        }
        cases.push_back(c);
    }
    // Block k covers columns 4k to 4k + 3 of the top four rows. The edges on half pixels put each
    // texel on one pixel, so no neighbour can blend in and hide a wrong code.
    Begin(0xFF000000);
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        IDirect3DTexture9* texture = Texture(4, 4, cases[k].format, cases[k].bytes);
        ASSERT_NE(texture, nullptr) << k;
        ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
        const float x = float(4 * k);
        Quad(x - 0.5f, -0.5f, x + 3.5f, 3.5f, 0xFFFFFFFF);
    }
    const std::vector<BYTE> frame = Finish();
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        for (int i = 0; i < 16; ++i)
        {
            ExpectPixel(Pixel(frame, int(4 * k) + i % 4, i / 4), cases[k].texels[i],
                        ("block " + std::to_string(k) + " texel " + std::to_string(i)).c_str());
        }
    }
}

// One blend factor of Direct3D 9 over 0..1 colours.
double Factor(DWORD blend, const std::array<double, 4>& s, const std::array<double, 4>& d, int c)
{
    // c is the channel, 3 being alpha, so the colour factors give the alpha value when asked for
    // alpha. A factor without a case of its own falls to the default and counts as DESTCOLOR: a
    // new pair in the table that uses another factor needs a case here first.
    switch (blend)
    {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 1;
    case D3DBLEND_SRCCOLOR:
        return s[c];
    case D3DBLEND_INVSRCCOLOR:
        return 1 - s[c];
    case D3DBLEND_SRCALPHA:
        return s[3];
    case D3DBLEND_INVSRCALPHA:
        return 1 - s[3];
    case D3DBLEND_DESTALPHA:
        return d[3];
    case D3DBLEND_INVDESTALPHA:
        return 1 - d[3];
    default: // DESTCOLOR
        return d[c];
    }
}

// Every source/destination pair that the renderer's sixteen blend modes set (with their bit-7 and
// destination-alpha variants), and a few more.
TEST_F(GlDraw, BlendModesOverAKnownDestination)
{
    // A pair's place in this list is its place on the target and the number in a failure's
    // message, counted from zero: mode 17 is drawn at x 4, y 4.
    const std::pair<DWORD, DWORD> modes[] = {
        {D3DBLEND_ONE, D3DBLEND_ZERO},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA},
        {D3DBLEND_ONE, D3DBLEND_SRCALPHA},
        {D3DBLEND_ONE, D3DBLEND_DESTALPHA},
        {D3DBLEND_ZERO, D3DBLEND_SRCALPHA},
        {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_ZERO, D3DBLEND_DESTALPHA},
        {D3DBLEND_ZERO, D3DBLEND_INVDESTALPHA},
        {D3DBLEND_ONE, D3DBLEND_ONE},
        {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {D3DBLEND_DESTALPHA, D3DBLEND_ONE},
        {D3DBLEND_SRCALPHA, D3DBLEND_ZERO},
        {D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
        {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
        {D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA},
        {D3DBLEND_INVDESTALPHA, D3DBLEND_ONE},
        {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        {D3DBLEND_SRCCOLOR, D3DBLEND_ONE},
        {D3DBLEND_ZERO, D3DBLEND_ONE},
    };
    const D3DCOLOR destination = 0x804080C0; // A 128, R 64, G 128, B 192
    const D3DCOLOR source = 0x60C86432;      // A 96, R 200, G 100, B 50
    // The two colours above once more, as fractions in the order R, G, B, A that Pixel and the
    // expected values use. Factor relies on alpha being at index 3.
    const std::array<double, 4> d = {64 / 255.0, 128 / 255.0, 192 / 255.0, 128 / 255.0};
    const std::array<double, 4> s = {200 / 255.0, 100 / 255.0, 50 / 255.0, 96 / 255.0};
    // Sixteen 4 x 4 quads to a row of the 64-pixel target.
    const auto x = [](std::size_t i) { return int(i % 16 * 4); };
    const auto y = [](std::size_t i) { return int(i / 16 * 4); };
    Begin(destination);
    // The source alpha has to be the vertex colour's 96, since many of the factors are built from
    // it.
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (std::size_t i = 0; i < std::size(modes); ++i)
    {
        device_->SetRenderState(D3DRS_SRCBLEND, modes[i].first);
        device_->SetRenderState(D3DRS_DESTBLEND, modes[i].second);
        Quad(float(x(i)), float(y(i)), float(x(i) + 4), float(y(i) + 4), source);
    }
    const std::vector<BYTE> frame = Finish();
    for (std::size_t i = 0; i < std::size(modes); ++i)
    {
        std::array<int, 4> expected;
        for (int c = 0; c < 4; ++c)
        {
            // The blend equation by hand: SRCALPHA with INVSRCALPHA gives red (200 * 96 + 64 *
            // 159) / 255 = 115. Sums can pass one, as ONE with ONE does for red (264), and are
            // held at 255; no term is negative, so a lower limit is not needed. Alpha goes through
            // the same factors as colour.
            const double value = s[c] * Factor(modes[i].first, s, d, c) + d[c] * Factor(modes[i].second, s, d, c);
            expected[c] = int(std::lround(std::min(1.0, value) * 255));
        }
        // One pixel in from the quad's corner, so that the check does not hang on which edges are
        // drawn.
        ExpectPixel(Pixel(frame, x(i) + 1, y(i) + 1), expected, ("mode " + std::to_string(i)).c_str());
    }
}

// The reference stays 150 while the comparison changes. Alpha 150 tells GREATER from GREATEREQUAL,
// and alpha 100 fails the one comparison and passes the other. A rejected quad leaves the clear
// colour; one that passes leaves its own alpha in the target as well.
TEST_F(GlDraw, AlphaTestKeepsOnlyWhatPassesTheReference)
{
    Begin(0xFF000000);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAREF, 150);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    Quad(0, 0, 8, 8, 0x64FF0000);   // alpha 100: fails
    Quad(8, 0, 16, 8, 0xC8FF0000);  // alpha 200: passes
    Quad(16, 0, 24, 8, 0x96FF0000); // alpha 150: equal fails GREATER
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    Quad(24, 0, 32, 8, 0x6400FF00); // alpha 100 passes LESS
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 4, 4), {0, 0, 0, 255}, "alpha 100 under GREATER");
    ExpectPixel(Pixel(frame, 12, 4), {255, 0, 0, 200}, "alpha 200 under GREATER");
    ExpectPixel(Pixel(frame, 20, 4), {0, 0, 0, 255}, "alpha 150 under GREATER");
    ExpectPixel(Pixel(frame, 28, 4), {0, 255, 0, 100}, "alpha 100 under LESS");
}

// The fog factor is (end - depth) / (end - start): at depth 2.5 it is 0.75, which leaves red 191
// and adds 64 of the fog's blue; at 7.5 it is 0.25 and the two change places. Alpha is not fogged.
TEST_F(GlDraw, LinearTableFogFollowsTheViewDepth)
{
    Begin(0xFF000000);
    device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    device_->SetRenderState(D3DRS_FOGSTART, Bits(0.0f));
    device_->SetRenderState(D3DRS_FOGEND, Bits(10.0f));
    // The last argument is the reciprocal of the view depth. Both quads have the same z of 0.5, so
    // fog worked out from z instead would colour them alike and fail.
    Quad(0, 0, 8, 8, 0xFFFF0000, 0.5f, 1.0f / 2.5f);  // depth 2.5: three quarters of the object's colour
    Quad(8, 0, 16, 8, 0xFFFF0000, 0.5f, 1.0f / 7.5f); // depth 7.5: one quarter
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 4, 4), {191, 0, 64, 255}, "depth 2.5");
    ExpectPixel(Pixel(frame, 12, 4), {64, 0, 191, 255}, "depth 7.5");
}

// The nearer quad is drawn first: without a depth test the later, farther one would cover the
// overlap, so red at (12, 12) shows that the test was made. Pixel (20, 20) shows that the far quad
// was drawn at all.
TEST_F(GlDraw, DepthTestKeepsTheNearerSurface)
{
    Begin();
    Quad(0, 0, 16, 16, 0xFFFF0000, 0.3f);
    Quad(8, 8, 24, 24, 0xFF00FF00, 0.6f);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 12, 12), {255, 0, 0, 255}, "overlap");
    ExpectPixel(Pixel(frame, 20, 20), {0, 255, 0, 255}, "far quad alone");
}

TEST_F(GlDraw, CullingFollowsDirect3DWinding)
{
    // Clockwise on screen is front-facing; the default CULL_CCW removes the other winding.
    const TEST_ScreenVertex clockwise[3] = {
        {0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {16, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {0, 16, 0.5f, 1, 0xFFFF0000, 0, 0}};
    // Screen y grows downwards: from (32, 0) down to (32, 16) and then up to the right to (48, 0)
    // runs counter-clockwise as seen.
    const TEST_ScreenVertex counter[3] = {
        {32, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {32, 16, 0.5f, 1, 0xFF00FF00, 0, 0}, {48, 0, 0.5f, 1, 0xFF00FF00, 0, 0}};
    Begin();
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(TEST_ScreenVertex));
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(TEST_ScreenVertex));
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(TEST_ScreenVertex));
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 2, 2), {255, 0, 0, 255}, "clockwise drawn");
    ExpectPixel(Pixel(frame, 34, 2), {0, 0, 0, 255}, "counter-clockwise culled");
}

// One operation for the colour of stage 0 and the colour it must leave. The expected alpha is 255
// throughout, because the test takes alpha from the factor and not from the operation.
struct StageCase
{
    DWORD op;
    std::array<int, 4> expected; // from TFACTOR (100, 150, 200) and diffuse (50, 60, 70)
};

TEST_F(GlDraw, TextureStageOperationsOverFactorAndDiffuse)
{
    // By hand for red, 100 and 50: MODULATE 100 * 50 / 255 = 20, MODULATE2X 39, SUBTRACT 50.
    // MULTIPLYADD adds the diffuse alpha, 51, to the product and gives 71; LERP gives 0.2 * 100 +
    // 0.8 * 50 = 60. ADD on blue would be 270 and stops at 255.
    const StageCase cases[] = {
        {D3DTOP_SELECTARG1, {100, 150, 200, 255}}, {D3DTOP_SELECTARG2, {50, 60, 70, 255}},
        {D3DTOP_MODULATE, {20, 35, 55, 255}},      {D3DTOP_MODULATE2X, {39, 71, 110, 255}},
        {D3DTOP_ADD, {150, 210, 255, 255}},        {D3DTOP_SUBTRACT, {50, 90, 130, 255}},
        {D3DTOP_MULTIPLYADD, {71, 86, 106, 255}},  {D3DTOP_LERP, {60, 78, 96, 255}},
    };
    Begin();
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF6496C8);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // ALPHAREPLICATE puts the diffuse alpha into all three colour channels, so the third argument
    // is a grey of 51. Only the operations with three arguments read it.
    device_->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    // Each operation has its own four columns. The stage state is changed between draws, so a draw
    // that picked up the state of a later one would show the wrong colour.
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        device_->SetTextureStageState(0, D3DTSS_COLOROP, cases[i].op);
        // Diffuse alpha 0.2 weighs LERP and feeds MULTIPLYADD's first argument.
        Quad(float(i * 4), 0, float(i * 4 + 4), 4, 0x33323C46);
    }
    const std::vector<BYTE> frame = Finish();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        ExpectPixel(Pixel(frame, int(i * 4 + 1), 1), cases[i].expected, ("op " + std::to_string(cases[i].op)).c_str());
    }
}

// Red, traced: temp is 2 * 200 * 128 / 255 = 201, current is 2 * 64 = 128, and the mix by alpha
// 128 / 255 is 0.502 * 128 + 0.498 * 201 = 164. Green and blue of the second stage pass 255 and
// are held there before the mix; without that limit both would come out higher.
TEST_F(GlDraw, FixedProgramSixBlendsThroughTheTemporaryRegister)
{
    Begin();
    device_->SetTexture(0, Texture(1, 1, D3DFMT_A8R8G8B8, {50, 100, 200, 128})); // R 200, G 100, B 50
    device_->SetTexture(1, Texture(1, 1, D3DFMT_A8R8G8B8, {192, 128, 64, 128})); // R 64, G 128, B 192
    // White as the factor turns the second stage's MODULATE2X into a plain doubling of its
    // texture.
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    // The first stage writes to TEMP, so the second can fill CURRENT without losing that result,
    // and the third then reads both. With the first result in CURRENT, the second stage would
    // overwrite it.
    const DWORD stages[3][9] = {
        // colour op, arg1, arg2, arg0, alpha op, arg1, arg2, result
        {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
         D3DTA_CURRENT, D3DTA_TEMP},
        {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEMP, D3DTA_CURRENT,
         D3DTA_CURRENT},
        {D3DTOP_LERP, D3DTA_CURRENT, D3DTA_TEMP, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
         D3DTA_CURRENT, D3DTA_CURRENT},
    };
    // The columns are read in the order of the table's heading; a column moved there has to move
    // here too.
    for (DWORD s = 0; s < 3; ++s)
    {
        device_->SetTextureStageState(s, D3DTSS_COLOROP, stages[s][0]);
        device_->SetTextureStageState(s, D3DTSS_COLORARG1, stages[s][1]);
        device_->SetTextureStageState(s, D3DTSS_COLORARG2, stages[s][2]);
        device_->SetTextureStageState(s, D3DTSS_COLORARG0, stages[s][3]);
        device_->SetTextureStageState(s, D3DTSS_ALPHAOP, stages[s][4]);
        device_->SetTextureStageState(s, D3DTSS_ALPHAARG1, stages[s][5]);
        device_->SetTextureStageState(s, D3DTSS_ALPHAARG2, stages[s][6]);
        device_->SetTextureStageState(s, D3DTSS_RESULTARG, stages[s][7]);
    }
    // Ends the chain, so the third stage's CURRENT is what reaches the target.
    device_->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Quad(0, 0, 8, 8, 0xFF808080);
    const std::vector<BYTE> frame = Finish();
    // temp = 2 * t0 * diffuse (alpha t0); current = 2 * t1 (alpha temp); then lerp by current alpha.
    ExpectPixel(Pixel(frame, 4, 4), {164, 178, 153, 128}, "program 6");
}

// The texture changes after a draw has used it. The first quad must keep red even if the backend
// has not carried out that draw yet, and the second must not reuse an old upload. The bytes are in
// the order B, G, R, A, so the first content is red and the second blue.
TEST_F(GlDraw, TextureRewrittenBetweenDrawsShowsEachContent)
{
    Begin();
    IDirect3DTexture9* texture = Texture(1, 1, D3DFMT_A8R8G8B8, {0, 0, 255, 255});
    device_->SetTexture(0, texture);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    FillLevel(texture, 0, {255, 0, 0, 255});
    Quad(8, 0, 16, 8, 0xFFFFFFFF);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 4, 4), {255, 0, 0, 255}, "first content");
    ExpectPixel(Pixel(frame, 12, 4), {0, 0, 255, 255}, "second content");
}

TEST_F(GlDraw, DepthBiasPullsACoplanarSurfaceInFront)
{
    Begin();
    // LESS rejects an equal depth, so a second quad in the same plane shows only if the bias moves
    // it nearer.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    Quad(0, 0, 16, 8, 0xFFFF0000);
    Quad(0, 0, 8, 8, 0xFF00FF00); // same depth, no bias: LESS keeps the first
    // The bias is added to the depth, so a negative one brings the surface nearer. It is set after
    // the unbiased green quad, which has to stay hidden.
    device_->SetRenderState(D3DRS_DEPTHBIAS, Bits(-0.001f));
    Quad(8, 0, 16, 8, 0xFF00FF00);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 4, 4), {255, 0, 0, 255}, "without bias");
    ExpectPixel(Pixel(frame, 12, 4), {0, 255, 0, 255}, "with bias");
}

// A dynamic vertex buffer filled a quad at a time, as the renderer fills its own: each draw sees what the
// locks before it wrote, whether one unlock or several came since the draw before, and a range written
// again shows its new content.
TEST_F(GlDraw, ADynamicBufferFilledADrawAtATimeDrawsEachPart)
{
    Begin();
    // The size of a slot in bytes: six vertices, two triangles. Lock counts in bytes and
    // DrawPrimitive in vertices, so slot n is locked at n * kQuad and drawn from vertex 6 * n.
    constexpr UINT kQuad = 6 * sizeof(TEST_ScreenVertex);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(4 * kQuad, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, TEST_SCREEN_FVF,
                                          D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    device_->SetFVF(TEST_SCREEN_FVF);
    device_->SetStreamSource(0, buffer, 0, sizeof(TEST_ScreenVertex));
    // Fills one slot with a quad 8 pixels square at the given left edge. Each call uses a
    // different edge, so what every draw left can be checked at the end. A failed assertion leaves
    // this lambda, not the test around it.
    auto write = [&](UINT slot, float left, D3DCOLOR colour, DWORD flags)
    {
        void* bytes = nullptr;
        ASSERT_EQ(buffer->Lock(slot * kQuad, kQuad, &bytes, flags), D3D_OK);
        const float right = left + 8.0f;
        const TEST_ScreenVertex corners[6] = {{left, 0, 0.5f, 1, colour, 0, 0},  {right, 0, 0.5f, 1, colour, 1, 0},
                                              {left, 8, 0.5f, 1, colour, 0, 1},  {left, 8, 0.5f, 1, colour, 0, 1},
                                              {right, 0, 0.5f, 1, colour, 1, 0}, {right, 8, 0.5f, 1, colour, 1, 1}};
        std::memcpy(bytes, corners, sizeof corners);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    };
    write(0, 0, 0xFFFF0000, D3DLOCK_DISCARD);
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    // NOOVERWRITE promises that no range a draw already uses is touched; it holds because the slot
    // is a fresh one.
    write(1, 8, 0xFF00FF00, D3DLOCK_NOOVERWRITE);
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2);
    write(2, 16, 0xFF0000FF, D3DLOCK_NOOVERWRITE);
    write(3, 24, 0xFFFFFFFF, D3DLOCK_NOOVERWRITE);
    // Four triangles from vertex 12 take slots 2 and 3 in one draw, so the writes of both locks
    // must have arrived, not just the last one.
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 12, 4);
    // No flag this time: slot 0 was already drawn from. The first draw must keep its red quad at
    // the left, while the next one shows yellow from the same bytes.
    write(0, 32, 0xFFFFFF00, 0);
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    // A discard starts the buffer again: the draws before it keep what they drew.
    write(1, 40, 0xFF00FFFF, D3DLOCK_DISCARD);
    // After a discard the old content is undefined, so from here on just the slots written since,
    // 1 and 2, are drawn.
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2);
    write(2, 48, 0xFFFF00FF, D3DLOCK_NOOVERWRITE);
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 12, 2);
    const std::vector<BYTE> frame = Finish();
    buffer->Release();
    ExpectPixel(Pixel(frame, 4, 4), {255, 0, 0, 255}, "the first quad");
    ExpectPixel(Pixel(frame, 12, 4), {0, 255, 0, 255}, "the second, one unlock later");
    ExpectPixel(Pixel(frame, 20, 4), {0, 0, 255, 255}, "the third, two unlocks later");
    ExpectPixel(Pixel(frame, 28, 4), {255, 255, 255, 255}, "the fourth, in the same draw");
    ExpectPixel(Pixel(frame, 36, 4), {255, 255, 0, 255}, "the first range written again");
    ExpectPixel(Pixel(frame, 44, 4), {0, 255, 255, 255}, "after a discard");
    ExpectPixel(Pixel(frame, 52, 4), {255, 0, 255, 255}, "appended after the discard");
}

// A bilinear quad over a texture of one-texel stripes: where each pixel centre meets a texel centre (a copy
// of a texture into a target of its size, or shifted by whole texels) the pixels show the texels
// themselves; anywhere else (half a texel off, scaled, in perspective) neighbouring stripes mix. Drawn from
// the caller's memory and from vertex and index buffers, as the post passes draw theirs.
TEST_F(GlDraw, BilinearQuadsShowTexelsWhereEachPixelMeetsATexelCentreAndMixElsewhere)
{
    // The corners' places decide where pixel x meets the texture: at texel position (x - left) *
    // 64 / (right - left), where centres lie at a half. A left edge of -0.5 puts pixel 10 at 10.5,
    // the centre of texel 10; an edge of 0 puts it at 10.0, midway between two stripes.
    struct Case
    {
        const char* name;
        float left, top, right, bottom;
        // Reciprocal depth of the two right corners; the left ones have 1. A different value bends
        // the texture coordinates across the quad, so its pixels drift off the texel centres
        // although the corners match the first case.
        float rightRhw;
        int texelShift; // pixel x shows texel x + shift; -1: stripes mix
    };
    const Case cases[] = {
        {"texel for pixel", -0.5f, -0.5f, 63.5f, 63.5f, 1.0f, 0},
        {"shifted by a whole texel", -1.5f, -0.5f, 62.5f, 63.5f, 1.0f, 1},
        {"half a texel off", 0.0f, 0.0f, 64.0f, 64.0f, 1.0f, -1},
        {"at half the size", -0.5f, -0.5f, 31.5f, 31.5f, 1.0f, -1},
        {"in perspective", -0.5f, -0.5f, 63.5f, 63.5f, 0.5f, -1},
    };
    std::vector<BYTE> stripes(64 * 64 * 4);
    for (std::size_t texel = 0; texel < 64 * 64; ++texel)
    {
        // The row length is even, so the parity of the index is that of the column: even columns
        // are black, odd ones white.
        const BYTE value = texel % 2 ? 255 : 0;
        std::memset(&stripes[texel * 4], value, 3);
        stripes[texel * 4 + 3] = 255;
    }
    Begin();
    device_->SetTexture(0, Texture(64, 64, D3DFMT_A8R8G8B8, stripes));
    // Bilinear filtering has to be asked for: with point sampling no stripes would mix, and the
    // cases that expect it would fail.
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    for (const bool indexed : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (indexed ? ", indexed" : ", user memory"));
            // The quad at half size leaves most of the target alone, so without a clear the pixels
            // of the case before would stay there.
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            const TEST_ScreenVertex corners[4] = {{c.left, c.top, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                                  {c.right, c.top, 0.5f, c.rightRhw, 0xFFFFFFFF, 1, 0},
                                                  {c.right, c.bottom, 0.5f, c.rightRhw, 0xFFFFFFFF, 1, 1},
                                                  {c.left, c.bottom, 0.5f, 1.0f, 0xFFFFFFFF, 0, 1}};
            IDirect3DVertexBuffer9* vertices = nullptr;
            IDirect3DIndexBuffer9* indices = nullptr;
            if (indexed)
            {
                // The same two triangles that the fan makes of the corners, so both ways of
                // drawing must give the same picture.
                const WORD quad[6] = {0, 1, 2, 0, 2, 3};
                ASSERT_EQ(device_->CreateVertexBuffer(sizeof corners, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                      TEST_SCREEN_FVF, D3DPOOL_DEFAULT, &vertices, nullptr),
                          D3D_OK);
                ASSERT_EQ(device_->CreateIndexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                     &indices, nullptr),
                          D3D_OK);
                void* bytes = nullptr;
                // An offset and size of zero lock the whole buffer.
                ASSERT_EQ(vertices->Lock(0, 0, &bytes, D3DLOCK_DISCARD), D3D_OK);
                std::memcpy(bytes, corners, sizeof corners);
                vertices->Unlock();
                ASSERT_EQ(indices->Lock(0, 0, &bytes, 0), D3D_OK);
                std::memcpy(bytes, quad, sizeof quad);
                indices->Unlock();
                device_->SetStreamSource(0, vertices, 0, sizeof(TEST_ScreenVertex));
                device_->SetIndices(indices);
                EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
            }
            else
            {
                EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(TEST_ScreenVertex)), D3D_OK);
            }
            // Read inside the open scene, so each case is checked before the next clear wipes it.
            const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
            int mixed = 0;
            // Columns 1 to 30 of row 20 lie inside the quad in all cases, the half-size one
            // included, and clear of its edges.
            for (int x = 1; x < 31; ++x)
            {
                const int red = Pixel(frame, x, 20)[0];
                if (c.texelShift >= 0)
                {
                    EXPECT_EQ(red, (x + c.texelShift) % 2 ? 255 : 0) << "pixel " << x;
                }
                // Counts pixels that are clearly neither stripe: a half-and-half mix is near 128.
                mixed += red > 8 && red < 247;
            }
            if (c.texelShift < 0)
            {
                // Twenty of the thirty pixels are enough, since in perspective some may still fall
                // close to a texel centre and look unmixed.
                EXPECT_GE(mixed, 20);
            }
            if (indexed)
            {
                // Both buffers are made anew for each indexed case, so they are given back before
                // the next one.
                vertices->Release();
                indices->Release();
            }
        }
    }
    // GetRenderTarget added a reference, held through all the cases; it is returned before the
    // scene ends.
    target->Release();
    Finish();
}

} // namespace gl_draw_test
