/*
 * Runs the fall, the knock-down and the death, and manages the duplicate objects that take over
 * pieces of the dying actor. A fall ends in a knock-down or in fn_Die, and a knock-down ends in
 * the fight or in fn_Die. Death then advances over repeated calls, steered by the mode, the
 * pending flag and mf_StateTime: set up once, wait for the action, wait for the delay, destroy.
 * The duplicates are made only while AI_Game_IsBloodOn returns 0, and their references live in the
 * instance until fn_Doubles_Destroy clears them.
 */
#include "scripts/enemies/pouncer/pouncer_death.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/pouncer/pouncer_attacks.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_hurt.h"
#include "scripts/enemies/pouncer/pouncer_keys.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_removal.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kAll = -1;
constexpr std::int32_t kShapeModifiers = 23;
constexpr std::int32_t kBodyModifiers = 24;
constexpr std::int32_t kArmourModifiers = 46;
constexpr std::int32_t kEntryDeath = 75;
constexpr std::int32_t kBodyChannel = 3;
constexpr std::int32_t kArmourChannel = 30;
constexpr std::int32_t kRemainsChannel = 100;
constexpr std::int32_t kPieces = 6;
constexpr std::int32_t kDoubleMiscFlag = 2;
constexpr std::int32_t kCameraDeath = 10;
constexpr std::int32_t kCameraDeathEnd = 11;
constexpr float kDestroyDelay = 10.6f;
constexpr float kDropHeight = 0.5f;
constexpr std::int32_t kReportBounce = 128;
constexpr std::int32_t kReportContact = 64;
constexpr std::int32_t kMiscNoBounce = 1;
constexpr float kFallSpeed = 10.0f;
constexpr float kFatalDrop = 6.0f;

// A reference that gives no object is skipped, so DeathSteps can address the double's shape
// without checking that a double exists.
void Trigger(ObjRef shape, std::int32_t entry)
{
    if (OBJ_GameObject* object = ObjectOf(shape))
    {
        AI_Mdf_TriggerType47Entry(object, entry);
    }
}

void SwitchModifiers(ObjRef object, std::int32_t type, std::int32_t key, bool disabled)
{
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Mdf_SetDisabled(o, type, key, disabled ? 1 : 0);
    }
}

// Builds the duplicate and stores its channel objects for DeathSteps and fn_Pieces_Show. The flag
// is set before duplication, so it stays set even when no body results.
void MakeBodyDouble(ObjRef me, OBJ_GameObject* actor, AI_Instance* self)
{
    Set(self, mi_Flags, Get(self, mi_Flags) | kFlagBodyDouble);
    OBJ_GameObject* body = AI_Obj_Duplicate(ObjectOf(Get(self, mo_BodyTemplate)), Get(self, mv_Pos), actor);
    Set(self, mo_BodyDouble, RefOf(body));
    if (!body)
    {
        return;
    }
    Enemies::fn_SetHolder(RefOf(body), me);
    AI_Obj_SetWorldToMain(body);
    AI_Obj_ChangeMiscFlags(body, kDoubleMiscFlag, 0);
    AI_Obj_CopyPlacement(body, actor);
    AI_Obj_SetUpdateDisabled(body, 0);
    OBJ_GameObject* bodyShape = AI_Ani_GetChannelObject(body, kBodyChannel);
    Set(self, mo_BodyChannel3, RefOf(bodyShape));
    Set(self, mo_BodyChannel30, RefOf(AI_Ani_GetChannelObject(body, kArmourChannel)));
    for (std::int32_t piece = 0; piece < kPieces; ++piece)
    {
        AI_Vis_SetLevelEnabled(body, piece, 0, 1);
    }
    OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3));
    if (bodyShape && shape)
    {
        AI_Obj_CopyAnimStateFrom(bodyShape, shape);
    }
    if (bodyShape)
    {
        // Running modifiers are disabled before the death entry is triggered, the same order
        // StartDeath uses on the actor's own shape.
        AI_Mdf_SetDisabled(bodyShape, kShapeModifiers, kAll, 1);
        AI_Mdf_TriggerType47Entry(bodyShape, kEntryDeath);
        if (shape)
        {
            AI_Vis_ShareFrom(bodyShape, shape);
        }
        // This comes after the sharing because fn_Pieces_Show later gives the two shapes opposite
        // piece levels.
        AI_Vis_MakeUnique(bodyShape);
    }
}

