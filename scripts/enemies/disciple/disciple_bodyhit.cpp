// What the Disciple's body does to what it touches: the bodies its body zone hurts once per attack, the
// hurt message it builds, the struggle and the notices it sends, and the particles where it hits the world.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <array>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kBodyZone = 2;
constexpr std::int32_t kMostBodies = 24;
// Added to the message number for messages sent through SendComm.
constexpr std::int32_t kCommBit = 0x100000;
constexpr std::int32_t kStruggle = 27;
constexpr float kKillValue = 9999.0f;

// The fields are placed by multiplication and addition, so a value wider than its field carries into the
// next; the sums wrap as 32-bit words.
std::int32_t HurtWord(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e)
{
    // The arithmetic is unsigned because signed overflow would be undefined. The third argument
    // sits below the second. With 4, 3, 5, 5, 2, the numbers of the cinematic's end action, the
    // sum is 0x14 + 0x400 + 0x2800 + 0xC000 + 0x50000 + 0x100000 = 0x15EC14. The first, third and
    // fourth fields hold 0 to 7, the second 0 to 3.
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    return static_cast<std::int32_t>(20u + u(a) * 0x100u + u(c) * 0x800u + u(b) * 0x4000u + u(d) * 0x10000u +
                                     u(e) * 0x80000u);
}

void SendComm(ObjRef receiver, AI_Message& message)
{
    // The call needs somewhere to put a reply, which is then dropped.
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, receiver, &message);
}
} // namespace

// Works on a copy of the history and writes all of it back, so the block holds the new entry
// before the caller acts on the result. Known means this body is already in the history, and that
// is what limits an attack to one hit per body.
common::HistoryEntry RecordHit(AI_Instance* self, ObjRef victim)
{
    std::array<ObjRef, kZdeEntries> history{};
    for (std::size_t k = 0; k < history.size(); ++k)
    {
        history[k] = GetAt(self, mi_ZDE_History, static_cast<std::int64_t>(k));
    }
    const common::HistoryEntry entry = common::History_Record(history, victim);
    for (std::size_t k = 0; k < history.size(); ++k)
    {
        SetAt(self, mi_ZDE_History, static_cast<std::int64_t>(k), history[k]);
    }
    return entry;
}

// Answers 1 when the zone held between 1 and 24 bodies, even if each was skipped. It does not mean
// that something was hurt.
void fnb_BodyHit_Zone(ObjRef me, std::int32_t* out, std::int32_t exclude, std::int32_t a, std::int32_t e)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || MainActorSpecialMode())
    {
        return;
    }
    // Room for one more than the zone may hold, so that too many is seen.
    std::uint32_t found[kMostBodies + 1] = {};
    const std::int32_t count =
        AI_Col_CollectObjectsInZone(frame.object(), {found, kMostBodies + 1}, kBodyZone, 2, 256, 0, 0);
    if (count <= 0)
    {
        return;
    }
    // A count of 25 means the zone may hold still more, so nobody is hurt and the answer stays 0.
    if (count > kMostBodies)
    {
        Diag_Hook("AI Error: Too many body collision for the AI", {static_cast<float>(count)});
        return;
    }
    const ObjRef target = Get(self, o_Target);
    const ObjRef partner = Get(self, o_InteractPartner);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef body = found[i];
        // The order matters because RecordHit also records. An excluded target or partner is
        // skipped before that and can still be hurt by a later call without exclusion. A body of
        // the spot model is recorded first and then skipped.
        if (body == kNoObject || (exclude != 0 && (body == target || body == partner)) ||
            RecordHit(self, body) == common::HistoryEntry::Known)
        {
            continue;
        }
        if (RunsModel(body, kSpotModel))
        {
            continue;
        }
        // The heavy model gets the fixed kill value in place of the Disciple's own.
        const float value = RunsModel(body, kHeavyModel) ? kKillValue : static_cast<float>(Get(self, f_BodyHit_Value));
        fn_Hurt_Send(me, body, a, 3, 5, 5, e, Get(self, mi_Hurt_MinRank), value, {}, Get(self, v_Position), 0.0f);
    }
    *out = 1;
}

