// The shader assembler: vs_1_1, ps.1.1 and ps.2.0 texts into token streams (platform/shadertokens.h).
// Every register number is checked against the version's range; the text is never read past its length.
#include "platform/d3dx.h"

#include "platform/d3dx_buffer.h"
#include "platform/pathmodel.h"
#include "platform/shadertokens.h"

#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The enumerator values index the three-element arrays of RegisterRule and OpRule through
// StageIndex, so their order must stay vs_1_1, ps.1.1, ps.2.0.
enum class Stage
{
    Vertex,
    Pixel1,
    Pixel2,
};

// Registers of one type in one version: how many, and whether a destination or a source may name them.
struct RegisterRule
{
    const char* prefix;
    PLAT_ShaderRegister type;
    DWORD count[3]; // vs_1_1, ps.1.1, ps.2.0
    // False for a register whose name stands alone, such as oPos; RegisterOf then takes its number
    // as 0 and refuses trailing characters.
    bool numbered;
    bool destination[3];
    bool source[3];
};

// RegisterOf tries these rows in order and takes the first whose prefix matches and whose
// remainder is a valid number. A count of 0 marks a register the version lacks: oPos in a pixel
// shader is recognised, then refused as out of range because 0 >= 0.
constexpr RegisterRule kRegisters[] = {
    {"oPos", PLAT_SREG_POSITION, {1, 0, 0}, false, {true, false, false}, {false, false, false}},
    {"oFog", PLAT_SREG_FOG, {1, 0, 0}, false, {true, false, false}, {false, false, false}},
    {"oPts", PLAT_SREG_POINTSIZE, {1, 0, 0}, false, {true, false, false}, {false, false, false}},
    {"oD", PLAT_SREG_COLOROUT, {2, 0, 0}, true, {true, false, false}, {false, false, false}},
    {"oT", PLAT_SREG_TEXCOORDOUT, {8, 0, 0}, true, {true, false, false}, {false, false, false}},
    {"oC", PLAT_SREG_PIXELOUT, {0, 0, 4}, true, {false, false, true}, {false, false, false}},
    {"a", PLAT_SREG_ADDRESS, {1, 0, 0}, true, {true, false, false}, {false, false, false}},
    {"r", PLAT_SREG_TEMP, {12, 2, 12}, true, {true, true, true}, {true, true, true}},
    {"v", PLAT_SREG_INPUT, {16, 2, 2}, true, {false, false, false}, {true, true, true}},
    {"c", PLAT_SREG_CONST, {256, 8, 32}, true, {false, false, false}, {true, true, true}},
    {"t", PLAT_SREG_TEXTURE, {0, 4, 8}, true, {false, true, false}, {false, true, true}},
    {"s", PLAT_SREG_SAMPLER, {0, 0, 16}, true, {false, false, false}, {false, false, true}},
};

enum OpKind
{
    Arithmetic,
    TextureOp, // ps.1.1 texture addressing: before the arithmetic, destination a t register
};

struct OpRule
{
    const char* name;
    PLAT_ShaderOp op;
    // Source operands, not counting the destination. Instruction expects sources + 1 operands, so
    // mad takes four. The -1 of nop is never used in that sum, because nop returns before it.
    int sources;
    bool in[3]; // vs_1_1, ps.1.1, ps.2.0
    OpKind kind;
};

