// Every pixel-shader text of the renderer drawn on the gl backend and compared, pixel by pixel, with an
// evaluation of the same text made here from its source lines (not from the assembler's tokens), so that a
// fault in the assembler, the GLSL translation or the device's inputs shows as a wrong colour.
#include "tests/platform_gl/gl_scene.h"
#include "tests/support/shader_texts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace gl_pixel_shader_test
{
using Vec4 = std::array<float, 4>;

// What a quad feeds the shader: a 2 x 2 texture per stage (point sampled, wrapped, so the coordinates a
// read uses pick the texel), two vertex colours, four texture-coordinate sets (the same at every corner),
// eight constants and stage 1's bump matrix. No coordinate lands on a texel edge.
struct ShaderInputs
{
    // Becomes the suffix of the test's name, so it must be unique among the sets and hold only
    // letters, digits and underscores.
    const char* name;
    std::array<std::array<BYTE, 4>, 4> texels; // R, G, B, A of each stage's first texel
    D3DCOLOR diffuse, specular;
    std::array<Vec4, 4> coords;
    std::array<Vec4, 8> constants;
    Vec4 bump; // M00, M01, M10, M11
};

// GoogleTest finds this by argument-dependent lookup and prints the set's name when a test fails;
// without it the parameter would be dumped as raw bytes.
void PrintTo(const ShaderInputs& inputs, std::ostream* out)
{
    *out << inputs.name;
}

// Texel `index` (row by row) of a stage: the first texel's channels stepped apart.
std::array<BYTE, 4> TexelBytes(const ShaderInputs& inputs, int stage, int index)
{
    // Both sides use this: DrawAll fills the device's textures from it and the reference samples
    // through it, so a change here moves both together.
    std::array<BYTE, 4> texel = inputs.texels[stage];
    for (int c = 0; c < 4; ++c)
    {
        // The step grows with the channel, so a wrong texel or swapped channels show up. With a
        // first red of 200, texels 1, 2 and 3 have red 15, 86 and 157, since 200 + 71 = 271 wraps
        // to 15.
        texel[c] = BYTE((texel[c] + 71 * index * (c + 1)) % 256);
    }
    return texel;
}

// Two sets, every colour and constant different. Between them both branches of each depth-map comparison
// are drawn; projected and unprojected coordinates, the two dot products of the 3 x 2 matrix read, and a
// bump offset with and without the matrix fall in different texels, so each one is seen.
const ShaderInputs kInputs[] = {
    {"first",
     {{{200, 100, 50, 180}, {64, 128, 192, 128}, {30, 220, 90, 60}, {150, 40, 240, 200}}},
     0xA0C08040,
     0x60204080,
     {{{0.3f, 0.6f, 0.2f, 1.0f}, {0.3f, 0.6f, 0.9f, 1.0f}, {0.25f, 0.45f, 0.24f, 0.8f}, {0.9f, 0.2f, 0.1f, 0.35f}}},
     {{{0.5f, -0.25f, 0.75f, 0.4f},
       {1.5f, 0.2f, -0.6f, 0.3f},
       {0.1f, 0.9f, 0.3f, 0.7f},
       {0.25f, 0.5f, 0.125f, 0.6f},
       {},
       {},
       {},
       {0.8f, 0.3f, 0.6f, 0.5f}}},
     {0.0f, 0.0f, 0.0f, 0.0f}},
    {"second",
     {{{90, 240, 10, 70}, {220, 60, 30, 250}, {180, 20, 140, 200}, {10, 90, 170, 40}}},
     0x40306090,
     0xC0A01050,
     {{{0.9f, 0.1f, 0.4f, 1.0f}, {0.3f, 0.8f, 0.28f, 0.5f}, {0.2f, 0.1f, 0.249f, 0.25f}, {0.1f, 0.85f, 0.15f, 0.7f}}},
     {{{0.2f, 0.6f, -0.4f, 0.65f},
       {0.35f, 1.25f, 0.45f, 0.8f},
       {0.6f, 0.15f, 0.95f, 0.2f},
       {0.7f, 0.05f, 0.5f, 0.9f},
       {},
       {},
       {},
       {0.15f, 0.9f, 0.4f, 0.25f}}},
     {0.3f, -0.2f, 0.15f, 0.4f}},
};

Vec4 ColourOf(D3DCOLOR colour)
{
    // D3DCOLOR keeps alpha in the top byte, then red, green and blue. 0xA0C08040 gives red 192 /
    // 255, green 128 / 255, blue 64 / 255 and alpha 160 / 255.
    return {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f,
            float(colour >> 24) / 255.0f};
}

Vec4 Clamp(Vec4 value, float low, float high)
{
    for (float& c : value)
    {
        c = std::clamp(c, low, high);
    }
    return value;
}

// Position and colour letters name the same channels, so r0.g and r0.y agree. Every letter not
// listed, w and a among them, gives channel 3.
int Component(char letter)
{
    switch (letter)
    {
    case 'x':
    case 'r':
        return 0;
    case 'y':
    case 'g':
        return 1;
    case 'z':
    case 'b':
        return 2;
    default:
        return 3;
    }
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // A line of blanks alone has no first character to keep, and substr from npos would throw, so
    // it becomes an empty string that Run skips.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A direct reading of a 1.x or 2.0 pixel-shader text: registers by name, 1.x range rules (constants and
// results in [-1, 1], texcoord saturated), result modifiers, source modifiers, swizzles and write masks.
class ReferenceShader
{
public:
    // Seeds the registers with what the device gets: constants, coordinates and vertex colours.
    // Registers persist from line to line, so an object serves one text; a second Run would start
    // from the first one's leftovers.
    explicit ReferenceShader(const ShaderInputs& inputs) : inputs_(inputs)
    {
        for (int i = 0; i < 8; ++i)
        {
            registers_["c" + std::to_string(i)] = inputs.constants[i];
        }
        for (int i = 0; i < 4; ++i)
        {
            // A 2.0 text reads its coordinates from these entries. In a 1.x text a tex instruction
            // replaces the entry with the colour it fetched.
            registers_["t" + std::to_string(i)] = inputs.coords[i];
        }
        registers_["v0"] = ColourOf(inputs.diffuse);
        registers_["v1"] = ColourOf(inputs.specular);
    }

    // Works through the text one line at a time in source order, each instruction seeing the
    // registers the ones before it left, and returns the output colour limited to what a byte
    // target can store.
    Vec4 Run(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            // Cuts off a trailing comment; with no semicolon find returns npos and substr keeps
            // the whole line.
            line = Trim(line.substr(0, line.find(';')));
            if (line.starts_with('+'))
            {
                // A plus marks an instruction paired with the one before. It is run here as a line
                // of its own, after its partner.
                line = Trim(line.substr(1));
            }
            if (line.empty() || line.starts_with("dcl"))
            {
                continue;
            }
            if (line.starts_with("ps."))
            {
                // The version line must come before the instructions, since it chooses both the
                // range rules they follow and the register returned at the end: r0 for 1.x, oC0
                // otherwise.
                one_ = line.starts_with("ps.1");
                continue;
            }
            Execute(line);
        }
        return Clamp(registers_[one_ ? "r0" : "oC0"], 0.0f, 1.0f);
    }

private:
    // The digits after the register's letter, without any mask: t1.rgb gives 1. With no dot the
    // count is huge and substr stops at the end of the name.
    static int Number(const std::string& reg) { return std::stoi(reg.substr(1, reg.find('.') - 1)); }

    Vec4 Sample(int stage, float u, float v) const
    {
        // Taking away the floor wraps the coordinate, also below zero: -0.25 becomes 0.75 and
        // falls in cell 1. Coordinates (0.3, 0.6) give cells 0 and 1, which is texel 1 * 2 + 0 =
        // 2.
        const auto cell = [](float x) { return int((x - std::floor(x)) * 2.0f); };
        const auto texel = TexelBytes(inputs_, stage, cell(v) * 2 + cell(u));
        return {texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f, texel[3] / 255.0f};
    }

    static float Dot3(const Vec4& a, const Vec4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    // Peels the operand from the outside in: the leading 1- or minus, then the swizzle, then _bx2,
    // until a bare register name is left to look up. The value is then rebuilt in the opposite
    // order.
    Vec4 Read(std::string source)
    {
        bool invert = false;
        bool negate = false;
        if (source.starts_with("1-"))
        {
            invert = true;
            source = source.substr(2);
        }
        else if (source.starts_with('-'))
        {
            negate = true;
            source = source.substr(1);
        }
        std::string swizzle = "xyzw";
        if (const auto dot = source.find('.'); dot != std::string::npos)
        {
            swizzle = source.substr(dot + 1);
            source = source.substr(0, dot);
        }
        bool biasScale = false;
        if (source.ends_with("_bx2"))
        {
            biasScale = true;
            source = source.substr(0, source.size() - 4);
        }
        // A register nothing has written yet is created here with four zeros.
        Vec4 value = registers_[source];
        if (one_ && source[0] == 'c')
        {
            // Limits the constant when it is read, so values from def and from the inputs are
            // treated alike: the first set's c1.x of 1.5 counts as 1.0 in a 1.x text and stays 1.5
            // in a 2.0 text.
            value = Clamp(value, -1.0f, 1.0f);
        }
        Vec4 out{};
        for (int c = 0; c < 4; ++c)
        {
            // A swizzle shorter than four letters repeats its last one: .a reads as aaaa and .rgb
            // as rgbb.
            float v = value[Component(swizzle[std::min<std::size_t>(c, swizzle.size() - 1)])];
            // The bias and scale come before the inversion or negation: 0.75 with _bx2 is 0.5, and
            // -r0_bx2 then gives -0.5.
            v = biasScale ? 2.0f * v - 1.0f : v;
            out[c] = invert ? 1.0f - v : negate ? -v : v;
        }
        return out;
    }

    // Runs one instruction in a fixed order: split, read the sources, compute, scale, limit,
    // write. The line must have a blank after the opcode, because substr throws when there is
    // none.
    void Execute(const std::string& line)
    {
        const auto space = line.find_first_of(" \t");
        std::string op = line.substr(0, space);
        std::vector<std::string> operands;
        std::istringstream rest(line.substr(space));
        for (std::string operand; std::getline(rest, operand, ',');)
        {
            operands.push_back(Trim(operand));
        }
        if (op == "def")
        {
            // Replaces the constant the inputs supplied under that name, for this text alone.
            // strtof stops at the first character that is not part of a number.
            registers_[operands[0]] = {
                std::strtof(operands[1].c_str(), nullptr), std::strtof(operands[2].c_str(), nullptr),
                std::strtof(operands[3].c_str(), nullptr), std::strtof(operands[4].c_str(), nullptr)};
            return;
        }
        float scale = 1.0f;
        bool saturate = false;
        std::istringstream parts(op);
        // The piece before the first underscore is the operation and the rest are modifiers:
        // mul_x2_sat leaves mul, a scale of 2 and saturation.
        std::getline(parts, op, '_');
        for (std::string modifier; std::getline(parts, modifier, '_');)
        {
            saturate = saturate || modifier == "sat";
            scale = modifier == "x2" ? 2.0f : modifier == "x4" ? 4.0f : modifier == "d2" ? 0.5f : scale;
        }
        std::vector<Vec4> s;
        for (std::size_t i = 1; i < operands.size(); ++i)
        {
            // Texture instructions get placeholders, as their branches read their own operands and
            // a sampler name such as s0 is no value register. The others are copied here before
            // anything is written, so a destination may also be a source.
            s.push_back(op.starts_with("tex") ? Vec4{} : Read(operands[i]));
        }
        const int stage = op.starts_with("tex") ? Number(operands[0]) : 0;
        // Taken from the inputs and not from the registers, because an earlier tex may have
        // overwritten tN with a colour. For texld the number is that of the destination register,
        // which can pass 3; the min keeps the index in range and the set goes unused.
        const Vec4& coord = inputs_.coords[std::min(stage, 3)];
        Vec4 result{};
        if (op == "tex")
        {
            result = Sample(stage, coord[0], coord[1]);
        }
        else if (op == "texcoord")
        {
            // The fourth channel is one whatever the set holds: stage 2 of the first inputs has
            // 0.8 there.
            result = {std::clamp(coord[0], 0.0f, 1.0f), std::clamp(coord[1], 0.0f, 1.0f),
                      std::clamp(coord[2], 0.0f, 1.0f), 1.0f};
        }
        else if (op == "texm3x2pad")
        {
            // Writes no register. The first dot product waits in pad_ as the u coordinate until
            // the texm3x2tex that follows supplies v, so the two must run in this order.
            pad_ = Dot3(coord, Read(operands[1]));
            return;
        }
        else if (op == "texm3x2tex")
        {
            result = Sample(stage, pad_, Dot3(coord, Read(operands[1])));
        }
        else if (op == "texreg2gb")
        {
            const Vec4 source = Read(operands[1]);
            result = Sample(stage, source[1], source[2]);
        }
        else if (op == "texbem")
        {
            const Vec4 d = Read(operands[1]);
            const Vec4& m = inputs_.bump;
            // u takes M00 and M10, v takes M01 and M11. DrawAll sets the matrix on stage 1 only,
            // so this matches the device for a texbem into t1.
            result = Sample(stage, coord[0] + m[0] * d[0] + m[2] * d[1], coord[1] + m[1] * d[0] + m[3] * d[1]);
        }
        else if (op == "texld" || op == "texldp")
        {
            const Vec4 at = Read(operands[1]);
            // The projected read divides by the fourth component. With the first inputs' t2, v is
            // 0.45 unprojected, in cell 0, but 0.45 / 0.8 = 0.5625 projected, in cell 1.
            const float w = op == "texldp" ? at[3] : 1.0f;
            result = Sample(Number(operands[2]), at[0] / w, at[1] / w);
        }
        else
        {
            for (int c = 0; c < 4; ++c)
            {
                result[c] = Arithmetic(op, s, c);
            }
        }
        for (float& c : result)
        {
            // Scaling comes before both limits: 0.75 with _x2_sat is 1.5 and then 1. Saturating
            // first would let values up to 2 through.
            c *= scale;
        }
        if (saturate)
        {
            result = Clamp(result, 0.0f, 1.0f);
        }
        if (one_)
        {
            result = Clamp(result, -1.0f, 1.0f);
        }
        Write(operands[0], result);
    }

    // Works out channel c of the result. The dot products and rcp ignore c and so give the same
    // value in each channel, leaving the write mask to pick where it lands.
    static float Arithmetic(const std::string& op, const std::vector<Vec4>& s, int c)
    {
        if (op == "mov")
            return s[0][c];
        if (op == "add")
            return s[0][c] + s[1][c];
        if (op == "sub")
            return s[0][c] - s[1][c];
        if (op == "mul")
            return s[0][c] * s[1][c];
        if (op == "mad")
            return s[0][c] * s[1][c] + s[2][c];
        if (op == "lrp")
            return s[0][c] * s[1][c] + (1.0f - s[0][c]) * s[2][c];
        if (op == "dp3")
            return s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2];
        if (op == "dp4")
            return s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2] + s[0][3] * s[1][3];
        // Zero counts as passing here, while cnd below needs more than a half: exactly 0.5 takes
        // the third operand.
        if (op == "cmp")
            return s[0][c] >= 0.0f ? s[1][c] : s[2][c];
        if (op == "cnd")
            return s[0][c] > 0.5f ? s[1][c] : s[2][c];
        // Uses the fourth channel of the operand as read, so a one-letter swizzle such as r0.x has
        // already been copied there.
        if (op == "rcp")
            return 1.0f / s[0][3];
        // An unknown operation fails the test by name instead of passing as a silent zero.
        ADD_FAILURE() << "the reference has no " << op;
        return 0.0f;
    }

    void Write(std::string dest, const Vec4& value)
    {
        std::string mask = "xyzw";
        if (const auto dot = dest.find('.'); dot != std::string::npos)
        {
            mask = dest.substr(dot + 1);
            dest = dest.substr(0, dot);
        }
        Vec4& target = registers_[dest];
        for (const char letter : mask)
        {
            // The letter picks the same channel on both sides, unlike a source swizzle, which goes
            // by position: a .a mask stores the result's alpha and leaves red, green and blue as
            // they were.
            target[Component(letter)] = value[Component(letter)];
        }
    }

    // Held by reference, so the inputs must outlive this object.
    const ShaderInputs& inputs_;
    std::map<std::string, Vec4> registers_;
    float pad_ = 0.0f;
    bool one_ = true;
};