// Packs the five small numbers into one word and the rank into another, then leaves delivery and
// delay to common code. The two vectors swap order on the way: origin goes into vec1 and point
// into vec2.
void fn_Hurt_Send(ObjRef me, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                  std::int32_t e, std::int32_t rank, float value, const MATH_Vector& point, const MATH_Vector& origin,
                  float delay)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Message hurt{};
    AI_Msg_Reset(&hurt);
    hurt.sender = Get(self, o_Me);
    hurt.vec1 = origin;
    hurt.vec2 = point;
    hurt.f1 = value;
    hurt.i1 = HurtWord(a, b, c, d, e);
    // The rank starts at bit 21, so rank 1 becomes 0x200000. Only its low 11 bits fit; the shift
    // is unsigned so that higher ones simply drop out.
    hurt.i2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(rank) << 21);
    hurt.id = 1;
    common::Hurt_Deliver(Keys()[kCombatManager], receiver, hurt, delay);
}

// Sends the part of the hold that is left after the escape time: a duration of 5 with an escape
// time of 2 sends 3. The message number comes out as 0x10001B.
void fn_ActorComm_SendStruggle(ObjRef me, ObjRef receiver)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Message struggle{};
    AI_Msg_Reset(&struggle);
    struggle.id = kStruggle | kCommBit;
    struggle.f1 = Get(self, f_Hold_Duration) - Get(self, f_Hold_EscapeTime);
    struggle.f2 = Get(self, f_Hold_Param);
    SendComm(receiver, struggle);
}

// The receiver is fixed by the key table, so callers choose only the number and its parameter. The
// bit is added with an or, so a number that already carries it is unchanged.
void fn_ActorComm_NotifyMain(ObjRef me, std::int32_t id, std::int32_t parameter)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Message notice{};
    AI_Msg_Reset(&notice);
    notice.sender = Get(self, o_Me);
    notice.i1 = parameter;
    notice.id = id | kCommBit;
    SendComm(Keys()[kNoticeReceiver], notice);
}

void fn_Cut_Notify(ObjRef me, std::int32_t action)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // Limited to actions 109 and 116, to one notice while the mark stands, and to a body copy that
    // still exists.
    if (!self || (action != 109 && action != 116) || Get(self, mi_Cut_Notified) != 0 ||
        !ObjectOf(Get(self, o_BodyCopy)))
    {
        return;
    }
    OBJ_GameObject* seam = ObjectOf(Get(self, o_BodyCopySeamChannel));
    OBJ_GameObject* notices = ObjectOf(Keys()[kNoticeReceiver]);
    // The limit is squared, about 0.87 units between the seam and the notice receiver. The mark is
    // set as soon as that holds, so a missing impact receiver does not cause another try.
    if (seam && notices && AI_Obj_GetDistanceSq(seam, notices) < 0.75f)
    {
        Set(self, mi_Cut_Notified, 1);
        if (OBJ_GameObject* impacts = ObjectOf(Keys()[kImpactReceiver]))
        {
            AI_Msg_SendId(impacts, 8, 11);
        }
    }
}

void fn_Impact_Notify(ObjRef me)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // The receiver is looked up anew on each call, and without it no message is built.
    OBJ_GameObject* impacts = ObjectOf(Keys()[kImpactReceiver]);
    if (!self || !impacts)
    {
        return;
    }
    AI_Message notice{};
    AI_Msg_Reset(&notice);
    notice.id = 8;
    notice.i1 = 22;
    notice.object = Get(self, o_Me);
    notice.f1 = 2.0f;
    notice.vec1 = {0.0f, 0.0f, 0.4f};
    AI_Msg_Send(impacts, &notice);
}

// The particles start from the Disciple's own position; the four numbers are passed on in one
// block, unchanged.
void fn_Impact_Particles(ObjRef me, std::int32_t channel, std::int32_t mask, float force, float scale)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    common::ImpactParticles(frame.object(), Keys()[kGlobal], Get(self, v_Position), {channel, mask, force, scale});
}

} // namespace scripts::Disciple
