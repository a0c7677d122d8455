// Progress by the world list: windows and starting points of world keys.
#include "engine/ai/natives/aiworld.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::levels
{

// The window is half open: with from at index 3 and until at index 6, worlds 3, 4 and 5 answer 1
// and world 6 answers 0. A key that is not in the list gives -1 and makes the answer 0.
void fn_IsCurrentWorldInRange(ObjRef object, std::int32_t* out, std::int32_t from, std::int32_t until)
{
    Procedure frame(object);
    const auto current = static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
    const std::int32_t a = AI_Wor_FindKeyIndex(from);
    const std::int32_t b = AI_Wor_FindKeyIndex(until);
    *out = a != -1 && b != -1 && current >= a && current < b ? 1 : 0;
}

// Has no upper end, so the starting world and those listed after it answer 1.
void fn_IsCurrentWorldFrom(ObjRef object, std::int32_t* out, std::int32_t world)
{
    Procedure frame(object);
    const std::int32_t a = AI_Wor_FindKeyIndex(world);
    *out = a != -1 && static_cast<std::int32_t>(AI_Wor_GetCurrentIndex()) >= a ? 1 : 0;
}

void fn_Sector_HasSavedState(ObjRef sector, std::int32_t* out)
{
    // Without an instance of the sector model the answer is 0, and the owner variable is not read.
    Procedure frame(sector, Sector::kModel);
    *out = frame.instance() && objects::HasRecord(Get(frame.instance(), Sector::mk_owner)) ? 1 : 0;
}

} // namespace scripts::levels
