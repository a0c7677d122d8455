// The Disciple's answers to the combat manager: its set-up, its attack readiness, its weapons, its head and
// the removal of what it holds.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/common/common_animsync.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{
namespace
{
// Answers questions about a Disciple and stores what it is given at set-up, working on the
// instance variables of the object passed in. The set-up methods record spawner, weapon template,
// location and option flags; fn_Setup_Actor_Flag reads the stored location and spawner, so those
// have to be set before it. The attack queries combine stored state with questions put to the
// target and a reach test, and write 1 or 0 to their out parameter. fn_Reference_Add and
// fn_Reference_Remove keep the references to other objects up to date, going by the object's model
// first.
constexpr std::int32_t kPosition = 0x10000000;
constexpr std::int32_t kAction = 0x20000000;
constexpr std::int32_t kCanIDo = 0x1000000;

// The answer starts at 0, so a question that nobody writes an answer to counts as a no.
bool Asks(ObjRef me, ObjRef other, std::int32_t kind, std::int32_t flags)
{
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, other, kind, flags, 0);
    return yes != 0;
}

bool InReach(ObjRef me, ObjRef target, std::int32_t combo, std::int32_t bonus)
{
    std::int32_t yes = 0;
    fnb_Attack_InReach(me, &yes, target, combo, bonus);
    return yes != 0;
}

// The states in which the Disciple takes no attack turn: watching and fight moves, some reactions, the
// cut and the death.
bool RefusesAttack(std::int32_t state)
{
    return InRange(state, 52, 58) || state == 85 || state == 86 || state == 88 || state == 91 ||
           InRange(state, 160, 181);
}

// The first weapon slot holding the object, -1 for none.
std::int32_t SlotOf(const AI_Instance* self, ObjRef object)
{
    // Empty slots hold kNoObject, so searching for kNoObject would find the first empty slot.
    // fn_Reference_Remove rules that value out before it gets here.
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(kWeaponSlots); ++slot)
    {
        if (GetAt(self, o_WeaponSlot, slot) == object)
        {
            return slot;
        }
    }
    return -1;
}

// The removal rules that go by the object's model; false when its model has none.
bool ForgetByModel(AI_Instance* self, ObjRef object)
{
    if (RunsModel(object, kWeaponModel))
    {
        // The weapon in o_Weapon is tested before the slots, so an object found there leaves the
        // slot variables alone.
        if (Get(self, o_Weapon) == object)
        {
            Set(self, o_Weapon, kNoObject);
        }
        else if (const std::int32_t slot = SlotOf(self, object); slot >= 0)
        {
            AI_Obj_DetachFromFather(ObjectOf(object));
            SetAt(self, o_WeaponSlot, slot, kNoObject);
            // State 0 also takes the slot out of fni_Weapon_GetAttackValue, which looks for state
            // 1.
            SetAt(self, mi_WeaponSlot_State, slot, 0);
            SetAt(self, mi_WeaponSlot_Visual, slot, 2);
        }
        // A weapon counts as handled even when neither o_Weapon nor a slot held it, so the caller
        // neither searches the other variables nor reports an unsupported model.
        return true;
    }
    if (RunsModel(object, kSpawnerModel))
    {
        Set(self, o_Spawner, kNoObject);
        return true;
    }
    if (RunsModel(object, kBodyPieceModel))
    {
        if (Get(self, o_BodyCopy) == object)
        {
            // The copy and its two channel references are dropped together, so no channel of a
            // removed copy stays behind.
            Set(self, o_BodyCopy, kNoObject);
            Set(self, o_BodyCopyChannel, kNoObject);
            Set(self, o_BodyCopySeamChannel, kNoObject);
        }
        else if (Get(self, o_GorePiece) == object)
        {
            Set(self, o_GorePiece, kNoObject);
        }
        return true;
    }
    if (RunsModel(object, kImpactFXModel))
    {
        Set(self, o_ImpactFX, kNoObject);
        return true;
    }
    return false;
}
// The double's hand-over: as a guard (action 26) at once, else after three steps in action 2.
constexpr common::AnimSyncCopy kAnimSync = {.described = &kModel,
                                            .countdown = mi_AnimSync_Countdown,
                                            .action = mi_AnimSync_Action,
                                            .me = o_Me,
                                            .actionAtOnce = 26,
                                            .actionCountedDown = 2,
                                            .actionChange = fn_Action_Set,
                                            .copyShapes = fn_ShapeChannel_CopyUpdate,
                                            .allows = fnb_Option_Test};
} // namespace

void fn_Setup_Spawner(ObjRef me, ObjRef spawner)
{
    Procedure frame(me, kModel);
    if (spawner != kNoObject)
    {
        Set(frame.instance(), o_Spawner, spawner);
    }
}

void fn_Setup_Weapon(ObjRef me, ObjRef weaponTemplate)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The test is on the object and not on the stored reference, so a template that no longer
    // resolves is replaced while a live one is kept.
    if (weaponTemplate != kNoObject && !ObjectOf(GetAt(self, o_WeaponSlot_Template, 0)))
    {
        SetAt(self, o_WeaponSlot_Template, 0, weaponTemplate);
    }
}

