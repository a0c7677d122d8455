// How a hurt message reaches the CrowMaster: its bit fields decoded, whether it can still parry or dodge,
// the damage clamped to the top of the next life level, and the weapon it held let go.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/enemies/common/common_hurtfields.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kHurtTypeThrow = 6;
constexpr std::int32_t kHurtTypeSlowMotion = 2;
constexpr std::int32_t kStateGrabbed = 174;
constexpr std::int32_t kStateRecoil = 65;
// One hit takes the levels fight's CrowMaster no lower than the top of the next life level.
constexpr float kLevel1Limit = 198.00002f;
// Each floor lies one point under its limit: a hit that would cross the limit is cut so that the
// health ends on the floor.
constexpr float kLevel1Floor = 197.00002f;
constexpr float kLevel2Limit = 99.00001f;
constexpr float kLevel2Floor = 98.00001f;
constexpr float kRecoveryRatio = 0.73f;

// The actions during which the CrowMaster cannot parry or dodge.
bool Unguarded(OBJ_GameObject* object)
{
    const std::int32_t action = AI_Act_GetAction(object);
    // These actions leave it unguarded from their first frame to their last; action 15, below,
    // does so only for part of its length.
    for (const std::int32_t busy : {3, 18, 19, 21, 66, 67, 82, 83, 88})
    {
        if (action == busy)
        {
            return true;
        }
    }
    if (InRange(action, 99, 104))
    {
        return true;
    }
    if (action != 15)
    {
        return false;
    }
    const std::int32_t frames = AI_Ani_GetFrameCount(object, 0);
    // The frame count is tested first, so an empty animation counts as unguarded and is never
    // divided by. With 100 frames, frame 70 gives 0.70 and is still unguarded; frame 80 gives 0.80
    // and can react again.
    return frames <= 0 || AI_Ani_GetFrame(object, 0) / static_cast<float>(frames) <= kRecoveryRatio;
}
} // namespace

// The hurt message's fields as this model keeps them.
constexpr common::HurtFieldVars kHurtFields{mi_Hurt_Type,     mi_Hurt_Param4,  mi_Hurt_Strength, mi_Hurt_Zone,
                                            mi_Hurt_Param14,  mi_Hurt_Param19, mi_Hurt_Flags,    mi_Hurt_WeaponId,
                                            mi_Hurt_ParamB19, mi_Hurt_ParamB21};

void fn_Hurt_Decode(ObjRef actor, const AI_Message* message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // A hurt message the CrowMaster sent itself is dropped before anything is stored, so the
    // fields of the previous hit stay as they were.
    if (!self || message->sender == Get(self, mo_Now_Me))
    {
        return;
    }
    common::Hurt_StoreFields(self, kHurtFields, *message);
    Set(self, mo_Hurt_Attacker, message->sender);
    Set(self, mo_Hurt_Object, message->object);
    Set(self, mv_Hurt_Position, message->vec1);
    // The direction is worked out from the hit position and the CrowMaster's own navigation
    // position, then stored at unit length.
    const MATH_Vector at = Get(self, mv_Nav_Position);
    MATH_Vector toHit{};
    MATH_Vec3Sub(&toHit, &message->vec1, &at);
    MATH_Vector unit{};
    AI_Vec_Normalize(&toHit, &unit);
    Set(self, mv_Hurt_Direction, unit);
    Set(self, mf_Hurt_Damage, message->f1);
    // Must follow Hurt_StoreFields, which is given mi_Hurt_Zone among its fields. A zone of 0 is
    // logged and replaced by 3, so readers after this call don't meet 0.
    if (Get(self, mi_Hurt_Zone) == 0)
    {
        Diag_Hook("AI ERROR: No Direction found in the Hurt Message");
        Set(self, mi_Hurt_Zone, 3);
    }
}

void fnb_Hurt_CanReact(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // The answer is already 0, so each plain return from here on means no reaction.
    if (!self)
    {
        return;
    }
    std::int32_t asked = 0;
    // Relies on fn_Hurt_Decode having stored this hit's attacker. Any non-zero answer from it
    // rules the reaction out.
    fnb_ActorComm_Ask(actor, &asked, Get(self, mo_Hurt_Attacker), 3, 0x20000000, 3);
    if (asked != 0)
    {
        return;
    }
    std::int32_t playerSlowMotion = 0;
    Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Keys()[kCombatManager], &playerSlowMotion);
    if (playerSlowMotion != 0 || SharedValueB())
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    if (state == kStateGrabbed)
    {
        return;
    }
    // In recoil the stun timer alone decides: hurt type and current action are not consulted.
    if (state == kStateRecoil)
    {
        *out = Get(self, mf_Stun_Timer) > 0.0f ? 1 : 0;
        return;
    }
    const std::int32_t type = Get(self, mi_Hurt_Type);
    if (SharedValueB() || type == kHurtTypeThrow || type == kHurtTypeSlowMotion || Unguarded(frame.object()))
    {
        return;
    }
    *out = 1;
}

void fn_Hurt_ApplyDamage(ObjRef actor, float damage)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Written as a negated comparison so that a NaN damage is refused along with zero and negative
    // values.
    if (!self || !(damage > 0.0f))
    {
        return;
    }
    const float health = static_cast<float>(Get(self, mi_HP));
    if (Get(self, mi_Info_FightMode) == kFightLevels)
    {
        const float rest = health - damage;
        const std::int32_t level = Get(self, mi_Info_Life_Level);
        // At level 1 with 250 HP, a hit of 80 would leave 170, under the limit; the damage becomes
        // about 53 and the HP ends at 197. At level 2 with 150 HP, a hit of 70 would leave 80; it
        // becomes about 52 and the HP ends at 98.
        if (level == 1 && rest <= kLevel1Limit)
        {
            damage = health - kLevel1Floor;
        }
        else if (level == 2 && rest < kLevel2Limit)
        {
            damage = health - kLevel2Floor;
        }
    }
    const std::int32_t threshold = Get(self, mi_HP_Event_Threshold);
    // Uses the damage after the clamp and fires only on the hit that crosses the threshold. With
    // threshold 0 and 20 HP, a hit of 20 starts the death; a further hit at 0 HP does not, as 0 is
    // not above 0. The death starts while mi_HP still holds the old value.
    if (Get(self, mi_HP) > threshold && health - damage <= static_cast<float>(threshold))
    {
        fn_Death_Start(actor);
    }
    // Health is kept as an integer and doesn't go below zero, however large the hit.
    Set(self, mi_HP, AI_RoundToInt(std::max(health - damage, 0.0f)));
}

void fn_HeldWeapon_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef held = Get(self, mo_Weapon_Held);
    if (held == kNoObject)
    {
        return;
    }
    AI_Instance* weapon = InstanceOf(held);
    // Both worn marks are cleared before the weapon is activated. The reference goes last, so a
    // second call finds kNoObject and returns.
    Set(weapon, Weapon::mi_WornApplied, 0);
    Set(weapon, Weapon::mi_WornHeld, 0);
    Weapon::fn_Action_Activate(held);
    Set(self, mo_Weapon_Held, kNoObject);
}

} // namespace scripts::CrowMaster
