// The Brute's message track (hurts, animation events, cinematic-link messages, pelvis effects, the
// activation and deactivation messages 110 and 111) and its mode switch.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aimdfseq.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Brute
{
namespace
{
// Messages queued for the Brute are turned into state changes, effects and calls to its other
// procedures. bhv_Messages hands them one by one to Handle, which opens a procedure frame for the
// instance and chooses by message id; animation events and cinematic messages are then split again
// by i1. Activation and deactivation go through fn_Mode_Set, which runs the setup of the new mode
// before it stores that mode in mi_Mode and mi_Mode_Copy.
constexpr std::int32_t kMsgHurt = 1;
constexpr std::int32_t kMsgEvent = 2;
constexpr std::int32_t kMsgCinematic = 7;
constexpr std::int32_t kMsgPelvis = 8;
constexpr std::int32_t kMsgActivate = 110;
constexpr std::int32_t kMsgDeactivate = 111;
constexpr std::int32_t kLastHandImpact = 12;
constexpr std::int32_t kActivationEntry = 40;
constexpr std::int32_t kOfflineEntry = 100;

// A zone index outside -1 to 4 is reported and becomes 0.
std::int32_t ZoneIndex(std::int32_t index)
{
    if (index < -1 || index > 4)
    {
        // A bad index is not dropped: an event that names zone 7 goes on to work on zone 0.
        Diag_Hook("Brute::bhv_Messages: zone index out of range", {static_cast<float>(index)});
        return 0;
    }
    return index;
}

void PelvisEntry(AI_Instance* self, std::int32_t entry)
{
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        AI_Mdf_TriggerType47Entry(pelvis, entry);
    }
}

bool AnyTouched(const AI_Instance* self)
{
    for (std::int32_t zone = 0; zone < static_cast<std::int32_t>(kZones); ++zone)
    {
        if (GetAt(self, mai_AttackZone_Touched, zone) != 0)
        {
            return true;
        }
    }
    return false;
}

void AnimationEvent(ObjRef me, AI_Instance* self, const AI_Message& message)
{
    const std::int32_t p = message.i2;
    switch (message.i1)
    {
    case 213:
        // Old touches are cleared before the zone is armed, so that event 572 does not count a
        // touch from an earlier attack.
        fn_AttackZone_ClearTouched(me);
        fn_AttackZone_Arm(me, ZoneIndex(p));
        break;
    case 214:
        fn_AttackZone_Disarm(me, ZoneIndex(p));
        break;
    case 218:
        Brute_FX::fn_FootStep(me, 0, p);
        break;
    case 219:
        Brute_FX::fn_FootStep(me, 1, p);
        break;
    case 220:
        // The codes do not run in step with the events: 220 passes 11 and 221 passes 10.
        Brute_FX::fn_FootStep(me, 11, p);
        break;
    case 221:
        Brute_FX::fn_FootStep(me, 10, p);
        break;
    case 222:
        Brute_FX::fn_FootStep(me, 12, p);
        break;
    case 223:
        Brute_FX::fn_FX_LeftHand(me);
        break;
    case 224:
    case 225:
        // p picks the hand, and a value other than 0 or 1 is ignored without a report.
        // bhv_ModeWatch enables the type 9 modifier of a hand whose mai_Hand_State is 1.
        if (p == 0 || p == 1)
        {
            fn_Hand_SetState(me, p, message.i1 == 224 ? 1 : 2);
        }
        break;
    case 572:
    {
        // Zones -1 and 4 pass the range test but have no cooldown entry: the checked accessors write nowhere.
        const std::int32_t zone = ZoneIndex(p);
        // A touch by any zone counts, not just by the one named: with zone 2 touched, an event for
        // zone 0 puts the cooldown on zone 0. The restored flag below is cleared in either case.
        if (AnyTouched(self))
        {
            SetAt(self, maf_AttackZone_Cooldown, zone, 1.0f);
        }
        SetAt(self, mab_AttackZone_Restored, zone, 0);
        break;
    }
    case 573:
        fn_AttackZone_ResetGeometry(me, ZoneIndex(p));
        break;
    case 851:
        if (InRange(p, 0, kLastHandImpact))
        {
            Brute_FX::fn_FX_HandHitGround(me, p);
        }
        else
        {
            Diag_Hook("Brute::bhv_Messages: hand impact out of range", {static_cast<float>(p)});
        }
        break;
    default:
        break;
    }
}

void CinematicEvent(ObjRef me, AI_Instance* self, const AI_Message& message)
{
    switch (message.i1)
    {
    case 2:
        Diag_Hook("Brute::bhv_Messages: cinematic message 2");
        break;
    case 3:
        if (Get(self, mi_Cinematic_Kind) == 2)
        {
            fn_Cinematic_Release(me, 1);
        }
        break;
    case 9:
        fn_Cinematic_Start(me, message);
        break;
    case 10:
    {
        // Message 10 plays the cinematic only while a link holds the Brute; message 8 below plays
        // it without that test.
        std::int32_t held = 0;
        fni_Cinematic_IsHeld(me, &held);
        if (held == 0)
        {
            Diag_Hook("Brute::bhv_Messages: no cinematic link holds the Brute");
            break;
        }
        fn_Cinematic_Play(me);
        break;
    }
    case 8:
        fn_Cinematic_Play(me);
        break;
    default:
        break;
    }
}

void Handle(ObjRef me, const AI_Message& message)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    switch (message.id)
    {
    case kMsgHurt:
    {
        std::int32_t answer = 0;
        fni_MSG_HitActor(me, &answer, message);
        break;
    }
    case kMsgEvent:
        AnimationEvent(me, self, message);
        break;
    case kMsgCinematic:
        CinematicEvent(me, self, message);
        break;
    case kMsgPelvis:
        if (message.i1 == 160 || message.i1 == 161)
        {
            // 160 gives entry 0 and 161 gives entry 1, while 165 carries its entry in i2.
            PelvisEntry(self, message.i1 - 160);
        }
        else if (message.i1 == 165)
        {
            PelvisEntry(self, message.i2);
        }
        break;
    case kMsgActivate:
        // The mode must still be offline and health above 0, so a repeated activation or one for a
        // dead Brute changes nothing.
        if (Get(self, mi_Mode) == kModeOffline && Get(self, mi_HP) > 0)
        {
            Diag_Hook("Brute::bhv_Messages: activation");
            if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
            {
                // Entry 100 is the one that deactivation triggers, so it is reset before the
                // activation entry starts.
                AI_Mdf_ResetType47(pelvis, kOfflineEntry);
            }
            PelvisEntry(self, kActivationEntry);
            Set(self, mi_Online_FrameCount, 0);
            // Two calls are needed because fn_Mode_Set runs the setup of the requested mode alone:
            // the first does the online setup, the second creates the body parts.
            fn_Mode_Set(me, kModeOnline);
            fn_Mode_Set(me, kModeFighting);
        }
        break;
    case kMsgDeactivate:
    {
        const std::int32_t mode = Get(self, mi_Mode);
        if ((mode == kModeOnline || mode == kModeFighting) && Get(self, mi_HP) > 0)
        {
            fn_Mode_Set(me, kModeOffline);
            PelvisEntry(self, kOfflineEntry);
        }
        break;
    }
    default:
        break;
    }
}
} // namespace

