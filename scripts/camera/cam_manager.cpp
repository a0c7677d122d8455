/*
 * Keeps a registry of camera zones and decides which mode the camera runs in. The bhv_ functions
 * run on two tracks: track 0 takes mode messages, while track 2 holds the function of the current
 * mode. Requests only write mi_RequestedMode; fn_ApplyRequestedMode later compares it with
 * mi_Mode, tells the camera and switches track 2. In zone mode each turn offers the camera the
 * active zones of row 0, unless a zone insert holds one zone. A cinematic takes the camera through
 * the resume mode, and fn_EndCinematicMode gives it back, at once or after a delay.
 */
#include "scripts/camera/cam_manager.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/cam_manager_zoneviews.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entries.h"

#include <algorithm>
#include <array>

namespace scripts::CAM_Manager
{
namespace
{
constexpr int kStateByte = 30;
// The track whose function changes with the mode. Track 0 keeps bhv_Messages, so mode messages are
// read whatever runs here.
constexpr int kModeTrack = 2;
constexpr std::int32_t kMsgPlay = 110;
constexpr std::int32_t kMsgEnterZone = 112;
// Used in both directions: the manager takes it as a request in bhv_Messages and sends it to the
// camera in fn_ApplyRequestedMode, with the mode in i1 each time.
constexpr std::int32_t kMsgMode = 114;
// The insert trigger's mi_State value that makes fn_EndCinematicMode wait for the trigger's
// mf_OutTime before zone mode resumes.
constexpr std::int32_t kRequesterOut = 6;
// A signed copy of the row size, so that it compares with the signed counts and slots without a
// conversion.
constexpr std::int32_t kSlots32 = static_cast<std::int32_t>(kSlots);

// The cinematic's and the insert trigger's variables the manager reads.
constexpr auto kCinePlay = VarOf<std::int32_t>(Cinematic::kVars, "mb_Play");
constexpr auto kCineStopping = VarOf<std::int32_t>(Cinematic::kVars, "mb_Stopping");
constexpr auto kCineEnded = VarOf<std::int32_t>(Cinematic::kVars, "mb_Ended");
constexpr auto kCineAttached = VarOf<std::int32_t>(Cinematic::kVars, "mb_CameraAttached");
constexpr auto kCineRequester = VarOf<ObjRef>(Cinematic::kVars, "mo_Requester");
constexpr auto kTriggerState = VarOf<std::int32_t>(Cam_InsertTrigger::kVars, "mi_State");
constexpr auto kTriggerOutTime = VarOf<float>(Cam_InsertTrigger::kVars, "mf_OutTime");

// A row's count as the registry uses it: never outside 0 to 200, whatever the block holds.
std::int32_t CountOf(AI_Instance* self, std::int32_t row)
{
    // A stored 250 reads as 200 and a stored -3 as 0, so loops bounded by this count stay inside
    // the row.
    return std::clamp(GetAt(self, mai_ZoneCount, row), 0, kSlots32);
}

// The zone's slot among the row's registered zones, -1 when it is not there.
std::int32_t SlotOf(AI_Instance* self, ObjRef zone, std::int32_t row)
{
    const std::int32_t count = CountOf(self, row);
    const Run<ObjRef> zones = RowOf(self, mao_Zones, {row});
    // Only the counted slots are searched, which relies on each row being packed from slot 0
    // without gaps; fn_UnregisterZone keeps it so.
    for (std::int32_t slot = 0; slot < count; ++slot)
    {
        if (GetAt(self, zones, slot) == zone)
        {
            return slot;
        }
    }
    return -1;
}

// The flag lives in the universe's game state rather than in the manager's own block. bhv_Init
// raises it and bhv_OnRemoved lowers it.
void SetPresent(std::int32_t present)
{
    Set(GameStateOf(camera::Resolved(camera::Key::Universe)), Universe::kCamManagerPresent, present);
}

void SetInput(std::int32_t on)
{
    Talvan::fn_SetInputOn(RefOf(ObjectOf(kMainActor)), on);
}

void Trace(AI_Instance* self, const char* text)
{
    // Trace text appears only while mb_DebugTrace is set; the error reports elsewhere call
    // Diag_Hook directly and do not depend on it.
    if (Get(self, mb_DebugTrace) != 0)
    {
        Diag_Hook(text);
    }
}
} // namespace

int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(object);
    AI_Inst_SetStateByte(object, kStateByte);
    fn_ClearZones(RefOf(object));
    // A mismatch is only reported; the set-up goes on for the object that is running.
    if (object != camera::ObjectFor(camera::Key::ManagerObject))
    {
        Diag_Hook("CAM_Manager: the manager runs on another object than its own");
    }
    SetPresent(1);
    // This only records the request. The camera hears of it when bhv_IdleMode, put on track 2 by
    // bhv_Start, applies it.
    Set(self, mi_RequestedMode, Camera::kModeDefaultZone);
    return kGoOn;
}

