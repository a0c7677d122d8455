/*
 * Turns Direct3D 9 shader token streams into GLSL text. The entry points check the stream's kind,
 * Split cuts it into instructions, and a Translator gathers constant definitions and vertex inputs
 * in a first pass, then appends GLSL statements to its body in a second. The entry points wrap
 * that body in declarations of the registers it names, so the names and limits in Register must
 * agree with those declarations. Whatever the translator refuses clears its ok flag, and the
 * caller then gets an empty string instead of source.
 */
#include "platform/gl/gl_shader.h"

#include "platform/shadertokens.h"

#include <bit>
#include <cstdio>
#include <map>
#include <set>

namespace
{
// A view of one instruction in place: params points into the token vector given to Split, so that
// vector must outlive the instruction and must not be resized meanwhile.
struct Instruction
{
    DWORD op;
    // Set on the second half of a pair; Translate looks at the following instruction's flag to
    // decide whether to hold back a write.
    bool coissue;
    const DWORD* params;
    // Tokens after the instruction token, which is not counted itself.
    DWORD count;
};

// The instructions between the version and the end token; false for a stream that runs out.
bool Split(const std::vector<DWORD>& tokens, std::vector<Instruction>* out)
{
    // Token 0 is the version. A two-operand instruction at index 1 has its operands at 2 and 3,
    // and the next instruction starts at 4.
    std::size_t i = 1;
    while (i < tokens.size() && tokens[i] != PLAT_SHADER_END)
    {
        const DWORD count = PLAT_ShaderLengthOf(tokens[i]);
        // Operands that would reach past the end of the vector make the stream invalid before a
        // pointer to them is stored.
        if (i + 1 + count > tokens.size())
        {
            return false;
        }
        out->push_back({PLAT_ShaderOpOf(tokens[i]), (tokens[i] & PLAT_SHADER_COISSUE) != 0, &tokens[i + 1], count});
        i += 1 + count;
    }
    // True only when the loop stopped at the end token; running out of tokens, or an empty vector,
    // gives false.
    return i < tokens.size();
}

// Writes a float as a GLSL literal. Nine significant digits are enough to give back the same
// 32-bit float.
std::string Float(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    std::string s = text;
    // A whole number prints without a point, so 1 becomes "1.0" and stays a float in GLSL. The "n"
    // in the set keeps "inf" and "nan" from getting the suffix, which the comparison below relies
    // on.
    if (s.find_first_of(".eEn") == std::string::npos)
    {
        s += ".0";
    }
    // GLSL has no literal for infinity or NaN, so these become zero.
    if (s == "inf" || s == "-inf" || s.find("nan") != std::string::npos)
    {
        return "0.0";
    }
    return s;
}

const char kComponents[] = "xyzw";

// The tokens an operation reads after its instruction token: the destination (or the one register of
// texkill) and its sources; def's four values, dcl's usage token.
DWORD OperandsOf(DWORD op)
{
    switch (op)
    {
    case PLAT_SOP_NOP:
        return 0;
    case PLAT_SOP_TEX:
    case PLAT_SOP_TEXCOORD:
    case PLAT_SOP_TEXKILL:
        return 1;
    case PLAT_SOP_MOV:
    case PLAT_SOP_RCP:
    case PLAT_SOP_RSQ:
    case PLAT_SOP_EXP:
    case PLAT_SOP_LOG:
    case PLAT_SOP_LIT:
    case PLAT_SOP_FRC:
    case PLAT_SOP_EXPP:
    case PLAT_SOP_LOGP:
    case PLAT_SOP_ABS:
    case PLAT_SOP_NRM:
    case PLAT_SOP_DCL:
    case PLAT_SOP_TEXBEM:
    case PLAT_SOP_TEXREG2GB:
    case PLAT_SOP_TEXM3X2PAD:
    case PLAT_SOP_TEXM3X2TEX:
        return 2;
    case PLAT_SOP_MAD:
    case PLAT_SOP_LRP:
    case PLAT_SOP_CND:
    case PLAT_SOP_CMP:
        return 4;
    case PLAT_SOP_DEF:
        return 5;
    // Covers two-source arithmetic, the matrix products and texld (destination, coordinate,
    // sampler). The figure is a minimum: Translate refuses fewer tokens but accepts more.
    default:
        return 3;
    }
}

// Holds the state of one translation. Translate is meant to run once per object, since body, defs,
// inputs and written only accumulate.
class Translator
{
public:
    Translator(bool vertex, DWORD version) : vertex_(vertex), version_(version) {}

