// The attack's record and its heavy-hit tests, the riposte after a block, the knock-down that waits for a
// protected action, and the queues the fight keeps of events and buttons.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kHeavyItemBit = 0x2000;
// The literal lies above the signed 32-bit range, so it is written unsigned and then cast. Below
// bit 31 it holds 0x1CB, which is 459.
constexpr std::int32_t kKnockDownAction = static_cast<std::int32_t>(0x800001CBu);
constexpr std::int32_t kRiposteSubState = 1114;
constexpr std::int32_t kEventMessage = 2;
constexpr std::int32_t kDroppedEvent = 213;

enum AttackrecordKey
{
    kCombatManager,
    kFeedback,
    kAttackrecordKeyCount
};

// The initialiser list inside must keep the order of AttackrecordKey, because callers index the
// cache with those enum values. The cache is a static shared by all callers and is refreshed on
// each call before it is handed out.
KeyCache<kAttackrecordKeyCount>& AttackrecordKeys()
{
    static KeyCache<kAttackrecordKeyCount> cache(
        {{type::Object, Combat_Manager::kObjectKey}, {type::Object, 0x320031FA}});
    cache.Refresh();
    return cache;
}

// Writes -1, the mark of a free slot, into elements 0 to count - 1. The count is taken as given,
// so each caller must pass the length of its own run.
template <class Seq> void Free(AI_Instance* instance, Seq seq, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i)
    {
        SetAt(instance, seq, i, -1);
    }
}
} // namespace

// Overwrites all four parts of the record at once. fn_StartAttack therefore calls it after
// fn_CheckAttackEnd, which still needs the previous action to decide on the end message.
void fn_SetAttackRecord(ObjRef actor, float baseDamage, std::int32_t kind, std::int32_t action, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mf_AttackBaseDamage, baseDamage);
    Set(instance, mi_AttackKind, kind);
    Set(instance, mi_AttackAction, action);
    Set(instance, mi_AttackWeaponSlot, slot);
}

void fn_IsHeavyHitItem(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (frame.object() && AI_Act_TestNextItemBits(frame.object(), kHeavyItemBit))
    {
        *out = 1;
        return;
    }
    // Starts as ended, so unless fn_IsLayerActionEnded reports 0 the layer's item flags are not
    // read and the answer stays 0.
    std::int32_t ended = 1;
    fn_IsLayerActionEnded(actor, &ended);
    if (ended == 0)
    {
        std::int32_t flags = 0;
        fn_GetLayerItemFlags(actor, &flags);
        *out = (flags & kHeavyItemBit) != 0 ? 1 : 0;
    }
}

void fn_IsHeavyHit(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    fn_IsHeavyHitItem(actor, out);
    // The item test has already written 0 or 1, and the kind can only raise that to 1. The kind
    // stays in the record after the attack ends, because fn_CheckAttackEnd resets the action
    // alone.
    const std::int32_t kind = Get(frame.instance(), mi_AttackKind);
    if (kind == 3 || kind == 7)
    {
        *out = 1;
    }
}

void fn_Riposte(ObjRef actor, std::int32_t strong)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const ObjRef attacker = Get(instance, mo_PresetTarget);
    // Leaves before the target, the hit list or the player state is touched, so a call without a
    // blocked attacker changes nothing here.
    if (attacker == kNoObject)
    {
        return;
    }
    std::int32_t found = 0;
    fn_SelectTarget(actor, &found, attacker, 1, 0);
    fn_ClearWeaponHitList(actor);
    const KeyCache<kAttackrecordKeyCount>& keys = AttackrecordKeys();
    std::int32_t reply = 0;
    // The attacker is sent the same code 1 for both strengths. The combat manager learns the
    // difference, 315 for strong and 314 otherwise, and the fight move below splits the same way
    // into 10 and 9.
    Combat_Manager::fni_ActorCommInteract(&reply, frame.self(), attacker, 1);
    Combat_Manager::fni_ActorCommInteract(&reply, frame.self(), keys[kCombatManager], strong ? 315 : 314);
    AI_Message started{};
    fn_PerformFightMove(actor, &started, attacker, strong ? 10 : 9, 0.0f, 0);
    fn_SayGenericLine(actor, 2);
    FX_Manager::fn_Rumble_Add(keys[kFeedback], 1, 0.15f, 180, 180);
    fn_SetPlayerState(actor, kRiposteSubState);
}

void fn_ApplyDeferredKnockDown(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    const std::int32_t held = Get(instance, mi_HurtInterruptedAction);
    if (!instance || held == kNoAction)
    {
        return;
    }
    // Keeps waiting while the held action is the current one and has not ended. With 120 held, a
    // running 120 waits, while a finished 120 or any other current action lets the knock-down
    // through.
    if (AI_Act_GetAction(player) == held && !AI_Act_IsActionEnded(player))
    {
        return;
    }
    // Cleared before the hurt is applied, so the knock-down fires once and a value that the hurt
    // stores here is not wiped afterwards.
    Set(instance, mi_HurtInterruptedAction, kNoAction);
    fn_Hurt_Apply(actor, 0.0f, kKnockDownAction, kNoAction, {}, 1);
    *out = 1;
}

void fn_DropQueuedEvent213(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (!player)
    {
        return;
    }
    int index = 0;
    // The count is read again on each pass because a removal shortens the queue.
    while (static_cast<std::uint32_t>(index) < AI_Msg_GetCount(player))
    {
        const AI_Message* message = AI_Msg_GetAt(player, index);
        if (message && message->id == kEventMessage && message->i1 == kDroppedEvent)
        {
            AI_Msg_TakeAt(player, index);
            // The index stays put, since the next message has moved into the freed place. With A,
            // 213, 213, B, index 1 is taken twice and then holds B; stepping on after a removal
            // would skip the second 213.
            continue;
        }
        ++index;
    }
}

void fn_ClearAttackQueue(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // The index goes back to 0 together with the slots, so it does not point into the middle of an
    // emptied queue.
    Set(frame.instance(), mi_AttackQueueIndex, 0);
    Free(frame.instance(), mai_AttackQueue, 6);
}

void fn_ClearFollowUpInput(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Free(frame.instance(), mai_FollowUpInput, 2);
}

void fn_ClearGrabInput(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Free(frame.instance(), mai_GrabInput, 2);
}

} // namespace scripts::Talvan
