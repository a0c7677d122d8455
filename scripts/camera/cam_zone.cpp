/*
 * Keeps a camera zone registered with the camera manager and answers the camera's questions about
 * it. The bhv_ functions run on the current object: they check the zone's type, store its box,
 * register it and handle its messages. The fn functions take a zone reference, open a Procedure on
 * it and read or change its block. mb_Active is the state they share: fnb_Register and
 * fnb_Unregister change it together with the manager's row, and IsActiveFor refuses a zone where
 * it is zero. The activity test also needs a CameraView, read from the camera by ViewOfCamera.
 */
#include "scripts/camera/cam_zone.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Cam_Zone
{
namespace
{
constexpr int kStateByte = 32;
constexpr std::int32_t kUsedAsAlternative = 2;
constexpr std::int32_t kUsedAsNeverSelected = 3;
constexpr std::int32_t kFlagNeedsClimb = 0x2;
constexpr std::int32_t kFlagFoes = 0x200;
constexpr std::int32_t kFlagCountA = 0x400;
constexpr std::int32_t kFlagCountB = 0x800;
constexpr std::int32_t kRelatedForRefresh = 5;
constexpr std::int32_t kActionState2 = 0x10000002;
constexpr std::int32_t kActionState4 = 0x10000004;
constexpr std::int32_t kPosition9 = 0x20000009;
constexpr std::int32_t kActivationOff = 5;
constexpr std::int32_t kActivationOn = 6;

ObjRef Manager()
{
    return camera::Resolved(camera::Key::ManagerObject);
}

// The entry of the related zones that designates the other zone, -1 when none does.
std::int32_t RelatedIndex(AI_Instance* self, ObjRef other, std::int32_t entries)
{
    for (std::int32_t i = 0; i < entries; ++i)
    {
        // If a zone is listed twice the lowest entry wins, and its index also picks the relation
        // and the rates from the parallel arrays.
        if (Designates(GetAt(self, mao_RelatedZones, i), other))
        {
            return i;
        }
    }
    return -1;
}

// Uses the rate listed for the entered zone, or the fallback when it is not among the related
// zones. A rate below 0.1 counts as unset and is replaced by the floor, which is no lower limit
// for the others: with a floor of 2.5, 0.05 becomes 2.5 but 0.2 stays 0.2.
float RateToward(ObjRef zone, ObjRef entered, Array<float> rates, Var<float> fallback, float floor)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t i = RelatedIndex(self, entered, static_cast<std::int32_t>(kEntries));
    const float rate = i >= 0 ? GetAt(self, rates, i) : Get(self, fallback);
    return rate < 0.1f ? floor : rate;
}

// The shared body of the plain getters; the variable's type decides what is returned.
template <class T> T Read(ObjRef zone, Var<T> var)
{
    Procedure frame(zone, kModel);
    return Get(frame.instance(), var);
}

bool Asks(ObjRef camera, std::int32_t query, std::int32_t parameter)
{
    // Starts at zero so that a query that writes no answer counts as a no.
    std::int32_t answer = 0;
    Camera::fni_AskMainActorStateParam(camera, &answer, query, parameter);
    return answer != 0;
}

// The hanging main actor, whose sub-action is not the one that ends the hang.
bool Hangs(ObjRef camera)
{
    std::int32_t hangs = 0;
    Camera::fnb_MainActor_IsAction4Sub3(camera, &hangs);
    return hangs != 0;
}

// The order matters: free movement or the position query refuses first, even for a hanging actor.
// A hang is then enough whatever strict says, and a nonzero strict also admits the actor in action
// state 2.
bool MainActorAllows(ObjRef camera, std::int32_t strict)
{
    std::int32_t freeMoving = 0;
    Camera::fnb_MainActor_IsFreeMoving(camera, &freeMoving);
    if (freeMoving != 0 || Asks(camera, kPosition9, 5))
    {
        return false;
    }
    if (Hangs(camera))
    {
        return true;
    }
    return strict != 0 && Asks(camera, kActionState2, 0);
}

void CheckAlternate(ObjRef zone, ObjRef alternate)
{
    std::int32_t usedAs = 0;
    fni_GetUsedAs(alternate, &usedAs);
    if (usedAs != kUsedAsAlternative)
    {
        Diag_Hook("===> Camera Check Warning : Alternate Camera has not the flag - Used As Alternate - ");
        Diag_Hook("     ", {static_cast<float>(alternate)});
        Diag_Hook(" referenced by ", {static_cast<float>(zone)});
    }
}
} // namespace

