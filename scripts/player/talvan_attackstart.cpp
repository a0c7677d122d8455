// Every attack of the player starts here: its action plays, its record is kept and the combat manager hears
// of it (message 301, after 300 for the attack before once that one no longer plays), so that the enemies
// can block or dodge; a free zone keeps them off the swing.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// The low 16 bits hold the message number: 0x12D is 301 for the start and 0x12C is 300 for the
// end.
constexpr std::int32_t kStartId = 0x0010012D;
constexpr std::int32_t kEndId = 0x0010012C;
constexpr std::int32_t kNoTransition = -2;
constexpr std::uint32_t kNoBlendBit = 0x80000000u;
// Marks a recorded action as one playing on layer 0, so that StillPlays knows whether to ask the
// layer or the whole body. It belongs to the record and is not part of the action number.
constexpr std::int32_t kLayerBit = 0x40000000;
constexpr std::int32_t kAttackZone = 101;
constexpr float kAttackZoneRadius = 10.0f;

enum AttackstartKey
{
    kAttackstartCombatManager,
    kFreeZoneManager,
    kAttackstartKeyCount
};

KeyCache<kAttackstartKeyCount>& AttackstartKeys()
{
    static KeyCache<kAttackstartKeyCount> cache(
        {{type::Object, Combat_Manager::kObjectKey}, {type::Object, Enemies_FightManager::kObjectKey}});
    cache.Refresh();
    return cache;
}

// The sender, the id and the payload must be filled in by the caller. The manager's reply lands in
// a local and is dropped.
void AttackstartAnnounce(AI_Message& message)
{
    const ObjRef manager = AttackstartKeys()[kAttackstartCombatManager];
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, manager, &message);
}

// A layer record counts as playing while layer 0 has not ended and still shows the same action. A
// body record also counts during any transition, so no end is announced halfway through a blend.
bool StillPlays(ObjRef actor, OBJ_GameObject* player, std::int32_t recorded)
{
    if ((recorded & kLayerBit) != 0)
    {
        std::int32_t ended = 0;
        fn_IsLayerActionEnded(actor, &ended);
        std::int32_t playing = 0;
        fn_GetLayerAction(actor, &playing);
        return ended == 0 && playing == (recorded & ~kLayerBit);
    }
    return AI_Act_GetAction(player) == recorded || AI_Act_IsInTransition(player) != 0;
}

std::int32_t SlotKind(ObjRef actor, std::int32_t slot)
{
    std::int32_t kind = 0;
    fn_GetWeaponKindOfSlot(actor, &kind, slot);
    return kind;
}
} // namespace

void fn_CheckAttackEnd(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t recorded = Get(instance, mi_AttackAction);
    // The order of these tests matters. kNoAttack is -2, which has kLayerBit set, so StillPlays
    // would take it for a layer record if it were not ruled out first.
    if (!instance || recorded == kNoAttack || StillPlays(actor, frame.object(), recorded))
    {
        return;
    }
    AI_Message end{};
    end.sender = frame.self();
    end.id = kEndId;
    AttackstartAnnounce(end);
    // Reset once the message is out, so each recorded attack is ended at most once; later calls
    // stop at the kNoAttack test.
    Set(instance, mi_AttackAction, kNoAttack);
}

void fn_GetAttackHitFlags(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t itemBits)
{
    Procedure frame(actor, kModel);
    std::int32_t slotBit = 0;
    if (slot == 0)
    {
        std::int32_t collected = -1;
        fn_GetMainWeaponSlot(actor, &collected);
        slotBit = collected > 1 ? 1 : 0;
    }
    std::int32_t strength = 0;
    fn_GetHitStrengthCode(actor, &strength, slot, itemBits);
    std::int32_t special = 0;
    // Judges the action in the record, so the new attack must be recorded before this method is
    // called, as fn_StartAttack does.
    fn_IsSpecialAttackAction(actor, &special, Get(frame.instance(), mi_AttackAction));
    // Example for slot 0 with item bits 0x61, collected slot 2, strength code 256 and no special
    // attack: bits 5-7 give 3, so (3 + 256) * 2048 = 530432, and adding 256 and 20 makes 530708.
    const std::int32_t tail = SlotKind(actor, slot) == 1 && special ? 22 : 20;
    *out = (((itemBits >> 5) & 7) + slotBit * 256) * 2048 + strength + tail;
}