int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    fn_ResetFollowedActor(RefOf(object));
    // The manager listens for its own removal, so it is passed both as listener and as the object
    // listened to.
    AI_Flow_SetEventListener(object, object, kEventRemoval, camera::FunctionFor(camera::Key::ManagerOnRemoved));
    AI_Flow_SwitchTrack(0, camera::FunctionFor(camera::Key::ManagerMessages));
    // Track 2 starts with the idle function because that one applies whatever mode is pending, and
    // the switch then puts the right function in its place.
    AI_Flow_SwitchTrack(kModeTrack, camera::FunctionFor(camera::Key::ManagerIdleMode));
    return kGoOn;
}

int bhv_OnRemoved()
{
    SetPresent(0);
    return kGoOn;
}

// Runs each turn on track 2 in resume mode and has three outcomes. A cinematic that has neither
// attached the camera nor ended is asked to play, an attached one is left to run, and one that has
// ended or whose object is gone leads to fn_EndCinematicMode.
int bhv_WaitCinematic()
{
    const ObjRef manager = RefOf(AI_CurObject);
    const ObjRef cinematic = Get(AI_CurInstance, mo_Cinematic);
    Procedure cine(cinematic, Cinematic::kModel);
    AI_Instance* c = cine.instance();
    const bool set = ObjectOf(cinematic) != nullptr;
    const bool ended = Get(c, kCineEnded) == 1;
    if (set && Get(c, kCineAttached) == 0 && !ended)
    {
        // The play message is repeated every turn until the camera is attached, but not to a
        // cinematic that is stopping or whose mb_Play is 0.
        if (Get(c, kCineStopping) == 0 && Get(c, kCinePlay) != 0)
        {
            AI_Message message;
            AI_Msg_Reset(&message);
            message.sender = manager;
            message.id = kMsgPlay;
            AI_Msg_Send(cine.object(), &message);
        }
        // Input goes off even on turns when no play message is sent. fn_EndCinematicMode can turn
        // it on again.
        SetInput(0);
        return kGoOn;
    }
    if (set && !ended)
    {
        return kGoOn;
    }
    fn_EndCinematicMode(manager);
    return kGoOn;
}

int bhv_WaitReturnDelay()
{
    AI_Instance* self = AI_CurInstance;
    // With a start of 10.0 and a delay of 1.5, the switch comes on the first turn at 11.5 or
    // later.
    if (AI_Time_GetCurrent() - Get(self, mf_ReturnStart) >= Get(self, mf_ReturnDelay))
    {
        // The mode is written directly, without a message to the camera, because
        // fn_EndCinematicMode already put zone mode into the camera's own variables. A request
        // made during the wait is picked up by bhv_ZoneMode, which applies requests first.
        Set(self, mi_Mode, Camera::kModeZone);
        AI_Flow_SwitchTrack(kModeTrack, camera::FunctionFor(camera::Key::ManagerZoneMode));
    }
    return kGoOn;
}

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    Trace(self, "CAM_Manager::bhv_Messages");
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       // Only a mode message that names the manager itself as sender counts; other
                       // messages are passed over.
                       if (message.id == kMsgMode && message.sender == RefOf(object))
                       {
                           Set(self, mi_RequestedMode, message.i1);
                           std::int32_t changed = 0;
                           fn_ApplyRequestedMode(RefOf(object), &changed, kModeTrack);
                       }
                   });
    return kGoOn;
}

// The hold flag counts only while there is a camera: without one, track 2 is stopped even if
// mb_HoldTrack2 is set.
int bhv_EndTrack2()
{
    AI_Instance* self = AI_CurInstance;
    const bool hasCamera = ObjectOf(Get(self, mo_Camera)) != nullptr;
    if (hasCamera && Get(self, mb_HoldTrack2) != 0)
    {
        return kGoOn;
    }
    if (!hasCamera)
    {
        Trace(self, "CAM_Manager::bhv_EndTrack2 : no camera");
    }
    AI_Flow_StopTrack(kModeTrack);
    return kGoOn;
}

