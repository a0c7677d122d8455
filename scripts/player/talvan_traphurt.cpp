// The trap hurts: the reaction by trap type (which actions the hurt plays, where the player is put and
// which way he faces), and for trap type 12 the start of the death sequence.
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan_hurt.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
inline constexpr auto kTraphurtDeathAction1 = VarOf<std::int32_t>(kVars, "mi_DeathAction1");
inline constexpr auto kTraphurtDeathAction2 = VarOf<std::int32_t>(kVars, "mi_DeathAction2");
inline constexpr auto kTraphurtDeathParam = VarOf<float>(kVars, "mf_DeathParam");
inline constexpr auto kTraphurtWallRunJumpUp = VarOf<std::int32_t>(kVars, "mb_WallRunJumpUp");
inline constexpr auto kTraphurtHurtInHang = VarOf<std::int32_t>(kVars, "mb_HurtInHang");
inline constexpr auto mb_TrapSequenceDone = VarOf<std::int32_t>(kVars, "mb_TrapSequenceDone");
inline constexpr auto mb_TakeOffFlagB = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagB");

constexpr float kSpecialDamage = 2000.0f;
constexpr std::int32_t kDeathSequenceType = 12;
constexpr std::int32_t kKeepsMaskBType = 10;
constexpr std::int32_t kTraphurtColumnState = 9;
constexpr std::int32_t kTraphurtWallHangState = 8;
constexpr std::int32_t kFallStep = 2101;
constexpr std::int32_t kTrapDeathCause = 4;
constexpr std::int32_t kKnockOffTimer = 39;
constexpr std::int32_t kHeldFollowUp = 443;
constexpr float kLeastDeflection = 0.785398f;
constexpr float kMostDeflection = 2.356194f;

// What a trap type sets before the common reaction; -1 leaves the death cause or actions as they are.
struct TraphurtReaction
{
    std::int32_t cause = -1;
    // These defaults are what a row gets when it leaves a field out: assigning a braced list
    // resets the fields it does not name, so most trap types end up with 431 and 432.
    std::int32_t death1 = 431;
    std::int32_t death2 = 432;
    std::int32_t followUp = 0;
    std::int32_t action = 0;
    // face counts only when this is set; a row or helper must fill both.
    bool facing = false;
    MATH_Vector face{};
    // Zero stands for no move, and TraphurtReact then leaves the player where he is.
    MATH_Vector place{};
};

// The facts about one message, gathered once in fnb_ProcessTrapMessages and passed read-only to
// the helpers. It refers to the caller's message instead of copying it, so it must not outlive
// that call.
struct Trap
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    const AI_Message& message;
    std::int32_t type;
    MATH_Vector position;
    MATH_Vector push;
    std::int32_t alternative;
    bool spikeLine;
    bool thrown;
};

bool RunsTrapModel(OBJ_GameObject* object)
{
    static KeyCache<1> cache({{type::Model, IO_Traps::kModel.key}});
    cache.Refresh();
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(cache[0]);
    return object && model && AI_Inst_IsModel(object, model);
}

// A living player takes every type. A dead one takes only type 2 with a damage of exactly 2000,
// unless action 443, 444 or 445 is already playing, and type 12 while its sequence has not run.
bool Gate(const Trap& t, float damage)
{
    if (Get(t.instance, mi_State) != state::Dead)
    {
        return true;
    }
    const std::int32_t current = Get(t.instance, mi_CurrentAction);
    if (t.type == 2)
    {
        return damage == kSpecialDamage && current != 443 && current != 444 && current != 445;
    }
    return t.type == kDeathSequenceType && Get(t.instance, mb_TrapSequenceDone) == 0;
}

