/*
 * Finds what the boss's weapons touch during a swing and decides which of those objects count as
 * hit. The outer procedure picks the attachments whose effect state is on; the inner one collects
 * the objects that blade meets and filters them by direction, earlier hits and zone byte. The
 * position, facing and hit list all come from the boss's instance, so an object already in the
 * list is skipped whichever weapon reaches it.
 */
#include "scripts/enemies/boss_fights/sivrena_sweep.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/boss_fights/sivrena_hits.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scripts::Sivrena
{
namespace
{
// A normal swing hits within 20 degrees of the boss's facing; a wide one (both item bits) all round.
constexpr float kNarrowSwing = 0.9396926f;
constexpr std::int32_t kWideSwing = 0x30;
// Size of the array handed to Blade_Collect, so one blade can give at most 25 objects per call.
constexpr std::int32_t kMostMet = 25;
constexpr std::int32_t kElementOn = 1;
// The user byte of an object's zone 2: never hit (4, 8), or breakable (64).
constexpr std::int32_t kUntouchableA = 4;
constexpr std::int32_t kUntouchableB = 8;
constexpr std::int32_t kBreakable = 64;
constexpr float kBreakDamage = 9999.0f;

// Compares every slot of the list, since no fill count is read; an object matches by its
// reference.
bool AlreadyHit(const AI_Instance* self, ObjRef object)
{
    for (std::uint32_t i = 0; i < mao_Attack_Hits.count; ++i)
    {
        if (GetAt(self, mao_Attack_Hits, i) == object)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void fn_SweepWeapons(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t i = 0; i < mao_Attachment.count; ++i)
    {
        if (GetAt(self, mai_FX_State, i) == kElementOn)
        {
            std::int32_t found = 0;
            fn_SweepWeapon(actor, &found, GetAt(self, mao_Attachment, i), {0.0f, -1.0f, 1.0f});
        }
    }
}

// Sets found to 0 first, so the early returns leave it there. It ends as 1 once the blade met
// something, even if every object was then filtered out.
void fn_SweepWeapon(ObjRef actor, std::int32_t* found, ObjRef weapon, const MATH_Vector&)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *found = 0;
    OBJ_GameObject* blade = ObjectOf(weapon);
    if (!self || !blade)
    {
        return;
    }
    // The cosine an object must exceed: 0.94 for a normal swing, 0 for one with both bits, which
    // lets through what lies less than 90 degrees to either side.
    const float threshold = AI_Act_TestNextItemBits(frame.object(), kWideSwing) == kWideSwing ? 0.0f : kNarrowSwing;
    std::array<std::uint32_t, kMostMet> met{};
    const std::int32_t count = common::Blade_Collect(blade, met);
    if (count <= 0)
    {
        return;
    }
    const MATH_Vector from = Get(self, mv_Nav_Position);
    const MATH_Vector facing = Get(self, mv_Nav_Sight);
    const ObjRef me = Get(self, mo_Now_Me);
    for (std::int32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* object = ObjectOf(met[static_cast<std::size_t>(i)]);
        if (!object)
        {
            continue;
        }
        const ObjRef ref = RefOf(object);
        MATH_Vector d = COL_Sub(PositionOf(ref), from);
        d.z = 0.0f;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The zero length test must stay first: it keeps the division from running for an object
        // exactly above or below the boss.
        if (length == 0.0f || COL_Dot(COL_Mul(d, 1.0f / length), facing) <= threshold || ObjectOf(me) == object ||
            AlreadyHit(self, ref))
        {
            continue;
        }
        const std::int32_t kind = AI_Col_GetZoneUserByte(object, 2);
        if (kind == kUntouchableA || kind == kUntouchableB)
        {
            continue;
        }
        // Breakables get their damage message here and skip the special mode question below.
        if (kind == kBreakable)
        {
            fn_Msg_SendHurt(actor, ref, 0, 2, 5, 5, 2, Get(self, mi_Push_Kind), kBreakDamage, {}, from, 0.0f);
            continue;
        }
        std::int32_t special = 0;
        Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &special);
        if (special == 0)
        {
            fn_Hurt_History_Add(actor, ref);
        }
    }
    *found = 1;
}

} // namespace scripts::Sivrena
