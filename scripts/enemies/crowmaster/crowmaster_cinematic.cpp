/*
 * Takes the actor out of a cinematic and chooses the action it continues with. fn_Cinematic_End
 * first restores a behaviour or an actor mode, then clears turning, gravity and speed, counts the
 * cinematic and finally sets the action. Unless a delay is pending, it calls the other two
 * functions, which hand the actor to the shared enemy procedures with kCinematic naming the
 * variables to work on. mi_Cinematic_State leaves as 3 or 4, depending on the delay and the link
 * test.
 */
#include "scripts/enemies/crowmaster/crowmaster_cinematic.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "scripts/enemies/common/common_cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::uint32_t kCinematicCinematicEntry = 0x1A00463A;
const KeySpec kCinematicKeys[] = {{39, kCinematicCinematicEntry}};
constexpr common::CinematicCopy kCinematic = {
    kModelKey, VarOf<ObjRef>(kStatedRows, "mo_CinematicLink"), VarOf<std::int32_t>(kStatedRows, "mb_Cinematic_Linked"),
    VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Action"), VarOf<ObjRef>(kStatedRows, "mo_Cinematic_ActionSource")};
} // namespace

void fn_Cinematic_End(ObjRef actor)
{
    static KeyCache<1> cache(kCinematicKeys);
    cache.Refresh();
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // In state 2 the running behaviour is kept and only actor mode 1 changes, to 4. Any other
    // state goes through fn_SwitchBehaviour, which also records the behaviour being left.
    if (Get(self, mi_Cinematic_State) != 2)
    {
        fn_SwitchBehaviour(actor, cache.Function(0));
    }
    else if (Get(self, VarOf<std::int32_t>(kStatedRows, "mi_ActorMode")) == 1)
    {
        fn_SetActorMode(actor, 4);
    }
    Set(self, VarOf<float>(kStatedRows, "mf_Sight_TurnHold"), 0.0f);
    Set(self, VarOf<float>(kStatedRows, "mf_Sight_TurnRate"), 0.0f);
    const MATH_Vector none{};
    AI_Dyn_SetGravity(frame.object(), &none);
    AI_Dyn_SetSpeed(frame.object(), &none);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, -1);
    const auto mi_Cinematic_Count = VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Count");
    // The count from before this end is the one tested: the first end sees 0 and does nothing, the
    // second sees 1 and switches smoke and cloth, and later ends do not repeat the calls.
    const std::int32_t before = Get(self, mi_Cinematic_Count);
    Set(self, mi_Cinematic_Count, WrappingSum(before, 1));
    // From the second cinematic on, its robe smokes and its cloth follows the body again.
    if (before == 1)
    {
        fn_RobeSmoke_Toggle(actor, 1);
        fn_Cloth_Toggle(actor, 0);
    }
    std::int32_t action = Get(self, mi_Cinematic_EndAction);
    // A pending delay leaves the link untested and the lent action unmerged, and the end action is
    // played.
    if (Get(self, VarOf<float>(kStatedRows, "mf_Cinematic_Delay")) > 0.0f)
    {
        Set(self, mi_Cinematic_State, 3);
    }
    else
    {
        fn_Actions_Merge(actor);
        std::int32_t done = 0;
        fnb_Cinematic_IsEntryDone(actor, &done);
        Set(self, mi_Cinematic_State, done != 0 ? 4 : 3);
        // The lent action is read after the merge and replaces the end action only when the link
        // test answered yes.
        action = done != 0 ? Get(self, kCinematic.action) : action;
    }
    if (action == -1)
    {
        Diag_Hook("AI Error: Bad Animation use in cinematic",
                  {static_cast<float>(Get(self, VarOf<ObjRef>(kStatedRows, "mo_Now_Me")))});
    }
    fn_SetAction(actor, action, -1, 0, 0);
}

void fnb_Cinematic_IsEntryDone(ObjRef actor, std::int32_t* out)
{
    common::Cinematic_IsLinkEnded(kCinematic, actor, out);
}

void fn_Actions_Merge(ObjRef actor)
{
    common::Actions_Merge(kCinematic, actor);
}

} // namespace scripts::CrowMaster
