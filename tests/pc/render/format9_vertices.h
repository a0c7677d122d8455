// Vertex bytes of format 9 (position, normal, colour at byte 24, coordinates) from positions, every vertex
// of one colour, as the renderer records them for its deferred lists; the caller hands them over with
// ownership (freed with delete[]).
#pragma once

#include "pc/render/pcbuffers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

inline std::uint8_t* TEST_Format9Vertices(std::initializer_list<std::array<float, 3>> positions,
                                          std::uint32_t colour = 0)
{
    auto* bytes = new std::uint8_t[positions.size() * PC_FORMAT9_STRIDE]();
    std::uint8_t* vertex = bytes;
    for (const std::array<float, 3>& position : positions)
    {
        std::memcpy(vertex, position.data(), sizeof(float) * 3);
        std::memcpy(vertex + 24, &colour, sizeof colour);
        vertex += PC_FORMAT9_STRIDE;
    }
    return bytes;
}
