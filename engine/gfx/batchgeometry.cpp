// stand-in: see batchgeometry.h.
#include "engine/gfx/batchgeometry.h"

namespace
{
GFX_BatchRequest g_last{};
}

void GFX_PrepareBatchGeometry(std::int32_t vertices, std::int32_t faces)
{
    // The count adds up over the calls, while the two sizes are replaced by the latest request.
    g_last = {g_last.count + 1, vertices, faces};
}

GFX_BatchRequest GFX_LastBatchRequest()
{
    return g_last;
}
