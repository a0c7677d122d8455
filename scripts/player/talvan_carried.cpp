// The player's clean-up when he is removed (event 6): the object he held forgotten, the effect he carried
// deleted and the second weapon destroyed; a destroy that does not answer 1000 ends the run with its answer
// and the weapon kept.
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/gfx/effectscript.h"
#include "scripts/enemies/coordination/weapon_requestclear.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kNoEffect = -1;
} // namespace

int bhv_DropCarriedItems()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mo_HangObject, kNoObject);
    const std::int32_t effect = Get(instance, mi_SlowMotionEffect);
    if (effect != kNoEffect)
    {
        GFX_DeleteEffectById(frame.object(), effect);
        Set(instance, mi_SlowMotionEffect, kNoEffect);
    }
    OBJ_GameObject* weapon = ObjectOf(Get(instance, mo_SecondWeapon));
    if (!weapon)
    {
        return kGoOn;
    }
    Enemies::fn_RequestC_Clear(RefOf(weapon), 1);
    const std::int32_t answer = AI_Obj_Destroy(weapon);
    if (answer != kGoOn)
    {
        return answer;
    }
    Set(instance, mo_SecondWeapon, kNoObject);
    return kGoOn;
}

} // namespace scripts::Talvan