int bhv_CheckType()
{
    AI_Instance* self = AI_CurInstance;
    const std::int32_t zoneType = Get(self, mi_ZoneType);
    // A missing reference is only reported; the zone keeps its fixed type.
    if (zoneType == Camera::kZoneFixed && !ObjectOf(Get(self, mo_Reference)))
    {
        Diag_Hook("Cam_Zone: a fixed zone needs a reference object");
        Diag_Hook("Cam_Zone: a fixed zone needs a reference object");
        Diag_Hook("Cam_Zone: a fixed zone needs a reference object");
    }
    if (zoneType != Camera::kZoneFixed && zoneType != Camera::kZoneFreeCam)
    {
        // Written back into the block, so fni_GetZoneType gives the corrected type from here on.
        Set(self, mi_ZoneType, Camera::kZoneFreeCam);
    }
    AI_Flow_SwitchTrack(0, camera::FunctionFor(camera::Key::ZoneMessages));
    AI_Flow_StopTrack(2);
    return kGoOn;
}

// Empties the zone's queue, newest message first, up to kMessagesPerRun in one run. Registration
// messages go through fnb_Register and fnb_Unregister, which ignore a request for the state the
// zone is already in, so the result in done needs no check.
int bhv_ProcessMessages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef zone = RefOf(object);
    for (int taken = 0; AI_Msg_GetCount(object) > 0; ++taken)
    {
        // Tested before a message is taken, so exactly kMessagesPerRun are handled and the rest
        // stay queued.
        if (taken == kMessagesPerRun)
        {
            ReportMessageCap();
            break;
        }
        const AI_Message message = TakeNewest(object);
        std::int32_t done = 0;
        if (message.id == 110)
        {
            fnb_Register(zone, &done);
        }
        else if (message.id == 111)
        {
            fnb_Unregister(zone, &done);
        }
        else if (message.id == 2 && (message.i1 == 206 || message.i1 == 207))
        {
            // Only the word is cleared, with no call to the manager. IsActiveFor refuses the zone
            // from now on, and a later message 110 registers it again.
            Set(self, mb_Active, 0);
        }
        else if (message.id == 7 && message.i1 == 3)
        {
            // The end of a cinematic drops what the queue still holds.
            ForEachMessage(object, [](const AI_Message&) {});
            // Since the newest is taken first, what was dropped are the messages queued before
            // this one.
            break;
        }
        else if (message.id == 7 && message.i1 == kActivationOff)
        {
            // The listener goes first and the removal function is then called directly.
            // bhv_Register installs the same listener again.
            AI_Flow_RemoveEventListener(object, object, kEventRemoval);
            const int answer = AI_Flow_CallFunction(camera::FunctionFor(camera::Key::ZoneOnRemoved));
            if (answer != kGoOn)
            {
                // Any answer but kGoOn leaves at once: the activation state is not written, the
                // remaining messages stay queued and the bit change at the end is skipped.
                return answer;
            }
            Set(self, mi_ActivationState, kActivationOff);
        }
        else if (message.id == 7 && message.i1 == kActivationOn)
        {
            // Registers only after a recorded switch-off. A switch-on without one just stores the
            // state, so a zone that was never off is not registered twice.
            if (Get(self, mi_ActivationState) == kActivationOff)
            {
                const int answer = AI_Flow_CallFunction(camera::FunctionFor(camera::Key::ZoneRegister));
                if (answer != kGoOn)
                {
                    return answer;
                }
            }
            Set(self, mi_ActivationState, kActivationOn);
        }
    }
    AI_Obj_ChangeExtendedBits(object, 0, AI_kWaitForMessage);
    return kGoOn;
}

// Prepares the zone for receiving messages and stores its box as world corners: position plus the
// volume's minimum and maximum on each axis. With x at 10 and a volume from -2 to 3, the box runs
// from 8 to 13. The position is the one at the time of the call.
int bhv_InitVolume()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(object);
    AI_Inst_SetStateByte(object, kStateByte);
    fn_CheckAlternates(RefOf(object));
    MATH_Vector at{};
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Obj_GetPosition(object, &at);
    AI_Col_GetBVMin(object, &low);
    AI_Col_GetBVMax(object, &high);
    Set(self, mv_BoxMin, MATH_Vector{at.x + low.x, at.y + low.y, at.z + low.z});
    Set(self, mv_BoxMax, MATH_Vector{at.x + high.x, at.y + high.y, at.z + high.z});
    // TargetInside reads the zone's own zone 2 for shape 1 only; shape 0 uses both volumes and
    // shape 2 the target's zone 2.
    if (Get(self, mi_TestShape) == 1)
    {
        AI_Col_SetZoneUserByte(object, 2, 32);
    }
    return kGoOn;
}