void fn_Setup_Location(ObjRef me, ObjRef location)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), o_Location, location);
    if (location != kNoObject)
    {
        fn_Location_SetNetwork(me, location);
    }
}

// Starts the Disciple afresh on the network of the location: the previous node, the goal and the
// pending link flags are cleared first, then the root and the flags of the first link are looked
// up. The attack checks later read those flags from mi_Motion_Flags.
void fn_Location_SetNetwork(ObjRef me, ObjRef location)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, o_NetworkNode, location);
    Set(self, o_NetworkNode_Before, kNoObject);
    Set(self, o_Network_Goal, kNoObject);
    Set(self, mi_Motion_Flags, 0);
    Set(self, mi_LinkFlags_Pending, 0);
    OBJ_GameObject* place = ObjectOf(location);
    const LST_Pair* network = place ? AI_Net_GetFirstNode(place) : nullptr;
    // The network is kept as its root object, whose first link entry names it.
    OBJ_GameObject* root = network ? AI_Net_DerefNode(network) : nullptr;
    Set(self, o_Network, RefOf(root));
    if (root)
    {
        Set(self, o_Network_FirstNode, RefOf(root));
        // The motion flags come from the link between the location and its next node. With no next
        // node they keep the 0 written above.
        if (OBJ_GameObject* next = AI_Net_GetNextNode(place, network, place, 6, 0))
        {
            Set(self, mi_Motion_Flags, static_cast<std::int32_t>(AI_Net_GetLinkWord(network, place, next)));
        }
    }
    Set(self, mi_NetworkOn, 1);
}

// Stores the options and derives the first target from them. With 0x91 the target is the main
// actor (0x10 with 0x80) and 0x1 starts the attack at once, through the animation hand-over and a
// cry for help. With 0x90 the target is chosen but no attack starts here. With 0x11 no target is
// found, so both messages appear and the method ends.
void fn_Setup_Actor_Flag(ObjRef me, std::int32_t flags)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Disciple_Options, flags);
    ObjRef target = kNoObject;
    if (flags & 0x10)
    {
        if (flags & 0x80)
        {
            target = kMainActor;
        }
        else
        {
            Diag_Hook("DISCIPLE:: Setup_Actor_Flag: Fight Mode: Attack Selection: unknown");
        }
    }
    if (flags & 0x1)
    {
        if (target == kNoObject)
        {
            Diag_Hook("DISCIPLE:: Setup_Actor_Flag: NO Target specified to attack");
            // The options are already stored at this point, but the spawner is not asked any more.
            return;
        }
        if (flags & 0x10)
        {
            fn_AnimSync_Setup(me, Get(self, o_Location), 1);
            fn_CryForHelp(me, target);
        }
    }
    std::int32_t calls = 0;
    Enemies::fni_GetUsed(Get(self, o_Spawner), &calls);
    // A spawner that reports use makes a Disciple without a target behave as if 0x10 and 0x80 had
    // been passed: options 0 become 0x90. The cry for help follows only when it has no first
    // network node.
    if (Get(self, o_Target) == kNoObject && calls != 0)
    {
        Set(self, mi_Disciple_Options, Get(self, mi_Disciple_Options) | 0x90);
        if (Get(self, o_Network_FirstNode) == kNoObject)
        {
            fn_CryForHelp(me, kMainActor);
        }
    }
}

// The shared hand-over code does the work; kAnimSync tells it which Disciple variables and methods
// to use.
void fn_AnimSync_Setup(ObjRef me, ObjRef object, std::int32_t flags)
{
    common::AnimSync_Setup(kAnimSync, me, object, flags);
}

void fn_AnimSync_Update(ObjRef me, ObjRef location)
{
    common::AnimSync_Step(kAnimSync, me, location);
}

// fn_Managers_Register passes this type on both when joining and when leaving, and the search for
// actors ahead uses it too, so it has to be set before them.
void fn_Setup_AlliedType(ObjRef me, std::int32_t type)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_AlliedType, type);
}

void fn_Reference_Add(ObjRef me, ObjRef object)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !RunsModel(object, kWeaponModel))
    {
        return;
    }
    // The grip value tells where the weapon belongs: -1, also the preset, means o_Weapon, and a
    // number from 0 up is an index into o_WeaponRefs. An index out of range or already filled is
    // ignored, so an earlier reference is not overwritten.
    std::int32_t slot = -1;
    Weapon::fni_GetGripValue(object, &slot);
    if (slot == -1)
    {
        Set(self, o_Weapon, object);
    }
    else if (slot >= 0 && slot < static_cast<std::int32_t>(o_WeaponRefs.count) &&
             GetAt(self, o_WeaponRefs, slot) == kNoObject)
    {
        SetAt(self, o_WeaponRefs, slot, object);
    }
}