    // Starts true and is only ever cleared. Most refusals still return a valid placeholder name
    // and carry on, so the text is usable only if this is still true at the end.
    bool ok = true;
    std::string body;
    std::map<DWORD, std::string> defs; // constant register -> vec4 literal
    std::map<DWORD, int> inputs;       // v register -> attribute location (vertex)
    // GLSL names of the registers assigned so far, without their masks; the vertex entry point
    // uses it to see whether oPts was written.
    std::set<std::string> written;

    // Compares the major and minor version in the low 16 bits: 0x0104 is a 1.x shader, 0x0200 is
    // not.
    bool PixelOne() const { return !vertex_ && (version_ & 0xFFFF) < 0x0200; }

    // The register a token names, `offset` registers further (m4x4 and kin).
    std::string Register(DWORD token, DWORD offset, bool relative)
    {
        const DWORD type = PLAT_ShaderRegType(token);
        const DWORD n = PLAT_ShaderRegNumber(token) + offset;
        const std::string s = std::to_string(n);
        switch (type)
        {
        case PLAT_SREG_TEMP:
            // Both entry points declare r0 to r11, so a higher number would name an undeclared
            // variable.
            if (n >= 12)
            {
                ok = false;
            }
            return "r" + s;
        case PLAT_SREG_INPUT:
            if (vertex_)
            {
                if (n >= 16)
                {
                    ok = false;
                }
                return "v" + s;
            }
            return n == 0 ? "vD0" : n == 1 ? "vD1" : (ok = false, "vD0");
        case PLAT_SREG_CONST:
            if (vertex_)
            {
                // The index is known only when the shader runs, so the clamp keeps it within the
                // 256 constants: register 5 plus a0.x of 300 reads element 255.
                if (relative)
                {
                    return "uVC[clamp(a0.x + " + s + ", 0, 255)]";
                }
                if (n >= 256)
                {
                    ok = false;
                    return "uVC[0]";
                }
                // A defined register reads its k constant in place of the uniform. The test uses
                // the number after the offset, so each row of a matrix is looked up separately.
                return defs.count(n) ? "k" + s : "uVC[" + s + "]";
            }
            if (n >= 32)
            {
                ok = false;
                return "uPC[0]";
            }
            if (defs.count(n))
            {
                return "k" + s;
            }
            // A 1.x device holds constants in [-1, 1].
            return PixelOne() ? "clamp(uPC[" + s + "], -1.0, 1.0)" : "uPC[" + s + "]";
        case PLAT_SREG_TEXTURE:
            if (n >= 8)
            {
                ok = false;
                return "T[0]";
            }
            // In a 1.x pixel shader t is a local variable that texture instructions fill; from 2.0
            // on the register reads the interpolated coordinate in T directly.
            return PixelOne() ? "t" + s : "T[" + s + "]";
        case PLAT_SREG_ADDRESS:
            return "a0";
        case PLAT_SREG_POSITION:
            return "oPos";
        case PLAT_SREG_FOG:
            return "oFog";
        case PLAT_SREG_POINTSIZE:
            return "oPts";
        case PLAT_SREG_COLOROUT:
            return n < 2 ? "oD" + s : (ok = false, "oD0");
        case PLAT_SREG_TEXCOORDOUT:
            return n < 8 ? "oT" + s : (ok = false, "oT0");
        case PLAT_SREG_PIXELOUT:
            return "oC0";
        default:
            ok = false;
            return "r0";
        }
    }

