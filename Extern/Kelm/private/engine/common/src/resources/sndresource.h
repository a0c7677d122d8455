// The in-memory resource record. Its identity comes first: the id and type copied from the descriptor
// and the loaded word (non-zero when usable).
#pragma once

#include <cstdint>

struct SndResource
{
    std::uint32_t id;
    std::int32_t type;
    std::uint32_t loaded;
};
