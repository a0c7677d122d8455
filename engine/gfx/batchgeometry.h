// stand-in: the special effects are not built yet: preparing their shared batch geometry makes nothing and
// only remembers the sizes asked for, which the display tests read.
#pragma once

#include <cstdint>

// Makes the shared batch geometry ready for the given numbers of vertices and faces.
void GFX_PrepareBatchGeometry(std::int32_t vertices, std::int32_t faces);

struct GFX_BatchRequest
{
    std::uint32_t count;
    std::int32_t vertices;
    std::int32_t faces;
};
GFX_BatchRequest GFX_LastBatchRequest();