int bhv_ZoneMode()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    Trace(self, "CAM_Manager::bhv_ZoneMode");
    std::int32_t changed = 0;
    fn_ApplyRequestedMode(manager, &changed, kModeTrack);
    // When the mode was applied, track 2 has already been given its function, so the zone work of
    // this turn is dropped.
    if (changed != 0)
    {
        Trace(self, "CAM_Manager::bhv_ZoneMode : mode changed");
        return kGoOn;
    }
    const ObjRef camera = Get(self, mo_Camera);
    ObjRef zoneModeZone = kNoObject;
    Camera::fno_GetZoneModeZone(camera, &zoneModeZone);
    // Without an insert the camera gets all suitable zones to choose from. With one, refreshing
    // stops, so that no other zone is offered against the inserted one.
    if (Get(self, mb_ZoneInsert) == 0)
    {
        fn_RefreshZones(manager);
        if (Get(self, mb_DebugView) == 1 && ObjectOf(camera))
        {
            Diag_Hook("CAM_Manager: zone links", {static_cast<float>(zoneModeZone)});
        }
        Set(self, mi_ZoneModeMark, 0);
        return kGoOn;
    }
    // mi_SelectedZone is a slot of row 0, so the zone has to be fetched from the table: a value of
    // 4 means the entry at {4, 0}.
    const ObjRef selected = GetAt(self, mao_Zones, {Get(self, mi_SelectedZone), 0});
    // The message is sent again each turn until the camera reports the selected zone as its zone,
    // after which nothing more is sent.
    if (zoneModeZone != selected)
    {
        AI_Message message;
        AI_Msg_Reset(&message);
        message.sender = selected;
        message.object = selected;
        message.id = kMsgEnterZone;
        AI_Msg_Send(ObjectOf(camera), &message);
    }
    return kGoOn;
}

int bhv_IdleMode()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    std::int32_t changed = 0;
    // A waiting cinematic outranks any other request: even if another mode was asked for after
    // fn_RequestCinematic, resume is written again and applied first.
    if (Get(self, mo_Cinematic) != kNoObject)
    {
        Set(self, mi_RequestedMode, Camera::kModeResume);
        fn_ApplyRequestedMode(manager, &changed, kModeTrack);
    }
    // Without a cinematic this is the call that leaves the idle function, as soon as the requested
    // mode differs from the current one.
    fn_ApplyRequestedMode(manager, &changed, kModeTrack);
    return kGoOn;
}

void fn_ClearZones(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(kRows); ++row)
    {
        SetAt(self, mai_ZoneCount, row, 0);
        SetAt(self, mai_ZoneOverflow, row, 0);
        // Every slot is reset, not just the counted ones. The key -1 marks an empty slot and can't
        // be found, as fno_GetZoneFromKey refuses negative keys.
        for (std::int32_t slot = 0; slot < kSlots32; ++slot)
        {
            SetAt(self, mao_Zones, {slot, row}, kNoObject);
            SetAt(self, mai_ZoneKeys, {slot, row}, -1);
        }
    }
}

// Writes a zone and its key together, so that the two tables stay in step. It leaves the count
// alone: fn_RegisterZone and fn_UnregisterZone adjust it after the call.
void fn_SetZoneSlot(ObjRef manager, ObjRef zone, std::int32_t slot, std::int32_t row)
{
    Procedure frame(manager, kModel);
    if (row > 1)
    {
        Diag_Hook("Invalid Array Type for Zone");
        return;
    }
    // Passing no zone therefore empties the slot, with the key back at -1.
    std::int32_t key = -1;
    if (zone != kNoObject)
    {
        Cam_Zone::fni_GetKey(zone, &key);
    }
    SetAt(frame.instance(), mao_Zones, {slot, row}, zone);
    SetAt(frame.instance(), mai_ZoneKeys, {slot, row}, key);
}

void fni_GetZoneRow(ObjRef, std::int32_t* out, ObjRef zone)
{
    // Uses 1, 3 and 4 give row 0, and any other value gives row 1; a use of 2, for example, makes
    // the zone an alternate one.
    std::int32_t usedAs = 0;
    Cam_Zone::fni_GetUsedAs(zone, &usedAs);
    *out = usedAs == 1 || usedAs == 3 || usedAs == 4 ? 0 : 1;
}