// The death's own steps by mode; the body double's action.
std::int32_t DeathSteps(ObjRef me, AI_Instance* self, std::int32_t mode)
{
    const ObjRef shape = Get(self, mo_Channel3);
    const ObjRef bodyShape = Get(self, mo_BodyChannel3);
    // Modes 71 to 76 return actions 1 to 6. Any other mode returns 0 and has no steps.
    switch (mode)
    {
    case 71:
        fn_Camera_Notify(me, kCameraDeath, 14);
        fn_Pieces_Show(me, 21);
        // The second argument of fn_Pieces_Show is a bit mask: 21 is 16 + 4 + 1, so pieces 4, 2
        // and 0 pass to the double.
        fn_Remains_Play(me, 7);
        return 1;
    case 72:
        // Modes 72 and 73 mirror each other: entries 4 and 5 swap between the actor's shape and
        // the double's. Mask 48 is 32 + 16, pieces 5 and 4.
        fn_Remains_Play(me, 5);
        Trigger(shape, 4);
        Trigger(bodyShape, 5);
        fn_Camera_Notify(me, kCameraDeath, 15);
        fn_Pieces_Show(me, 48);
        return 2;
    case 73:
        fn_Remains_Play(me, 6);
        Trigger(shape, 5);
        Trigger(bodyShape, 4);
        fn_Camera_Notify(me, kCameraDeath, 15);
        fn_Pieces_Show(me, 48);
        return 3;
    case 74:
        fn_Camera_Notify(me, kCameraDeath, 15);
        fn_Pieces_Show(me, 48);
        Trigger(bodyShape, 4);
        Trigger(bodyShape, 5);
        Trigger(shape, 4);
        Trigger(shape, 5);
        fn_Remains_Play(me, 8);
        return 4;
    case 75:
    case 76:
        fn_Camera_Notify(me, kCameraDeath, 12);
        fn_Pieces_Show(me, 3);
        Trigger(bodyShape, 0);
        Trigger(shape, 0);
        Trigger(shape, 2);
        Trigger(shape, 3);
        return mode == 75 ? 5 : 6;
    default:
        return 0;
    }
}

void StartDeath(ObjRef me, OBJ_GameObject* actor, AI_Instance* self, std::int32_t mode)
{
    // Clearing the flag makes the setup run once; later calls of bhv_Death go on to the
    // mf_StateTime tests.
    Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagDeathPending);
    const ObjRef manager = CoordinatorOf(Coordinator::CombatManager);
    Combat_Manager::fn_Counter_Increment(manager);
    std::int32_t result = 0;
    Combat_Manager::fni_ActorCommInteract(&result, me, CoordinatorOf(Coordinator::Camera), kCameraDeath);
    SwitchModifiers(Get(self, mo_Channel3), kShapeModifiers, kAll, true);
    Trigger(Get(self, mo_Channel3), kEntryDeath);
    AI_Mdf_SetDisabled(actor, kBodyModifiers, kAll, 1);
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(actor, &still);
    // The double has to be made before DeathSteps, which reads its shape from the instance.
    if (!AI_Game_IsBloodOn())
    {
        MakeBodyDouble(me, actor, self);
    }
    const std::int32_t action = DeathSteps(me, self, mode);
    if (OBJ_GameObject* body = ObjectOf(Get(self, mo_BodyDouble)))
    {
        AI_Act_SetAction(body, action);
        // The frame is copied after the action is set, so the double starts at the actor's point
        // in the animation.
        AI_Ani_SetFrame(body, 0, AI_Ani_GetFrame(actor, 0), 0);
    }
}

