// Where the player's two weapons sit: hand or sheath sockets of his skeleton (channel objects), the
// upper-body layer poses that draw over a sheathed stance or sheathe over a drawn one, and the slot-2
// weapon object's places on the body.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// Puts the weapons on their sockets and keeps each hand position in step with that. fn_SnapSword
// changes a weapon's father and stores 0 or 2; the sheathe functions play a layer pose and store 3
// without moving the weapon. EndPoses undoes a pose by stopping its layer and restoring the
// position it began from, 1 to 0 or 3 to 2. The main weapon's poses run on layer 0 and the
// second's on layer 1, so each can be stopped by itself. The slot-2 object has no hand position
// and is only placed on body parts.
constexpr std::int32_t kSheathed = 0;
constexpr std::int32_t kDrawnByPose = 1;
constexpr std::int32_t kInHand = 2;
constexpr std::int32_t kSheathedByPose = 3;
constexpr std::int32_t kSecondHandSocket = 50;
constexpr std::int32_t kMainHandSocket = 51;
constexpr std::int32_t kMainSheath = 60;
constexpr std::uint32_t kSlot2ObjectKey = 0x33000A12;

inline constexpr auto kWeaponsocketsFoot1Effector = VarOf<std::uint32_t>(kVars, "mo_Foot1Effector");
inline constexpr auto kWeaponsocketsFoot2Effector = VarOf<std::uint32_t>(kVars, "mo_Foot2Effector");
inline constexpr auto kWeaponsocketsFootProbeOffset = VarOf<MATH_Vector>(kVars, "mv_FootProbeOffset");

void PutOn(OBJ_GameObject* object, OBJ_GameObject* father, const MATH_Vector& at = {})
{
    // Without a father the object is not attached anew; only its local placement is set.
    if (father)
    {
        AI_Obj_AttachToFather(object, father);
    }
    // Unit axes and, by default, no offset: the object lines up exactly with its father.
    AI_Obj_SetLocalPlacement(object, at, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
}

// Sheath 65 for a second weapon of kind 0 or 1, 66 for the others.
std::int32_t SecondSheath(ObjRef actor, ObjRef weapon)
{
    std::int32_t kind = 0;
    fn_GetWeaponObjectKind(actor, &kind, weapon);
    // fn_SheatheSecondWeapon also compares this result with 65 to choose its action, so a new
    // socket number has to be changed there too.
    return kind == 0 || kind == 1 ? 65 : 66;
}

OBJ_GameObject* Slot2Object()
{
    static KeyCache<1> cache({{type::Object, kSlot2ObjectKey}});
    cache.Refresh();
    // Can be null, which both callers check before using it.
    return cache.Object(0);
}

// The end of a layer pose: a weapon at `from` goes to `to`, its layer stopped.
void EndPoses(ObjRef actor, std::int32_t from, std::int32_t to)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    // Each weapon is tested by itself: with the main one at 1 and the second at 2, ending the draw
    // poses sets the main one to 0 and leaves the second alone.
    if (Get(instance, mi_MainWeaponHandPos) == from)
    {
        fn_StopLayerAction(actor, 0);
        Set(instance, mi_MainWeaponHandPos, to);
    }
    // The slot is checked too, because the position can outlast the weapon when the slot is
    // emptied.
    if (Get(instance, mi_SecondWeaponHandPos) == from && Get(instance, mo_SecondWeapon) != kNoObject)
    {
        AI_Act_SelectLayer(frame.object(), 1);
        AI_Act_StopLayerAction(frame.object(), 0);
        Set(instance, mi_SecondWeaponHandPos, to);
    }
}
} // namespace

void fn_SnapSword(ObjRef actor, std::int32_t position, std::int32_t drawType)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // Only reported, not refused: the bits are still tested below, so 4 moves nothing and 5 moves
    // the main weapon.
    if (drawType < 1 || drawType > 3)
    {
        Diag_Hook("Talvan->fn_SnapSword : invalid draw type.");
    }
    if (position != 0 && position != 1)
    {
        Diag_Hook("Invalid sword position");
        return;
    }
    if (!instance)
    {
        return;
    }
    const ObjRef second = Get(instance, mo_SecondWeapon);
    OBJ_GameObject* secondObject = ObjectOf(second);
    OBJ_GameObject* main = ObjectOf(Get(instance, mo_MainWeapon));
    const bool inHand = position == 1;
    // The two bits are independent, so draw type 3 moves both weapons, the second one first.
    if ((drawType & 2) != 0 && secondObject)
    {
        OBJ_GameObject* socket =
            AI_Ani_GetChannelObject(player, inHand ? kSecondHandSocket : SecondSheath(actor, second));
        // Without the socket the weapon stays where it is, and its hand position is left unchanged
        // to match.
        if (socket)
        {
            PutOn(secondObject, socket);
            if (!inHand)
            {
                // Sheathing ends the trail; moving to the hand does not start one.
                fn_SetObjectTrailActivation(actor, 3, 0);
            }
            Set(instance, mi_SecondWeaponHandPos, inHand ? kInHand : kSheathed);
        }
    }
    if ((drawType & 1) != 0 && main)
    {
        if (OBJ_GameObject* socket = AI_Ani_GetChannelObject(player, inHand ? kMainHandSocket : kMainSheath))
        {
            PutOn(main, socket);
            if (!inHand)
            {
                fn_SetObjectTrailActivation(actor, 0, 0);
            }
            Set(instance, mi_MainWeaponHandPos, inHand ? kInHand : kSheathed);
            // The draw time is the real time of the latest snap to the hand, and 0 once sheathed.
            // Snapping a weapon that is already in the hand starts it again.
            float now = 0.0f;
            if (inHand)
            {
                fn_GetRealTime(actor, &now);
            }
            Set(instance, mf_MainWeaponDrawTime, now);
        }
    }
}

