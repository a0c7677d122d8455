// The inert parameter modifier (type 16): a block of parameters that nothing uses, loaded so that the
// object stream stays in step, and reset when its object is reinitialised.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t MDF_TYPE_INERT = 16;
inline constexpr std::uint32_t MDF_INERT_TAG = 0x100;

struct MDF_InertData
{
    std::uint32_t tag;
    std::uint32_t state;
    std::int32_t integer;
    float floats[2];
    std::uint32_t word;
    std::int32_t integers[2];
    float lastFloat;
    std::uint32_t lastWord;
    std::uint8_t editor[256];
};

void MDF_Inert_Register();
