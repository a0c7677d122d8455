/*
 * Copies the engine's view of actor and target into the instance, where the behaviours read it,
 * and keeps the grid in step with mi_Flags. fn_Sense and fn_Grid_Occupy work as a pair through
 * mv_Cell and mv_Destination: what the second marks, the first lifts in the next frame.
 */
#include "scripts/enemies/pouncer/pouncer_grid.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{

void fn_Sense(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    if (!self)
    {
        return;
    }
    Set(self, mi_Mode, AI_Act_GetAction(actor));
    const std::int32_t sense = Get(self, mi_Sense);
    // Only the low byte is replaced: 0x941 with item flags 0x02 becomes 0x902, so slow motion and
    // hold-off survive.
    Set(self, mi_Sense, (sense & ~kItemFlagsMask) | (AI_Act_GetItemFlags(actor) & kItemFlagsMask));
    // Without a target the previous position, sight and distance stay as they were.
    if (OBJ_GameObject* target = ObjectOf(Get(self, mo_Target)))
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(target, &at);
        Set(self, mv_TargetPos, at);
        MATH_Vector sight{};
        AI_Obj_GetSight(target, &sight);
        // Flattened but not normalised again, so the sight of a target looking up or down is
        // shorter than 1.
        sight.z = 0.0f;
        Set(self, mv_TargetSight, sight);
        Set(self, mf_TargetDistSq, AI_Obj_GetDistanceSq(actor, target));
    }
    MATH_Vector here{};
    AI_Obj_GetPosition(actor, &here);
    Set(self, mv_Pos, here);
    MATH_Vector sight{};
    AI_Obj_GetSight(actor, &sight);
    Set(self, mv_Sight, sight);
    Set(self, mf_Now, AI_Time_GetCurrent());
    const std::int32_t flags = Get(self, mi_Flags);
    // Lifted at the stored cell, not under the actor, which may have moved on since it was marked.
    if (flags & kFlagOnCell)
    {
        const MATH_Vector cell = Get(self, mv_Cell);
        AI_Grid_SetCellAtPoint(&cell, 0);
    }
    if (flags & kFlagDestination)
    {
        const MATH_Vector destination = Get(self, mv_Destination);
        AI_Grid_SetCellAtPoint(&destination, 0);
    }
}

void fn_Grid_Occupy(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t flags = Get(self, mi_Flags);
    if (flags & kFlagOnCell)
    {
        MATH_Vector here{};
        AI_Obj_GetPosition(actor, &here);
        MATH_Vector ground{};
        // mv_GroundPoint is the last point accepted, and the slide falls back to it. Code that
        // puts the actor back on the grid has to set it first, as fnm_Hurt does, or the actor may
        // jump to an old place.
        fnv_Grid_SlidePoint(frame.self(), &ground, here, Get(self, mv_GroundPoint), kGridMark);
        Set(self, mv_GroundPoint, ground);
        AI_Obj_SetPosition(actor, ground);
        MATH_Vector cell{};
        AI_Grid_SnapToCell(&ground, &cell);
        Set(self, mv_Cell, cell);
        AI_Grid_SetCellAtPoint(&cell, kGridMark);
    }
    // Independent of the cell flag: during a leap over the target only the destination is held.
    if (flags & kFlagDestination)
    {
        const MATH_Vector destination = Get(self, mv_Destination);
        AI_Grid_SetCellAtPoint(&destination, kGridMark);
    }
}

void fnv_Grid_SlidePoint(ObjRef pouncer, MATH_Vector* out, MATH_Vector point, const MATH_Vector& previous,
                         std::int32_t mask)
{
    common::fnv_Grid_Slide(pouncer, out, &point, previous, mask, common::SlideFallback::WhenNoAxisBlocked);
}

} // namespace scripts::Pouncer
