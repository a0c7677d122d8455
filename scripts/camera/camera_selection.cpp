/*
 * Chooses which zone the camera works in and starts the behaviour that goes with it.
 * bhv_select_zone checks whether something else holds the camera, takes a candidate from the slots
 * of mao_TargetZ_Zones, records the switch and lets the relation between the old and new zone
 * decide between a cut, a restart and a blend. The zone behaviour itself runs on track 2. Other
 * entry points restart or replace it outside the normal selection, and a history of zones, times
 * and keys can supply the choice instead of the list. A zone that is removed has to be cleared
 * from all of this shared state.
 */
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/cam_zone_alternate.h"
#include "scripts/camera/camera_alternate.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aiview.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_manual.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracks.h"
#include "scripts/camera/camera_update.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kHistoryLast = static_cast<std::int32_t>(kHistory) - 1;
constexpr std::int32_t kListSize = static_cast<std::int32_t>(kTargetZones);

// bhv_select_zone passes strict 1 to ask whether the current zone still holds; the calls that sift
// the list pass 0.
bool IsActive(ObjRef zone, ObjRef target, std::int32_t strict)
{
    std::int32_t active = 0;
    Cam_Zone::fnb_IsActiveFor(zone, &active, target, strict);
    return active != 0;
}

std::int32_t PriorityOf(ObjRef zone)
{
    std::int32_t priority = 0;
    Cam_Zone::fni_GetPriority(zone, &priority);
    return priority;
}

std::int32_t SelectionTypeOf(ObjRef zone)
{
    std::int32_t type = 0;
    Cam_Zone::fni_GetZoneType(zone, &type);
    return type;
}

bool Elapsed(ObjRef camera, float start, float duration)
{
    std::int32_t elapsed = 0;
    fnb_Time_Elapsed(camera, &elapsed, start, duration);
    return elapsed != 0;
}

bool TrackRuns(int track, camera::Key function)
{
    return AI_Flow_IsTrackFunction(track, camera::FunctionFor(function)) != 0;
}

void StartZoneBehaviour(ObjRef camera, std::int32_t zoneOnly)
{
    AI_Function* behaviour = nullptr;
    fn_GetModeBehavior(camera, &behaviour, zoneOnly);
    AI_Flow_SwitchTrack(2, behaviour);
}

// Step 1 of the selection: the run ends at once while something else holds the camera.
bool SelectionHeld(ObjRef camera, AI_Instance* self, ObjRef target)
{
    std::int32_t held = 0;
    if (!ObjectOf(target) || TrackRuns(2, camera::Key::ModeFixed))
    {
        return true;
    }
    fnb_IsANornalInsertRunning(camera, &held);
    if (held != 0)
    {
        return true;
    }
    fnb_IsInCinematic(camera, &held);
    if (held != 0)
    {
        return true;
    }
    // Fixed mode holds the camera outright, but follow mode does so only with
    // mb_BlockSelectInMode2 set, so a following camera can otherwise be drawn into a zone.
    if (TrackRuns(2, camera::Key::ModeFollow) && Get(self, mb_BlockSelectInMode2) != 0)
    {
        return true;
    }
    fnb_IsASpecialCutRunning(camera, &held);
    return held != 0;
}

// The relation used to switch from the current zone to the candidate.
std::int32_t RelationToward(ObjRef camera, AI_Instance* self, ObjRef current, ObjRef candidate, ObjRef target)
{
    // With no zone to come from there is no relation to read, so the camera starts afresh.
    if (!ObjectOf(current))
    {
        return kRelationRestart;
    }
    std::int32_t relation = 0;
    const ObjRef alternate = Get(self, mo_CurrentAltZone);
    if (Get(self, mi_SubMode) == kSubAlternate && ObjectOf(alternate))
    {
        // While an alternate is in use, the change would lead from it to the candidate's own
        // alternate, so the relation is read between those two. If the candidate offers none, the
        // plain relation of the zones applies.
        ObjRef linked = kNoObject;
        Cam_Zone::fno_ChooseAlternate(candidate, &linked, target, 0);
        if (ObjectOf(linked))
        {
            Cam_Zone::fni_GetRelationType(alternate, &relation, linked);
            return relation;
        }
    }
    Cam_Zone::fni_GetRelationType(current, &relation, candidate);
    return relation;
}

