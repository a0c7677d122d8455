/*
 * Turns weapon contacts into hurt messages and keeps the flags for reacting to the main actor. For
 * each open weapon slot the objects the blade met are filtered by direction, history and zone
 * kind; a victim that passes is recorded, hurt and, if an opponent, counted for the current
 * attack. Hurts from blades and from body contact share one history and one packing routine, so a
 * victim recorded by one is known to the other. The reaction part is separate: its methods share a
 * flag word and a timer, which are set together whenever the flags change.
 */
#include "scripts/enemies/horde/horde_hits.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <array>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kHitsSlots = static_cast<std::int32_t>(kWeaponSlots);
constexpr std::int32_t kHitsOpen = 1;
constexpr std::int32_t kMostMet = 25;
constexpr std::int32_t kHitsBodyZone = 2;
// The cosine of about 20 degrees: a victim must lie within that angle of the forward direction, on
// either side.
constexpr float kCone = 0.9396930f;
constexpr std::int32_t kHalfPlaneBits = 0x30;
constexpr std::int32_t kWordHurt = 0x14;
constexpr std::int32_t kState = 0x20000000;
constexpr std::int32_t kHitsAreYou = 0x2000000;
constexpr std::int32_t kMainActorQuery = 0x10012E;
constexpr std::int32_t kMainActorAnswer = 301;
constexpr std::int32_t kHitsGroundContact = 64;
constexpr float kReactionTime = 3.0f;

// The flags kept with bit 31 and bits 5 to 8 cleared, then the reaction added.
std::int32_t HitReaction(std::int32_t flags, std::uint32_t clear, std::uint32_t add, bool sum)
{
    const std::uint32_t kept = static_cast<std::uint32_t>(flags) & ~clear;
    // Adding equals OR only while clear covers every bit of add; otherwise a bit already set would
    // carry into the next one. With flags 0x80000020, clear 0x800001E0 and add 0x80000100, kept is
    // 0 and the result is 0x80000100.
    return static_cast<std::int32_t>(sum ? kept + add : kept | add);
}

std::int32_t Bits(std::int32_t value, std::int32_t shift, std::int32_t width)
{
    return AI_List_GetBitField(value, shift, width);
}
} // namespace

// Works on a local copy, because History_Record needs the entries as one array, then writes every
// slot back whatever the answer was. The caller decides from the answer whether the victim may be
// hurt.
HistoryEntry RecordVictim(AI_Instance* self, ObjRef victim)
{
    std::array<ObjRef, mao_ZDE_History.count> history{};
    CopyRun(self, mao_ZDE_History, std::span<ObjRef>(history));
    const HistoryEntry entry = common::History_Record(history, victim);
    for (std::size_t k = 0; k < history.size(); ++k)
    {
        SetAt(self, mao_ZDE_History, static_cast<std::int64_t>(k), history[k]);
    }
    return entry;
}

void fn_ZDE_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t slot = 0; slot < kHitsSlots; ++slot)
    {
        if (GetAt(self, mai_WeaponHit, slot) == kHitsOpen)
        {
            std::int32_t met = 0;
            fni_ZDE_Check(actor, &met, GetAt(self, mao_Weapon, slot));
        }
    }
}

// Filters what one blade met and hurts the rest. The result is 1 as soon as the blade met
// something, even if every object is then skipped; it is 0 when the actor or the weapon does not
// resolve.
void fni_ZDE_Check(ObjRef actor, std::int32_t* out, ObjRef weapon)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    OBJ_GameObject* w = ObjectOf(weapon);
    if (!self || !w)
    {
        return;
    }
    // With both half-plane bits set the limit drops to 0, which accepts everything in front. An
    // object 30 degrees off gives about 0.87: skipped with the narrow cone, accepted with the wide
    // one.
    const float cone = (AI_Act_GetNextItemBits(frame.object()) & kHalfPlaneBits) == kHalfPlaneBits ? 0.0f : kCone;
    std::uint32_t met[kMostMet] = {};
    const std::int32_t count = common::Blade_Collect(w, met);
    *out = count > 0 ? 1 : 0;
    const MATH_Vector here = Get(self, mv_Position);
    const MATH_Vector forward = Get(self, mv_Forward);
    const ObjRef me = Get(self, mo_Self);
    // The second bound keeps the loop inside met should the count be larger than the array.
    for (std::int32_t i = 0; i < count && i < kMostMet; ++i)
    {
        const ObjRef o = met[i];
        OBJ_GameObject* object = ObjectOf(o);
        if (!object || Designates(me, o))
        {
            continue;
        }
        MATH_Vector h = PositionOf(o);
        h = {h.x - here.x, h.y - here.y, 0.0f};
        // An object straight above or below has no level direction and is not normalized. Its
        // product with forward is then 0, which neither cone accepts, so it is skipped.
        if (h.x != 0.0f || h.y != 0.0f)
        {
            const MATH_Vector raw = h;
            AI_Vec_Normalize(&raw, &h);
        }
        if (h.x * forward.x + h.y * forward.y + h.z * forward.z <= cone)
        {
            continue;
        }
        bool struck = false;
        // Only looks the victim up; the recording is left to fn_ZDE_Hit, so objects refused by the
        // later tests use no slot.
        for (std::int64_t k = 0; k < static_cast<std::int64_t>(mao_ZDE_History.count) && !struck; ++k)
        {
            struck = GetAt(self, mao_ZDE_History, k) == o;
        }
        if (struck)
        {
            continue;
        }
        const std::int32_t kind = AI_Col_GetZoneUserByte(object, kHitsBodyZone);
        if (kind == 4 || kind == 8)
        {
            continue;
        }
        // A fixed hurt every frame of the window: such objects are never recorded.
        if (kind == 64)
        {
            // Sent ahead of the special mode test below, so that mode does not hold this hurt
            // back.
            fn_Hurt_Send(actor, o, 0, 2, 5, 5, 2, Get(self, mi_AttackPower), 9999.0f, {}, here, 0.0f);
            continue;
        }
        std::int32_t special = 0;
        Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &special);
        if (special == 0)
        {
            fn_ZDE_Hit(actor, o);
        }
    }
}