// The death action over: the camera told, the actor killed (unless only deactivated) with its drop and
// weapon left on the ground, and its destruction due.
void EndDeath(ObjRef me, AI_Instance* self)
{
    std::int32_t result = 0;
    Combat_Manager::fni_ActorCommInteract(&result, me, CoordinatorOf(Coordinator::Camera), kCameraDeathEnd);
    // A deactivated actor is not marked killed and leaves neither drop nor weapon, but its
    // destruction is still timed below.
    if (!(Get(self, mi_Flags) & kFlagDeactivated))
    {
        Set(self, mi_Flags, (Get(self, mi_Flags) & ~kFlagOnCell) | kFlagKilled);
        if (OBJ_GameObject* drop = ObjectOf(Get(self, mo_DropTemplate)))
        {
            const MATH_Vector at = Get(self, mv_Pos);
            AI_Obj_Duplicate(drop, {at.x, at.y, at.z + kDropHeight}, ObjectOf(Get(self, mo_Location)));
            // Clearing the template keeps a second drop from being made.
            Set(self, mo_DropTemplate, kNoObject);
        }
        fn_Weapon_Release(me, 0);
    }
    // Replacing -1 both marks the end as handled and sets the due time: at mf_Now 100 the actor is
    // destroyed from 110.6 on.
    Set(self, mf_StateTime, Get(self, mf_Now) + kDestroyDelay);
}

void FallBounce(ObjRef me, OBJ_GameObject* actor, AI_Instance* self)
{
    // Touching the target does not count as a bounce, nor does anything while the no-bounce flag
    // is set.
    if (!AI_Col_HasReport(actor, kReportBounce) || (AI_Obj_GetMiscFlags(actor) & kMiscNoBounce) ||
        RefOf(AI_Col_GetReportOtherObject(actor, kReportBounce)) == Get(self, mo_Target))
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_Mode);
    // Modes 46 and 48 bounce into 51, 47 and 49 into 53. Since 51 and 53 give 0 themselves, a
    // lasting report cannot bounce the actor again.
    const std::int32_t bounce = mode == 46 || mode == 48 ? 51 : mode == 47 || mode == 49 ? 53 : 0;
    if (bounce == 0)
    {
        return;
    }
    if (Get(self, mi_Flags) & kFlagWeak)
    {
        fn_Die(me, bounce);
        return;
    }
    fn_SetMode(me, bounce);
    fn_TakeDamage(me, static_cast<float>(Get(self, mi_BounceDamage)), 0);
    AI_Ani_SetSpeed(actor, 0, kFallSpeed);
}
} // namespace

// Each call does one stage. Modes 69 and 70 are lead-ins that must finish first, then come the
// setup, the end of the action and the delayed destruction.
int bhv_Death()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    if (OBJ_GameObject* body = ObjectOf(Get(self, mo_BodyDouble)))
    {
        // Copied on every call, so the double keeps pace when the actor's time factor changes.
        AI_Obj_SetTimeFactor(body, AI_Obj_GetTimeFactor(actor));
    }
    const std::int32_t mode = Get(self, mi_Mode);
    if (mode == 69 || mode == 70)
    {
        if (AI_Act_IsActionEnded(actor) != 0)
        {
            // Mode 70 leads to 75 and 69 to 76. The pending flag is not touched here, so a setup
            // still due runs on a later call with the new mode.
            fn_SetMode(me, mode == 70 ? 75 : 76);
        }
        return kGoOn;
    }
    if (Get(self, mi_Flags) & kFlagDeathPending)
    {
        StartDeath(me, actor, self, mode);
    }
    else if (Get(self, mf_StateTime) == -1.0f)
    {
        // A state time of -1 means the death action is still being waited for; any other value is
        // the time of destruction.
        if (AI_Act_IsActionEnded(actor) != 0)
        {
            EndDeath(me, self);
        }
    }
    else if (Get(self, mf_Now) >= Get(self, mf_StateTime))
    {
        return AI_Obj_Destroy(actor);
    }
    return kGoOn;
}

