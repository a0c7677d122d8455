/*
 * Moves the objects a holder keeps to the placement of another object. The kept references are
 * read straight from fixed byte offsets of the holder's variables.
 */
#include "scripts/enemies/brute/enemies_holder.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies
{
namespace
{
// Byte 20 is no kept object.
constexpr Var<ObjRef> kKept[] = {Var<ObjRef>{0},  Var<ObjRef>{4},  Var<ObjRef>{8},
                                 Var<ObjRef>{12}, Var<ObjRef>{16}, Var<ObjRef>{24}};
} // namespace

void fn_Holder_AttachAt(ObjRef holder, ObjRef object)
{
    OBJ_GameObject* at = ObjectOf(object);
    Procedure frame(holder);
    const AI_Instance* self = frame.instance();
    if (!self || !at)
    {
        return;
    }
    for (Var<ObjRef> kept : kKept)
    {
        // Empty slots are passed over, and so is the given object itself when the holder keeps it.
        if (OBJ_GameObject* o = ObjectOf(Get(self, kept)); o && o != at)
        {
            AI_Obj_CopyPlacement(o, at);
        }
    }
}

} // namespace scripts::Enemies