// Gives the stored count as it is, without the limits that CountOf applies.
void fni_GetZoneCount(ObjRef manager, std::int32_t* out, std::int32_t row)
{
    Procedure frame(manager, kModel);
    *out = GetAt(frame.instance(), mai_ZoneCount, row);
}

// Has no upper limit of its own; fn_RegisterZone checks that the row has room before calling it.
void fn_IncZoneCount(ObjRef manager, std::int32_t* out, std::int32_t row)
{
    Procedure frame(manager, kModel);
    *out = WrappingSum(GetAt(frame.instance(), mai_ZoneCount, row), 1);
    SetAt(frame.instance(), mai_ZoneCount, row, *out);
}

// Has no lower limit of its own; fn_UnregisterZone returns earlier when the count is 0.
void fn_DecZoneCount(ObjRef manager, std::int32_t* out, std::int32_t row)
{
    Procedure frame(manager, kModel);
    *out = WrappingSum(GetAt(frame.instance(), mai_ZoneCount, row), -1);
    SetAt(frame.instance(), mai_ZoneCount, row, *out);
}

// Appends the zone to the row that its use gives. With a count of 3 it goes into slot 3 and the
// count becomes 4. A zone already in that row is left where it is, so registering twice is
// harmless.
void fn_RegisterZone(ObjRef manager, ObjRef zone)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || zone == kNoObject)
    {
        return;
    }
    std::int32_t row = 0;
    fni_GetZoneRow(frame.self(), &row, zone);
    if (SlotOf(self, zone, row) >= 0)
    {
        return;
    }
    const std::int32_t count = CountOf(self, row);
    if (count >= kSlots32)
    {
        Diag_Hook("===> Camera Error : <===");
        Diag_Hook("Zone array is full. Resize the array for more zones, and set the mi_ZoneUsedAs to 'Alternative' "
                  "for zones used as alternative cams");
        Diag_Hook("Zone array is full. Resize the array for more zones, and set the mi_ZoneUsedAs to 'Alternative' "
                  "for zones used as alternative cams");
        // A refused zone is not stored anywhere; the row's overflow counter only records how many
        // times that happened.
        SetAt(self, mai_ZoneOverflow, row, WrappingSum(GetAt(self, mai_ZoneOverflow, row), 1));
        Diag_Hook("CAM_MANAGER :: REGISTERZONE - ", {static_cast<float>(row)});
        Diag_Hook(" : ", {static_cast<float>(zone)});
        Diag_Hook(" ----- OVERFLOW -----");
        return;
    }
    // The slot is filled before the count grows, so a counted slot has its zone and key in place.
    fn_SetZoneSlot(frame.self(), zone, count, row);
    std::int32_t counted = 0;
    fn_IncZoneCount(frame.self(), &counted, row);
}

// The row is worked out again from the zone's present use and only that row is searched, so the
// use must still give the row it had at registration.
void fn_UnregisterZone(ObjRef manager, ObjRef zone, std::int32_t remove)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // This happens even when remove is 0, so that fn_EndZoneInsert does not go back to a zone that
    // has been withdrawn.
    if (zone != kNoObject && Get(self, mo_ZoneBeforeInsert) == zone)
    {
        Set(self, mo_ZoneBeforeInsert, kNoObject);
    }
    std::int32_t row = 0;
    fni_GetZoneRow(frame.self(), &row, zone);
    const std::int32_t count = CountOf(self, row);
    if (count == 0 || remove == 0)
    {
        return;
    }
    const std::int32_t slot = SlotOf(self, zone, row);
    if (slot < 0)
    {
        return;
    }
    Diag_Hook("CAM_MANAGER :: unREGISTERZONE - ", {static_cast<float>(row)});
    Diag_Hook(" - ", {static_cast<float>(zone)});
    Diag_Hook(" - ");
    const std::int32_t last = count - 1;
    // The zone object goes away: the camera forgets it whatever its row.
    Camera::fn_TargetZ_RemoveZone(Get(self, mo_Camera), zone, 1);
    // The last entry fills the gap to keep the row packed. With a count of 5 and the zone in slot
    // 1, entry 4 is copied to slot 1, slot 4 is emptied and the count becomes 4. The order of
    // zones in a row is therefore not stable.
    if (slot < last)
    {
        SetAt(self, mao_Zones, {slot, row}, GetAt(self, mao_Zones, {last, row}));
        SetAt(self, mai_ZoneKeys, {slot, row}, GetAt(self, mai_ZoneKeys, {last, row}));
    }
    fn_SetZoneSlot(frame.self(), kNoObject, last, row);
    Diag_Hook("CAM_MANAGER :: unREGISTERZONE slot", {static_cast<float>(slot)});
    std::int32_t counted = 0;
    fn_DecZoneCount(frame.self(), &counted, row);
}