void DeathSequence(const Trap& t)
{
    Set(t.instance, kTraphurtWallRunJumpUp, 0);
    Set(t.instance, kTraphurtHurtInHang, 0);
    // Read by Gate: once this is set, a dead player ignores further type 12 messages, so the
    // sequence does not restart on every contact.
    Set(t.instance, mb_TrapSequenceDone, 1);
    if (Get(t.instance, mb_TakeOffFlagB) == 0)
    {
        AI_Snd_AdvanceSequence();
    }
    fn_StopTimeEffectsForEvent(t.actor);
    float now = 0.0f;
    fn_GetRealTime(t.actor, &now);
    Set(t.instance, mf_DeathTime, now);
    // Scales the fraction by ten, 0.5 giving 5, and takes it ahead of the fn_ForbidRewindRecording
    // call.
    Set(t.instance, kTraphurtDeathParam, 10.0f * AI_Vcr_GetRewindFraction());
    fn_ForbidRewindRecording(t.actor, 0);
    // For a player already dead only the steps above run. Otherwise cause and actions are written
    // after fn_StartDeath and fn_SetPlayerState, so these values stand whatever those calls store.
    if (Get(t.instance, mi_State) != state::Dead)
    {
        fn_StartDeath(t.actor, 44, kNoAction, 0, 0, 0.3f, 1);
        fn_SetPlayerState(t.actor, kFallStep);
        Set(t.instance, mi_DeathCause, kTrapDeathCause);
        Set(t.instance, kTraphurtDeathAction1, 49);
        Set(t.instance, kTraphurtDeathAction2, 50);
    }
}

// Held by the object: put on its plane (the line through the player along its sight), half its sight
// further, 1.0 below it, facing the way of its sight the player already faces, and attached to it.
void HeldBy(const Trap& t, TraphurtReaction* r)
{
    OBJ_GameObject* holder = ObjectOf(t.message.object);
    // Without a holder, or with a zero sight, place and facing stay unset: the reaction still
    // plays, but the player is neither moved nor attached.
    if (!holder)
    {
        return;
    }
    const MATH_Vector sight = SightOf(holder);
    if (IsZero(sight))
    {
        return;
    }
    const MATH_Vector at = PositionOf(holder);
    const MATH_Vector from = PositionOf(t.player);
    MATH_Vector onPlane = from;
    // The result starts as the player's position, which stays if nothing is written. With the
    // holder at (0, 0, 5) looking along x and the player at (-2, 1, 7), the line meets the plane
    // at (0, 1, 7), and the final place is (0.5, 1, 4).
    AI_Vec_IntersectLinePlane(&from, &at, &sight, &sight, &onPlane);
    r->place = COL_Add(onPlane, COL_Mul(sight, 0.5f));
    r->place.z = at.z - 1.0f;
    r->facing = true;
    r->face = COL_Dot(SightOf(t.player), sight) > 0.0f ? sight : COL_Mul(sight, -1.0f);
    // Attaching happens here at once, while place and face are applied later by TraphurtReact, so
    // the player is already a child of the holder when he is moved.
    AI_Obj_AttachToFather(t.player, holder);
}

// Turned away from the blow by at least 45 and at most 135 degrees, on the side the player stands.
void Deflected(const Trap& t, TraphurtReaction* r)
{
    const MATH_Vector d = FlatUnit(COL_Sub(PositionOf(t.player), t.message.vec1));
    MATH_Vector blow = t.message.vec2;
    // Type 11 uses the player's own direction as the blow. The angle is then 0, which is lifted to
    // 45 degrees and, not being negative, turned to the positive side.
    if (t.type == 11)
    {
        blow = d;
    }
    const float a = AI_Vec_SignedAngle(&blow, &d, &MATH_ZAxis);
    // The size is clamped apart from the sign, which is put back in the rotation: -20 degrees
    // becomes -45, and 170 becomes 135.
    const float clamped = std::clamp(std::fabs(a), kLeastDeflection, kMostDeflection);
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector turned{};
    AI_Vec_RotateAroundAxis(&blow, &axis, a < 0.0f ? -clamped : clamped, &turned);
    const std::int32_t state = Get(t.instance, mi_State);
    // A player hanging on keeps his facing, since facing stays false, unless one of the thrown
    // actions was playing.
    if (!t.thrown && (state == state::Hanging || state == kTraphurtWallHangState))
    {
        return;
    }
    r->facing = true;
    r->face = COL_Mul(turned, -1.0f);
}

