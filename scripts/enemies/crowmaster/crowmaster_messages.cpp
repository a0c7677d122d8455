/*
 * Sends a hurt to another actor and gives the soul notice, both through shared code that gets the
 * CrowMaster's variables from a constant table.
 */
#include "scripts/enemies/crowmaster/crowmaster_messages.h"

#include "scripts/enemies/common/common_notices.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr common::HurtCopy kHurt = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Now_Me"), false};
constexpr common::SoulNoticeCopy kNotice = {kModelKey,
                                            {77, 7},
                                            VarOf<std::int32_t>(kStatedRows, "mb_Soul_NearCamera"),
                                            VarOf<ObjRef>(kStatedRows, "mo_Soul"),
                                            VarOf<ObjRef>(kStatedRows, "mo_Soul_Head")};
} // namespace

// The six integers, damage and direction are packed by position into one description, whose last
// entry stays empty, so their order must match it. The delay travels outside it.
void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction, float delay)
{
    common::Msg_SendHurt(kHurt, actor, receiver, {a, b, c, d, e, f, damage, direction, {}}, delay);
}

void fn_Soul_NotifyNearCamera(ObjRef actor, std::int32_t value)
{
    common::Soul_NotifyNearCamera(kNotice, actor, value);
}

} // namespace scripts::CrowMaster