// Step 9: the behaviour that a new current zone starts, by the relation toward it.
void SelectionEnterZone(ObjRef camera, AI_Instance* self, std::int32_t relation)
{
    const ObjRef current = Get(self, mo_CurrentZone);
    const ObjRef previous = Get(self, mo_PreviousZone);
    ObjRef alternate = kNoObject;
    fno_GetCurrentAltZone(camera, &alternate);
    const std::int32_t sub = Get(self, mi_SubMode);
    // Free look is only asked to leave: the new zone is already current, but no behaviour starts
    // here and mi_ZoneRelation keeps its former value.
    if (sub == kSubFreeLook)
    {
        fn_FreeLook_RequestExit(camera);
        return;
    }
    // An alternate that still exists stays in charge across the change of zone, so nothing is
    // restarted.
    if (sub == kSubAlternate && ObjectOf(alternate) && ObjectOf(previous))
    {
        return;
    }
    const bool wasAlternate = sub == kSubAlternate;
    fn_SetSubMode(camera, kSubZone);
    // The blend rates are read from the previous zone, so without one a blend cannot be set up and
    // the camera restarts instead.
    if ((relation == kRelationBlendA || relation == kRelationBlendB) && !ObjectOf(previous))
    {
        relation = kRelationRestart;
    }
    if (wasAlternate)
    {
        fn_LeaveAlternate(camera);
        return;
    }
    const bool freeCam = SelectionTypeOf(current) == kZoneFreeCam;
    const bool sameType = ObjectOf(previous) && SelectionTypeOf(previous) == SelectionTypeOf(current);
    switch (relation)
    {
    case kRelationCut:
        if (!freeCam)
        {
            Diag_Hook("Camera: cut into a zone that is not a free-camera zone");
        }
        if (ObjectOf(previous) && !sameType)
        {
            Diag_Hook("Camera: cut between zones of different types");
        }
        StartZoneBehaviour(camera, 0);
        break;
    case kRelationRestart:
        // Blends are stopped before the jump because the instant path does not touch their flags:
        // one left running would resume from its old start once instant placement is over.
        fn_Blend_StopAll(camera);
        Set(self, mb_ZoneBehaviorRestarted, 1);
        fn_RequestInstantPlacement(camera);
        StartZoneBehaviour(camera, 0);
        break;
    case kRelationBlendA:
    case kRelationBlendB:
    {
        float startRate = 0.0f;
        float endRate = 0.0f;
        Cam_Zone::fnf_GetTransitionStartRate(previous, &startRate, current);
        Cam_Zone::fnf_GetTransitionEndRate(previous, &endRate, current);
        std::int32_t type = 0;
        // Between zones of the same type the running behaviour is kept and only the transition
        // starts. A different type needs its behaviour started on track 2 as well, and a free
        // camera first gets its companions placed where the camera now stands.
        if (freeCam)
        {
            type = sameType ? kTransitionIntoFreeCamB : kTransitionIntoFreeCamA;
            if (!sameType)
            {
                MATH_Vector at{};
                AI_Obj_GetPosition(ObjectOf(camera), &at);
                fn_PlaceCompanions(camera, at, 1);
                StartZoneBehaviour(camera, 0);
            }
        }
        else
        {
            type = sameType ? kTransitionSameType : kTransitionOtherType;
            if (!sameType)
            {
                StartZoneBehaviour(camera, 0);
            }
        }
        fn_StartTransition(camera, startRate, endRate, type);
        break;
    }
    default:
        fn_Blend_StopAll(camera);
        Diag_Hook("Camera: the zone relation keeps the behaviour");
        break;
    }
    // Stored after the change made above, so a blend that became a restart is recorded as a
    // restart.
    Set(self, mi_ZoneRelation, relation);
}
} // namespace