void fn_Reference_Remove(ObjRef me, ObjRef object)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // Going through the object and back turns the reference into the form used in the comparisons
    // below, where the stored references are converted the same way.
    const ObjRef x = RefOf(ObjectOf(object));
    if (!self || x == kNoObject || ForgetByModel(self, x))
    {
        return;
    }
    // The variables that name an object of any model, first match.
    for (const auto variable : {o_Opponent, o_Target, o_GoalObject, o_LookAt, o_Slide_Toward, o_InteractPartner})
    {
        if (RefOf(ObjectOf(Get(self, variable))) != x)
        {
            continue;
        }
        // The target is cleared through fn_Target_Set and not by a plain write, so whatever that
        // method does on a change of target also happens here.
        if (variable.offset == o_Target.offset)
        {
            fn_Target_Set(me, kNoObject);
        }
        else
        {
            Set(self, variable, kNoObject);
        }
        return;
    }
    Diag_Hook("DISCIPLE:: Object Model Type is NOT supported", {static_cast<float>(x)});
}

void fn_ActorInfo_ToggleAttack(ObjRef me, std::int32_t value)
{
    Procedure frame(me, kModel);
    if (value != 0)
    {
        // A value other than 0 is stored as it is; 0 is not written here but handed to
        // fn_Attack_Release.
        Set(frame.instance(), mi_AttackFlag, value);
        return;
    }
    fn_Attack_Release(me, 0);
}

void fni_ActorInfo_CanAttack(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, o_Target);
    *out = 0;
    if (!self || target == kNoObject)
    {
        return;
    }
    // The reach is tested for the current combo first. Only when that fails and the attack flag is
    // set is it tested again, with combo 0 and a bonus of 1.
    bool can = InReach(me, target, Get(self, mi_ComboAttack), 0);
    if (!can && Get(self, mi_AttackFlag) != 0)
    {
        can = InReach(me, target, 0, 1);
    }
    *out = can ? 1 : 0;
}

// The target is asked last, and only when no combo and no random pick is stored.
void fni_ActorInfo_CanPerformComboAttack(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && Get(self, mi_ComboAttack) == 0 && Get(self, mi_RandomPick) == 0 &&
                   !Asks(me, Get(self, o_Target), 1, kPosition)
               ? 1
               : 0;
}

void fni_ActorInfo_CanPerformAttack(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    const ObjRef target = Get(self, o_Target);
    if (!self || CinematicRunning() || target == kNoObject || Get(self, mi_HP) <= 0 ||
        Get(self, f_Attack_Cooldown) != 0.0f)
    {
        return;
    }
    // These questions go to the main actor only; other targets skip them. A yes to question 8 or a
    // no to question 0xE refuses the attack.
    if (ObjectOf(target) == ObjectOf(kMainActor) && (Asks(me, target, 8, kAction) || !Asks(me, target, 0xE, kCanIDo)))
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    // Actions 29 and 30 block an attack only until they have ended, while the listed states and
    // the offline behaviour block it for as long as they last.
    if (RefusesAttack(Get(self, mi_State)) || ((action == 29 || action == 30) && AI_Act_IsActionEnded(object) == 0) ||
        RunsBehaviour(self, af_Bhv_Offline))
    {
        return;
    }
    *out = InReach(me, target, Get(self, mi_ComboAttack), 0) ? 1 : 0;
}

void fno_Weapon_GetBySlot(ObjRef me, ObjRef* out, std::int32_t weaponId)
{
    Procedure frame(me, kModel);
    *out = weaponId == 0 || weaponId == 1 ? GetAt(frame.instance(), o_WeaponSlot, weaponId) : kNoObject;
}

void fno_ActorInteraction_GiveWeapon(ObjRef me, ObjRef* out)
{
    Procedure frame(me, kModel);
    *out = kNoObject;
    // Only slot 0 is given away. When it is empty the answer stays kNoObject and
    // fno_WeaponSlot_Take is not called.
    if (GetAt(frame.instance(), o_WeaponSlot, 0) != kNoObject)
    {
        fno_WeaponSlot_Take(me, out, 0);
    }
}

void fnv_GetHeadPos(ObjRef me, MATH_Vector* out)
{
    Procedure frame(me, kModel);
    *out = {};
    // Without the channel object the answer is the zero vector, which a caller cannot tell from a
    // head at the world origin.
    if (OBJ_GameObject* head = ObjectOf(Get(frame.instance(), o_SeamChannel)))
    {
        AI_Obj_GetPosition(head, out);
    }
}

// Takes the weapon reference of the first slot in state 1 as a plain number and multiplies it by
// the factor: 5 with factor 3 gives 15, and 0x80000001 with factor 2 wraps to 2. With no slot in
// state 1 the result is 0.
void fni_Weapon_GetAttackValue(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    std::uint32_t word = 0;
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(kWeaponSlots); ++slot)
    {
        if (GetAt(self, mi_WeaponSlot_State, slot) == 1)
        {
            word = GetAt(self, o_WeaponSlot_Weapon, slot);
            break;
        }
    }
    // An integer product that wraps as a 32-bit word.
    *out = static_cast<std::int32_t>(word * static_cast<std::uint32_t>(Get(self, mi_Attack_ValueFactor)));
}

} // namespace scripts::Disciple