// The row of the trap type; false when the type gives no reaction at all.
bool ReactionOf(const Trap& t, TraphurtReaction* r)
{
    const AI_Message& m = t.message;
    switch (t.type)
    {
    case 2:
        r->cause = 2;
        // The exact 2000 is the value Gate tests as well, and 443 to 445 are the actions it looks
        // for, so a second such message is ignored while they play.
        if (m.f1 == kSpecialDamage)
        {
            r->death1 = 444;
            r->death2 = 445;
        }
        // The damage test comes first, so 443 wins over the spike line; only the action on the
        // next line depends on the spike line alone.
        r->followUp = m.f1 == kSpecialDamage ? 443 : t.spikeLine ? 414 : 412;
        r->action = t.spikeLine ? 413 : 411;
        Set(t.instance, kTraphurtWallRunJumpUp, 0);
        Set(t.instance, kTraphurtHurtInHang, 0);
        SetAt(t.instance, mav_BlendToPos, 0, m.f1 == kSpecialDamage ? m.vec1 : t.position);
        return true;
    case 3:
        *r = {.cause = 3, .followUp = 422, .action = 419, .facing = true};
        // An i2 of 3 faces against vec2 and 1 faces along it; any other value turns the player
        // toward vec1, levelled by FlatUnit.
        r->face = m.i2 == 3   ? COL_Mul(m.vec2, -1.0f)
                  : m.i2 == 1 ? m.vec2
                              : FlatUnit(COL_Sub(m.vec1, PositionOf(t.player)));
        return true;
    case 4:
        *r = {.cause = 3, .followUp = 422, .action = 419, .facing = true, .face = m.vec2};
        return true;
    case 5:
        switch (m.i2)
        {
        case 1:
            *r = {.cause = 2, .followUp = 418, .action = 416};
            // Must follow the assignment, which would otherwise wipe the place and facing HeldBy
            // fills in.
            HeldBy(t, r);
            return true;
        case 2:
            *r = {.cause = 2, .followUp = 422, .action = 449};
            return true;
        case 3:
            *r = {.cause = 2, .followUp = 422, .action = 419, .facing = true, .face = m.vec2};
            return true;
        default:
            // The one way to no reaction: the message is left unhandled, though the collision zone
            // masks have been changed by then.
            return false;
        }
    case 6:
    case 11:
        *r = {.cause = t.type == 6 ? 2 : 3, .followUp = 422, .action = 419};
        Deflected(t, r);
        return true;
    // No cause is named, so it stays -1 and the stored death cause is kept, while the default
    // death actions are written.
    case 7:
        *r = {.followUp = 441, .action = 449};
        return true;
    case 8:
        *r = {.cause = 2, .followUp = 429, .action = 428, .facing = true, .face = m.vec2};
        return true;
    case 13:
        *r = {.death1 = -1, .death2 = -1, .followUp = 459, .action = 459};
        return true;
    default:
        // An unlisted type is reported and still goes through the common reaction, with the death
        // cause and actions left as they were.
        Diag_Hook("Talvan->fnb_ProcessTrapMessages() : Unhandled trap type");
        *r = {.death1 = -1, .death2 = -1};
        return true;
    }
}