int bhv_select_zone()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef camera = RefOf(AI_CurObject);
    ObjRef target = kNoObject;
    fno_GetTarget(camera, &target);
    if (SelectionHeld(camera, self, target))
    {
        return kGoOn;
    }
    const ObjRef current = Get(self, mo_CurrentZone);
    const bool hasCurrent = ObjectOf(current) != nullptr;
    const float switchTime = Get(self, mf_ZoneSwitchTime);
    // A switch time of 0 or less means that no switch is on record and no hold applies. Otherwise
    // a hold of 1.5 keeps the zone for that long after the switch, whatever the priority of the
    // others.
    if (hasCurrent && switchTime > 0.0f)
    {
        float hold = 0.0f;
        Cam_Zone::fnf_GetHoldTime(current, &hold);
        if (!Elapsed(camera, switchTime, hold))
        {
            return kGoOn;
        }
    }
    ObjRef candidate = kNoObject;
    // A strictly active current zone gives way only to a higher priority; an equal one does not
    // move the camera. Once it fails the strict test, the best listed zone is taken, even one of
    // lower priority.
    if (hasCurrent && IsActive(current, target, 1))
    {
        fno_GetHigherPriorityZone(camera, &candidate, PriorityOf(current));
        if (candidate == kNoObject)
        {
            return kGoOn;
        }
    }
    else
    {
        fno_ChooseTargetZone(camera, &candidate, 0);
    }
    if (candidate == kNoObject)
    {
        if (!hasCurrent && !TrackRuns(2, camera::Key::ModeFollow))
        {
            Diag_Hook("Camera::bhv_select_zone : no zone for the target");
        }
        return kGoOn;
    }
    // Read before the switch below, while the camera's sub-mode and alternate still belong to the
    // zone being left.
    const std::int32_t relation = RelationToward(camera, self, current, candidate, target);
    // The list can offer the current zone itself, when it fails the strict test but passes the
    // loose one. Nothing is switched then, and the switch time stays as it was.
    if (candidate == current)
    {
        fn_PurgeZoneList(camera);
    }
    else
    {
        if (candidate == Get(self, mo_PreviousZone))
        {
            if (!IsActive(candidate, target, 0))
            {
                fn_TargetZ_RemoveZone(camera, current, 0);
                std::int32_t count = 0;
                fni_CountZoneList(camera, &count);
                if (count == 0)
                {
                    Diag_Hook("Camera::bhv_select_zone : the zone list is empty");
                }
                return kGoOn;
            }
            // Going back to the zone just left needs a wait of its own. With a hold of 0.5 and a
            // return hold of 2.0, a third zone may take over after 0.5 but the previous one only
            // after 2.0, which damps flicker at a border between two zones.
            if (hasCurrent && switchTime > 0.0f)
            {
                float returnHold = 0.0f;
                Cam_Zone::fnf_GetReturnHoldTime(current, &returnHold);
                if (!Elapsed(camera, switchTime, returnHold))
                {
                    return kGoOn;
                }
            }
        }
        // The zone being left is kept as the previous one because SelectionEnterZone compares the
        // types of the pair and asks the previous zone for the blend rates.
        fn_SetPreviousZone(camera, current);
        fn_SetCurrentZone(camera, candidate);
        Set(self, mb_ZoneChanged, 1);
        float now = 0.0f;
        fnf_GetPlayTime(camera, &now);
        Set(self, mf_ZoneSwitchTime, now);
        // The 0 limits the removal to the list; with 1 the call would also clear the current zone
        // that was just set.
        fn_TargetZ_RemoveZone(camera, candidate, 0);
        std::int32_t count = 0;
        fni_CountZoneList(camera, &count);
        fn_PurgeZoneList(camera);
    }
    if (Get(self, mb_ZoneChanged) != 0 && ObjectOf(Get(self, mo_CurrentZone)))
    {
        SelectionEnterZone(camera, self, relation);
    }
    return kGoOn;
}

void fno_ChooseTargetZone(ObjRef camera, ObjRef* out, std::int32_t useHistory)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = kNoObject;
    if (useHistory != 0)
    {
        // The answer of the history is taken as it is, even when it comes from that method's
        // fallbacks and not from the list.
        fno_History_GetFirstTargetZoneMatching(me, out);
        if (*out != kNoObject)
        {
            return;
        }
    }
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    const bool driven = Get(self, mb_ExternallyDriven) != 0;
    // With a start of -1 and a strict comparison, priority 0 can be chosen, a negative one cannot,
    // and a tie goes to the lower slot: priorities 2, 5, 5 pick the second.
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < kListSize; ++i)
    {
        const ObjRef zone = GetAt(self, mao_TargetZ_Zones, i);
        if (zone == kNoObject)
        {
            continue;
        }
        // Choosing also tidies the list: a zone no longer active for the target loses its slot. An
        // externally driven camera skips the test, so its zones stay listed and can be chosen
        // while inactive.
        if (!driven && !IsActive(zone, target, 0))
        {
            SetAt(self, mao_TargetZ_Zones, i, kNoObject);
            continue;
        }
        const std::int32_t priority = PriorityOf(zone);
        if (priority > best)
        {
            best = priority;
            *out = zone;
        }
    }
}