// A name is accepted just in the versions marked true. texld and texldp are listed as Arithmetic
// although they sample, so the t-register destination rule and the ban on modifiers, both tied to
// TextureOp, do not apply to them.
constexpr OpRule kOps[] = {
    {"nop", PLAT_SOP_NOP, -1, {true, true, true}, Arithmetic},
    {"mov", PLAT_SOP_MOV, 1, {true, true, true}, Arithmetic},
    {"add", PLAT_SOP_ADD, 2, {true, true, true}, Arithmetic},
    {"sub", PLAT_SOP_SUB, 2, {true, true, true}, Arithmetic},
    {"mad", PLAT_SOP_MAD, 3, {true, true, true}, Arithmetic},
    {"mul", PLAT_SOP_MUL, 2, {true, true, true}, Arithmetic},
    {"rcp", PLAT_SOP_RCP, 1, {true, false, true}, Arithmetic},
    {"rsq", PLAT_SOP_RSQ, 1, {true, false, true}, Arithmetic},
    {"dp3", PLAT_SOP_DP3, 2, {true, true, true}, Arithmetic},
    {"dp4", PLAT_SOP_DP4, 2, {true, false, true}, Arithmetic},
    {"min", PLAT_SOP_MIN, 2, {true, false, true}, Arithmetic},
    {"max", PLAT_SOP_MAX, 2, {true, false, true}, Arithmetic},
    {"slt", PLAT_SOP_SLT, 2, {true, false, false}, Arithmetic},
    {"sge", PLAT_SOP_SGE, 2, {true, false, false}, Arithmetic},
    {"exp", PLAT_SOP_EXP, 1, {true, false, true}, Arithmetic},
    {"log", PLAT_SOP_LOG, 1, {true, false, true}, Arithmetic},
    {"lit", PLAT_SOP_LIT, 1, {true, false, false}, Arithmetic},
    {"dst", PLAT_SOP_DST, 2, {true, false, false}, Arithmetic},
    {"lrp", PLAT_SOP_LRP, 3, {false, true, true}, Arithmetic},
    {"frc", PLAT_SOP_FRC, 1, {true, false, true}, Arithmetic},
    {"m4x4", PLAT_SOP_M4X4, 2, {true, false, true}, Arithmetic},
    {"m4x3", PLAT_SOP_M4X3, 2, {true, false, true}, Arithmetic},
    {"m3x4", PLAT_SOP_M3X4, 2, {true, false, true}, Arithmetic},
    {"m3x3", PLAT_SOP_M3X3, 2, {true, false, true}, Arithmetic},
    {"m3x2", PLAT_SOP_M3X2, 2, {true, false, true}, Arithmetic},
    {"expp", PLAT_SOP_EXPP, 1, {true, false, false}, Arithmetic},
    {"logp", PLAT_SOP_LOGP, 1, {true, false, false}, Arithmetic},
    {"cnd", PLAT_SOP_CND, 3, {false, true, false}, Arithmetic},
    {"cmp", PLAT_SOP_CMP, 3, {false, false, true}, Arithmetic},
    {"abs", PLAT_SOP_ABS, 1, {false, false, true}, Arithmetic},
    {"nrm", PLAT_SOP_NRM, 1, {false, false, true}, Arithmetic},
    {"pow", PLAT_SOP_POW, 2, {false, false, true}, Arithmetic},
    {"tex", PLAT_SOP_TEX, 0, {false, true, false}, TextureOp},
    {"texcoord", PLAT_SOP_TEXCOORD, 0, {false, true, false}, TextureOp},
    {"texkill", PLAT_SOP_TEXKILL, 0, {false, true, true}, TextureOp},
    {"texbem", PLAT_SOP_TEXBEM, 1, {false, true, false}, TextureOp},
    {"texreg2gb", PLAT_SOP_TEXREG2GB, 1, {false, true, false}, TextureOp},
    {"texm3x2pad", PLAT_SOP_TEXM3X2PAD, 1, {false, true, false}, TextureOp},
    {"texm3x2tex", PLAT_SOP_TEXM3X2TEX, 1, {false, true, false}, TextureOp},
    {"texld", PLAT_SOP_TEXLD, 2, {false, false, true}, Arithmetic},
    {"texldp", PLAT_SOP_TEXLDP, 2, {false, false, true}, Arithmetic},
};

struct Usage
{
    const char* name;
    DWORD usage;
};
// Declaration usages of vertex shader inputs.
constexpr Usage kUsages[] = {{"position", 0}, {"blendweight", 1}, {"blendindices", 2}, {"normal", 3},
                             {"psize", 4},    {"texcoord", 5},    {"color", 10}};
// Goes into the usage token of a dcl_2d declaration, shifted up to bit 27.
constexpr DWORD kSampler2D = 2;

// Carries the message from Assembler::Fail out through any depth of parsing calls to AssembleText,
// which turns it into an HRESULT and an error buffer.
class AssemblyError
{
public:
    explicit AssemblyError(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Returns a view into the same storage, so the caller's text must outlive it. A carriage return
// counts as space, which is how lines ending in CR LF are handled. The casts matter because
// isspace is undefined for negative char values.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    {
        text.remove_suffix(1);
    }
    return text;
}

// Applied to the version line and to mnemonics. Operands are not lowered, so register names, masks
// and swizzles are case-sensitive: MOV is accepted, R0 is not.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Yields at least one part and keeps empty ones, so "r0,,c1" gives three parts and the empty
// middle one is refused later as a bad register. The parts are trimmed views into the text passed
// in.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final part, which has no
    // separator after it, is stored too.
    for (std::size_t at = 0; at <= text.size(); ++at)
    {
        if (at == text.size() || text[at] == separator)
        {
            parts.push_back(Trim(text.substr(start, at - start)));
            start = at + 1;
        }
    }
    return parts;
}

// A whole decimal number, or nothing.
std::optional<DWORD> Number(std::string_view text)
{
    // Six digits at most keep the value at or below 999999, so the multiplication below cannot
    // overflow a DWORD. Leading zeros count towards the six.
    if (text.empty() || text.size() > 6)
    {
        return std::nullopt;
    }
    DWORD value = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
        {
            return std::nullopt;
        }
        value = value * 10 + DWORD(c - '0');
    }
    return value;
}