void fn_SheatheMainWeapon(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (Get(instance, mo_MainWeapon) == kNoObject)
    {
        return;
    }
    switch (Get(instance, mi_MainWeaponHandPos))
    {
    case kDrawnByPose:
        // A draw still in its pose is called off instead of playing the sheathe action. This
        // covers both weapons, so a second one at 1 also returns to 0.
        fn_ClearWeaponLayerPoses(actor);
        break;
    case kInHand:
        fn_SetLayerAction(actor, action);
        // The weapon stays on its present socket; 3 only says that a pose is sheathing it. A
        // further call at 3 does nothing, so the action is not restarted.
        Set(instance, mi_MainWeaponHandPos, kSheathedByPose);
        break;
    default:
        break;
    }
}

void fn_SheatheMainWeaponBySide(ObjRef actor, std::int32_t side)
{
    fn_SheatheMainWeapon(actor, side != 0 ? 506 : 505);
}

void fn_SheatheSecondWeapon(ObjRef actor, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const ObjRef second = Get(instance, mo_SecondWeapon);
    if (second == kNoObject)
    {
        return;
    }
    switch (Get(instance, mi_SecondWeaponHandPos))
    {
    case kDrawnByPose:
        fn_ClearWeaponLayerPoses(actor);
        break;
    case kInHand:
    {
        Set(instance, mi_SecondWeaponHandPos, kSheathedByPose);
        const bool light = SecondSheath(actor, second) == 65;
        // Kinds 0 and 1 use 787, or 788 with the flag; the others use 789 or 790. Kind 2 with the
        // flag set plays 790.
        fn_SetLayer1Action(actor, (light ? 787 : 789) + (flag != 0 ? 1 : 0));
        break;
    }
    default:
        break;
    }
}

void fn_ClearWeaponLayerPoses(ObjRef actor)
{
    EndPoses(actor, kDrawnByPose, kSheathed);
}

void fn_EndWeaponLayerPoses(ObjRef actor)
{
    EndPoses(actor, kSheathedByPose, kInHand);
}

void fn_AttachSlot2ObjectToBody(ObjRef actor, std::int32_t place)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* object = Slot2Object();
    if (!instance || !object)
    {
        return;
    }
    // Indexed by place less one, so the order matters: place 6 reads the sixth entry,
    // mo_Hand1Effector. The empty third entry only keeps the later places in line.
    const Var<std::uint32_t> fathers[] = {kWeaponsocketsFoot1Effector,
                                          kWeaponsocketsFoot2Effector,
                                          {},
                                          mo_Channel11Object,
                                          mo_Channel12Object,
                                          mo_Hand1Effector,
                                          mo_Hand2Effector,
                                          mo_Channel13Object,
                                          mo_Channel14Object,
                                          mo_Channel1Object};
    OBJ_GameObject* father = nullptr;
    MATH_Vector at{};
    // Place 3 has no father here; fn_ActivateWeaponForAttachPoint uses that point for the second
    // weapon. It and places outside 1 to 10 leave the father null, so the object is only placed.
    if (place >= 1 && place <= 10 && place != 3)
    {
        father = ObjectOf(Get(instance, fathers[place - 1]));
    }
    // Only the two foot places get an offset; the others sit exactly on their father.
    if ((place == 1 || place == 2) && father)
    {
        const MATH_Vector offset = Get(instance, kWeaponsocketsFootProbeOffset);
        AI_Obj_DirToWorld(father, &offset, &at);
    }
    PutOn(object, father, at);
}

void fn_ResnapWeaponsToFathers(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    for (OBJ_GameObject* object :
         {Slot2Object(), ObjectOf(Get(instance, mo_MainWeapon)), ObjectOf(Get(instance, mo_SecondWeapon))})
    {
        if (!object)
        {
            continue;
        }
        if (OBJ_GameObject* father = AI_Obj_GetFatherOrNull(object))
        {
            // Attached again to the father it already has, with no offset, so drift is removed but
            // a foot offset given to the slot-2 object is lost too. Hand positions do not change.
            PutOn(object, father);
        }
        else
        {
            AI_Obj_DetachFromFather(object);
        }
    }
}

} // namespace scripts::Talvan