void fno_GetNextZone(ObjRef camera, ObjRef* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const ObjRef current = Get(self, mo_CurrentZone);
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    if (ObjectOf(current) && IsActive(current, target, 0))
    {
        fno_GetHigherPriorityZone(me, out, PriorityOf(current));
        if (*out == kNoObject)
        {
            *out = current;
        }
        return;
    }
    *out = kNoObject;
    // Here the current zone no longer holds, and only an externally driven camera looks for
    // another. In the remaining cases the answer is still the current zone, though inactive, or
    // kNoObject if there was none.
    if (Get(self, mb_ExternallyDriven) != 0)
    {
        fno_ChooseTargetZone(me, out, 1);
    }
    if (*out == kNoObject)
    {
        *out = current;
    }
}

void fn_RestartZoneBehavior(ObjRef camera, std::int32_t checkInsert)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self)
    {
        return;
    }
    std::int32_t insert = 0;
    if (checkInsert != 0)
    {
        fnb_IsANornalInsertRunning(me, &insert);
    }
    // During an insert the zone is not chosen again; the behaviour is fetched for the present zone
    // with zoneOnly set.
    if (insert != 0 && ObjectOf(Get(self, mo_CurrentZone)))
    {
        StartZoneBehaviour(me, 1);
        return;
    }
    // The list is emptied before the manager refreshes the zones, and the refresh comes before
    // fno_GetNextZone, which reads the slots. In another order the choice would rest on old
    // entries.
    if (Get(self, mb_ExternallyDriven) != 0)
    {
        fn_TargetZ_ClearZones(me);
    }
    CAM_Manager::fn_RefreshZones(camera::Resolved(camera::Key::ManagerObject));
    ObjRef next = kNoObject;
    fno_GetNextZone(me, &next);
    fn_SetCurrentZone(me, next);
    StartZoneBehaviour(me, 0);
}

void fno_GetHigherPriorityZone(ObjRef camera, ObjRef* out, std::int32_t priority)
{
    Procedure frame(camera, kModel);
    *out = kNoObject;
    for (std::int32_t i = 0; i < kListSize; ++i)
    {
        const ObjRef zone = GetAt(frame.instance(), mao_TargetZ_Zones, i);
        // The first higher slot wins, not the highest: above a threshold of 2, priorities 1, 3, 5
        // give the 3. The 5 can still take over in a later run of the selection, once the new
        // zone's hold time has passed.
        if (zone != kNoObject && PriorityOf(zone) > priority)
        {
            *out = zone;
            return;
        }
    }
}

void fni_CountZoneList(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = 0;
    for (std::int32_t i = 0; i < kListSize; ++i)
    {
        *out += GetAt(frame.instance(), mao_TargetZ_Zones, i) != kNoObject ? 1 : 0;
    }
}

void fn_PurgeZoneList(ObjRef camera)
{
    Procedure frame(camera, kModel);
    ObjRef target = kNoObject;
    fno_GetTarget(frame.self(), &target);
    for (std::int32_t i = 0; i < kListSize; ++i)
    {
        const ObjRef zone = GetAt(frame.instance(), mao_TargetZ_Zones, i);
        if (zone != kNoObject && !IsActive(zone, target, 0))
        {
            SetAt(frame.instance(), mao_TargetZ_Zones, i, kNoObject);
        }
    }
}