// Maps both the xyzw and the rgba spelling to 0 to 3, in lower case. MaskOf and Swizzle rely on
// the -1 for any other character to reject bad text.
int ComponentIndex(char c)
{
    switch (c)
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
    case 'w':
    case 'a':
        return 3;
    default:
        return -1;
    }
}

// Translates one text in a single pass, appending tokens as statements are read. The state is not
// reset, so a fresh object is needed for each text, as AssembleText does. When a check fails, the
// exception discards the tokens gathered so far, so checks may also come after tokens have been
// pushed.
class Assembler
{
public:
    std::vector<DWORD> Run(std::string_view text)
    {
        std::size_t lineStart = 0;
        bool versionSeen = false;
        while (lineStart <= text.size())
        {
            std::size_t lineEnd = text.find('\n', lineStart);
            if (lineEnd == std::string_view::npos)
            {
                lineEnd = text.size();
            }
            ++line_;
            std::string_view statement = text.substr(lineStart, lineEnd - lineStart);
            // npos is the largest size_t, so the minimum picks whichever comment marker comes
            // first, or npos when there is none, and substr then keeps the whole line.
            const std::size_t comment = std::min(statement.find(';'), statement.find("//"));
            statement = Trim(statement.substr(0, comment));
            lineStart = lineEnd + 1;
            if (statement.empty())
            {
                continue;
            }
            // The first line with content must be the version. It has to be handled before any
            // other statement because the register and instruction tables are read through the
            // stage it sets.
            if (!versionSeen)
            {
                Version(statement);
                versionSeen = true;
                continue;
            }
            Statement(statement);
        }
        if (!versionSeen)
        {
            Fail("missing version line");
        }
        tokens_.push_back(PLAT_SHADER_END);
        return tokens_;
    }

private:
    // Ends assembly at the first error, reported with the line being read, counted from 1. Being
    // noreturn, it may stand last in functions that return a value, such as RegisterOf and
    // UsageToken.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw AssemblyError("(" + std::to_string(line_) + "): error: " + what);
    }

    int StageIndex() const { return static_cast<int>(stage_); }

    // Compares the whole trimmed statement, so anything after the version other than a comment
    // makes it unknown. Both the dotted and the underscored spelling are accepted.
    void Version(std::string_view statement)
    {
        const std::string name = Lower(statement);
        if (name == "vs_1_1" || name == "vs.1.1")
        {
            stage_ = Stage::Vertex;
            tokens_.push_back(D3DVS_VERSION(1, 1));
        }
        else if (name == "ps.1.1" || name == "ps_1_1")
        {
            stage_ = Stage::Pixel1;
            tokens_.push_back(D3DPS_VERSION(1, 1));
        }
        else if (name == "ps.2.0" || name == "ps_2_0")
        {
            stage_ = Stage::Pixel2;
            tokens_.push_back(D3DPS_VERSION(2, 0));
        }
        else
        {
            Fail("missing version line (found '" + std::string(statement) + "')");
        }
    }

    // Splits a statement into its co-issue mark, mnemonic and operands. For "+mov_sat r0.a, v0.a"
    // it passes on coissue, base "mov", parts "mov" and "sat", and two operands. Run passes no
    // empty statement, so front() is valid. A lone "+" leaves an empty name, which Instruction
    // rejects.
    void Statement(std::string_view statement)
    {
        bool coissue = false;
        if (statement.front() == '+')
        {
            coissue = true;
            statement = Trim(statement.substr(1));
        }
        std::size_t nameEnd = 0;
        while (nameEnd < statement.size() && !std::isspace(static_cast<unsigned char>(statement[nameEnd])))
        {
            ++nameEnd;
        }
        const std::string mnemonic = Lower(statement.substr(0, nameEnd));
        const std::string_view operandText = Trim(statement.substr(nameEnd));
        std::vector<std::string_view> operands;
        // Split would turn an empty text into one empty operand, and nop would then be refused for
        // having operands.
        if (!operandText.empty())
        {
            operands = Split(operandText, ',');
        }
        // The parts are views into mnemonic, which therefore has to stay alive until the handler
        // called below returns.
        const std::vector<std::string_view> parts = Split(mnemonic, '_');
        const std::string base(parts[0]);
        if (base == "def")
        {
            Def(coissue, parts, operands);
            return;
        }
        if (base == "dcl")
        {
            Dcl(coissue, parts, operands);
            return;
        }
        Instruction(coissue, base, parts, operands);
    }

    // Emits six tokens: the opcode, the register with a full write mask, and four floats as raw
    // bits.
    void Def(bool coissue, const std::vector<std::string_view>& parts, const std::vector<std::string_view>& operands)
    {
        if (coissue || parts.size() != 1 || operands.size() != 5)
        {
            Fail("def takes a constant register and four values");
        }
        const auto [type, number] = RegisterOf(operands[0], true);
        if (type != PLAT_SREG_CONST)
        {
            Fail("def needs a constant register");
        }
        // The field at bit 24 holds the number of tokens that follow: one register and four values
        // make 5.
        tokens_.push_back(PLAT_SOP_DEF | 5u << 24);
        tokens_.push_back(PLAT_SHADER_PARAM | number | DWORD(type) << 11 | 0xFu << 16);
        for (std::size_t i = 1; i < 5; ++i)
        {
            std::string value(operands[i]);
            // strtof stops at a trailing f, so the suffix is cut off first; otherwise "1.0f" would
            // fail the check that the whole text was consumed. A lone "f" becomes empty and is
            // refused.
            if (!value.empty() && (value.back() == 'f' || value.back() == 'F'))
            {
                value.pop_back();
            }
            char* end = nullptr;
            const float parsed = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != '\0')
            {
                Fail("bad value '" + std::string(operands[i]) + "'");
            }
            // Stores the float's bit pattern rather than a converted integer: 1.0 becomes
            // 0x3F800000.
            tokens_.push_back(std::bit_cast<DWORD>(parsed));
        }
        lastCoIssuable_ = false;
    }

    // The accepted forms depend on the stage: a usage with a v register in vs_1_1 (dcl_texcoord1
    // v3), and in ps.2.0 either dcl_2d with a sampler or a plain dcl of a t or v register (dcl
    // t0.xy). ps.1.1 accepts none.
    void Dcl(bool coissue, const std::vector<std::string_view>& parts, const std::vector<std::string_view>& operands)
    {
        if (coissue || operands.size() != 1 || stage_ == Stage::Pixel1 || parts.size() > 2)
        {
            Fail("bad declaration");
        }
        DWORD usageToken = 0;
        // The mask is stripped before the lookup, since RegisterOf would refuse "t0.xy"; MaskOf
        // reads it again from the full operand below.
        const auto [type, number] = RegisterOf(RegisterPart(operands[0]), false);
        if (stage_ == Stage::Vertex)
        {
            if (parts.size() != 2 || type != PLAT_SREG_INPUT)
            {
                Fail("a vertex declaration names a usage and an input register");
            }
            usageToken = UsageToken(parts[1]);
        }
        else if (parts.size() == 2)
        {
            if (parts[1] != "2d" || type != PLAT_SREG_SAMPLER)
            {
                Fail("unknown declaration '" + std::string(parts[1]) + "'");
            }
            usageToken = kSampler2D << 27;
        }
        else if (type != PLAT_SREG_TEXTURE && type != PLAT_SREG_INPUT)
        {
            Fail("only t and v registers are declared without a kind");
        }
        // Two tokens follow the opcode: the usage or sampler kind, then the register with its
        // mask.
        tokens_.push_back(PLAT_SOP_DCL | 2u << 24);
        tokens_.push_back(PLAT_SHADER_PARAM | usageToken);
        tokens_.push_back(PLAT_SHADER_PARAM | number | DWORD(type) << 11 | MaskOf(operands[0]) << 16);
        lastCoIssuable_ = false;
    }

    // Splits a name into a known usage and an optional index, 0 if absent. "texcoord1" gives 5 | 1
    // << 16 = 0x10005.
    DWORD UsageToken(std::string_view name)
    {
        for (const Usage& usage : kUsages)
        {
            const std::string_view known(usage.name);
            if (name.substr(0, known.size()) != known)
            {
                continue;
            }
            const std::string_view suffix = name.substr(known.size());
            const std::optional<DWORD> index = suffix.empty() ? std::optional<DWORD>(0) : Number(suffix);
            // Leaving the loop here leads to the failure below. No later row could match, because
            // no usage name in the table is a prefix of another; a new entry must keep that true.
            if (!index || *index > 15)
            {
                break;
            }
            return usage.usage | *index << 16;
        }
        Fail("unknown usage '" + std::string(name) + "'");
    }

    // Checks an instruction against its rule and against what came before it, then appends the
    // opcode token, the destination and the sources in operand order. The state it leaves behind
    // decides whether the next line may be a co-issue or a texture instruction.
    void Instruction(bool coissue, const std::string& base, const std::vector<std::string_view>& parts,
                     const std::vector<std::string_view>& operands)
    {
        const OpRule* rule = nullptr;
        for (const OpRule& candidate : kOps)
        {
            // Name and version are tested together, so an instruction that exists just in another
            // version is reported as unknown.
            if (base == candidate.name && candidate.in[StageIndex()])
            {
                rule = &candidate;
            }
        }
        if (!rule)
        {
            Fail("unknown instruction '" + base + "'");
        }
        DWORD modifiers = 0;
        for (std::size_t i = 1; i < parts.size(); ++i)
        {
            if (parts[i] == "sat")
            {
                modifiers |= PLAT_SHADER_SATURATE;
            }
            else if (parts[i] == "x2" && stage_ == Stage::Pixel1)
            {
                // The field at bit 21 holds a power of two: 1 for x2, 2 for x4, and for d2 the
                // value 7, which is -1 in three bits.
                modifiers |= 1u << 21;
            }
            else if (parts[i] == "x4" && stage_ == Stage::Pixel1)
            {
                modifiers |= 2u << 21;
            }
            else if (parts[i] == "d2" && stage_ == Stage::Pixel1)
            {
                modifiers |= 7u << 21;
            }
            else
            {
                Fail("unknown modifier '_" + std::string(parts[i]) + "'");
            }
        }
        // Handled before the operand count, where its -1 sources would not fit. Returning here
        // also means that a nop does not count as arithmetic, so ps.1.1 texture instructions may
        // still follow it.
        if (rule->op == PLAT_SOP_NOP)
        {
            if (!operands.empty() || coissue)
            {
                Fail("nop takes no operands");
            }
            tokens_.push_back(PLAT_SOP_NOP);
            lastCoIssuable_ = false;
            return;
        }
        if (operands.size() != std::size_t(rule->sources) + 1)
        {
            Fail(std::string(rule->name) + " takes " + std::to_string(rule->sources + 1) + " operands");
        }
        // Result modifiers are thus left to pixel shader instructions of the Arithmetic kind,
        // which includes texld.
        if (modifiers && (stage_ == Stage::Vertex || rule->kind == TextureOp))
        {
            Fail("modifier not allowed on '" + base + "'");
        }
        // In ps.1.1 the first arithmetic instruction closes the texture section for the rest of
        // the text. ps.2.0 has no such order, so texkill may come after arithmetic there.
        if (stage_ == Stage::Pixel1 && rule->kind == TextureOp && seenArithmetic_)
        {
            Fail("texture instruction after arithmetic");
        }
        if (rule->kind == Arithmetic)
        {
            seenArithmetic_ = true;
        }
        const DWORD dest = Destination(operands[0], rule->kind == TextureOp) | modifiers;
        // Destination puts the write mask in bits 16 to 19, with x as the lowest bit; an absent
        // mask reads as 0xF.
        const DWORD mask = (dest >> 16) & 0xF;
        if (coissue)
        {
            CheckCoIssue(rule, mask);
        }
        const std::size_t start = tokens_.size();
        // The operand count equals the number of tokens that follow. "mad r0, r1, c2, v0" has a
        // count of 4 and takes five tokens in all.
        tokens_.push_back(rule->op | DWORD(operands.size()) << 24 | (coissue ? PLAT_SHADER_COISSUE : 0));
        tokens_.push_back(dest);
        for (std::size_t i = 1; i < operands.size(); ++i)
        {
            // In "texld r0, t0, s0" operand 2 is the sampler. Source demands a sampler there and
            // refuses one in any other position.
            const bool samplerSlot = (rule->op == PLAT_SOP_TEXLD || rule->op == PLAT_SOP_TEXLDP) && i == 2;
            tokens_.push_back(Source(operands[i], samplerSlot));
        }
        // a0 has to be written as a0.x: without a mask the value is 0xF, which is refused too.
        if (rule->op == PLAT_SOP_MOV && PLAT_ShaderRegType(dest) == PLAT_SREG_ADDRESS && mask != 0x1)
        {
            Fail("bad write mask for a0");
        }
        // A co-issued instruction cannot open another pair, so a third line starting with "+" is
        // refused. Texture instructions cannot open one either.
        lastCoIssuable_ = !coissue && stage_ == Stage::Pixel1 && rule->kind == Arithmetic;
        lastMask_ = mask;
        (void)start;
    }

    // A pair consists of one colour and one alpha instruction in either order: "mul r0.rgb, ..."
    // (0x7) followed by "+mov r0.a, ..." (0x8). Two full masks, or two alpha writes, fail.
    void CheckCoIssue(const OpRule* rule, DWORD mask)
    {
        const bool pairs = (lastMask_ == 0x7 && mask == 0x8) || (lastMask_ == 0x8 && mask == 0x7);
        if (stage_ != Stage::Pixel1 || !lastCoIssuable_ || rule->kind != Arithmetic || !pairs)
        {
            Fail("bad co-issue");
        }
    }

    // The register part of an operand (without its mask or swizzle).
    static std::string_view RegisterPart(std::string_view operand)
    {
        const std::size_t bracket = operand.find(']');
        // Searching from the bracket skips the dot inside it: "c[a0.x + 4].xyz" gives "c[a0.x +
        // 4]". Without a dot the whole operand is the register.
        const std::size_t dot = operand.find('.', bracket == std::string_view::npos ? 0 : bracket);
        return Trim(operand.substr(0, dot));
    }

    // Turns the letters after the dot into four bits, x lowest: ".xz" gives 0x1 | 0x4 = 0x5. No
    // dot means all four components.
    DWORD MaskOf(std::string_view operand) const
    {
        const std::size_t bracket = operand.find(']');
        const std::size_t dot = operand.find('.', bracket == std::string_view::npos ? 0 : bracket);
        if (dot == std::string_view::npos)
        {
            return 0xF;
        }
        const std::string_view mask = Trim(operand.substr(dot + 1));
        DWORD bits = 0;
        int last = -1;
        for (char c : mask)
        {
            const int index = ComponentIndex(c);
            // Components must strictly ascend, so ".zx" and ".xx" fail. Since last starts at -1,
            // an unknown letter, whose index is -1, fails here as well and never reaches the
            // shift.
            if (index <= last)
            {
                Fail("bad write mask '." + std::string(mask) + "'");
            }
            bits |= 1u << index;
            last = index;
        }
        // Reached when a dot has nothing after it, as in "r0.".
        if (bits == 0)
        {
            Fail("bad write mask");
        }
        return bits;
    }

    // Builds the destination token. RegisterOf has already checked the number, so what remains is
    // whether the register may be written at this stage and whether the mask is legal.
    DWORD Destination(std::string_view operand, bool textureOp)
    {
        const auto [type, number] = RegisterOf(RegisterPart(operand), false);
        const RegisterRule* rule = RuleOf(type);
        const bool allowed = textureOp ? type == PLAT_SREG_TEXTURE : rule->destination[StageIndex()];
        if (!allowed && !(stage_ == Stage::Pixel1 && type == PLAT_SREG_TEXTURE))
        {
            Fail("register '" + std::string(operand) + "' cannot be written");
        }
        const DWORD mask = MaskOf(operand);
        // ps.1.1 takes the full, colour or alpha mask and nothing between, so "r0.x" is refused
        // there.
        if (stage_ == Stage::Pixel1 && mask != 0xF && mask != 0x7 && mask != 0x8)
        {
            Fail("bad write mask for ps.1.1");
        }
        return PLAT_SHADER_PARAM | number | DWORD(type) << 11 | mask << 16;
    }

    // Peels the operand from the outside in: a leading minus, then "1-", then the swizzle, then a
    // _bx2 or _bias suffix, and last the register. "-r0_bx2.a" in ps.1.1 gives r0, the swizzle
    // 0xFF and the negated bx2 modifier.
    DWORD Source(std::string_view operand, bool samplerSlot)
    {
        DWORD modifier = PLAT_SMOD_NONE;
        bool negate = false;
        if (!operand.empty() && operand.front() == '-')
        {
            negate = true;
            operand = Trim(operand.substr(1));
        }
        if (operand.substr(0, 2) == "1-")
        {
            if (negate)
            {
                Fail("bad source modifier");
            }
            modifier = PLAT_SMOD_COMPLEMENT;
            operand = Trim(operand.substr(2));
        }
        // When the register is shorter than the operand, a dot follows it. The search for that dot
        // starts at the register's end, so the one in "c[a0.x]" is not mistaken for a swizzle.
        std::string_view reg = RegisterPart(operand);
        const std::string_view swizzleText =
            reg.size() < operand.size() ? Trim(operand.substr(operand.find('.', reg.size()) + 1)) : std::string_view();
        if (const std::size_t underscore = reg.rfind('_'); underscore != std::string_view::npos && reg.back() != ']')
        {
            const std::string_view suffix = reg.substr(underscore + 1);
            reg = reg.substr(0, underscore);
            // The token has room for one modifier, so "1-" cannot be combined with a suffix. Both
            // suffixes belong to ps.1.1.
            if (modifier != PLAT_SMOD_NONE || stage_ != Stage::Pixel1 || (suffix != "bx2" && suffix != "bias"))
            {
                Fail("bad source modifier '_" + std::string(suffix) + "'");
            }
            modifier = suffix == "bx2" ? (negate ? PLAT_SMOD_NEGATE_BX2 : PLAT_SMOD_BX2)
                                       : (negate ? PLAT_SMOD_NEGATE_BIAS : PLAT_SMOD_BIAS);
            // The minus is already part of the combined modifier. If the flag stayed set, the next
            // step would overwrite that with a plain negation and lose the bias.
            negate = false;
        }
        if (negate)
        {
            modifier = PLAT_SMOD_NEGATE;
        }
        DWORD relative = 0;
        PLAT_ShaderRegister type;
        DWORD number;
        if (reg.find('[') != std::string_view::npos)
        {
            std::tie(type, number, relative) = IndexedConstant(reg);
        }
        else
        {
            std::tie(type, number) = RegisterOf(reg, true);
        }
        // Works in both directions: a sampler outside its slot fails, and so does any other
        // register inside it.
        if (samplerSlot != (type == PLAT_SREG_SAMPLER))
        {
            Fail("register '" + std::string(reg) + "' cannot be read here");
        }
        if (!RuleOf(type)->source[StageIndex()])
        {
            Fail("register '" + std::string(reg) + "' cannot be read");
        }
        // The number sits in the low bits, the register type at bit 11, the swizzle at bit 16 and
        // the modifier at bit 24; the relative flag is 0 except for c[a0.x ...].
        return PLAT_SHADER_PARAM | number | DWORD(type) << 11 | Swizzle(swizzleText) << 16 | modifier << 24 | relative;
    }

    // Packs four two-bit indices, x lowest. A short swizzle repeats its last letter: ".xy" becomes
    // x, y, y, y, which is 0 + 4 + 16 + 64 = 0x54, and ".a" becomes 0xFF.
    DWORD Swizzle(std::string_view text) const
    {
        if (text.empty())
        {
            return PLAT_SHADER_SWIZZLE_IDENTITY;
        }
        if (text.size() > 4)
        {
            Fail("bad swizzle '." + std::string(text) + "'");
        }
        DWORD swizzle = 0;
        int index = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (std::size_t(i) < text.size())
            {
                index = ComponentIndex(text[i]);
                if (index < 0)
                {
                    Fail("bad swizzle '." + std::string(text) + "'");
                }
            }
            swizzle |= DWORD(index) << (2 * i);
        }
        return swizzle;
    }

    // c[n], c[n + m], c[a0.x], c[a0.x + n] in vertex shaders.
    std::tuple<PLAT_ShaderRegister, DWORD, DWORD> IndexedConstant(std::string_view reg)
    {
        const std::size_t open = reg.find('[');
        const std::size_t close = reg.find(']');
        // The closing bracket must be the last character, since swizzle and sign were removed
        // before; anything after it would be lost unnoticed.
        if (stage_ != Stage::Vertex || Trim(reg.substr(0, open)) != "c" || close != reg.size() - 1 || close < open)
        {
            Fail("bad register '" + std::string(reg) + "'");
        }
        DWORD total = 0;
        bool relative = false;
        // Sums the numeric terms and notes a0.x, wherever it stands: "c[2 + 3]" is c5 and "c[a0.x
        // + 4]" is 4 with the relative flag. An empty term, as in "c[]", is not a number and
        // fails.
        for (std::string_view term : Split(reg.substr(open + 1, close - open - 1), '+'))
        {
            if (term == "a0.x")
            {
                if (relative)
                {
                    Fail("bad register '" + std::string(reg) + "'");
                }
                relative = true;
                continue;
            }
            const std::optional<DWORD> value = Number(term);
            if (!value)
            {
                Fail("bad register '" + std::string(reg) + "'");
            }
            total += *value;
        }
        // For a relative operand this checks the fixed offset alone, because the value of a0 is
        // not known until the shader runs.
        if (total >= RuleOf(PLAT_SREG_CONST)->count[StageIndex()])
        {
            Fail("register 'c" + std::to_string(total) + "' out of range");
        }
        return {PLAT_SREG_CONST, total, relative ? PLAT_SHADER_RELATIVE : 0};
    }

    // The types passed in come from this same table or are the constant register, so a row is
    // found; the final return merely gives the function a value on every path.
    static const RegisterRule* RuleOf(PLAT_ShaderRegister type)
    {
        for (const RegisterRule& rule : kRegisters)
        {
            if (rule.type == type)
            {
                return &rule;
            }
        }
        return &kRegisters[0];
    }

    // Resolves a bare register name, without mask, swizzle or modifier, to its type and a number
    // below the version's count.
    std::pair<PLAT_ShaderRegister, DWORD> RegisterOf(std::string_view name, bool)
    {
        for (const RegisterRule& rule : kRegisters)
        {
            const std::string_view prefix(rule.prefix);
            if (name.substr(0, prefix.size()) != prefix)
            {
                continue;
            }
            const std::string_view rest = name.substr(prefix.size());
            const std::optional<DWORD> number =
                rule.numbered ? Number(rest) : (rest.empty() ? 0u : std::optional<DWORD>());
            // A matching prefix with a bad remainder moves on to the next row; the name is refused
            // as bad once no row fits. A valid number that is too large fails at once as out of
            // range.
            if (!number)
            {
                continue;
            }
            if (*number >= rule.count[StageIndex()])
            {
                Fail("register '" + std::string(name) + "' out of range");
            }
            return {rule.type, *number};
        }
        Fail("bad register '" + std::string(name) + "'");
    }

    Stage stage_ = Stage::Vertex;
    std::vector<DWORD> tokens_;
    unsigned line_ = 0;
    bool seenArithmetic_ = false;
    // True while the previous instruction may be the first half of a co-issued pair. def, dcl and
    // nop clear it, so a pair has to be on adjacent statements.
    bool lastCoIssuable_ = false;
    // The write mask of the last instruction; it has meaning just while lastCoIssuable_ is true.
    DWORD lastMask_ = 0;
};

