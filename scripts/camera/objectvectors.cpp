/*
 * Looks up a model's own vector function by the object's model and calls it, with a default when
 * no row matches.
 */
#include "scripts/camera/objectvectors.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/coordination/modelkeys.h"

namespace scripts::camera
{

DispatchTable<ObjectVectorFn>& EventDirectionTable()
{
    // Built on the first call, so code that adds rows during static initialisation finds a
    // finished table whatever the order of the files.
    static DispatchTable<ObjectVectorFn> table("EventDirectionTable", {});
    return table;
}

namespace
{
// A Brute faces the way its head looks.
constexpr DispatchRow<ObjectVectorFn> kFacingRows[] = {{model_keys::kBrute, Brute::fnv_Head_GetDirection}};
} // namespace

DispatchTable<ObjectVectorFn>& FacingTable()
{
    static DispatchTable<ObjectVectorFn> table("FacingTable", kFacingRows);
    return table;
}

void fnv_GetEventDirection(ObjRef object, MATH_Vector* out)
{
    *out = {};
    if (const auto* row = EventDirectionTable().Find(ObjectOf(object)))
    {
        row->call(object, out);
    }
}

void fnv_GetFacing(ObjRef object, MATH_Vector* out)
{
    *out = {};
    if (const auto* row = FacingTable().Find(ObjectOf(object)))
    {
        // The row's answer is final, even a null vector; without the return the sight would
        // overwrite it.
        row->call(object, out);
        return;
    }
    AI_Obj_GetSight(ObjectOf(object), out);
}

} // namespace scripts::camera
