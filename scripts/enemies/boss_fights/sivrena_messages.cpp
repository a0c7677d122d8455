/*
 * Sends the boss's hurt and alert messages and answers whether a scripted event may start. The
 * hurt goes through the enemies' shared sender with kHurt as its description, while the alert is
 * filled in and sent here.
 */
#include "scripts/enemies/boss_fights/sivrena_messages.h"

#include "engine/ai/aimessages.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_notices.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Sivrena
{
namespace
{
constexpr common::HurtCopy kHurt = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Now_Me"), true};
constexpr std::int32_t kAlertEvent = 2;
constexpr std::int32_t kMessagesAlertB = 570;
const KeySpec kMessagesKeys[] = {{40, Global::kObjectKey}};
} // namespace

void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction,
                     const MATH_Vector& position, float delay)
{
    common::Msg_SendHurt(kHurt, actor, receiver, {a, b, c, d, e, f, damage, direction, position}, delay);
}

void fn_Alert_SendB(ObjRef actor, ObjRef receiver, const MATH_Vector& point)
{
    Procedure frame(actor, kModelKey);
    // Cleared first, so the fields not set below go out as zero.
    AI_Message m{};
    m.vec1 = point;
    m.i1 = kMessagesAlertB;
    m.id = kAlertEvent;
    AI_Msg_Send(ObjectOf(receiver), &m);
}

void fnb_Event_IsFree(ObjRef actor, std::int32_t* out)
{
    // One cache serves every call, and it is refreshed before its key is used.
    static KeyCache<1> cache(kMessagesKeys);
    Procedure frame(actor, kModelKey);
    cache.Refresh();
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(cache[0], &cinematic);
    *out = frame.instance() && Get(frame.instance(), mf_Event_Delay) <= 0.0f && cinematic == 0 ? 1 : 0;
}

} // namespace scripts::Sivrena