void fn_TargetZ_RemoveZone(ObjRef camera, ObjRef zone, std::int32_t clearSlots)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self || zone == kNoObject)
    {
        return;
    }
    // With clearSlots 0 the zone only stops being a candidate and may remain current or previous.
    // Any other value treats it as gone and clears the camera's other references to it too.
    if (clearSlots != 0)
    {
        if (Get(self, mo_CurrentZone) == zone)
        {
            // Only the report is left out during a rewind; the current zone is cleared either way.
            if (AI_Vcr_IsRewinding() == 0)
            {
                Diag_Hook(kAssert);
                Diag_Hook("Camera::fn_TargetZ_RemoveZone : CurrentZone Cleared");
            }
            fn_SetCurrentZone(me, kNoObject);
        }
        if (Get(self, mo_PreviousZone) == zone)
        {
            fn_SetPreviousZone(me, kNoObject);
        }
        // A removed zone is freed: no reference to it may stay. The history keeps the entries' keys and
        // times, so that a zone made again under the same key is found by the history's refresh.
        if (Get(self, mo_CurrentAltZone) == zone)
        {
            fn_SetAlternate(me, kNoObject);
        }
        if (Get(self, mo_LastChosenAltZone) == zone)
        {
            Set(self, mo_LastChosenAltZone, kNoObject);
        }
        for (std::int32_t i = 0; i <= kHistoryLast; ++i)
        {
            if (GetAt(self, mao_History_Zones, i) == zone)
            {
                SetAt(self, mao_History_Zones, i, kNoObject);
            }
        }
    }
    // There is no early exit, so a zone listed in several slots is removed from all of them.
    for (std::int32_t i = 0; i < kListSize; ++i)
    {
        if (GetAt(self, mao_TargetZ_Zones, i) == zone)
        {
            SetAt(self, mao_TargetZ_Zones, i, kNoObject);
        }
    }
}

void fno_GetCurrentAltZone(ObjRef camera, ObjRef* out)
{
    Procedure frame(camera, kModel);
    // A lacking current zone is only reported; the stored alternate is returned regardless.
    if (!ObjectOf(Get(frame.instance(), mo_CurrentZone)))
    {
        Diag_Hook("fno_GetCurrentAltZone : No CurrentZone");
    }
    *out = Get(frame.instance(), mo_CurrentAltZone);
}

void fno_History_GetFirstTargetZoneMatching(ObjRef camera, ObjRef* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self)
    {
        return;
    }
    std::int32_t newest = -1;
    for (std::int32_t i = 0; i < kListSize; ++i)
    {
        const ObjRef zone = GetAt(self, mao_TargetZ_Zones, i);
        if (zone == kNoObject)
        {
            continue;
        }
        // The scan runs down from the last entry and stops above the best index so far, so the
        // listed zone with the highest history index wins. If A is at entry 3 and B at entry 5, A
        // sets newest to 3, then B is found at 5 and replaces it.
        for (std::int32_t h = kHistoryLast; h > newest; --h)
        {
            if (GetAt(self, mao_History_Zones, h) == zone)
            {
                newest = h;
                *out = zone;
                break;
            }
        }
    }
    // No listed zone is in the history, so an active current zone serves instead. Failing that,
    // follow mode gets an empty result without a report, and other modes get the last filled
    // history entry, active or not.
    if (newest < 0)
    {
        const ObjRef current = Get(self, mo_CurrentZone);
        std::int32_t active = 0;
        Cam_Zone::fnb_GetActive(current, &active);
        if (ObjectOf(current) && active != 0)
        {
            *out = current;
        }
        else if (Get(self, mi_CurrentMode) == kModeFollow)
        {
            return;
        }
        else
        {
            for (std::int32_t h = kHistoryLast; h >= 0; --h)
            {
                const ObjRef zone = GetAt(self, mao_History_Zones, h);
                if (zone != kNoObject)
                {
                    *out = zone;
                    break;
                }
            }
        }
    }
    // A reference whose object is gone becomes kNoObject, so callers need to test only for that.
    if (!ObjectOf(*out))
    {
        Diag_Hook("===> Camera Error : <===");
        Diag_Hook("Camera :: fno_History_GetFirstTargetZoneMatching : No Zone Found");
        *out = kNoObject;
    }
}

void fn_History_RemoveEntry(ObjRef camera, std::int32_t index)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self || index < 0 || index > kHistoryLast)
    {
        return;
    }
    // The three arrays shift together so that one index still describes one entry. Removing index
    // 1 from A, B, C, D gives A, C, D and an empty last place.
    for (std::int32_t i = index; i < kHistoryLast; ++i)
    {
        SetAt(self, mao_History_Zones, i, GetAt(self, mao_History_Zones, i + 1));
        SetAt(self, maf_History_Times, i, GetAt(self, maf_History_Times, i + 1));
        SetAt(self, mai_History_ZoneKeys, i, GetAt(self, mai_History_ZoneKeys, i + 1));
    }
    fn_History_SetEntry(frame.self(), kNoObject, kHistoryLast);
}