    // Builds the expression for a source operand: register, then swizzle, then modifier. Modified
    // results come back in parentheses and plain ones are a name, call or index, so callers can
    // put operators or a component suffix next to them.
    std::string Source(DWORD token, DWORD offset = 0)
    {
        const bool relative = token & PLAT_SHADER_RELATIVE;
        std::string reg = Register(token, offset, relative);
        if (PLAT_ShaderRegType(token) == PLAT_SREG_ADDRESS)
        {
            // The address register is declared as ivec4, while the expressions built from sources
            // are made of floats.
            reg = "vec4(a0)";
        }
        const DWORD swizzle = (token >> 16) & 0xFF;
        if (swizzle != PLAT_SHADER_SWIZZLE_IDENTITY)
        {
            reg = "(" + reg + ").";
            for (int c = 0; c < 4; ++c)
            {
                // Two bits pick each component, lowest pair first: 0x1B gives 3, 2, 1, 0 and so
                // ".wzyx".
                reg += kComponents[(swizzle >> (2 * c)) & 3];
            }
        }
        switch ((token >> 24) & 0xF)
        {
        case PLAT_SMOD_NONE:
            return reg;
        case PLAT_SMOD_NEGATE:
            return "(-" + reg + ")";
        case PLAT_SMOD_BX2:
            // Expands [0, 1] to [-1, 1]: 0.5 becomes 0 and 0 becomes -1.
            return "(" + reg + " * 2.0 - 1.0)";
        case PLAT_SMOD_NEGATE_BX2:
            return "(1.0 - " + reg + " * 2.0)";
        case PLAT_SMOD_COMPLEMENT:
            return "(1.0 - " + reg + ")";
        case PLAT_SMOD_BIAS:
            return "(" + reg + " - 0.5)";
        case PLAT_SMOD_NEGATE_BIAS:
            return "(0.5 - " + reg + ")";
        default:
            ok = false;
            return reg;
        }
    }

    // A scalar operation reads the replicated component, or w without a swizzle.
    std::string Scalar(DWORD token)
    {
        const DWORD swizzle = (token >> 16) & 0xFF;
        return Source(token) + (swizzle == PLAT_SHADER_SWIZZLE_IDENTITY ? ".w" : ".x");
    }

    // Assigns `value` (a vec4 expression) to the destination under its mask and modifiers.
    std::string Assign(DWORD dest, const std::string& value)
    {
        std::string reg = Register(dest, 0, false);
        // Inputs and constants are read-only to a shader, so a write to one is refused.
        if (PLAT_ShaderRegType(dest) == PLAT_SREG_INPUT || PLAT_ShaderRegType(dest) == PLAT_SREG_CONST)
        {
            ok = false;
        }
        written.insert(reg);
        std::string result = value;
        switch ((dest >> 21) & 7)
        {
        case 1:
            result = "(" + result + ") * 2.0";
            break;
        case 2:
            result = "(" + result + ") * 4.0";
            break;
        case 7:
            result = "(" + result + ") * 0.5";
            break;
        default:
            break;
        }
        if (dest & PLAT_SHADER_SATURATE)
        {
            result = "clamp(" + result + ", 0.0, 1.0)";
        }
        if (PixelOne())
        {
            // Every result of a 1.x pixel unit lies in [-1, 1].
            result = "clamp(" + result + ", -1.0, 1.0)";
        }
        std::string mask;
        for (int c = 0; c < 4; ++c)
        {
            // Bits 16 to 19 stand for x to w, so a mask of 3 yields "r0.xy = (...).xy".
            if ((dest >> (16 + c)) & 1)
            {
                mask += kComponents[c];
            }
        }
        // No mask bits at all writes all four components; an empty suffix would not be valid GLSL.
        if (mask.empty())
        {
            mask = "xyzw";
        }
        if (PLAT_ShaderRegType(dest) == PLAT_SREG_ADDRESS)
        {
            // The address register takes the floor of the value.
            return "a0." + mask + " = ivec4(floor(" + result + "))." + mask + ";\n";
        }
        return reg + "." + mask + " = (" + result + ")." + mask + ";\n";
    }

    // Each row is a dot product of the vector with the next consecutive register: m4x3 with c4
    // uses c4, c5 and c6. Components past `rows` are 0.0 to complete the vec4, and `three` leaves
    // w out of the products.
    std::string Matrix(const Instruction& in, int rows, bool three)
    {
        std::string value = "vec4(";
        for (int row = 0; row < 4; ++row)
        {
            if (row > 0)
            {
                value += ", ";
            }
            if (row >= rows)
            {
                value += "0.0";
                continue;
            }
            const std::string a = Source(in.params[1]);
            const std::string b = Source(in.params[2], DWORD(row));
            value += three ? "dot((" + a + ").xyz, (" + b + ").xyz)" : "dot(" + a + ", " + b + ")";
        }
        return value + ")";
    }