// When an action ends, death is decided first. Otherwise 64 and 65 go on to 66, and every other
// mode goes to 64.
int bhv_KnockDown()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    if (AI_Act_IsActionEnded(actor) != 0)
    {
        if (Get(self, mi_HP) <= 0)
        {
            fn_Die(me, -1);
            return kGoOn;
        }
        const std::int32_t mode = Get(self, mi_Mode);
        fn_SetMode(me, mode == 64 || mode == 65 ? 66 : 64);
    }
    // Control returns to the fight once mode 66 is past a fifth of its frames: with 40 frames,
    // frame 8 is not enough (40 > 40 fails) but 9 is.
    if (Get(self, mi_Mode) == 66 &&
        5.0f * AI_Ani_GetFrame(actor, 0) > static_cast<float>(AI_Ani_GetFrameCount(actor, 0)))
    {
        Set(self, mi_Flags, Get(self, mi_Flags) | kFlagGettingUp);
        SwitchTo(Behaviour::Fight);
    }
    return kGoOn;
}

int bhv_Fall()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    const MATH_Vector here = Get(self, mv_Pos);
    // The ground point changes only over an unblocked cell with a hit within 2.5 below, so it
    // otherwise keeps the last good value.
    if (!(AI_Grid_GetCellAtPoint(&here) & kCellBlocked) &&
        AI_Col_RayCast(actor, here, {0.0f, 0.0f, -2.5f}, -1, 0, 0, 1))
    {
        MATH_Vector ground{};
        AI_Col_GetLastHitPoint(actor, &ground);
        Set(self, mv_GroundPoint, ground);
    }
    Set(self, mi_Sense, Get(self, mi_Sense) & ~kItemNotSolid);
    fn_Attack_Ram(me);
    FallBounce(me, actor, self);
    // The bounce may have killed or hurt the actor and so changed track 2; going on would
    // overwrite the new behaviour's mode.
    if (!RunsBehaviour(Behaviour::Fall))
    {
        return kGoOn;
    }
    const bool contact = AI_Col_HasReport(actor, kReportContact) != 0;
    if (contact)
    {
        MATH_Vector point{};
        AI_Col_GetReportPoint(actor, kReportContact, &point);
        // Moves the actor away from the contact by mirroring the point through its position: at
        // height 3.0 with a contact at 2.6 it goes to 3.4.
        AI_Obj_SetPosition(actor, {2.0f * here.x - point.x, 2.0f * here.y - point.y, 2.0f * here.z - point.z});
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(actor, &speed);
        const std::int32_t mode = Get(self, mi_Mode);
        if (speed.z < 0.0f && (mode == 51 || mode == 53))
        {
            // While descending after a bounce, the animation speed eases towards 15: from 10 with
            // a frame time of 0.02 the share is 0.06, giving 10.3.
            AI_Ani_SetSpeed(actor, 0, AI_Math_Lerp(AI_Ani_GetSpeed(actor, 0), 15.0f, AI_Time_GetFrameTime() * 3.0f));
        }
    }
    if (AI_Act_IsActionEnded(actor) == 0)
    {
        return kGoOn;
    }
    const std::int32_t mode = Get(self, mi_Mode);
    if (mode == 46 || mode == 48 || mode == 47 || mode == 49)
    {
        // The first fall action ended without a bounce: 46 and 48 continue in 50, 47 and 49 in 52.
        fn_SetMode(me, mode == 46 || mode == 48 ? 50 : 52);
        AI_Ani_SetSpeed(actor, 0, kFallSpeed);
    }
    else if (Get(self, mi_Sense) & kItemEndsReaction)
    {
        Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagClinging);
        // Landing kills when the target is at least 6 higher, when there is no contact in this
        // call or when health is 0. With the target at 10, landing at 4 is fatal, while 4.5 can
        // end in a knock-down.
        if (here.z + kFatalDrop <= Get(self, mv_TargetPos).z || !contact || Get(self, mi_HP) == 0)
        {
            fn_Die(me, -1);
        }
        else
        {
            SwitchTo(Behaviour::KnockDown);
        }
    }
    return kGoOn;
}

