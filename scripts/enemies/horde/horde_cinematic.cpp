/*
 * Takes a Horde actor through a cinematic entry and back to play. fn_Cinematic_Settings stores
 * what the message asks, fn_Cinematic_Start picks the waiting or the entry action from it, and
 * fn_Cinematic_Release restores the values of play. The steps share mi_Entry_Phase, and Start
 * relies on it to know whether Settings has already switched the behaviour.
 */
#include "scripts/enemies/horde/horde_cinematic.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kPhaseSet = 1;
constexpr std::int32_t kPhaseLinked = 2;
constexpr std::int32_t kPhaseWaiting = 3;
constexpr std::int32_t kPhaseEntry = 4;
constexpr std::int32_t kPhaseReleased = 5;
constexpr std::int32_t kTimedByTimer = 1;
constexpr std::int32_t kTimedByCinematic = 2;
constexpr std::int32_t kKeptZoneBit = 4;
constexpr std::int32_t kPlayZones = 1029;
constexpr std::int32_t kKeepState = static_cast<std::int32_t>(0x80000000u);
} // namespace

void fn_Cinematic_Settings(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Entry_Phase, kPhaseSet);
    Set(self, mf_Entry_Timer, message.f1);
    Set(self, mi_Entry_Action, message.i2);
    Set(self, mi_Entry_WaitAction, AI_RoundToInt(message.vec1.x));
    // The float must be exactly 1 to choose the timer; any other value means timing by the
    // cinematic.
    Set(self, mb_Entry_Timed, message.vec1.y == 1.0f ? kTimedByTimer : kTimedByCinematic);
    Set(self, mo_ActionSource, message.object);
    Set(self, mo_CinematicLink, RunsModel(message.sender, kCinematicLinkModel) ? message.sender : kNoObject);
    float flags = message.vec1.z;
    // The z value packs two choices: 1 links, 2 keeps zones, 3 does both. For 3 the zone flag is
    // set and 2 is taken off, which leaves 1 for the link test.
    if (flags == 3.0f || flags == 2.0f)
    {
        Set(self, mb_Entry_KeepZones, 1);
        flags -= 2.0f;
    }
    if (flags == 1.0f)
    {
        Set(self, mb_CinematicLinked, 1);
    }
    // Tests the stored field and not the flags, so a link set by an earlier message leads in here
    // as well.
    if (Get(self, mb_CinematicLinked) != 0)
    {
        fn_Float_Stop(actor);
        Set(self, mi_Entry_Phase, kPhaseLinked);
        fn_Behaviour_Switch(actor, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Cinematic)));
    }
}

void fni_Cinematic_IsWaiting(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const std::int32_t phase = Get(frame.instance(), mi_Entry_Phase);
    *out = phase == kPhaseSet || phase == kPhaseLinked ? 1 : 0;
}

void fn_Cinematic_Start(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // In phase 2 the settings have already put the cinematic behaviour on, so only the other
    // phases need the switch here.
    if (Get(self, mi_Entry_Phase) != kPhaseLinked)
    {
        fn_Behaviour_Switch(actor, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Cinematic)));
    }
    else if (Get(self, mi_Mode) == kModeActive)
    {
        fn_SetMode(actor, kModeEngaged);
    }
    brute::fn_TurnTimer_Set(actor, 0.0f);
    fn_TurnSpeed_Set(actor, 0.0f);
    fn_Float_Stop(actor);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, Get(self, mb_Entry_KeepZones) != 0 ? kKeptZoneBit : -1);
    std::int32_t action = Get(self, mi_Entry_WaitAction);
    std::int32_t phase = kPhaseWaiting;
    if (Get(self, mf_Entry_Timer) <= 0.0f)
    {
        // Merged before the link is asked and before mi_Entry_Action is read, so the values used
        // below are those after the merge.
        fn_Action_MergeEntry(actor);
        std::int32_t free = 0;
        fni_CinematicLink_IsFree(actor, &free);
        if (free != 0)
        {
            phase = kPhaseEntry;
            // Adds the top bit to the action: 40 becomes 0x80000028. An action of -1 has all bits
            // set and stays -1, so the check below still catches it.
            action = Get(self, mi_Entry_Action) | kKeepState;
        }
    }
    Set(self, mi_Entry_Phase, phase);
    if (action == -1)
    {
        Diag_Hook("AI Error: Bad Animation use in cinematic");
    }
    fn_Action_Set(actor, action, -1, 0, 0);
}

// Without the flag the entry phase stays as it was, while the motion, zones and taunt delay are
// reset either way.
void fn_Cinematic_Release(ObjRef actor, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_ActionSource_Restore(actor);
    if (flag != 0)
    {
        Set(self, mi_Entry_Phase, kPhaseReleased);
    }
    fn_Gravity_Set(actor, 1, MATH_Vector{0.0f, 0.0f, -25.0f});
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(frame.object(), &still);
    AI_Col_ChangeZoneMaskA(frame.object(), kPlayZones, 0);
    Set(self, mf_Taunt_Delay, AI_Rand_Float(20.0f, 40.0f));
}

void fn_ActionSource_Restore(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (Get(frame.instance(), mo_ActionSource) != kNoObject)
    {
        AI_Act_RestoreInitAction(frame.object());
    }
}

} // namespace scripts::Horde