    // The value of an arithmetic instruction, empty for what assigns by itself.
    std::string Value(const Instruction& in)
    {
        // Operand 0 is the destination, so sources count from 1.
        auto src = [&](int i) { return Source(in.params[i]); };
        switch (in.op)
        {
        case PLAT_SOP_MOV:
            return src(1);
        case PLAT_SOP_ADD:
            return src(1) + " + " + src(2);
        case PLAT_SOP_SUB:
            return src(1) + " - " + src(2);
        case PLAT_SOP_MUL:
            return src(1) + " * " + src(2);
        case PLAT_SOP_MAD:
            return src(1) + " * " + src(2) + " + " + src(3);
        case PLAT_SOP_MIN:
            return "min(" + src(1) + ", " + src(2) + ")";
        case PLAT_SOP_MAX:
            return "max(" + src(1) + ", " + src(2) + ")";
        case PLAT_SOP_DP3:
            return "vec4(dot((" + src(1) + ").xyz, (" + src(2) + ").xyz))";
        case PLAT_SOP_DP4:
            return "vec4(dot(" + src(1) + ", " + src(2) + "))";
        case PLAT_SOP_RCP:
            return "vec4(Rcp(" + Scalar(in.params[1]) + "))";
        case PLAT_SOP_RSQ:
            return "vec4(Rsq(" + Scalar(in.params[1]) + "))";
        case PLAT_SOP_SLT:
            // The comparison gives a bvec4, and the constructor turns it into 1.0 or 0.0 per
            // component.
            return "vec4(lessThan(" + src(1) + ", " + src(2) + "))";
        case PLAT_SOP_SGE:
            return "vec4(greaterThanEqual(" + src(1) + ", " + src(2) + "))";
        case PLAT_SOP_EXP:
            return "vec4(exp2(" + Scalar(in.params[1]) + "))";
        case PLAT_SOP_EXPP:
            return "Expp(" + Scalar(in.params[1]) + ")";
        case PLAT_SOP_LOG:
            return "vec4(Log(" + Scalar(in.params[1]) + "))";
        case PLAT_SOP_LOGP:
            return "Logp(" + Scalar(in.params[1]) + ")";
        case PLAT_SOP_LIT:
            return "Lit(" + src(1) + ")";
        case PLAT_SOP_DST:
            return "vec4(1.0, (" + src(1) + ").y * (" + src(2) + ").y, (" + src(1) + ").z, (" + src(2) + ").w)";
        case PLAT_SOP_LRP:
            // mix takes the value for weight 0 first, hence the reversed order: a first source of
            // 1 yields the second source, 0 yields the third.
            return "mix(" + src(3) + ", " + src(2) + ", " + src(1) + ")";
        case PLAT_SOP_FRC:
            return "fract(" + src(1) + ")";
        case PLAT_SOP_M4X4:
            return Matrix(in, 4, false);
        case PLAT_SOP_M4X3:
            return Matrix(in, 3, false);
        case PLAT_SOP_M3X4:
            return Matrix(in, 4, true);
        case PLAT_SOP_M3X3:
            return Matrix(in, 3, true);
        case PLAT_SOP_M3X2:
            return Matrix(in, 2, true);
        case PLAT_SOP_CND:
            // With a boolean selector mix picks whole components without blending: the second
            // source where the test holds, otherwise the third.
            return "mix(" + src(3) + ", " + src(2) + ", greaterThan(" + src(1) + ", vec4(0.5)))";
        case PLAT_SOP_CMP:
            return "mix(" + src(3) + ", " + src(2) + ", greaterThanEqual(" + src(1) + ", vec4(0.0)))";
        case PLAT_SOP_ABS:
            return "abs(" + src(1) + ")";
        case PLAT_SOP_NRM:
            // Scales all four components, w included, by the inverse length of xyz.
            return "(" + src(1) + ") * Rsq(dot((" + src(1) + ").xyz, (" + src(1) + ").xyz))";
        case PLAT_SOP_POW:
            return "vec4(pow(abs(" + Scalar(in.params[1]) + "), " + Scalar(in.params[2]) + "))";
        default:
            return "";
        }
    }

