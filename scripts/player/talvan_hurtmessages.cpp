// The hurt messages that reach the player: whether he can be hurt at all, the hurt word decoded and the
// message handed to the reaction of its kind (traps, attacks, the plain hit), and the flush of his queue.
#include "scripts/player/talvan_hurt.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kHurtmessagesHurtId = 1;
constexpr std::int32_t kTrapKind = 1;
constexpr std::int32_t kPlainKind = 3;
constexpr std::int32_t kPlainKindAlt = 7;
constexpr std::int32_t kAttackKind = 4;
constexpr std::int32_t kAttackKindAlt = 6;
constexpr std::int32_t kIgnoredKind = 5;
constexpr std::int32_t kActedAttackSub = 1;
constexpr std::int32_t kRepeatedHitSub = 14;
constexpr std::int32_t kAlternativeVariant = 3;
// States in which nothing hurts the player: frozen for a cinematic, 1, and (traps aside) dead.
constexpr std::int32_t kInitState = 1;
constexpr std::int32_t kHurtmessagesFrozenState = 17;
constexpr std::int32_t kDeadState = 21;
// 0x13 sets bits 0, 1 and 4, which makes it the same mask as the 19 that the hurt reaction
// behaviour hands to the same call.
constexpr std::int32_t kHurtmessagesBodyZoneBits = 0x13;
constexpr std::int32_t kRepeatedHitTimer = 21;
constexpr float kRepeatedHitPeriod = 1.0f;
constexpr float kRepeatedHitDamage = 10.0f;
constexpr std::int32_t kPlainDeathCause = 2;
constexpr std::int32_t kPlainDeathLie = 431;
constexpr std::int32_t kPlainDeathEnd = 432;
constexpr std::uint32_t kOrientedBit = 0x80000000u;

// The cache is a function-local static, so it is built on the first call and shared by later ones;
// it is refreshed on each call before the camera reference is read from it.
KeyCache<1>& HurtmessagesKeys()
{
    static KeyCache<1> cache({{type::Object, Camera::kObjectKey}});
    cache.Refresh();
    return cache;
}

// The hurt word packs the kind in bits 0 to 3, the sub-kind in bits 4 to 7 and the variant in bits
// 8 to 10. For example 0x3E3 gives kind 3, sub-kind 14 and variant 3.
std::int32_t Field(std::int32_t word, std::int32_t first, std::int32_t width)
{
    return AI_List_GetBitField(word, first, width);
}

// Sets bit 31 on top of the action number, so 419 (0x1A3) becomes 0x800001A3. The step through
// unsigned keeps the bit operation off the sign bit of a signed value; code that compares actions
// has to clear the bit first.
std::int32_t HurtmessagesOriented(std::int32_t action)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kOrientedBit);
}
} // namespace

void fnb_ProcessHurtMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message)
{
    *handled = 0;
    Procedure procedure(actor, kModel);
    const AI_Instance* instance = procedure.instance();
    if (!instance)
    {
        return;
    }
    const ObjRef camera = HurtmessagesKeys()[0];
    std::int32_t allowed = 0;
    fn_IsInputAllowed(actor, &allowed);
    if (allowed != 1)
    {
        return;
    }
    const std::int32_t state = Get(instance, mi_State);
    if (state == kHurtmessagesFrozenState || state == kInitState)
    {
        return;
    }
    if (message.id != kHurtmessagesHurtId)
    {
        Diag_Hook("Talvan->ProcessHurtMessages : Message ID is not Hurt type.");
    }
    const std::int32_t kind = Field(message.i1, 0, 4);
    const std::int32_t sub = Field(message.i1, 4, 4);
    // Traps are taken before the dead test below, because some trap hits still act on a dead
    // player; the trap handler itself decides which. When it reports 0, neither the camera nor the
    // upper layer is touched and handled stays 0.
    if (kind == kTrapKind)
    {
        std::int32_t ok = 0;
        fnb_ProcessTrapMessages(actor, &ok, message);
        if (ok == 0)
        {
            return;
        }
        // The camera hears of a hit from traps and attacks, but not from the plain kinds. A trap
        // passes its own sub-kind, while an attack passes the constant 1.
        Camera::fn_CC_OnPlayerHit(camera, message.sender, sub, message.i2);
        fn_ResetUpperLayerAction(actor);
        *handled = 1;
        return;
    }
    if (state == kDeadState)
    {
        return;
    }
    switch (kind)
    {
    case kPlainKind:
    case kPlainKindAlt:
    {
        // The grabbed enemy is let go before the reaction is chosen, so this happens even if the
        // plain hurt then reports that it did not run.
        fn_ReleaseGrabbedEnemy(actor);
        std::int32_t ok = 0;
        fnb_ProcessPlainHurt(actor, &ok, message);
        if (ok == 1)
        {
            fn_ResetUpperLayerAction(actor);
            *handled = 1;
        }
        return;
    }
    case kAttackKind:
    case kAttackKindAlt:
        // An attack with another sub-kind leaves before the release, so a grabbed enemy stays held
        // and handled stays 0.
        if (sub != kActedAttackSub)
        {
            return;
        }
        fn_ReleaseGrabbedEnemy(actor);
        fn_ProcessAttackHurt(actor, message);
        fn_ResetUpperLayerAction(actor);
        Camera::fn_CC_OnPlayerHit(camera, message.sender, kActedAttackSub, message.i2);
        *handled = 1;
        return;
    // Kind 5 is dropped silently, unlike an unknown kind, which is reported; both leave handled at
    // 0.
    case kIgnoredKind:
        return;
    default:
        Diag_Hook("Talvan->fnb_ProcessHurtMessages : Invalid or untreated hurt type.");
        return;
    }
}

