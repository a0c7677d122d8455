// The climb action set: the twelve actions the climbing behaviours play, filled for a climb subtype.
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Writes the action numbers of a climb subtype into the player's variables, from one table that
// pairs each variable with its number; subtype 32 is the one with a table.
constexpr std::int32_t kPoleSubtype = 32;

struct ActionSlot
{
    Var<std::int32_t> slot;
    std::int32_t poleAction;
};
constexpr ActionSlot kPoleSet[] = {
    {mi_StanceActionA, 244},    {mi_PoleClimbAction, 247},  {mi_PoleSlideAction, 248},    {mi_PoleTurnActionA, 245},
    {mi_PoleTurnActionB, 246},  {mi_PoleAction06, 252},     {mi_PoleLandFastAction, 250}, {mi_PoleLandAction, 251},
    {mi_PoleAttackAction, 254}, {mi_StanceIdleAction, 255}, {mi_PoleAction11, 257},       {mi_StanceLayerAction, 259},
};
} // namespace

void fn_SetClimbSubtype(ObjRef actor, std::int32_t subtype)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (subtype == kPoleSubtype)
    {
        for (const ActionSlot& a : kPoleSet)
        {
            Set(instance, a.slot, a.poleAction);
        }
    }
    else
    {
        // Another subtype is reported and leaves the action variables as they were, so the
        // previous set stays in force. The subtype itself is stored in mi_WeaponSet on both paths.
        Diag_Hook("Bad climb subtype", {static_cast<float>(subtype)});
    }
    Set(instance, mi_WeaponSet, subtype);
}

} // namespace scripts::Talvan