int bhv_Register()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Stored even for an inactive zone, so fni_GetKey can answer before the zone is registered.
    Set(self, mi_Key, AI_Obj_GetKey(object));
    if (Get(self, mb_Active) != 0)
    {
        // Calls the manager directly, because fnb_Register returns early when mb_Active is already
        // set, as it is here.
        CAM_Manager::fn_RegisterZone(Manager(), RefOf(object));
    }
    AI_Flow_SetEventListener(object, object, kEventRemoval, camera::FunctionFor(camera::Key::ZoneOnRemoved));
    return kGoOn;
}

int bhv_OnRemoved()
{
    // The manager is called only while the universe says it is present, since a removal can come
    // when there is none. mb_Active is neither tested nor changed.
    if (Get(GameStateOf(camera::Resolved(camera::Key::Universe)), Universe::kCamManagerPresent) != 0)
    {
        CAM_Manager::fn_UnregisterZone(Manager(), RefOf(AI_CurObject), 1);
    }
    return kGoOn;
}

// Takes the zone out of the manager but leaves mb_Active set, unlike fnb_Unregister; a later
// bhv_Register therefore registers it again.
int bhv_Unregister()
{
    if (Get(AI_CurInstance, mb_Active) != 0)
    {
        CAM_Manager::fn_UnregisterZone(Manager(), RefOf(AI_CurObject), 1);
    }
    return kGoOn;
}

// Gives 1 only when this call made the zone active; an object that is no zone, or a zone already
// active, gives 0 and the manager is not called.
void fnb_Register(ObjRef zone, std::int32_t* out)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mb_Active) != 0)
    {
        return;
    }
    // Set before the manager is called, so the zone already reads as active during the
    // registration.
    Set(self, mb_Active, 1);
    CAM_Manager::fn_RegisterZone(Manager(), frame.self());
    *out = 1;
}

void fnb_Unregister(ObjRef zone, std::int32_t* out)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (Get(self, mb_Active) == 0)
    {
        return;
    }
    // The reverse order of fnb_Register: the zone still reads as active while the manager takes it
    // out.
    CAM_Manager::fn_UnregisterZone(Manager(), frame.self(), 0);
    Set(self, mb_Active, 0);
    *out = 1;
}

void fni_GetUsedAs(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mi_ZoneUsedAs);
}

// Gives -1, not 0, for an object that is no zone, so a caller can tell it from a stored key of 0.
void fni_GetKey(ObjRef zone, std::int32_t* out)
{
    Procedure frame(zone, kModel);
    *out = frame.instance() ? Get(frame.instance(), mi_Key) : -1;
}

// Checks both the single alternate and the list, whichever of them the zone's flags select; empty
// entries are skipped.
void fn_CheckAlternates(ObjRef zone)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef single = Get(self, mo_AlternateCamera);
    if (single != kNoObject)
    {
        CheckAlternate(frame.self(), single);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kEntries); ++i)
    {
        const ObjRef alternate = GetAt(self, mao_AlternateCameras, i);
        if (alternate != kNoObject)
        {
            CheckAlternate(frame.self(), alternate);
        }
    }
}

// A snapshot: the fight counts and the permission do not follow the camera afterwards, so it
// should be read again for each round of tests. The default zone is resolved to its object because
// IsActiveFor compares objects, not references.
CameraView ViewOfCamera()
{
    const ObjRef camera = camera::Resolved(camera::Key::CameraObject);
    Procedure frame(camera, Camera::kModel);
    AI_Instance* cam = frame.instance();
    return {.camera = camera,
            .defaultZone = ObjectOf(Get(cam, Camera::mo_DefaultZone)),
            .testsAllowed = Get(cam, Camera::mb_ZoneTestsAllowed) != 0,
            .foes = Get(cam, Camera::mi_Fight_FoeCount),
            .countA = Get(cam, Camera::mi_Fight_CountA),
            .countB = Get(cam, Camera::mi_Fight_CountB)};
}

bool AllowsTheTargetInside(const BlockView& self, const CameraView& view, std::int32_t strict)
{
    if (Get(self, mi_ZoneUsedAs) == kUsedAsNeverSelected)
    {
        return false;
    }
    const std::int32_t flags = Get(self, mi_Flags);
    // Each flag demands its own count above zero, and all the flags set must be met. Flags 0xA00
    // need foes and count B above zero, while count A is ignored.
    if (((flags & kFlagFoes) != 0 && view.foes <= 0) || ((flags & kFlagCountA) != 0 && view.countA <= 0) ||
        ((flags & kFlagCountB) != 0 && view.countB <= 0))
    {
        return false;
    }
    // Comes last because it asks the camera about the main actor, while the tests above read only
    // the block and the view.
    return (flags & kFlagNeedsClimb) == 0 || MainActorAllows(view.camera, strict);
}