// The order is fixed: play the action, read its item bits, end the previous attack, write the new
// record, then announce. The damage, hit flags and attack code all depend on the slot taken from
// those item bits.
void fn_StartAttack(ObjRef actor, std::int32_t action, std::int32_t layer, std::int32_t draw, std::int32_t kind,
                    float baseDamage, std::int32_t transition, std::int32_t blend)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    std::int32_t itemBits = 0;
    std::int32_t recorded = 0;
    if (!layer)
    {
        if (transition == kNoTransition)
        {
            fn_SetAction(actor, action);
        }
        else
        {
            fn_SetActionWithParams(actor, static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kNoBlendBit),
                                   transition, 16, blend);
        }
        itemBits = AI_Act_GetNextItemBits(player);
        // Runs after the new action is set, so the old one can be seen as gone, but before the
        // record is replaced. If the old one still counts as playing, for instance when the same
        // action is started again, no 300 goes out before the new 301.
        fn_CheckAttackEnd(actor);
        // Bit 31 is stripped so that the record can equal what AI_Act_GetAction returns in
        // StillPlays.
        recorded = static_cast<std::int32_t>(static_cast<std::uint32_t>(action) & ~kNoBlendBit);
    }
    else
    {
        if (draw)
        {
            fn_DrawMainWeapon(actor, action);
        }
        else
        {
            fn_SetLayerAction(actor, action);
        }
        // If the layer action does not report itself as running, the item bits stay 0 and the
        // attack is recorded for slot 0.
        std::int32_t ended = 1;
        fn_IsLayerActionEnded(actor, &ended);
        if (ended == 0)
        {
            fn_GetLayerItemFlags(actor, &itemBits);
        }
        fn_CheckAttackEnd(actor);
        // Both top bits are cleared before the layer mark is added, so an action 0x8000001B is
        // recorded as 0x4000001B.
        recorded = (action & 0x3FFFFFFF) | kLayerBit;
    }
    // The weapon slot sits in bits 3-4 of the item bits: 0x08 gives slot 1 and 0x10 gives slot 2.
    const std::int32_t slot = (itemBits >> 3) & 3;
    fn_SetAttackRecord(actor, baseDamage, kind, recorded, slot);

    AI_Message start{};
    start.sender = frame.self();
    const ObjRef attackTarget = Get(instance, mo_AttackTarget);
    // The attack's own target goes first; without one, the general target is sent, which may
    // itself be kNoObject.
    start.object = attackTarget != kNoObject ? attackTarget : Get(instance, mo_Target);
    start.vec1 = {static_cast<float>(Get(instance, mi_ComboCountA)), static_cast<float>(Get(instance, mi_ComboCountB)),
                  static_cast<float>(kind)};
    start.vec2 = {static_cast<float>(Get(instance, mi_AttackSector)), static_cast<float>(Get(instance, mi_AttackFlagD)),
                  0.0f};
    fn_GetAttackDamage(actor, &start.f1, slot, kind, baseDamage);
    fn_GetAttackHitFlags(actor, &start.i1, slot, itemBits);
    fn_GetAttackCode(actor, &start.i2, slot, itemBits);
    start.id = kStartId;
    AttackstartAnnounce(start);

    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    Enemies_FightManager::fn_FreeZone_Insert(AttackstartKeys()[kFreeZoneManager], frame.self(), kNoObject, 1,
                                             kAttackZone, position, kAttackZoneRadius, {}, 0, 0.6f, 0.5f);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
}

void fn_StartAttackPlain(ObjRef actor, std::int32_t action, std::int32_t layer, std::int32_t draw, std::int32_t kind,
                         float baseDamage)
{
    // With kNoTransition the action goes through fn_SetAction, so the blend of 0 passed here is
    // not used.
    fn_StartAttack(actor, action, layer, draw, kind, baseDamage, kNoTransition, 0);
}

void fn_StartAttackFromTable(ObjRef actor, std::int32_t action, std::int32_t kind)
{
    float baseDamage = 0.0f;
    fn_GetDamageValue(actor, &baseDamage, kind);
    fn_StartAttackPlain(actor, action, 0, 0, kind, baseDamage);
}

void fn_StartAttackKind0(ObjRef actor, std::int32_t action)
{
    float baseDamage = 0.0f;
    fn_GetDamageValue(actor, &baseDamage, 0);
    fn_StartAttackPlain(actor, action, 0, 0, 0, baseDamage);
}

} // namespace scripts::Talvan