// Pre-transformed, two colours, four four-component coordinate sets.
struct ShaderVertex
{
    // The members stand in the order the FVF fixes, all four-byte values with no padding: 16 bytes
    // of position, 8 of colours and 64 of coordinates make a stride of 88.
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    Vec4 coords[4];
};
// Coordinate set `set` of four floats (the format bits an FVF keeps per set from bit 16 on).
constexpr DWORD FourFloats(int set)
{
    // Each set has two bits, and the value 2 in them means four floats: set 0 gives 0x20000 and
    // set 3 gives 0x800000.
    return 2u << (16 + 2 * set);
}
constexpr DWORD kShaderFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX4 | FourFloats(0) |
                             FourFloats(1) | FourFloats(2) | FourFloats(3);

// Each shader on its own 4 x 4 quad, one every 8 pixels.
constexpr int kQuad = 4;
// On the 64 x 64 target this allows 8 quads a row and 64 in all, with 4 clear pixels between
// neighbours so that a quad drawn too large is noticed.
constexpr int kPitch = 8;

// Draws all the texts into one frame for a set of inputs, so a single read-back serves every
// comparison.
class GlPixelShaderTexts : public GlSceneTest, public ::testing::WithParamInterface<ShaderInputs>
{
protected:
    void DrawAll(const ShaderInputs& inputs)
    {
        for (DWORD stage = 0; stage < 4; ++stage)
        {
            std::vector<BYTE> bytes;
            for (int index = 0; index < 4; ++index)
            {
                const auto t = TexelBytes(inputs, int(stage), index);
                // A8R8G8B8 lies in memory as blue, green, red, alpha, so the first set's stage 0
                // texel of 200, 100, 50, 180 is stored as 50, 100, 200, 180.
                bytes.insert(bytes.end(), {t[2], t[1], t[0], t[3]});
            }
            device_->SetTexture(stage, Texture(2, 2, D3DFMT_A8R8G8B8, bytes));
        }
        const D3DTEXTURESTAGESTATETYPE bumpStates[4] = {D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10,
                                                        D3DTSS_BUMPENVMAT11};
        for (int i = 0; i < 4; ++i)
        {
            // The state takes a DWORD holding the float's bits; an ordinary conversion would turn
            // 0.3 into 0. The order of bumpStates must follow that of the bump field.
            device_->SetTextureStageState(1, bumpStates[i], std::bit_cast<DWORD>(inputs.bump[i]));
        }
        device_->SetPixelShaderConstantF(0, inputs.constants[0].data(), 8);
        ASSERT_EQ(device_->SetFVF(kShaderFvf), D3D_OK);
        const auto texts = PixelShaderTexts();
        // More texts than cells would put quads below the target, where there are no pixels to
        // compare.
        ASSERT_LE(texts.size(), std::size_t(64 / kPitch) * (64 / kPitch));
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            const AssemblyResult assembled = Assemble(texts[i].text);
            ASSERT_EQ(assembled.result, D3D_OK) << texts[i].name << assembled.errors;
            IDirect3DPixelShader9* shader = nullptr;
            ASSERT_EQ(device_->CreatePixelShader(assembled.tokens.data(), &shader), D3D_OK) << texts[i].name;
            device_->SetPixelShader(shader);
            // Text 10 goes to column 10 % 8 = 2 and row 10 / 8 = 1, so its corner is at (16, 8).
            // The test repeats this sum to find the quad again.
            const float left = float(i % (64 / kPitch) * kPitch);
            const float top = float(i / (64 / kPitch) * kPitch);
            ShaderVertex strip[4];
            const float corners[4][2] = {
                {left, top}, {left + kQuad, top}, {left, top + kQuad}, {left + kQuad, top + kQuad}};
            for (int v = 0; v < 4; ++v)
            {
                // All corners carry the same colours and coordinates and rhw is 1, so nothing
                // varies across the quad and its 16 pixels should all have one colour.
                strip[v] = {corners[v][0],
                            corners[v][1],
                            0.5f,
                            1.0f,
                            inputs.diffuse,
                            inputs.specular,
                            {inputs.coords[0], inputs.coords[1], inputs.coords[2], inputs.coords[3]}};
            }
            EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ShaderVertex)), D3D_OK);
            device_->SetPixelShader(nullptr);
            shader->Release();
        }
    }
};