// Records the victim before hurting it, so the following checks in the same window find it in the
// history and skip it. A full history means no hurt and no count.
void fn_ZDE_Hit(ObjRef actor, ObjRef victim)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || victim == kNoObject || RecordVictim(self, victim) == HistoryEntry::Full)
    {
        return;
    }
    // Read before the hurt goes out, so nothing the hurt does to the victim can change whether it
    // counts. A victim that is no opponent is still hurt, just not counted.
    const bool foe = common::IsOpponent(Keys()[kCombatManager], Get(self, mi_AlliedType), victim);
    fn_Attack_HitVictim(actor, victim);
    if (foe)
    {
        std::int32_t index = -1;
        fn_Attack_CountHit(actor, &index, AI_Act_GetAction(frame.object()));
    }
}

void fn_Attack_HitVictim(ObjRef actor, ObjRef victim)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t itemBits = Get(self, mi_Attack_ItemBits);
    const std::int32_t itemFlags = Get(self, mi_Attack_ItemFlags);
    // Three bits give 0 to 7, of which 1 to 6 are accepted; 0 and 7 are reported and replaced by
    // 5. Item flags of 0x2C hold direction 5 in bits 3 to 5 and the value 2 in bits 1 and 2.
    std::int32_t direction = Bits(itemFlags, 3, 3);
    if (direction < 1 || direction > 6)
    {
        Diag_Hook("AI Debug: Current Action Used", {static_cast<float>(AI_Act_GetAction(frame.object()))});
        Diag_Hook("AI Debug: Attack Custom Bit", {static_cast<float>(itemFlags)});
        Diag_Hook("Horde:: Invalid Attack Direction");
        direction = 5;
    }
    std::int32_t damage = 0;
    fni_Weapon_GetDamage(actor, &damage);
    fn_Hurt_Send(actor, victim, Bits(itemBits, 4, 3), Bits(itemFlags, 1, 2), direction, Bits(itemBits, 7, 3),
                 Bits(itemBits, 10, 2), Get(self, mi_AttackPower), static_cast<float>(damage), {},
                 Get(self, mv_Position), 0.0f);
}

// Packs one hurt into a message and hands it to Hurt_Deliver with the delay. The vectors cross
// over: vectorB, where the callers put the actor's position, travels as vec1 and vectorA as vec2.
void fn_Hurt_Send(ObjRef actor, ObjRef victim, std::int32_t a, std::int32_t b, std::int32_t direction, std::int32_t c,
                  std::int32_t d, std::int32_t power, float damage, const MATH_Vector& vectorA,
                  const MATH_Vector& vectorB, float delay)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Message hurt{};
    AI_Msg_Reset(&hurt);
    hurt.sender = frame.self();
    hurt.object = Get(self, mo_Self);
    hurt.vec1 = vectorB;
    hurt.vec2 = vectorA;
    hurt.f1 = damage;
    // Masks the value to its width before shifting, so an oversized or negative one cannot spill
    // into the neighbouring field: 9 in three bits becomes 1.
    const auto field = [](std::int32_t value, std::int32_t width, std::int32_t shift)
    { return static_cast<std::int32_t>((static_cast<std::uint32_t>(value) & ((1u << width) - 1u)) << shift); };
    // The fields lie side by side from bit 8 to bit 20, above the message word. The body hurt with
    // a 5, b 3, direction 5, c 5 and d 2 packs to 0x15ED14. Whoever reads the message depends on
    // these positions.
    hurt.i1 =
        kWordHurt | field(a, 3, 8) | field(direction, 3, 11) | field(b, 2, 14) | field(c, 3, 16) | field(d, 2, 19);
    // Only the low 11 bits of the power survive the shift; a power of 3 gives 0x600000.
    hurt.i2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(power) << 21);
    hurt.id = 1;
    common::Hurt_Deliver(Keys()[kCombatManager], victim, hurt, delay);
}

