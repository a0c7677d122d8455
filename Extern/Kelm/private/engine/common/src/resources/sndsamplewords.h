// The sample words of a stored descriptor that go to the renderer, read from their fixed places and
// checked before anything uses them: the data comes from files.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"

#include <cstdint>

inline constexpr std::size_t SND_C_SAMPLE_FILE_NAME_LIMIT = 37;
// More pre-made buffer pairs than any sample needs; a larger count comes from a damaged file.
inline constexpr std::uint32_t SND_C_SAMPLE_MAX_PAIRS = 64;

struct SndSampleWords
{
    std::uint32_t attackBytes;
    std::uint32_t attackFrames;
    std::uint32_t totalBytes;
    std::uint32_t totalFrames;
    std::uint32_t frequency;
    bool streamed;
    std::uint32_t dataOffset; // in its sub-block, or in its own file when streamed
    bool inKind1;
    char fileName[SND_C_SAMPLE_FILE_NAME_LIMIT + 1];
    std::uint32_t bits;
    std::uint32_t channels;
    bool looping;
    bool is3D;
    bool software;
    std::uint32_t pan;
    std::uint32_t reverb;
    std::uint32_t pairs;
    std::int32_t voiceLimit; // -1: none
    std::uint32_t decoder;
    std::uint32_t sampleShift;
};

// The words as stored, unchecked.
SndSampleWords SND_GetSampleWords(const SndResDescriptor& descriptor);
// False, with a report naming the resource, when a word is out of range: frequency 100..200000, 8 or 16
// bits, 1 or 2 channels, attack within the total, at most SND_C_SAMPLE_MAX_PAIRS pairs, and for data in
// memory the range offset + total inside its sub-block of blockSize bytes, a sample shift below 32.
bool SND_CheckSampleWords(const SndResDescriptor& descriptor, const SndSampleWords& words, std::uint64_t blockSize);