// Picks a reaction and its death action from the side of the blow and the variant, settles the
// damage, then leaves the life, the death and the push to fn_Hurt_Standard.
void fnb_ProcessPlainHurt(ObjRef actor, std::int32_t* handled, const AI_Message& message)
{
    *handled = 0;
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance || !player)
    {
        return;
    }
    fn_ResetBodyZones(actor);
    AI_Col_ChangeZoneMaskA(player, kHurtmessagesBodyZoneBits, 0);
    float damage = message.f1;
    MATH_Vector direction = message.vec2;
    const std::int32_t sub = Field(message.i1, 4, 4);
    const bool alternative = Field(message.i1, 8, 3) == kAlternativeVariant;
    // The death cause and its two actions are stored on each plain hit, before fn_Hurt_Standard,
    // since that call may be the one that starts the death.
    Set(instance, mi_DeathCause, kPlainDeathCause);
    Set(instance, mi_DeathLieAction, kPlainDeathLie);
    Set(instance, mi_DeathEndAction, kPlainDeathEnd);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    std::int32_t reaction = alternative ? 420 : 419;
    std::int32_t followUp = 422;
    // The sign of the dot product tells the side. With sight (0,1,0) and a blow along (0,1,0) it
    // is 1, so the blow comes from behind, the direction becomes (0,-1,0) and the pair is 423 and
    // 426, or 424 and 426 for variant 3. A blow exactly from the side gives 0 and counts as from
    // behind; a zero direction skips the test and keeps the frontal pair.
    if (!IsZero(direction) && sight.x * direction.x + sight.y * direction.y + sight.z * direction.z >= 0.0f)
    {
        // From behind: he is thrown along the blow, so he faces away from it.
        direction = {-direction.x, -direction.y, -direction.z};
        reaction = alternative ? 424 : 423;
        followUp = 426;
    }
    // The message's own damage is ignored for this sub-kind. The first hit takes 10 and starts
    // timer 21 for one second; a hit 0.4 seconds later finds time left and takes 0, yet still goes
    // through the reaction below.
    if (sub == kRepeatedHitSub)
    {
        float left = 0.0f;
        fn_GetTimerLeft(actor, &left, kRepeatedHitTimer);
        if (left <= 0.0f)
        {
            fn_StartRealTimer(actor, kRepeatedHitTimer, kRepeatedHitPeriod);
            damage = kRepeatedHitDamage;
        }
        else
        {
            damage = 0.0f;
        }
    }
    std::int32_t dead = 0;
    // The dead result is not read: handled becomes 1 whether the hit killed him or not.
    fn_Hurt_Standard(actor, &dead, damage, HurtmessagesOriented(reaction), followUp, direction);
    *handled = 1;
}

void fn_FlushMessages(ObjRef actor)
{
    OBJ_GameObject* player = ObjectOf(actor);
    if (!player)
    {
        return;
    }
    // Bounded by the count found: a queue refilled meanwhile waits for the next flush.
    for (std::uint32_t left = AI_Msg_GetCount(player); left > 0 && AI_Msg_GetCount(player) > 0; --left)
    {
        // Each pass takes one message. With three queued at the start at most three are taken, and
        // the second loop test ends it sooner if the queue runs empty.
        AI_Msg_TakeLast(player);
    }
}

} // namespace scripts::Talvan
