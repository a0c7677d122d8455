// The walling actions' three variants (the base and the two below it, chosen by the walling kind) and the
// knock-back off a wall.
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kFirstWallingAction = 82;
constexpr std::int32_t kLastWallingAction = 105;
constexpr std::int32_t kKnockBackAction = 419;
constexpr std::int32_t kKnockBackDeathAction = 432;

bool IsWallingAction(std::int32_t action)
{
    // Both ends of the range count, so 82 and 105 pass and 81 and 106 do not.
    return action >= kFirstWallingAction && action <= kLastWallingAction;
}

// A kind outside the three variants from data plays the base.
std::int32_t WallingKind(const AI_Instance* instance)
{
    const std::int32_t kind = Get(instance, mi_WallingKind);
    return kind == 1 || kind == 2 ? kind : 0;
}
} // namespace

// The variants sit directly below their base, so the kind is subtracted: base 87 with kind 2 gives
// 85. A base outside the walling range yields kNoAction and plays nothing.
void fn_GetWallingVariantAction(ObjRef actor, std::int32_t* out, std::int32_t base, std::int32_t noPlay)
{
    Procedure frame(actor, kModel);
    if (!IsWallingAction(base))
    {
        *out = kNoAction;
        return;
    }
    *out = base - WallingKind(frame.instance());
    // A zero noPlay also starts the variant; a nonzero one just reports its number.
    if (!noPlay)
    {
        fn_SetAction(actor, *out);
    }
}

// Adds back what fn_GetWallingVariantAction took off, so mi_WallingKind must still hold the kind
// the variant was chosen with. Call it before changing the kind.
void fn_GetWallingBaseAction(ObjRef actor, std::int32_t* out, std::int32_t variant)
{
    Procedure frame(actor, kModel);
    *out = IsWallingAction(variant) ? variant + WallingKind(frame.instance()) : kNoAction;
}

// Matches by range and ignores the current kind: base 96 accepts actions 94, 95 and 96.
void fn_IsWallingActionVariant(ObjRef actor, std::int32_t* out, std::int32_t base)
{
    Procedure frame(actor, kModel);
    const std::int32_t action = Get(frame.instance(), mi_CurrentAction);
    // Widened to 64 bits so that subtracting from a very low base cannot overflow.
    const std::int64_t lowest = static_cast<std::int64_t>(base) - 2;
    *out = action <= base && action >= lowest ? 1 : 0;
}

void fn_StartWallingKnockBack(ObjRef actor, float damage)
{
    Procedure frame(actor, kModel);
    // Receives the hurt call's out value, which is not passed on to the caller.
    std::int32_t dead = 0;
    fn_Hurt_Standard(actor, &dead, damage, kKnockBackAction, kKnockBackDeathAction,
                     Get(frame.instance(), mv_WallingKnockDir));
}

} // namespace scripts::Talvan