void fn_Remains_Play(ObjRef pouncer, std::int32_t action)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    OBJ_GameObject* remainsTemplate = ObjectOf(self ? Get(self, mo_RemainsTemplate) : kNoObject);
    if (!remainsTemplate || AI_Game_IsBloodOn())
    {
        return;
    }
    OBJ_GameObject* remains = ObjectOf(Get(self, mo_RemainsDouble));
    // The duplicate is made on the first call and reused afterwards; the lines below place it and
    // restart its action each time.
    if (!remains)
    {
        remains = AI_Obj_Duplicate(remainsTemplate, Get(self, mv_Pos), actor);
        if (!remains)
        {
            return;
        }
        Set(self, mo_RemainsDouble, RefOf(remains));
        Enemies::fn_SetHolder(RefOf(remains), pouncer);
        AI_Obj_SetWorldToMain(remains);
    }
    AI_Obj_CopyPlacement(remains, actor);
    AI_Obj_ActivateInWorld(remains);
    AI_Obj_SetUpdateDisabled(remains, 0);
    // The actor's frame is cut to a whole number, so 12.7 starts the remains at 12.
    AI_Act_ForceAction(remains, action, static_cast<std::int32_t>(AI_Ani_GetFrame(actor, 0)));
    if (OBJ_GameObject* pieces = AI_Ani_GetChannelObject(remains, kRemainsChannel))
    {
        AI_Vis_MakeUnique(pieces);
        AI_Mdf_TriggerType47Entry(pieces, 1);
        // Entry 1 always fires; actions 5, 6 and 8 add entry 2, the others entry 0.
        AI_Mdf_TriggerType47Entry(pieces, action == 5 || action == 6 || action == 8 ? 2 : 0);
    }
}

// Bit n of the mask stands for piece n. A set bit turns level 0 of the piece off on the actor and
// on for the double, a clear bit does the reverse, so each call settles all six pieces.
void fn_Pieces_Show(ObjRef pouncer, std::int32_t mask)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self || AI_Game_IsBloodOn())
    {
        return;
    }
    OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3));
    OBJ_GameObject* bodyShape = ObjectOf(Get(self, mo_BodyChannel3));
    for (std::int32_t piece = 0; piece < kPieces; ++piece)
    {
        const bool moved = (mask & (1 << piece)) != 0;
        if (shape)
        {
            AI_Vis_SetLevelEnabled(shape, piece, 0, moved ? 0 : 1);
        }
        if (bodyShape)
        {
            AI_Vis_SetLevelEnabled(bodyShape, piece, 0, moved ? 1 : 0);
        }
    }
    if (Get(self, mi_HasArmour) != 0 && !(Get(self, mi_Flags) & kFlagHidden))
    {
        for (std::int32_t piece = 0; piece < 2; ++piece)
        {
            // Armour pieces 0 and 1 follow mask bits 1 and 2, and are disabled on the side that
            // does not show them. Mask 21 has bit 1 clear and bit 2 set: piece 0 goes from the
            // double, piece 1 from the actor.
            const bool moved = (mask & (1 << (piece + 1))) != 0;
            SwitchModifiers(Get(self, moved ? mo_Channel30 : mo_BodyChannel30), kArmourModifiers, piece, true);
        }
    }
}

// Each double loses its holder before it is destroyed. The references are reset in every case, so
// a repeated call finds nothing to destroy.
void fn_Doubles_Destroy(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (OBJ_GameObject* body = ObjectOf(Get(self, mo_BodyDouble)))
    {
        if (Get(self, mi_HasArmour) != 0)
        {
            // The armour modifiers have to be disabled while the body's channel object still
            // exists.
            SwitchModifiers(Get(self, mo_BodyChannel30), kArmourModifiers, kAll, true);
        }
        Enemies::fn_ClearHolder(RefOf(body));
        AI_Obj_Destroy(body);
    }
    if (OBJ_GameObject* remains = ObjectOf(Get(self, mo_RemainsDouble)))
    {
        Enemies::fn_ClearHolder(RefOf(remains));
        AI_Obj_Destroy(remains);
    }
    Set(self, mo_BodyDouble, kNoObject);
    Set(self, mo_BodyChannel30, kNoObject);
    Set(self, mo_BodyChannel3, kNoObject);
    Set(self, mo_RemainsDouble, kNoObject);
}

} // namespace scripts::Pouncer