// Sets the selection and the matching mode request together: a zone found in row 0 asks for zone
// mode, and no zone asks for the default zone mode with selection -1. The camera is not told here;
// fn_ApplyRequestedMode does that later.
void fn_SetSelectedZone(ObjRef manager, ObjRef zone)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (zone == kNoObject)
    {
        Diag_Hook("===> CAM_Manager Error : fn_SetSelectedZone() - Trying to set a NULL zone");
        Set(self, mi_SelectedZone, -1);
        Set(self, mi_RequestedMode, Camera::kModeDefaultZone);
        return;
    }
    const std::int32_t slot = SlotOf(self, zone, 0);
    // A zone that is not in row 0, such as an alternate one, is reported and leaves both the
    // selection and the requested mode as they were.
    if (slot < 0)
    {
        Diag_Hook("CAM_Manager: fn_SetSelectedZone(), Invalid Index");
        Diag_Hook("===> CAM_Manager Error : fn_SetSelectedZone() - Invalid Index", {static_cast<float>(zone)});
        return;
    }
    Set(self, mi_SelectedZone, slot);
    Set(self, mi_RequestedMode, Camera::kModeZone);
}

void fn_StartZoneInsert(ObjRef manager, ObjRef zone)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t requested = Get(self, mi_RequestedMode);
    // An insert is accepted only while zone or follow mode is requested, so it can't displace a
    // cinematic, whose request is the resume mode.
    if (zone == kNoObject || (requested != Camera::kModeZone && requested != Camera::kModeFollow))
    {
        return;
    }
    const std::int32_t selected = Get(self, mi_SelectedZone);
    // The old selection must be saved before fn_SetSelectedZone overwrites it. It is kept as a
    // zone and not as a slot, since slots change when zones are unregistered. A selection of -1 is
    // saved as no object.
    Set(self, mo_ZoneBeforeInsert, selected < 0 ? kNoObject : GetAt(self, mao_Zones, {selected, 0}));
    fn_SetSelectedZone(frame.self(), zone);
    Set(self, mb_ZoneInsert, 1);
    Camera::fn_SwitchToZone(Get(self, mo_Camera), zone, 1);
}

void fn_EndZoneInsert(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef before = Get(self, mo_ZoneBeforeInsert);
    // With no earlier zone, either because none was selected or because it was unregistered
    // meanwhile, the selection stays as it is and the camera is passed no object.
    if (before != kNoObject)
    {
        fn_SetSelectedZone(frame.self(), before);
    }
    // From here bhv_ZoneMode refreshes and offers zones again.
    Set(self, mb_ZoneInsert, 0);
    Camera::fn_SwitchToZone(Get(self, mo_Camera), before, 0);
}

// Searches the stored keys rather than asking each zone, and the first match in slot order wins.
// The result is no object for a negative key, a row out of range or a key that isn't found.
void fno_GetZoneFromKey(ObjRef manager, ObjRef* out, std::int32_t key, std::int32_t row, std::int32_t retry)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (row >= static_cast<std::int32_t>(kRows))
    {
        Diag_Hook("Invalid Array Type for Zone");
        return;
    }
    if (key < 0 || row < 0)
    {
        return;
    }
    const std::int32_t tries = retry != 0 ? 2 : 1;
    for (std::int32_t t = 0; t < tries; ++t)
    {
        // The second try takes the other of the two rows: 1 - 0 gives 1, and 1 - 1 gives 0.
        const std::int32_t r = t == 0 ? row : 1 - row;
        const std::int32_t count = CountOf(self, r);
        for (std::int32_t slot = 0; slot < count; ++slot)
        {
            if (GetAt(self, mai_ZoneKeys, {slot, r}) == key)
            {
                *out = GetAt(self, mao_Zones, {slot, r});
                std::int32_t own = -1;
                Cam_Zone::fni_GetKey(*out, &own);
                // The stored key dates from registration. If the zone now answers with another key
                // this is reported, but the zone is still returned.
                if (own != key)
                {
                    Diag_Hook("Error in fno_GetZoneFromKey");
                }
                return;
            }
        }
    }
}

