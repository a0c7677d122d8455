// The token layout of assembled shaders, shared by the shader assembler, the device and the translation of
// the GL backend. A stream is the version token, the instructions, and the end token.
//
// Instruction token: bits 0-15 the operation, bits 24-27 the number of tokens that follow, bit 30 co-issue.
// Destination token: bit 31, bits 0-10 register number, bits 11-15 register type, bits 16-19 write mask
// (x = bit 16), bit 20 saturate, bits 21-23 shift (0 none, 1 x2, 2 x4, 7 d2).
// Source token: bit 31, bits 0-10 register number, bits 11-15 register type, bits 16-23 swizzle (two bits
// per component, x first), bits 24-27 modifier, bit 28 relative to a0.x.
// def: destination token and four float bit patterns. dcl: a usage token (bits 0-4 usage, bits 16-19
// usage index, bits 27-30 sampler kind) and the destination token.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>

inline constexpr DWORD PLAT_SHADER_END = 0x0000FFFF;

inline constexpr bool PLAT_ShaderIsVertex(DWORD version)
{
    return (version >> 16) == 0xFFFE;
}
inline constexpr bool PLAT_ShaderIsPixel(DWORD version)
{
    return (version >> 16) == 0xFFFF;
}

enum PLAT_ShaderOp : WORD
{
    PLAT_SOP_NOP,
    PLAT_SOP_MOV,
    PLAT_SOP_ADD,
    PLAT_SOP_SUB,
    PLAT_SOP_MAD,
    PLAT_SOP_MUL,
    PLAT_SOP_RCP,
    PLAT_SOP_RSQ,
    PLAT_SOP_DP3,
    PLAT_SOP_DP4,
    PLAT_SOP_MIN,
    PLAT_SOP_MAX,
    PLAT_SOP_SLT,
    PLAT_SOP_SGE,
    PLAT_SOP_EXP,
    PLAT_SOP_LOG,
    PLAT_SOP_LIT,
    PLAT_SOP_DST,
    PLAT_SOP_LRP,
    PLAT_SOP_FRC,
    PLAT_SOP_M4X4,
    PLAT_SOP_M4X3,
    PLAT_SOP_M3X4,
    PLAT_SOP_M3X3,
    PLAT_SOP_M3X2,
    PLAT_SOP_EXPP,
    PLAT_SOP_LOGP,
    PLAT_SOP_CND,
    PLAT_SOP_CMP,
    PLAT_SOP_ABS,
    PLAT_SOP_NRM,
    PLAT_SOP_POW,
    PLAT_SOP_DEF,
    PLAT_SOP_DCL,
    PLAT_SOP_TEX,
    PLAT_SOP_TEXCOORD,
    PLAT_SOP_TEXKILL,
    PLAT_SOP_TEXBEM,
    PLAT_SOP_TEXREG2GB,
    PLAT_SOP_TEXM3X2PAD,
    PLAT_SOP_TEXM3X2TEX,
    PLAT_SOP_TEXLD,
    PLAT_SOP_TEXLDP,
    PLAT_SOP_COUNT,
};

enum PLAT_ShaderRegister : DWORD
{
    PLAT_SREG_TEMP,        // r
    PLAT_SREG_INPUT,       // v
    PLAT_SREG_CONST,       // c
    PLAT_SREG_TEXTURE,     // t (pixel shaders)
    PLAT_SREG_ADDRESS,     // a0
    PLAT_SREG_SAMPLER,     // s
    PLAT_SREG_POSITION,    // oPos
    PLAT_SREG_FOG,         // oFog
    PLAT_SREG_POINTSIZE,   // oPts
    PLAT_SREG_COLOROUT,    // oD (vertex)
    PLAT_SREG_TEXCOORDOUT, // oT
    PLAT_SREG_PIXELOUT,    // oC
};

enum PLAT_ShaderSourceModifier : DWORD
{
    PLAT_SMOD_NONE,
    PLAT_SMOD_NEGATE,
    PLAT_SMOD_BX2,
    PLAT_SMOD_NEGATE_BX2,
    PLAT_SMOD_COMPLEMENT, // 1 - x
    PLAT_SMOD_BIAS,
    PLAT_SMOD_NEGATE_BIAS,
};

inline constexpr DWORD PLAT_SHADER_COISSUE = 0x40000000;
inline constexpr DWORD PLAT_SHADER_PARAM = 0x80000000;
inline constexpr DWORD PLAT_SHADER_SATURATE = 0x00100000;
inline constexpr DWORD PLAT_SHADER_RELATIVE = 0x10000000;
inline constexpr DWORD PLAT_SHADER_SWIZZLE_IDENTITY = 0xE4; // x, y, z, w

inline constexpr DWORD PLAT_ShaderOpOf(DWORD token)
{
    return token & 0xFFFF;
}
inline constexpr DWORD PLAT_ShaderLengthOf(DWORD token)
{
    return (token >> 24) & 0xF;
}
inline constexpr DWORD PLAT_ShaderRegNumber(DWORD token)
{
    return token & 0x7FF;
}
inline constexpr DWORD PLAT_ShaderRegType(DWORD token)
{
    return (token >> 11) & 0x1F;
}

// Tokens of a stream from its version token to its end token included; 0 when no end token appears
// within `limit` tokens.
std::size_t PLAT_ShaderTokenCount(const DWORD* tokens, std::size_t limit);
