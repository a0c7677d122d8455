/*
 * Asks the combat manager for a layout slot and gathers the answer into one value. The search
 * leaves its result inside the manager and the getters read it from there, so they must follow
 * their own search before another one runs.
 */
#include "scripts/enemies/common/common.h"

#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"

namespace scripts::common
{

LayoutSlot LayoutSlot_Find(ObjRef combat, ObjRef target, ObjRef searcher, std::int32_t flags)
{
    LayoutSlot found{};
    Combat_Manager::fn_MatrixLayout_FindSlot(combat, target, searcher, flags);
    // Preset to -1, so a getter that writes nothing also counts as no slot found.
    found.slot = -1;
    Combat_Manager::fni_MatrixLayout_GetFoundSlot(combat, &found.slot);
    if (found.slot == -1)
    {
        return found;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    Combat_Manager::fnv_MatrixLayout_GetFoundCornerA(combat, &a);
    Combat_Manager::fnv_MatrixLayout_GetFoundCornerB(combat, &b);
    // The midpoint of the two corners: (2, 0, 0) and (6, 4, 0) give (4, 2, 0).
    found.centre = COL_Mul(COL_Add(a, b), 0.5f);
    Combat_Manager::fni_MatrixLayout_GetResultA(combat, &found.resultA);
    Combat_Manager::fni_MatrixLayout_GetResultB(combat, &found.resultB);
    Combat_Manager::fnf_MatrixLayout_GetResultValue(combat, &found.value);
    return found;
}

} // namespace scripts::common