void fno_GetCinematic(ObjRef manager, ObjRef* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mo_Cinematic);
}

void fni_GetRequestedMode(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_RequestedMode);
}

void fnb_IsZoneModeRequested(ObjRef manager, std::int32_t* out)
{
    std::int32_t requested = 0;
    fni_GetRequestedMode(manager, &requested);
    *out = requested == Camera::kModeZone ? 1 : 0;
}

// Only records the cinematic and the request. bhv_WaitCinematic starts working once
// fn_ApplyRequestedMode has run, for instance from bhv_IdleMode or bhv_ZoneMode.
void fn_RequestCinematic(ObjRef manager, ObjRef cinematic)
{
    Procedure frame(manager, kModel);
    if (!frame.instance())
    {
        return;
    }
    Set(frame.instance(), mo_Cinematic, cinematic);
    Set(frame.instance(), mi_RequestedMode, Camera::kModeResume);
}

// Returns the camera to zone mode in one of two ways. If the cinematic's requester is an insert
// trigger in its out state, track 2 first waits for the trigger's out time; otherwise the mode is
// applied at once.
void fn_EndCinematicMode(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ObjRef requester = kNoObject;
    const ObjRef cinematic = Get(self, mo_Cinematic);
    if (cinematic != kNoObject)
    {
        Set(self, mi_RequestedMode, Camera::kModeZone);
        Procedure cine(cinematic, Cinematic::kModel);
        // The requester is reached through the cinematic, so it has to be read before mo_Cinematic
        // is cleared at the end.
        requester = Get(cine.instance(), kCineRequester);
    }
    std::int32_t state = 0;
    float outTime = 0.0f;
    {
        Procedure trigger(requester, Cam_InsertTrigger::kModel);
        state = Get(trigger.instance(), kTriggerState);
        outTime = Get(trigger.instance(), kTriggerOutTime);
    }
    if (ObjectOf(requester) && state == kRequesterOut)
    {
        Set(self, mf_ReturnStart, AI_Time_GetCurrent());
        Set(self, mf_ReturnDelay, outTime);
        {
            Procedure camera(Get(self, mo_Camera), Camera::kModel);
            // Both of the camera's modes are set directly, in place of a mode message. When the
            // delay is over, the manager and the camera then agree on zone mode and
            // fn_ApplyRequestedMode finds nothing to do.
            Set(camera.instance(), Camera::mi_CurrentMode, Camera::kModeZone);
            Set(camera.instance(), Camera::mi_RequestedMode, Camera::kModeZone);
        }
        AI_Flow_SwitchTrack(kModeTrack, camera::FunctionFor(camera::Key::ManagerWaitReturnDelay));
    }
    else
    {
        std::int32_t changed = 0;
        fn_ApplyRequestedMode(frame.self(), &changed, kModeTrack);
        // Input comes back only if the mode was really applied and the cinematic had a requester
        // that still exists.
        if (changed != 0 && ObjectOf(requester))
        {
            SetInput(1);
        }
    }
    // Cleared last, on both paths. If it stayed set, bhv_IdleMode would see a cinematic and
    // request the resume mode again.
    Set(self, mo_Cinematic, kNoObject);
}

void fn_ResetFollowedActor(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // No object here does not mean that nobody is followed: fn_GetFollowedActor then answers with
    // the main actor.
    Set(self, mo_FollowedActor, kNoObject);
    if (Get(self, mo_Camera) == kNoObject)
    {
        Diag_Hook("Camera ASSERT");
        Diag_Hook("===> Camera ASSERT : No Message <===");
    }
    Camera::fn_SetZoneTarget(Get(self, mo_Camera), kNoObject);
}

void fn_GetFollowedActor(ObjRef manager, ObjRef* out)
{
    Procedure frame(manager, kModel);
    const ObjRef followed = Get(frame.instance(), mo_FollowedActor);
    *out = followed != kNoObject ? followed : RefOf(ObjectOf(kMainActor));
}

