// The effect sequence modifier (type 47): keyed emitters that start particle entries at the owner or one
// of its channel objects, keyed fades of a material level's value byte, and sequences that start both
// along a timeline. Scripts request starts; the apply starts what was requested and advances what runs,
// backwards while the rewind recorder plays back.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct LOA_Handle;
struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_EFFECT_SEQUENCE = 47;

// Emitter flags.
inline constexpr std::uint32_t MDF_EE_DISABLED = 0x1;
inline constexpr std::uint32_t MDF_EE_START = 0x2;
inline constexpr std::uint32_t MDF_EE_TIMED = 0x4;

struct MDF_EffectEmitter
{
    std::uint32_t flags;
    std::uint32_t key;
    OBJ_GameObject* generator;
    LOA_Handle* generatorHandle;
    std::uint32_t channel; // 0xFFFFFFFF: the owner itself; else only the low byte counts
    MATH_Vector offset;
    MATH_Vector rotation; // degrees
    std::int32_t entryKey;
    float duration;
    float timer;
    float speed;
};

// Fade flags.
inline constexpr std::uint32_t MDF_EF_DISABLED = 0x1;
inline constexpr std::uint32_t MDF_EF_START = 0x2;
inline constexpr std::uint32_t MDF_EF_ENABLE_ON_START = 0x4;
inline constexpr std::uint32_t MDF_EF_DISABLE_AT_END = 0x8;
inline constexpr std::uint32_t MDF_EF_RUNNING = 0x10;
inline constexpr std::uint32_t MDF_EF_SAVED = 0x20;

struct MDF_EffectLevelFade
{
    std::uint32_t flags;
    std::uint32_t key;
    std::uint32_t materialIndex;
    std::uint32_t levelIndex;
    std::int32_t from;
    std::int32_t to;
    float duration;
    float timer;
    std::int32_t savedValue;
    std::uint32_t savedDisabled; // 0 or 0x800
    float speed;
};

struct MDF_EffectSeqEmitterLink
{
    std::uint32_t key;
    float start;
    std::uint32_t started;
    float duration;
    MDF_EffectEmitter* emitter;
};

struct MDF_EffectSeqFadeLink
{
    std::uint32_t key;
    float start;
    std::uint32_t started;
    MDF_EffectLevelFade* fade;
};

// Sequence flags.
inline constexpr std::uint32_t MDF_ES_EMITTERS_LIVE = 0x1;
inline constexpr std::uint32_t MDF_ES_DISABLED = 0x2;
inline constexpr std::uint32_t MDF_ES_START = 0x4;
inline constexpr std::uint32_t MDF_ES_RUNNING = 0x8;

struct MDF_EffectSequence
{
    std::uint32_t flags;
    std::uint32_t key;
    std::int32_t emitterLinkCount;
    std::int32_t fadeLinkCount;
    MDF_EffectSeqEmitterLink* emitterLinks;
    MDF_EffectSeqFadeLink* fadeLinks;
    float time;
    float length;
    float playTime;
    float speed;
};

struct MDF_EffectSeqData
{
    std::int32_t emitterCount;
    std::int32_t fadeCount;
    std::int32_t sequenceCount;
    std::uint32_t copied;
    MDF_EffectEmitter* emitters;
    MDF_EffectLevelFade* fades;
    MDF_EffectSequence* sequences;
};

void MDF_EffectSeq_Register();

MDF_EffectEmitter* MDF_EffectSeq_FindEmitter(MDF_EffectSeqData* data, std::uint32_t key);
MDF_EffectLevelFade* MDF_EffectSeq_FindFade(MDF_EffectSeqData* data, std::uint32_t key);
MDF_EffectSequence* MDF_EffectSeq_FindSequence(MDF_EffectSeqData* data, std::uint32_t key);
void MDF_EffectSeq_StopSequence(MDF_EffectSequence* sequence);
// Sizes the arrays to the counts and resolves every link (and each sequence's length).
void MDF_EffectSeq_SyncArrays(MDF_EffectSeqData* data);
void MDF_EffectSeq_Reset(MDF_Modifier* modifier);
// The last type-47 modifier of the object's list, which the natives address.
MDF_Modifier* MDF_EffectSeq_Last(const OBJ_GameObject* object);
