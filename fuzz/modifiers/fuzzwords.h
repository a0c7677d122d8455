// Little-endian words for the modifier fuzz targets: a reader that gives 0 past the end of its bytes,
// and the writers their seed builders use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct FUZZ_WordReader
{
    const std::uint8_t* at;
    const std::uint8_t* end;

    std::uint32_t Word()
    {
        std::uint32_t w = 0;
        if (end - at >= 4)
        {
            std::memcpy(&w, at, 4);
            at += 4;
        }
        else
        {
            at = end;
        }
        return w;
    }
    float Float()
    {
        const std::uint32_t w = Word();
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }
    std::size_t Left() const { return static_cast<std::size_t>(end - at); }
};

inline void FUZZ_PutWord(std::vector<std::uint8_t>& out, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
}

inline void FUZZ_PutFloat(std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    FUZZ_PutWord(out, w);
}