// The first open slot supplies the damage, later open slots are not looked at, and with none open
// the result is 0. A slot damage of 12 with a factor of 3 gives 36; the unsigned product wraps on
// overflow instead of being undefined.
void fni_Weapon_GetDamage(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t d = 0;
    for (std::int32_t slot = 0; slot < kHitsSlots; ++slot)
    {
        if (GetAt(self, mai_WeaponHit, slot) == kHitsOpen)
        {
            d = GetAt(self, mai_WeaponDamage, slot);
            break;
        }
    }
    *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(d) *
                                     static_cast<std::uint32_t>(Get(self, mi_DamageFactor)));
}

// Adds the hit to the first attack entry with this action and returns its index. An action without
// an entry counts nowhere and leaves -1.
void fn_Attack_CountHit(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks); ++i)
    {
        if (GetAt(self, mai_AttackAction, i) == action)
        {
            SetAt(self, mai_AttackHits, i, GetAt(self, mai_AttackHits, i) + 1);
            *out = i;
            return;
        }
    }
}

// Asks in a fixed order and stops at the first yes: the target with code 1, the combat manager,
// then the target with codes 7 and 10. A later question is therefore heard only when the earlier
// ones are refused. Targets other than the main actor change nothing.
void fn_Reaction_Update(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !Designates(target, kMainActor))
    {
        return;
    }
    constexpr std::uint32_t kStateBits = 0x80000000u | 0x1E0u;
    const std::int32_t flags = Get(self, mi_ReactionFlags);
    const auto react = [&](std::int32_t value)
    {
        Set(self, mi_ReactionFlags, value);
        Set(self, mf_Reaction_Timer, kReactionTime);
    };
    if (Asks(actor, target, 1, kState))
    {
        react(HitReaction(flags, kStateBits, 0x80000100u, true));
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    if (Asks(actor, combat, 8, kHitsAreYou))
    {
        // This case leaves bits 31 and 7 uncleared, so it must OR: adding them when already set
        // would carry. Bits 5, 6 and 8 are cleared.
        react(HitReaction(flags, 0x160u, 0x80000080u, false));
        AI_Message request{};
        Morvek::fn_ActorComm_MakeMessage(actor, &request, kMainActorQuery, 0, 0);
        AI_Message reply{};
        Combat_Manager::fnm_ActorComm(&reply, combat, &request);
        // Only the low 20 bits of the id name the answer. With another answer the three aggressor
        // fields keep their former values, while the flags and timer above are already set.
        if ((reply.id & 0xFFFFF) == kMainActorAnswer)
        {
            Set(self, mi_AggressorAnswerX, AI_RoundToInt(reply.vec1.x));
            Set(self, mi_AggressorAnswerY, AI_RoundToInt(reply.vec1.y));
            Set(self, mi_AggressorMove, AI_RoundToInt(reply.vec1.z));
        }
        return;
    }
    for (const auto& [code, add] : {std::pair{7, 0x80000020u}, std::pair{10, 0x80000040u}})
    {
        if (Asks(actor, target, code, kState))
        {
            react(HitReaction(flags, kStateBits, add, true));
            return;
        }
    }
    // With no yes and the timer run out, the flags are cleared and the timer starts again at 3.
    if (Get(self, mf_Reaction_Timer) == 0.0f)
    {
        react(0);
    }
}

void fn_Reaction_Expire(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::uint32_t flags = static_cast<std::uint32_t>(Get(self, mi_ReactionFlags));
    const ObjRef target = Get(self, mo_Target);
    const bool airborne = AI_Col_HasReport(ObjectOf(target), kHitsGroundContact) == 0;
    // Flags last while the timer runs and there is a target. Bit 30 adds a condition: once the
    // target has ground contact they are dropped, unless bit 23 is set too. So 0x40000000 ends on
    // landing, while 0x40800000 stays until the timer or target is gone.
    const bool keeps = Get(self, mf_Reaction_Timer) != 0.0f && target != kNoObject &&
                       (airborne || (flags & 0x40000000u) == 0 || (flags & 0x800000u) != 0);
    if (!keeps)
    {
        Set(self, mi_ReactionFlags, 0);
        Set(self, mf_Reaction_Timer, kReactionTime);
    }
}

// Wants all the asked bits at once: with flags 0x80000100, asking 0x100 gives 1 and 0x120 gives 0.
// Asking for no bits gives 1.
void fni_Reaction_HasFlags(ObjRef actor, std::int32_t* out, std::int32_t bits)
{
    Procedure frame(actor, kModel);
    *out = (Get(frame.instance(), mi_ReactionFlags) & bits) == bits ? 1 : 0;
}

} // namespace scripts::Horde