int bhv_Messages()
{
    const ObjRef me = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject, [&](const AI_Message& message) { Handle(me, message); });
    return kGoOn;
}

int bhv_Report()
{
    Diag_Hook("Brute: this track only reports");
    return kGoOn;
}

void fn_Mode_Set(ObjRef brute, std::int32_t mode)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    // Asking for the current mode does nothing, so a setup is not run twice in a row. While a
    // setup runs, mi_Mode still holds the old mode.
    if (!self || mode == Get(self, mi_Mode))
    {
        return;
    }
    switch (mode)
    {
    case kModeOnline:
        fn_Setup_Online(brute);
        break;
    case kModeOffline:
        fn_Setup_Offline(brute);
        break;
    case kModeFighting:
        fn_BodyParts_Create(brute);
        break;
    case kModeRemoved:
        // An offline Brute has had its offline setup, so removal goes straight to the held
        // objects.
        if (Get(self, mi_Mode) != kModeOffline)
        {
            fn_Setup_Offline(brute);
        }
        fn_HeldObjects_Destroy(brute);
        break;
    default:
        break;
    }
    // Both fields must end up equal: bhv_ModeWatch takes a copy at fighting with a different
    // mi_Mode as a switch still to be completed.
    Set(self, mi_Mode, mode);
    Set(self, mi_Mode_Copy, mode);
}

} // namespace scripts::Brute
