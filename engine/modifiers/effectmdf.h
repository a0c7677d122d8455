// The multi-kind effect modifier (type 28): one record whose kind chooses what it does while its owner is
// drawn: script data for the natives, particle placement, glare points, scene lighting, a palette burn, a
// selector fade or the glow pass's shade mode. Scripts address the record by 32-bit word number; the record
// holds named fields and one map turns word numbers into them.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_EFFECT = 28;
// Word numbers are those of the 768-byte record that scripts were written against.
inline constexpr int MDF_EFFECT_WORDS = 192;
inline constexpr int MDF_EFFECT_KEY_WORD = 188;
inline constexpr std::int32_t MDF_EFFECT_SHADE_KEY = 79;

enum MDF_EffectKind : std::uint32_t
{
    MDF_EFFECT_SCRIPT = 0,
    MDF_EFFECT_PLACE = 1,
    MDF_EFFECT_GLARE = 2,
    MDF_EFFECT_LIGHT = 3,
    MDF_EFFECT_BURN = 4,
    MDF_EFFECT_FADE = 5,
    MDF_EFFECT_SHADE = 6,
};

// The states of a burn or a fade; scripts start one with 1 and end it with 4.
inline constexpr std::uint32_t MDF_EFFECT_IDLE = 0;
inline constexpr std::uint32_t MDF_EFFECT_START = 1;
inline constexpr std::uint32_t MDF_EFFECT_RUNNING = 2;
inline constexpr std::uint32_t MDF_EFFECT_HOLDING = 3;
inline constexpr std::uint32_t MDF_EFFECT_ENDING = 4;

// One entry of the script data's array (80 bytes in the stream's record).
struct MDF_EffectScriptEntry
{
    std::uint32_t a[7];
    std::uint32_t b[7];
    std::uint32_t c;
    float d;
    float e;
    std::uint8_t f;
    std::uint8_t g[7];
    std::uint8_t h;
};

// Kind 0. The values the Part names only by number keep their numbers: low[n - 32], high[n - 162].
struct MDF_EffectScript
{
    std::uint32_t options;          // word 4
    std::uint32_t signalA;          // word 5
    OBJ_GameObject* objects[4];     // words 6 to 9
    std::uint32_t matrix[20];       // words 12 to 31 (a MATH_Matrix)
    std::uint32_t low[8];           // words 32 to 39
    std::uint32_t entryCount;       // word 40
    MDF_EffectScriptEntry* entries; // word 41, never addressed as a word
    std::uint32_t high[23];         // words 162 to 184
};

// Kind 1.
struct MDF_EffectPlace
{
    std::uint32_t request;      // word 4
    OBJ_GameObject* objects[4]; // words 5, 9, 13 and 17
    MATH_Vector offsets[4];     // words 6-8, 10-12, 14-16 and 18-20
    float requestTime;          // word 21
    float delay;                // word 22
};

// Kind 2.
struct MDF_EffectGlare
{
    MATH_Vector offset;       // words 4 to 6
    float sizeA;              // word 7
    float sizeB;              // word 8
    float value;              // word 9
    std::uint32_t viewScaled; // word 10
};

// Kind 3.
struct MDF_EffectLight
{
    std::uint32_t baseColour; // word 4
    std::int32_t childIndex;  // word 5
    std::uint32_t lightGroup; // word 6 (a byte)
};

// Kind 4.
struct MDF_EffectBurn
{
    std::uint32_t state;         // word 4
    float time;                  // word 5
    float duration;              // word 6
    float hold;                  // word 7
    std::uint32_t lowestAlpha;   // word 8
    std::uint32_t highestAlpha;  // word 9
    std::int32_t textureChild;   // word 10
    std::uint32_t* savedPalette; // word 11, never addressed as a word
    std::int32_t type30Key;      // word 12
    std::int32_t type47Key;      // word 13
};

// Kind 5.
struct MDF_EffectFade
{
    std::uint32_t state;         // word 4
    float time;                  // word 5
    float duration;              // word 6
    float hold;                  // word 7
    std::int32_t firstChild;     // word 8
    std::int32_t childCount;     // word 9
    std::uint32_t* savedPalette; // word 10, never addressed as a word
    std::int32_t type30Key;      // word 11
    std::int32_t type30Offset;   // word 12
    std::int32_t currentAlpha;   // word 13
    std::int32_t startAlpha;     // word 14
    std::uint32_t type6Byte;     // word 15: byte 0 the value, byte 1 set once it is saved
    std::uint32_t childMask;     // word 16
};

// Kind 6.
struct MDF_EffectShade
{
    std::uint32_t intensity; // word 4 (0..255)
    std::uint32_t flag;      // word 5 (bit 0)
};

struct MDF_EffectData
{
    std::uint32_t kind;     // word 0
    std::uint32_t copyMark; // word 1, bit 0 on a copy
    std::uint32_t word3;
    std::int32_t key; // word 188
    union
    {
        MDF_EffectScript script;
        MDF_EffectPlace place;
        MDF_EffectGlare glare;
        MDF_EffectLight light;
        MDF_EffectBurn burn;
        MDF_EffectFade fade;
        MDF_EffectShade shade;
    };
};

void MDF_Effect_Register();

// Word n of the record as scripts see it: object fields as 32-bit addresses, pointers to buffers and
// words the kind does not use as 0. Writes to those are ignored.
std::uint32_t MDF_Effect_GetWord(const MDF_EffectData* data, int n);
void MDF_Effect_SetWord(MDF_EffectData* data, int n, std::uint32_t value);

// The companions a burn or a fade drives on its owner's other modifiers.
void MDF_Effect_SetType30(OBJ_GameObject* owner, std::int32_t key, bool on, std::uint32_t value3, std::uint32_t value4);
void MDF_Effect_SetType47(OBJ_GameObject* owner, std::int32_t key, bool on);
// The byte of the owner's first render record; -1 without one.
std::int32_t MDF_Effect_GetType6Byte(const OBJ_GameObject* owner);
void MDF_Effect_SetType6Byte(const OBJ_GameObject* owner, std::uint32_t value);