// Applies the row: weapons and trails off, then place and facing, then the choice of action, then
// speed, and fn_Hurt_Standard last with the final action, follow-up and push.
void TraphurtReact(const Trap& t, TraphurtReaction r, MATH_Vector push)
{
    fn_SetWeaponActivation(t.actor, -1, 0, 1);
    fn_SetObjectTrailActivation(t.actor, -1, 0);
    if (!IsZero(r.place))
    {
        AI_Obj_SetPosition(t.player, r.place);
    }
    // A push takes precedence over the row's facing; the player then keeps his own, and the action
    // is chosen to suit it.
    if (IsZero(push) && r.facing)
    {
        AI_Obj_SetUpAndSight(t.player, r.face, MATH_ZAxis);
    }
    // Only 419 has variants. Without a push it is 419, or 420 when alternative is set. A push
    // along the player's sight, or square to it, is reversed and gives 423 or 424 with follow-up
    // 426. A push against his sight keeps 419 or 420.
    if (r.action == 419)
    {
        if (IsZero(push))
        {
            r.action = t.alternative ? 420 : 419;
        }
        else if (COL_Dot(SightOf(t.player), push) >= 0.0f)
        {
            push = COL_Mul(push, -1.0f);
            r.followUp = 426;
            r.action = t.alternative ? 424 : 423;
        }
        else if (t.alternative)
        {
            r.action = 420;
        }
    }
    // In this state the player is knocked off: he leaves at speed 3 opposite to the row's facing,
    // (1, 0, 0) giving (-3, 0, 0), or at none without a facing. The action goes through
    // fn_LeaveGroundDefault as 430, so the hurt itself is given none.
    if (Get(t.instance, mi_State) == kTraphurtColumnState)
    {
        AI_Time_StartRealTimer(kKnockOffTimer, 0.4f);
        fn_SetSpeed(t.actor, COL_Mul(r.facing ? r.face : MATH_Vector{}, -3.0f));
        fn_LeaveGroundDefault(t.actor, 430, 0, 0, kNoAction, 0, 0, 0);
        r.action = kNoAction;
    }
    else if (r.followUp != kHeldFollowUp)
    {
        fn_SetSpeed(t.actor, {});
    }
    std::int32_t dead = 0;
    fn_Hurt_Standard(t.actor, &dead, t.message.f1,
                     static_cast<std::int32_t>(static_cast<std::uint32_t>(r.action) | kRestartActionBit), r.followUp,
                     push);
}
} // namespace

void fnb_ProcessTrapMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message)
{
    *handled = 0;
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    // The type is the four bits above the lowest four of i1, so 0xC0 gives 12. The remaining
    // fields start empty and are filled in below.
    Trap t{actor, instance, player, message, AI_List_GetBitField(message.i1, 4, 4), {}, {}, 0, false, false};
    if (!Gate(t, message.f1))
    {
        return;
    }
    // Comes after Gate, so a refused message leaves the body zones and masks as they were.
    fn_ResetBodyZones(actor);
    AI_Col_ChangeZoneMaskA(player, 0x13, 0);
    if (t.type != kKeepsMaskBType)
    {
        AI_Col_ChangeZoneMaskB(player, 0, 0x208);
    }
    const std::int32_t current = Get(instance, mi_CurrentAction);
    // Taken before the hurt starts a new action, as Deflected needs to know what was playing when
    // the blow came; the range is 219 to 222 inclusive.
    t.thrown = current >= 219 && current <= 222;
    OBJ_GameObject* sender = ObjectOf(message.sender);
    // A missing sender falls back to the player's own position, which type 2 may store as the
    // blend target.
    t.position = PositionOf(sender ? sender : player);
    // Only a sender running the trap model can answer these queries. For others the push stays
    // zero, so TraphurtReact uses the row's facing.
    if (RunsTrapModel(sender))
    {
        IO_Traps::fn_GetHurtDirection(message.sender, &t.push);
        IO_Traps::fn_IsPushAlongTravel(message.sender, &t.alternative);
        std::int32_t spikeLine = 0;
        IO_Traps::fn_IsSpikeLine(message.sender, &spikeLine);
        t.spikeLine = spikeLine != 0;
    }
    // Ends here without the common reaction, so type 12 deals no damage through fn_Hurt_Standard.
    if (t.type == kDeathSequenceType)
    {
        DeathSequence(t);
        *handled = 1;
        return;
    }
    TraphurtReaction r{};
    if (!ReactionOf(t, &r))
    {
        return;
    }
    if (r.cause >= 0)
    {
        Set(instance, mi_DeathCause, r.cause);
    }
    // One test covers both actions, so a row that sets death1 to -1 also keeps the stored second
    // action.
    if (r.death1 >= 0)
    {
        Set(instance, kTraphurtDeathAction1, r.death1);
        Set(instance, kTraphurtDeathAction2, r.death2);
    }
    TraphurtReact(t, r, t.push);
    *handled = 1;
}

} // namespace scripts::Talvan
