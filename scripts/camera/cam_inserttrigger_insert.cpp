// The insert trigger's insert: its target entered and left, the world frozen and woken, the camera told
// when the insert starts and ends.
#include "scripts/camera/cam_inserttrigger.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_inserttrigger_vars.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_entries.h"

namespace scripts::Cam_InsertTrigger
{
namespace
{
// Carries out the steps of an insert that reach beyond the trigger, each on a frame opened over
// the trigger and each doing nothing when that frame has no instance. The choice between zone and
// cinematic rests on one test of the target's model, so the target must stay the same from start
// to end. fn_BeginInsert raises the running count that fn_EndOnCamera lowers, and fn_FreezeWorld
// puts objects to sleep that fn_Finish wakes. fn_Finish closes an insert in a fixed order and
// hands the trigger back to its init function, which arms it again while uses are left.
constexpr std::int32_t kIdle = 0;
constexpr std::int32_t kNotCounted = 1;
constexpr std::int32_t kZoneKind = 2;
constexpr std::int32_t kCinematicKind = 3;
constexpr std::uint32_t kAllFlags = 0xFFFFFFFFu;
constexpr std::uint32_t kFlagUpdated = 32;
constexpr std::uint32_t kFlagActive = 2;

// The enumerators index the cache by position, so their order must match the key list in Keys().
enum Slot
{
    kCamera,
    kManager,
    kGlobal,
    kZoneModel,
    kInitFunction,
};

KeyCache<5>& Keys()
{
    static KeyCache<5> keys({KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, CAM_Manager::kObjectKey},
                             KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Model, Cam_Zone::kModelKey},
                             KeySpec{type::Function, kInitKey}});
    keys.Refresh();
    return keys;
}

bool TargetIsZone(AI_Instance* self)
{
    const AI_Model* zone = ADDR32_ToPtrAs<AI_Model>(Keys()[kZoneModel]);
    // The target word may come from another model's block: only a live object is asked its model.
    OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
    // An empty or dead target, or a zone model that is not found, gives false, and the callers
    // then take the cinematic branch.
    return zone && target && AI_Inst_IsModel(target, zone) != 0;
}

void KeepActive(ObjRef object)
{
    AI_Obj_ActivateInWorld(ObjectOf(object));
}
} // namespace

void fn_EnterTarget(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (self && TargetIsZone(self))
    {
        CAM_Manager::fn_StartZoneInsert(Keys()[kManager], Get(self, mo_Target));
    }
}

// Run calls this on its first pass, so a cinematic starts once the entry is over, while
// fn_EnterTarget enters a zone before the camera moves.
void fn_StartCinematic(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (self && !TargetIsZone(self))
    {
        Cinematic::fn_Start(Get(self, mo_Target), frame.self());
    }
}

void fn_LeaveTarget(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (TargetIsZone(self))
    {
        CAM_Manager::fn_EndZoneInsert(Keys()[kManager]);
    }
    else
    {
        Cinematic::fn_Stop(Get(self, mo_Target));
    }
}

void fn_FreezeWorld(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The two passes come before the exceptions are activated; the other way round they would put
    // those objects to sleep again.
    AI_Wor_DeactivateObjects(0, kFlagUpdated);
    AI_Wor_DeactivateObjects(0, kFlagActive);
    for (const ObjRef object : {frame.self(), Get(self, mo_Target), Keys()[kManager], Keys()[kCamera]})
    {
        KeepActive(object);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kKeepActiveSlots); ++i)
    {
        KeepActive(GetAt(self, mao_KeepActive, i));
    }
    KeepActive(kMainActor);
    KeepActive(kSecondSlot);
}

void fn_BeginInsert(ObjRef trigger)
{
    // The level procedures start the insert of a cinematic object of another model through this one: its
    // block keeps the flags and the target at the same bytes.
    Procedure frame(trigger);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // fn_EndOnCamera tests the same flag before it lowers the count, so a flag changed during the
    // insert would leave the count one off.
    if ((Get(self, mi_Flags) & kNotCounted) == 0)
    {
        Cinematic::fn_RaiseRunningCount(Keys()[kGlobal]);
    }
    Camera::fn_SetInsertTrigger(Keys()[kCamera], frame.self(), Get(self, mo_Target),
                                TargetIsZone(self) ? kZoneKind : kCinematicKind);
}

void fn_EndOnCamera(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kHideAtEndSlots); ++i)
    {
        OBJ_GameObject* hidden = ObjectOf(GetAt(self, mao_HideAtEnd, i));
        if (hidden)
        {
            AI_Obj_SetDeactivated(hidden, 1);
            AI_Obj_SetUpdateDisabled(hidden, 1);
        }
    }
    if ((Get(self, mi_Flags) & kNotCounted) == 0)
    {
        Cinematic::fn_LowerRunningCount(Keys()[kGlobal]);
    }
    // Input comes back whether or not mb_LockPlayer had taken it away.
    Talvan::fn_SetInputOn(kMainActor, 1);
    const bool zone = TargetIsZone(self);
    if (!zone)
    {
        Diag_Hook("Cam_InsertTrigger::fn_EndOnCamera : the target is a cinematic");
    }
    Camera::fn_EndInsertOnCamera(Keys()[kCamera], frame.self(), Get(self, mo_Target),
                                 zone ? kZoneKind : kCinematicKind);
    // Flags and messages gathered during the insert are dropped, so that a left-over on message
    // does not start the next one.
    fn_ClearTriggers(frame.self());
    AI_Msg_Clear(frame.object());
}

void fn_Finish(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_LeaveTarget(frame.self());
    fn_SetState(frame.self(), kIdle);
    // Only a positive count goes down: 1 becomes 0 and bhv_Init then stops the track, while -1
    // stays -1 and the trigger can be used without end.
    const std::int32_t uses = Get(self, mi_UsesLeft);
    if (uses > 0)
    {
        Set(self, mi_UsesLeft, uses - 1);
    }
    // The world wakes before fn_EndOnCamera runs, so the objects deactivated there are not
    // activated again by this call.
    AI_Wor_ActivateObjects(0, kAllFlags);
    fn_EndOnCamera(frame.self());
    AI_Flow_SwitchCurrentTrack(Keys().Function(kInitFunction));
}

} // namespace scripts::Cam_InsertTrigger
