// The player's placement procedures: riding a carrier, teleporting and facing a direction, the snap onto
// the ground below and the let-go of a held object turning back to the pelvis.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"

namespace scripts::Talvan
{
namespace
{
// The direction flattened to a unit sight; false for one without a horizontal part, which has no
// flat direction (flattening it would give the player a sight of non-numbers).
bool Flattened(const MATH_Vector& direction, MATH_Vector* sight)
{
    *sight = direction;
    // Only an exact zero in both x and y is refused, so (0, 0, 1) fails while (0.001, 0, 1)
    // passes. On false the output already holds the direction as given, which
    // fn_FaceDirectionInWait uses.
    if (!(direction.x != 0.0f || direction.y != 0.0f))
    {
        return false;
    }
    AI_Vec_NormalizeXY(sight);
    return true;
}
} // namespace

void fn_AttachToCarrier(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* carrier = ObjectOf(target);
    // A carrier needs extended bit 1 set and bit 16 clear. Any other target, an empty handle
    // included, takes the player off the father he is riding.
    if (carrier && AI_Obj_TestExtendedBits(carrier, 1) != 0 && AI_Obj_TestExtendedBits(carrier, 16) == 0)
    {
        AI_Obj_AttachToFather(frame.object(), carrier);
    }
    else if (AI_Obj_GetFather(frame.object()))
    {
        AI_Obj_DetachFromFather(frame.object());
    }
}

// A zero position or direction means that part is left alone, so the world origin cannot be given
// as a destination. The handle passed in is returned as it is.
ObjRef fn_TeleportAndFace(ObjRef actor, const MATH_Vector& position, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (!IsZero(position))
    {
        // Detached before the move, so that the old carrier no longer takes the player along after
        // he has been placed.
        AI_Obj_DetachFromFather(player);
        AI_Obj_SetPosition(player, position);
        // The collision zones' matrix is given the same position, to keep the zones together with
        // the player.
        AI_Col_SetZoneMatrixPosition(player, position);
    }
    MATH_Vector sight{};
    if (!IsZero(direction) && Flattened(direction, &sight))
    {
        AI_Obj_SetUpAndSight(player, sight, MATH_ZAxis);
        // Start and target of the turn are made equal, so no earlier turn is left to pull the
        // player away from the new sight.
        Set(frame.instance(), mv_TurnTarget, sight);
        Set(frame.instance(), mv_TurnStart, sight);
    }
    return actor;
}

// Ground and fight both turn the player, but only ground goes on to restart the wait and answers
// 1. Fight gives 0 although the sight has changed; other states give 0 and keep theirs.
void fn_FaceDirectionInWait(ObjRef actor, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t state = Get(instance, mi_State);
    if (state == state::Ground || state == state::Fight)
    {
        Set(instance, mv_TurnTarget, direction);
        MATH_Vector sight{};
        const bool turns = Flattened(direction, &sight);
        // Without a horizontal part the start of the turn is the direction itself, and the player keeps
        // its sight.
        Set(instance, mv_TurnStart, sight);
        if (turns)
        {
            AI_Obj_SetSightAndUp(frame.object(), sight, MATH_ZAxis);
        }
    }
    float scratch = 0.0f;
    fn_GetStickAngle(actor, &scratch, 0);
    if (state != state::Ground)
    {
        *out = 0;
        return;
    }
    fn_SetAction(actor, 3);
    fn_SetAction(actor, 1);
    Set(instance, mi_Movement, 0);
    Set(instance, mi_MoveEntryMark3, kNoAction);
    fn_StampActionTime(actor);
    *out = 1;
}

void fn_SnapToGround(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (!player)
    {
        return;
    }
    MATH_Vector ground{};
    fn_vGetGroundBelowPlayer(actor, &ground);
    // A null point stands for no ground found, and the player stays at his height.
    if (IsNullPoint(ground))
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // Only the height changes: a player at (4, 5, 3.2) over ground at 3.0 ends at (4, 5, 3.0).
    position.z = ground.z;
    AI_Obj_SetPosition(player, position);
    fn_AnnounceLandingZoneHere(actor);
}

void fn_TeleportTo(ObjRef actor, const MATH_Vector& position, const MATH_Vector& sight)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    fn_TeleportAndFace(actor, position, sight);
    if (!instance || !player)
    {
        return;
    }
    MATH_Vector now{};
    // Read back from the object, not taken from the parameter, because a zero position leaves the
    // player where he was.
    AI_Obj_GetPosition(player, &now);
    Set(instance, mf_WallingEntryZ, now.z);
    if (Get(instance, mi_State) == state::ColumnOrStrand)
    {
        constexpr std::int32_t kStrandHold = 1092;
        if (Get(instance, mi_SubState) == kStrandHold)
        {
            // In this sub-state the flag field holds the strand's object handle, so the strand has
            // to be released before the field is cleared below.
            OBJ_GameObject* strand = ObjectOf(static_cast<ObjRef>(Get(instance, mb_ColumnHoldFlag)));
            AI_Mdf_ReleaseRope(strand);
            AI_Mdf_FatherStrandReset(strand);
        }
        Set(instance, mb_ColumnHoldFlag, 0);
        Set(instance, mo_HangObject, kNoObject);
    }
    AI_Obj_SetDisplayOverride(player);
    // A cinematic freeze keeps its body zones and its state; elsewhere the player is put back into
    // plain movement.
    if (Get(instance, mi_State) != state::CinematicFreeze)
    {
        fn_ResetBodyZoneSizes(actor);
        fn_ResetBodyZones(actor);
        fn_TransitionToMovementOnSight(actor, 0, kNoAction, 0, 0);
    }
}

// Lets go in a fixed order: the turn action is chosen while the player still hangs, the object and
// the grab point are cleared, and leaving the ground state comes last with that action.
void fn_ReleaseObjectAndTurn(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    std::int32_t action = 0;
    fn_iGetTurnActionToChannel3(actor, &action);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_LetGoTime, now);
    OBJ_GameObject* held = ObjectOf(Get(instance, mo_HangObject));
    // Only a swing pole is released and forgotten here; an object of another model stays in
    // mo_HangObject.
    if (held && IsOfModel(AI_InstanceOfObject(held), SwingPole::kModel))
    {
        SwingPole::fn_Release(RefOf(held));
        Set(instance, mo_HangObject, kNoObject);
    }
    fn_SetGrabPoint(actor, {});
    fn_LeaveGroundDefault(actor, action, 0, 0, kNoAction, 0, 0, 0);
}

} // namespace scripts::Talvan