// Holds the one text chosen by the test control. Reads and writes of text take the lock, since
// assembly and the control may run on different threads.
struct InjectedFailure
{
    std::mutex lock;
    std::string text;
};

// A function-local static is built on first use, and C++ guarantees that this happens once even
// when several threads arrive together.
InjectedFailure& Injected()
{
    static InjectedFailure failure;
    return failure;
}

// Compares the whole text byte for byte, comments and line ends included. The test for empty keeps
// the unset state from matching an empty shader text.
bool IsInjected(std::string_view text)
{
    InjectedFailure& failure = Injected();
    std::lock_guard<std::mutex> hold(failure.lock);
    return !failure.text.empty() && failure.text == text;
}

// Turns a result into the output buffers; an empty error string means success. Both outputs are
// cleared first, so the one that does not apply ends up null. The caller owns the buffer it
// receives and must release it.
HRESULT Finish(const std::vector<DWORD>& tokens, const std::string& error, ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    if (shader)
    {
        *shader = nullptr;
    }
    if (errors)
    {
        *errors = nullptr;
    }
    if (!error.empty())
    {
        // The error text is optional. Its size includes the terminating zero, so the buffer can be
        // read as a C string.
        if (errors)
        {
            *errors = PLAT_D3DX_MakeBuffer(error.c_str(), error.size() + 1);
        }
        return D3DXERR_INVALIDDATA;
    }
    if (shader)
    {
        *shader = PLAT_D3DX_MakeBuffer(tokens.data(), tokens.size() * sizeof(DWORD));
    }
    return D3D_OK;
}