    // Caps the number at 7 to keep the generated index within eight texture stages.
    DWORD Stage(DWORD token) { return std::min<DWORD>(PLAT_ShaderRegNumber(token), 7); }

    // The texture-addressing instructions of ps.1.1 and the sampling of ps.2.0.
    std::string Texture(const Instruction& in)
    {
        const DWORD dest = in.params[0];
        const std::string n = std::to_string(Stage(dest));
        const std::string sampler = "uSampler[" + n + "]";
        auto fetch = [&](const std::string& uv) { return "texture(" + sampler + ", " + uv + ")"; };
        switch (in.op)
        {
        case PLAT_SOP_TEX:
            // The SampleN functions, like T, uSampler, uBump and uPC, are not declared in the
            // pixel text made here, so it has to be joined to source that declares them.
            return Assign(dest, "Sample" + n + "()");
        case PLAT_SOP_TEXCOORD:
            return Assign(dest, "vec4(clamp(T[" + n + "].xyz, 0.0, 1.0), 1.0)");
        case PLAT_SOP_TEXKILL:
        {
            // A 1.x texkill tests the stage's interpolated coordinate, not the t variable, which
            // may hold a fetched colour.
            const std::string reg = PixelOne() ? "T[" + n + "]" : Register(dest, 0, false);
            return "if (any(lessThan((" + reg + ").xyz, vec3(0.0)))) discard;\n";
        }
        case PLAT_SOP_TEXBEM:
        {
            const std::string bump = Source(in.params[1]);
            const std::string m = "uBump[" + n + "]";
            // Treats uBump as a 2x2 matrix: x and z weigh red and green for the u offset, y and w
            // for v. With (1, 0, 0, 1) the coordinate simply moves by (red, green).
            return Assign(dest, fetch("T[" + n + "].xy + vec2(" + m + ".x * (" + bump + ").r + " + m + ".z * (" + bump +
                                      ").g, " + m + ".y * (" + bump + ").r + " + m + ".w * (" + bump + ").g)"));
        }
        case PLAT_SOP_TEXREG2GB:
            return Assign(dest, fetch("(" + Source(in.params[1]) + ").yz"));
        case PLAT_SOP_TEXM3X2PAD:
            // Only keeps the u coordinate; the texm3x2tex that follows computes v and samples.
            // pad3x2 carries the value between the two statements, so their order matters.
            return "pad3x2 = dot(T[" + n + "].xyz, (" + Source(in.params[1]) + ").xyz);\n";
        case PLAT_SOP_TEXM3X2TEX:
            return Assign(dest, fetch("vec2(pad3x2, dot(T[" + n + "].xyz, (" + Source(in.params[1]) + ").xyz))"));
        case PLAT_SOP_TEXLD:
        case PLAT_SOP_TEXLDP:
        {
            const std::string s = std::to_string(Stage(in.params[2]));
            const std::string coordinate = Source(in.params[1]);
            // The projected form divides by w before sampling: (2, 4, 0, 2) samples at (1, 2).
            const std::string uv = in.op == PLAT_SOP_TEXLDP ? "(" + coordinate + ").xy / (" + coordinate + ").w"
                                                            : "(" + coordinate + ").xy";
            return Assign(dest, "texture(uSampler[" + s + "], " + uv + ")");
        }
        default:
            ok = false;
            return "";
        }
    }