// Draws everything, reads the frame once, then checks each cell. The index ties a cell to its
// text, so PixelShaderTexts must return the same order here as in DrawAll.
TEST_P(GlPixelShaderTexts, EveryTextDrawsWhatItsInstructionsWorkOut)
{
    const ShaderInputs& inputs = GetParam();
    Begin();
    DrawAll(inputs);
    const std::vector<BYTE> frame = Finish();
    const auto texts = PixelShaderTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        // A fresh reference for each text keeps registers and def constants from carrying over to
        // the next.
        const Vec4 expected = ReferenceShader(inputs).Run(texts[i].text);
        std::array<int, 4> bytes{};
        for (int c = 0; c < 4; ++c)
        {
            // Run's result lies in [0, 1], so this gives 0 to 255, rounded to nearest: 0.5 becomes
            // 128.
            bytes[c] = int(std::lround(expected[c] * 255.0f));
        }
        const int left = int(i % (64 / kPitch) * kPitch);
        const int top = int(i / (64 / kPitch) * kPitch);
        const std::string where = std::string(texts[i].name) + " (" + inputs.name + " inputs)";
        for (int y = top; y < top + kQuad; ++y)
        {
            for (int x = left; x < left + kQuad; ++x)
            {
                ExpectPixel(Pixel(frame, x, y), bytes, where.c_str());
            }
        }
        // The pixel past the quad's edge keeps the clear colour.
        ExpectPixel(Pixel(frame, left + kQuad, top + kQuad), {0, 0, 0, 255}, where.c_str());
    }
}

// Runs the test once for each input set and names the runs after the sets, so a failure shows
// which inputs caused it.
INSTANTIATE_TEST_SUITE_P(Inputs, GlPixelShaderTexts, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace gl_pixel_shader_test