// Both public entry points end here. Errors found while parsing arrive as AssemblyError and leave
// as D3DXERR_INVALIDDATA.
HRESULT AssembleText(std::string_view text, ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    if (IsInjected(text))
    {
        return Finish({}, "(0): error: the assembler refused this text", shader, errors);
    }
    try
    {
        Assembler assembler;
        return Finish(assembler.Run(text), std::string(), shader, errors);
    }
    catch (const AssemblyError& failure)
    {
        return Finish({}, failure.Text(), shader, errors);
    }
}
} // namespace

// The error pointer may be null, the shader pointer may not. An invalid call returns before either
// output is written.
HRESULT D3DXAssembleShader(LPCSTR text, UINT length, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                           ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    if (!text || !shader)
    {
        return D3DERR_INVALIDCALL;
    }
    // The search is limited to length bytes, so the text needs no terminating zero; without one,
    // the full length is used.
    const char* end = static_cast<const char*>(std::memchr(text, '\0', length));
    return AssembleText(std::string_view(text, end ? std::size_t(end - text) : length), shader, errors);
}

HRESULT D3DXAssembleShaderFromFile(LPCSTR fileName, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                                   ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    std::string path;
    if (!fileName || !shader || !PLAT_ToNativePath(fileName, path))
    {
        return D3DERR_INVALIDCALL;
    }
    // Binary mode passes the bytes on unchanged; carriage returns are dropped later by Trim.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        return D3DERR_NOTAVAILABLE;
    }
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    {
        text.append(chunk, got);
    }
    std::fclose(file);
    // Going through the text entry point gives files the same rules: a zero byte ends the text
    // early, and an empty file fails for its missing version line.
    return D3DXAssembleShader(text.data(), static_cast<UINT>(text.size()), defines, include, flags, shader, errors);
}

// Each call replaces the previous text, so one text at a time can be made to fail, through either
// entry point.
void PLAT_D3DX_FailAssemblyOf(const std::string& text)
{
    InjectedFailure& failure = Injected();
    std::lock_guard<std::mutex> hold(failure.lock);
    failure.text = text;
}