    void Translate(const std::vector<Instruction>& instructions)
    {
        // Definitions first: a def holds for the whole program.
        for (const Instruction& in : instructions)
        {
            // An instruction shorter than its operation would read the tokens after it as its operands.
            if (in.op < PLAT_SOP_COUNT && in.count < OperandsOf(in.op))
            {
                ok = false;
                return;
            }
            if (in.op == PLAT_SOP_DEF)
            {
                std::string literal = "vec4(";
                for (int c = 0; c < 4; ++c)
                {
                    literal += (c ? ", " : "") + Float(std::bit_cast<float>(in.params[1 + c]));
                }
                // A register defined twice keeps its last value, and the map ensures that only one
                // constant is declared for it.
                defs[PLAT_ShaderRegNumber(in.params[0])] = literal + ")";
            }
            else if (in.op == PLAT_SOP_DCL && vertex_)
            {
                const DWORD usage = in.params[0] & 0x1F;
                const DWORD index = (in.params[0] >> 16) & 0xF;
                const int location = PLAT_Gl_AttributeLocation(usage, index);
                // An input needs an attribute location and one of the sixteen v registers that the
                // vertex entry point declares.
                if (location < 0 || PLAT_ShaderRegNumber(in.params[1]) >= 16)
                {
                    ok = false;
                    continue;
                }
                inputs[PLAT_ShaderRegNumber(in.params[1])] = location;
            }
        }
        std::string pending;
        for (std::size_t i = 0; i < instructions.size(); ++i)
        {
            const Instruction& in = instructions[i];
            if (in.op == PLAT_SOP_DEF || in.op == PLAT_SOP_DCL || in.op == PLAT_SOP_NOP)
            {
                continue;
            }
            // Relies on the texture operations lying together in the enumeration from TEX to
            // TEXLDP; one outside that range would go to Value and be refused.
            if (in.op >= PLAT_SOP_TEX && in.op <= PLAT_SOP_TEXLDP)
            {
                body += Texture(in);
                continue;
            }
            const std::string value = Value(in);
            if (value.empty())
            {
                ok = false;
                continue;
            }
            // A co-issued pair reads its sources before either writes.
            const bool pairs = i + 1 < instructions.size() && instructions[i + 1].coissue;
            // The index makes each temporary's name unique. For a pair at 3 and 4 the text sets p3
            // and p4 first, and only then assigns both destinations.
            const std::string temp = "p" + std::to_string(i);
            body += "vec4 " + temp + " = " + value + ";\n";
            pending += Assign(in.params[0], temp);
            if (!pairs)
            {
                body += pending;
                pending.clear();
            }
        }
        // Writes out an assignment still held back, as when the co-issued partner was a nop and so
        // never reached the flush above.
        body += pending;
    }

private:
    bool vertex_;
    DWORD version_;
};

// GLSL functions for operations whose results at zero or for negative input must be settled
// explicitly: Rcp and Rsq give infinity for 0, Log gives minus infinity, and Rsq and Log take the
// absolute value. Lit limits the exponent and gives no highlight unless both x and y are positive.
const char kHelpers[] = "float Rcp(float x) { return x == 0.0 ? uintBitsToFloat(0x7F800000u) : 1.0 / x; }\n"
                        "float Rsq(float x) { return x == 0.0 ? uintBitsToFloat(0x7F800000u) : inversesqrt(abs(x)); }\n"
                        "float Log(float x) { return x == 0.0 ? -uintBitsToFloat(0x7F800000u) : log2(abs(x)); }\n"
                        "vec4 Expp(float x) { return vec4(exp2(floor(x)), fract(x), exp2(x), 1.0); }\n"
                        "vec4 Logp(float x) { float e = floor(Log(x)); "
                        "return vec4(e, abs(x) / exp2(e), Log(x), 1.0); }\n"
                        "vec4 Lit(vec4 s)\n"
                        "{\n"
                        "    float power = clamp(s.w, -127.9961, 127.9961);\n"
                        "    float specular = s.x > 0.0 && s.y > 0.0 ? pow(s.y, power) : 0.0;\n"
                        "    return vec4(1.0, max(s.x, 0.0), specular, 1.0);\n"
                        "}\n";

std::string Definitions(const Translator& translator)
{
    std::string text;
    for (const auto& [n, literal] : translator.defs)
    {
        text += "const vec4 k" + std::to_string(n) + " = " + literal + ";\n";
    }
    return text;
}

// False for a stream of the other kind, one that runs out, or one the translator refused.
bool Translated(const std::vector<DWORD>& tokens, bool (*kind)(DWORD), Translator* translator)
{
    // These point into `tokens`, which the caller keeps alive for the whole call.
    std::vector<Instruction> instructions;
    if (tokens.empty() || !kind(tokens[0]) || !Split(tokens, &instructions))
    {
        return false;
    }
    translator->Translate(instructions);
    return translator->ok;
}
} // namespace