void fn_History_Refresh(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    float now = 0.0f;
    fnf_GetPlayTime(me, &now);
    // The walk goes from the end because fn_History_RemoveEntry pulls later entries down. Those
    // have been checked already, whereas an upward walk would skip the entry that moves into place
    // i.
    for (std::int32_t i = kHistoryLast; i >= 0; --i)
    {
        // An entry whose zone was removed keeps its key: the zone made again under it is found here.
        const std::int32_t key = GetAt(self, mai_History_ZoneKeys, i);
        if (GetAt(self, mao_History_Zones, i) == kNoObject && key < 0)
        {
            continue;
        }
        ObjRef zone = kNoObject;
        CAM_Manager::fno_GetZoneFromKey(camera::Resolved(camera::Key::ManagerObject), &zone, key, 0, 0);
        if (zone == kNoObject)
        {
            fn_History_RemoveEntry(me, i);
            continue;
        }
        SetAt(self, mao_History_Zones, i, zone);
        SetAt(self, mai_History_ZoneKeys, i, key);
        // An entry dated after the present play time, such as 42.5 when it is now 40.0, can only
        // be there if that time has gone back, so it is dropped.
        if (GetAt(self, maf_History_Times, i) > now)
        {
            fn_History_RemoveEntry(me, i);
        }
    }
}

void fn_StartTransition(ObjRef camera, float startRate, float endRate, std::int32_t type)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(frame.object(), &at);
    Set(self, mv_Trans_StartPosition, at);
    // Sight and up start from the stored pair, which lacks the pendulum's swing, while position
    // and field of view are read as they stand.
    Set(self, mv_Trans_StartSight, Get(self, mv_LastSight));
    Set(self, mv_Trans_StartUp, Get(self, mv_LastUp));
    Set(self, mv_Trans_StartLookPoint, Get(self, mv_LookOffset));
    // Rates below 0.1, zero included, are replaced so that the fraction keeps moving. With 2.5 and
    // 0.5 and a goal that stands still, the speed falls as 2.5 - 2 * fraction, and the way is
    // covered in about 0.8 of real time.
    Set(self, mf_Trans_StartRate, startRate < 0.1f ? 2.5f : startRate);
    Set(self, mf_Trans_EndRate, endRate < 0.1f ? 0.5f : endRate);
    Set(self, mi_TransitionType, type);
    Set(self, mf_Trans_StartFOV, AI_View_GetFieldOfView(0));
    for (const auto value : {mf_Trans_PositionProgress, mf_Trans_PositionRate, mf_Trans_SightProgress,
                             mf_Trans_SightRate, mf_Trans_FOVProgress, mf_Trans_FOVRate})
    {
        Set(self, value, 0.0f);
    }
    // EndBlend finishes the transition only when all three flags are down, so even a blend with
    // nothing to change must be stepped or stopped once.
    for (const auto flag : {mb_Trans_PositionBlending, mb_Trans_SightBlending, mb_Trans_FOVBlending})
    {
        Set(self, flag, 1);
    }
}

void fn_FallBackToDefaultZone(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const ObjRef fallback = Get(self, mo_DefaultZone);
    // A camera already in the default zone is left alone, so its behaviour is not started again.
    if (!self || (fallback != kNoObject && Get(self, mo_CurrentZone) == fallback))
    {
        return;
    }
    if (ObjectOf(fallback))
    {
        fn_SetCurrentZone(me, fallback);
        StartZoneBehaviour(me, 0);
        // The selection is put on track 3 again, so the camera can leave the default zone when
        // another one qualifies.
        AI_Flow_SwitchTrack(3, camera::FunctionFor(camera::Key::SelectZone));
        return;
    }
    fn_ForceWaypointBehavior(me);
}

void fn_MarkZoneBehaviorRestarted(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mb_ZoneBehaviorRestarted, 1);
}

} // namespace scripts::Camera