// The one place that turns a request into a running mode. It is called every turn by the zone and
// idle functions, so it must do nothing when all is in agreement, and changed tells the caller
// that the track got a new function.
void fn_ApplyRequestedMode(ObjRef manager, std::int32_t* changed, std::int32_t track)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *changed = 0;
    if (!self)
    {
        return;
    }
    const std::int32_t requested = Get(self, mi_RequestedMode);
    const ObjRef camera = Get(self, mo_Camera);
    std::int32_t cameraRequested = 0;
    Camera::fni_GetRequestedMode(camera, &cameraRequested);
    // The camera's own request is compared too. If the manager is in zone mode but the camera's
    // request has moved to another mode, the message goes out again although mi_Mode is already
    // right.
    if (requested == Get(self, mi_Mode) && cameraRequested == requested)
    {
        return;
    }
    camera::Key function = camera::Key::ManagerIdleMode;
    switch (requested)
    {
    // This mode returns early: the manager goes idle without sending the camera a message.
    case Camera::kModeNone:
        Set(self, mi_Mode, Camera::kModeNone);
        AI_Flow_SwitchTrack(track, camera::FunctionFor(function));
        *changed = 1;
        return;
    case Camera::kModeZone:
        function = camera::Key::ManagerZoneMode;
        break;
    case Camera::kModeResume:
        function = camera::Key::ManagerWaitCinematic;
        break;
    // These three modes need no work from the manager each turn, so they share the idle function,
    // which waits for the next request.
    case Camera::kModeFollow:
    case Camera::kModeDebugFly:
    case Camera::kModeDefaultZone:
        break;
    // An unknown value changes neither mode nor track, and changed stays 0.
    default:
        return;
    }
    Set(self, mi_Mode, requested);
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = camera;
    message.object = frame.self();
    message.i1 = requested;
    message.id = kMsgMode;
    AI_Msg_Send(ObjectOf(camera), &message);
    AI_Flow_SwitchTrack(track, camera::FunctionFor(function));
    *changed = 1;
}

void fn_RefreshZones(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef camera = Get(self, mo_Camera);
    ObjRef zoneModeZone = kNoObject;
    Camera::fno_GetZoneModeZone(camera, &zoneModeZone);
    ObjRef followed = kNoObject;
    fn_GetFollowedActor(frame.self(), &followed);
    if (!self || followed == kNoObject)
    {
        return;
    }
    // The camera is read once for the whole turn; the zones' views are kept from turn to turn.
    const Cam_Zone::CameraView view = Cam_Zone::ViewOfCamera();
    OBJ_GameObject* target = ObjectOf(followed);
    // The loop walks a copy of row 0, so a zone registered or removed while the camera handles an
    // offer does not shift the entries being visited.
    std::array<ObjRef, kSlots> zones{};
    const auto count = static_cast<std::size_t>(
        std::min(CountOf(self, 0),
                 static_cast<std::int32_t>(CopyRun(self, RowOf(self, mao_Zones, {0}), std::span<ObjRef>(zones)))));
    ZoneViews& views = TheZoneViews();
    for (std::size_t i = 0; i < count; ++i)
    {
        // The activity test may ask the main actor, and the offer runs the camera's procedures.
        views.Check();
        const ZoneView& zoneView = views.At(i, zones[i]);
        const ObjRef zone = zoneView.zone;
        if (!zoneView.object ||
            !Cam_Zone::IsActiveFor(zoneView.object, zoneView.block, view, target, zone == zoneModeZone ? 1 : 0))
        {
            continue;
        }
        if (!ObjectOf(camera))
        {
            Trace(self, "CAM_Manager::fn_RefreshZones : no camera");
        }
        bool offer = true;
        // With nothing selected, the first active zone becomes the selection and is offered
        // without further tests. Index i is also its slot, because the copy starts at slot 0.
        // Later zones in the same pass take the other branch.
        if (Get(self, mi_SelectedZone) == -1)
        {
            Set(self, mi_SelectedZone, static_cast<std::int32_t>(i));
        }
        else if (zoneModeZone != kNoObject)
        {
            std::int32_t related = 0;
            Cam_Zone::fnb_IsRelatedZone(zoneModeZone, &related, zone);
            // The camera's present zone and those related to it are not offered again. If A is the
            // present zone, B is related to it and C is not, only C is offered.
            offer = zone != zoneModeZone && related == 0;
        }
        if (offer)
        {
            std::int32_t added = 0;
            Camera::fn_TargetZ_AddZone(camera, &added, zone);
        }
    }
}

} // namespace scripts::CAM_Manager