std::string PLAT_Gl_TranslateVertexShader(const std::vector<DWORD>& tokens, const PLAT_GlProgramKey& key,
                                          const PLAT_GlPassedUniforms& passed)
{
    Translator translator(true, tokens.empty() ? 0 : tokens[0]);
    if (!Translated(tokens, PLAT_ShaderIsVertex, &translator))
    {
        return "";
    }
    // GLSL needs a declaration before its use, so the helpers and constants precede main. The
    // prelude has to supply the other names used below, such as uVC, ToGl and SetPointSize.
    std::string source = PLAT_Gl_VertexPrelude(key, passed) + kHelpers + Definitions(translator);
    for (const auto& [reg, location] : translator.inputs)
    {
        source += "layout(location = " + std::to_string(location) + ") in vec4 a" + std::to_string(reg) + ";\n";
    }
    source += "void main()\n{\n";
    for (int n = 0; n < 16; ++n)
    {
        const std::string s = std::to_string(n);
        // A register without a dcl reads (0, 0, 0, 1). These copies must come before the locals
        // below: attribute a0 shares its name with the address register, whose declaration hides
        // it from there on.
        source += "vec4 v" + s + " = " + (translator.inputs.count(n) ? "a" + s : "vec4(0.0, 0.0, 0.0, 1.0)") + ";\n";
    }
    // The outputs start with defaults, so a shader that leaves one unwritten still passes on a
    // defined value, such as white for oD0 and 1 for fog.
    source += "vec4 r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11;\n"
              "ivec4 a0 = ivec4(0);\n"
              "float pad3x2 = 0.0;\n"
              "vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n"
              "vec4 oD0 = vec4(1.0), oD1 = vec4(0.0), oFog = vec4(1.0), oPts = vec4(0.0);\n"
              "vec4 oT0, oT1, oT2, oT3, oT4, oT5, oT6, oT7;\n"
              "oT0 = oT1 = oT2 = oT3 = oT4 = oT5 = oT6 = oT7 = vec4(0.0, 0.0, 0.0, 1.0);\n";
    source += translator.body;
    // Colours leave the vertex unit clamped.
    source += "ToGl(oPos);\n"
              "vD0 = clamp(oD0, 0.0, 1.0);\n"
              "vD1 = clamp(oD1, 0.0, 1.0);\n"
              "vT[0] = oT0; vT[1] = oT1; vT[2] = oT2; vT[3] = oT3;\n"
              "vT[4] = oT4; vT[5] = oT5; vT[6] = oT6; vT[7] = oT7;\n"
              "vFog = oFog.x;\n";
    // Without a write to oPts the point size comes from the uniform instead.
    source += translator.written.count("oPts") ? "SetPointSize(oPts.x);\n" : "SetPointSize(uPointSize.x);\n";
    return source + "}\n";
}

// Returns the helpers, constants and a function StageColour, without a main, so the result is a
// piece of a fragment shader. Empty when the stream is refused.
std::string PLAT_Gl_TranslatePixelShader(const std::vector<DWORD>& tokens)
{
    Translator translator(false, tokens.empty() ? 0 : tokens[0]);
    if (!Translated(tokens, PLAT_ShaderIsPixel, &translator))
    {
        return "";
    }
    std::string source = std::string(kHelpers) + Definitions(translator) +
                         "vec4 StageColour()\n"
                         "{\n"
                         "vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2, r3, r4, r5, r6, r7, r8, r9, r10, r11;\n"
                         "vec4 t0 = vec4(0.0), t1 = vec4(0.0), t2 = vec4(0.0), t3 = vec4(0.0);\n"
                         "vec4 t4 = vec4(0.0), t5 = vec4(0.0), t6 = vec4(0.0), t7 = vec4(0.0);\n"
                         "vec4 oC0 = vec4(0.0);\n"
                         "float pad3x2 = 0.0;\n";
    source += translator.body;
    // A 1.x shader's colour is r0, saturated.
    source += translator.PixelOne() ? "return clamp(r0, 0.0, 1.0);\n}\n" : "return oC0;\n}\n";
    return source;
}
