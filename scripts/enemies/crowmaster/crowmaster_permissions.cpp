// The CrowMaster's answers that decide what the combat manager lets it do: whether it may attack now, the
// flags of its set-up (which may name the main actor as its target), and the point it is looked at by.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aiglobals.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
// Gives three answers about the actor, each inside its own Procedure frame. The attack test is a
// chain of refusals that starts from 0, the set-up stores its flag word before acting on it, and
// the point to look at is read from the pelvis bone.
constexpr std::int32_t kFlagEngage = 0x1;
constexpr std::int32_t kFlagChooseTarget = 0x10;
constexpr std::int32_t kFlagMainActor = 0x80;
} // namespace

void fni_ActorInfo_CanPerformAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &cinematic);
    const ObjRef target = Get(self, mo_Target);
    // The delay is compared with exactly zero, so a remainder of either sign refuses the attack.
    if (!self || cinematic != 0 || target == kNoObject || Get(self, mf_Attack_Delay) != 0.0f)
    {
        return;
    }
    // Only the main actor as target is asked further: question 8 must answer 0 and question 14
    // must not. Another target passes on the checks above alone.
    if (ObjectOf(target) == AI_Glob_GetObject(0))
    {
        std::int32_t busy = 0;
        fnb_ActorComm_Ask(actor, &busy, target, 8, 0x20000000, 0);
        std::int32_t able = 0;
        fnb_ActorComm_Ask(actor, &able, target, 14, 0x1000000, 0);
        if (busy != 0 || able == 0)
        {
            return;
        }
    }
    *out = 1;
}

void fn_Setup_Actor_Flag(ObjRef actor, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Setup_Flags, flags);
    ObjRef target = kNoObject;
    // With 0x91 the main actor is the target and, if that object exists, goes on to
    // fn_CryForHelp_AddZone. With 0x11 no target is named, so both reports fire and no zone is
    // added.
    if ((flags & kFlagChooseTarget) != 0)
    {
        if ((flags & kFlagMainActor) != 0)
        {
            target = RefOf(AI_Glob_GetObject(0));
        }
        else
        {
            Diag_Hook("Setup_Actor_Flag: Fight Mode: Attack Selection: unknown");
        }
    }
    if ((flags & kFlagEngage) == 0)
    {
        return;
    }
    if (target == kNoObject)
    {
        Diag_Hook("Setup_Actor_Flag: NO Target specified to attack");
    }
    else if ((flags & kFlagChooseTarget) != 0)
    {
        fn_CryForHelp_AddZone(actor, target);
    }
}

void fnv_GetHeadPos(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    const ObjRef pelvis = Get(frame.instance(), mo_Bone_Pelvis);
    if (pelvis == kNoObject)
    {
        // The report does not end the call; out is written on this path too.
        Diag_Hook("fnv_GetHeadPos: mo_Bone_Pelvis is invalid");
    }
    *out = PositionOf(pelvis);
}

} // namespace scripts::CrowMaster
