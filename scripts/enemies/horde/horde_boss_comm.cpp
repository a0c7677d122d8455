/*
 * Answers the managers' questions about the boss and sends the boss's own questions to other
 * actors. The message id carries both kind and code: fnm_ActorComm sorts by the kind bits into
 * interactions, which it refuses, queries and states, and returns the answer in the reply's id.
 * The answers are read from the running track 2 function, the current action, the hit points and
 * the engage time, without changing any of them.
 */
#include "scripts/enemies/horde/horde_boss.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/disciple/disciple_refuse.h"
#include "scripts/enemies/horde/horde_boss_shared.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Horde_Boss
{
namespace
{
constexpr std::int32_t kInteractionBits = 0x00F00000;
constexpr std::int32_t kQueryBits = 0x0F000000;
constexpr std::int32_t kCanIDo = 0x01000000;
constexpr std::int32_t kBossCommAreYou = 0x02000000;
// Lowest of the four state bits, so a comparison with it finds an id with any state bit set.
constexpr std::uint32_t kStates = 0x10000000u;
constexpr std::uint32_t kStateAction = 0x20000000u;
constexpr std::uint32_t kStatePosition = 0x10000000u;
constexpr std::uint32_t kStateLife = 0x40000000u;
constexpr std::uint32_t kStateMode = 0x80000000u;
constexpr std::int32_t kActorType = 128;

// Can-I-do code 14 is always granted, and 512 except while the boss walks to its post. Are-you
// code 2 holds once the engage time set by fn_Attack_Start has come. Other questions get 0.
std::int32_t Query(const AI_Instance* self, std::int32_t id)
{
    const std::int32_t code = id & 0x7FFF;
    if ((id & kQueryBits) == kCanIDo)
    {
        return code == 14 || (code == 512 && !Track2Runs(self, kGoToPostFunction)) ? 1 : 0;
    }
    if ((id & kQueryBits) == kBossCommAreYou)
    {
        return code == 2 && Get(self, mf_Now) >= Get(self, mf_EngageTime) ? 1 : 0;
    }
    return 0;
}

// The kinds are tested in a fixed order, action, position, life, mode, and the first bit found
// decides. Unknown codes mostly get 1.
std::int32_t State(const AI_Instance* self, OBJ_GameObject* boss, const AI_Message& m)
{
    const auto id = static_cast<std::uint32_t>(m.id);
    const std::int32_t code = m.id & 0xF;
    if ((id & kStateAction) != 0)
    {
        return 1;
    }
    if ((id & kStatePosition) != 0)
    {
        switch (code)
        {
        case 1:
        case 4:
            return 0;
        case 2:
            return Track2Runs(self, kFightFunction) ? 0 : 1;
        case 3:
            return AI_Act_GetAction(boss) == kActionThrow ? 1 : 0;
        default:
            return 1;
        }
    }
    const float hp = Get(self, mf_HitPoints);
    if ((id & kStateLife) != 0)
    {
        if (code == 1)
        {
            // A request with i1 equal to 1 gets 0 here even while the boss lives.
            return hp > 0.0f && m.i1 != 1 ? 1 : 0;
        }
        return code == 2 ? (hp <= 0.0f ? 1 : 0) : 1;
    }
    if ((id & kStateMode) != 0 && (code == 1 || code == 2))
    {
        // The dormant function has no compiled body: a dormant boss is known by its deactivation.
        const bool dormant = Track2Runs(self, kDormantFunction) ||
                             (static_cast<std::uint32_t>(AI_Obj_GetControlFlags(boss)) & OBJ_SF_REMOVED) != 0;
        return dormant ? 0 : 1;
    }
    return 1;
}
} // namespace

// Any reply other than 1 comes out as 0, so callers can compare with 0 and 1 alone.
void fni_ActorComm_Ask(ObjRef boss, std::int32_t* out, ObjRef receiver, std::int32_t code, std::int32_t kind,
                       std::int32_t value)
{
    Procedure frame(boss, kModel);
    AI_Message request{};
    request.id = code | kind;
    request.i1 = value;
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, receiver, &request);
    *out = reply.id == 1 ? 1 : 0;
}

void fnm_ActorComm(ObjRef boss, AI_Message* reply, const AI_Message& m)
{
    Procedure frame(boss, kModel);
    const AI_Instance* self = frame.instance();
    *reply = AI_Message{};
    if (!self)
    {
        return;
    }
    if ((m.id & kInteractionBits) != 0)
    {
        disciple::fnm_Interact_Refuse(boss, reply);
    }
    else if ((m.id & kQueryBits) != 0)
    {
        // Interaction bits were tested first, so an id that carries both kinds is refused and
        // never gets here.
        reply->id = Query(self, m.id);
    }
    else if (static_cast<std::uint32_t>(m.id) >= kStates)
    {
        reply->id = State(self, frame.object(), m);
    }
}

// Answers one question per call, in the order 2, 4, 0x10, 1: flags 3 gives the hit points, not the
// type. No known flag gives 0.
void fni_GetInfo(ObjRef boss, std::int32_t* out, std::int32_t flags)
{
    Procedure frame(boss, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    if ((flags & 2) != 0)
    {
        *out = static_cast<std::int32_t>(std::lround(Get(self, mf_HitPoints)));
    }
    else if ((flags & 4) != 0)
    {
        *out = Get(self, mi_HitPointsMax);
    }
    else if ((flags & 0x10) != 0)
    {
        *out = Get(self, mi_AlliedType);
    }
    else if ((flags & 1) != 0)
    {
        *out = kActorType;
    }
}

// Without an instance the caller's vector stays as it was, so it should hold a usable value
// beforehand.
void fnv_GetHeadPosition(ObjRef boss, MATH_Vector* out)
{
    Procedure frame(boss, kModel);
    if (const AI_Instance* self = frame.instance())
    {
        *out = PositionOf(Get(self, mo_Head));
    }
}

} // namespace scripts::Horde_Boss