// For a single question: it reads the camera anew on each call. A caller with many zones reads it
// once and uses IsActiveFor.
void fnb_IsActiveFor(ObjRef zone, std::int32_t* out, ObjRef target, std::int32_t strict)
{
    Procedure frame(zone, kModel);
    *out = IsActiveFor(frame.object(), ViewOf(frame.instance()), ViewOfCamera(), ObjectOf(target), strict) ? 1 : 0;
}

void fni_GetRelationType(ObjRef zone, std::int32_t* out, ObjRef entered)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t i = RelatedIndex(self, entered, static_cast<std::int32_t>(kEntries));
    if (i < 0)
    {
        *out = Get(self, mi_DefaultRelation);
        return;
    }
    *out = GetAt(self, mai_Relations, i);
    // Only a listed relation is checked, and only reported: the unknown value is still given to
    // the caller.
    if (*out > Camera::kRelationKeepB)
    {
        Diag_Hook(Camera::kAssert);
        Diag_Hook("Camera Zone : Unknown Relation Type");
    }
}

void fnf_GetTransitionStartRate(ObjRef zone, float* out, ObjRef entered)
{
    *out = RateToward(zone, entered, maf_StartRates, mf_DefaultStartRate, 2.5f);
}

void fnf_GetTransitionEndRate(ObjRef zone, float* out, ObjRef entered)
{
    *out = RateToward(zone, entered, maf_EndRates, mf_DefaultEndRate, 0.5f);
}

// Looks at entries 0 to 4 only, while the relation and the rates search all kEntries. An object
// that is no zone gives 0.
void fnb_IsRelatedZone(ObjRef zone, std::int32_t* out, ObjRef other)
{
    Procedure frame(zone, kModel);
    *out = frame.instance() && RelatedIndex(frame.instance(), other, kRelatedForRefresh) >= 0 ? 1 : 0;
}

void fni_GetZoneType(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mi_ZoneType);
}

void fni_GetPriority(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mi_Priority);
}

void fnb_GetActive(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_Active);
}

void fnf_GetHoldTime(ObjRef zone, float* out)
{
    *out = Read(zone, mf_HoldTime);
}

void fnf_GetReturnHoldTime(ObjRef zone, float* out)
{
    *out = Read(zone, mf_ReturnHoldTime);
}

void fnb_GetNoManualLook(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_NoManualLook);
}

void fnb_GetCameraType3(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_CameraType3);
}

void fnb_GetKeepCollision(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_KeepCollision);
}

void fnb_GetAllowManual(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_AllowManual);
}

void fnb_GetAllowStickInFixed(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_AllowStickInFixed);
}

void fnb_GetAllowLinkedLook(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_AllowLinkedLook);
}

void fnb_GetNoSightEscape(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_NoSightEscape);
}

void fni_GetFlags(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mi_Flags);
}

// Turns any nonzero word into 1; the other flag getters pass the stored word on as it is.
void fnb_UsesSighting(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_UseSighting) != 0 ? 1 : 0;
}

void fnv_GetWaypointOffset(ObjRef zone, MATH_Vector* out)
{
    *out = Read(zone, mv_WaypointOffset);
}

void fnv_GetSightOffset(ObjRef zone, MATH_Vector* out)
{
    *out = Read(zone, mv_SightOffset);
}

void fno_GetSightTarget(ObjRef zone, ObjRef* out)
{
    *out = Read(zone, mo_SightTarget);
}

void fnf_GetOrbitMin(ObjRef zone, float* out)
{
    *out = Read(zone, mf_OrbitMin);
}

void fnf_GetOrbitMax(ObjRef zone, float* out)
{
    *out = Read(zone, mf_OrbitMax);
}

void fnf_GetFreeLookSpeed(ObjRef zone, float* out)
{
    *out = Read(zone, mf_FreeLookSpeed);
}

void fnv_GetPitchLimits(ObjRef zone, MATH_Vector* out)
{
    *out = Read(zone, mv_PitchLimits);
}

void fnv_GetYawLimits(ObjRef zone, MATH_Vector* out)
{
    *out = Read(zone, mv_YawLimits);
}

void fnb_GetOrbit(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mb_Orbit);
}

void fnf_GetRoll(ObjRef zone, float* out)
{
    *out = Read(zone, mf_Roll);
}

void fni_GetSpecialEffect(ObjRef zone, std::int32_t* out)
{
    *out = Read(zone, mi_SpecialEffect);
}

void fno_GetPendulumPattern(ObjRef zone, ObjRef* out)
{
    *out = Read(zone, mo_PendulumPattern);
}

} // namespace scripts::Cam_Zone
