#include "engine/ai/natives/aigrid.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/disciple/disciple.h"

namespace scripts::Disciple
{

void fnb_Grid_IsCellFree(ObjRef, std::int32_t* out, std::int32_t value)
{
    constexpr std::int32_t kMarked = 0x20;
    constexpr std::int32_t kWall = 2;
    *out = (value & kMarked) != 0 || (value & 0x1F) == kWall ? 0 : 1;
}

void fni_Grid_AreNeighboursFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point)
{
    constexpr MATH_Vector kOffsets[] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    *out = 1;
    for (const MATH_Vector& offset : kOffsets)
    {
        const MATH_Vector p = COL_Add(point, offset);
        std::int32_t free = 0;
        fnb_Grid_IsCellFree(actor, &free, AI_Grid_GetCellAtPoint(&p));
        if (free == 0)
        {
            *out = 0;
            return;
        }
    }
}

} // namespace scripts::Disciple
