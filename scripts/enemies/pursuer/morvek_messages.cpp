/*
 * Forwards hurts and camera requests to the enemies' common senders, adding just what differs
 * between the two models. A hurt passes through with its values unchanged, paired with a HurtCopy
 * record that tells the common code whose copy is calling. A camera request carries a fixed id, so
 * the caller names an event and not a number.
 */
#include "scripts/enemies/pursuer/morvek_messages.h"

#include "scripts/enemies/common/common_notices.h"
#include "scripts/enemies/pursuer/morvek_rows.h"

namespace scripts::Morvek
{
namespace
{
// The sender variable is looked up by name in the stated rows, so renaming the mo_Now_Me row means
// changing this string too.
constexpr common::HurtCopy kHurt = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Now_Me"), false};
} // namespace

void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction, float delay)
{
    // The braces fill the hurt record by position: six integers, damage, direction, then a
    // value-initialised last field. Reordering them would silently shift the integers.
    common::Msg_SendHurt(kHurt, actor, receiver, {a, b, c, d, e, f, damage, direction, {}}, delay);
}

void fn_Camera_PursuitStart(ObjRef, ObjRef object)
{
    // The unnamed first actor is ignored; the request goes out for the second one.
    common::Camera_Notify(object, 100, 0);
}
void fn_Camera_PursuitEnd(ObjRef, ObjRef object)
{
    common::Camera_Notify(object, 101, 0);
}
void fn_Camera_FightStart(ObjRef, ObjRef object)
{
    common::Camera_Notify(object, 221, 0);
}
void fn_Camera_Death(ObjRef, ObjRef object)
{
    common::Camera_Notify(object, 222, 0);
}

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{
namespace
{
// The tentacle's model has no key of its own yet: its copy takes any actor.
constexpr common::HurtCopy kHurt = {};
} // namespace

void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction, float delay)
{
    common::Msg_SendHurt(kHurt, actor, receiver, {a, b, c, d, e, f, damage, direction, {}}, delay);
}

} // namespace scripts::Morvek_Tentacule
