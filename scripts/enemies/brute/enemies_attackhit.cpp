/*
 * Builds and sends the hurt message for the attack objects and keeps their list of objects already
 * hit. An attack collects what its zone touches, drops what IsHurtable refuses, passes the rest
 * through Admit and sends only to those just added. The list and its count live in the caller's
 * variables; nothing is kept here.
 */
#include "scripts/enemies/brute/enemies_attackhit.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::attack_hit
{
namespace
{
constexpr std::int32_t kHurtableBits = 0x43;

std::uint32_t At(std::int32_t value, int shift)
{
    return static_cast<std::uint32_t>(value) << shift;
}
} // namespace

// Fields are added, not masked, so each value must fit its bits: a power of 8 would add 1 to
// direction. Kind 4, source 1, power 2, direction 5, side 2, category 5 and reach 2 give 0x15AA14.
std::int32_t WordA(const HurtFields& f)
{
    return static_cast<std::int32_t>(At(f.kind, 0) + At(f.source, 4) + At(f.power, 8) + At(f.direction, 11) +
                                     At(f.side, 14) + At(f.category, 16) + At(f.reach, 19));
}

std::int32_t WordB(const HurtFields& f)
{
    return static_cast<std::int32_t>(At(f.rank, 21));
}

void Send(OBJ_GameObject* attack, ObjRef target, const HurtFields& fields, float strength, const MATH_Vector& direction,
          const MATH_Vector& position, float delay)
{
    OBJ_GameObject* object = ObjectOf(target);
    if (!object)
    {
        return;
    }
    AI_Message hit{};
    hit.sender = RefOf(attack);
    hit.id = 1;
    hit.vec1 = position;
    hit.vec2 = direction;
    hit.f1 = strength;
    hit.i1 = WordA(fields);
    hit.i2 = WordB(fields);
    if (delay != 0.0f)
    {
        AI_Msg_SendDelayed(object, &hit, delay);
    }
    else
    {
        AI_Msg_Send(object, &hit);
    }
}

bool IsHurtable(OBJ_GameObject* object, const MATH_Vector& attackPosition)
{
    if (!object || (AI_Col_GetZoneUserByte(object, 2) & kHurtableBits) == 0)
    {
        return false;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    // An object at exactly the attack's position, the attack itself included, would give a hurt
    // direction of zero length.
    return at.x != attackPosition.x || at.y != attackPosition.y || at.z != attackPosition.z;
}

Admission Admit(AI_Instance* self, Array<std::uint32_t> list, Var<std::int32_t> count, ObjRef object)
{
    // Keeps the loop and the append inside the list whatever the stored count says.
    const std::int32_t held = std::clamp<std::int32_t>(Get(self, count), 0, static_cast<std::int32_t>(list.count));
    for (std::int32_t i = 0; i < held; ++i)
    {
        if (Designates(GetAt(self, list, i), object))
        {
            return Admission::Known;
        }
    }
    // Tested after the search, so an object already in a full list is Known and raises no report.
    if (held == static_cast<std::int32_t>(list.count))
    {
        Diag_Hook(kTooManyHit);
        return Admission::Full;
    }
    SetAt(self, list, held, object);
    Set(self, count, held + 1);
    return Admission::Added;
}

void ClearList(AI_Instance* self, Array<std::uint32_t> list, Var<std::int32_t> count)
{
    for (std::uint32_t i = 0; i < list.count; ++i)
    {
        SetAt(self, list, i, kNoObject);
    }
    Set(self, count, 0);
}

std::int32_t CollectTouching(OBJ_GameObject* attack, std::uint32_t* out, std::int32_t capacity)
{
    const std::int32_t count = AI_Col_CollectObjectsInZone(attack, {out, capacity}, 3, 2, 1024, 0, 0);
    // Callers loop up to this number over a buffer of that capacity, so it must stay within it.
    return std::clamp(count, 0, capacity);
}

} // namespace scripts::attack_hit
