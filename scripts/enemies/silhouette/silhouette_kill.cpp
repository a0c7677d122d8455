// The Silhouette's kill sequence: a duplicate of its body, made when blood is off, takes the actor's place
// and plays the kill action's counterpart from the same frame, with the body parts and effects each kill
// action shows; and the grid exit the actor looks for after a fall.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/silhouette/silhouette_impact.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <initializer_list>

namespace scripts::Silhouette
{
namespace
{
// Number of slots read from mai_ShapeChannels; a slot may be empty.
constexpr std::int32_t kShapeSlots = 5;
constexpr std::int32_t kStateKillAnimation = 167;
// Control flag that marks a channel whose update is disabled; fn_ShapeChannels_CopyUpdate treats
// such a channel as not shown.
constexpr std::uint32_t kDisabledUpdate = 0x200000;

// What a kill action shows: the duplicate's action, the shape selections, the camera notice, the channel
// copies, the graphic objects hidden on each body, the entries triggered and the shape switches.
struct KillShow
{
    std::int32_t action;
    // Returned by ShowKill and played on the duplicate, in step with the actor's own action.
    std::int32_t duplicateAction;
    std::int32_t selfSelection;
    std::int32_t duplicateSelection;
    std::int32_t notice;
    std::int32_t blood; // -1: none
    // When true, the duplicate takes over the actor's shown shape channels and the actor's are
    // then switched off. When false, the duplicate's are all switched off and the actor's stay as
    // they are.
    bool copyBoth;
    // In each row this list and the next divide the numbers 0 to 5 between them, so every graphic
    // object is hidden on exactly one of the two bodies. A changed row should keep that split, or
    // a part shows twice or not at all.
    std::initializer_list<std::int32_t> hiddenOnDuplicate;
    std::initializer_list<std::int32_t> hiddenOnSelf;
    // Triggered on the actor's pelvis object, with or without a duplicate.
    std::initializer_list<std::int32_t> selfEntries;
    // Triggered on the duplicate's body; -1 means none.
    std::int32_t duplicateEntry;
    // The two values handed to fn_Shape_Mdf46_Toggle for the actor's channel 30; the next pair is
    // for the duplicate's. Both are used only when there is a duplicate.
    std::int32_t selfSwitch[2];
    std::int32_t duplicateSwitch[2];
};
// Looked up by the actor's current action. Action 58, for example, shows the blood double with
// action 2, sends notice 14, hides 1, 3 and 5 on the duplicate and 0, 2 and 4 on the actor, and
// has the duplicate play action 3.
const KillShow kKillShows[] = {
    {57, 2, 4, 5, 12, -1, true, {2, 3, 4, 5}, {0, 1}, {0, 2, 3}, 0, {0, 0}, {1, 1}},
    {58, 3, -1, -1, 14, 2, false, {1, 3, 5}, {0, 2, 4}, {}, -1, {0, 1}, {1, 0}},
    {59, 4, -1, -1, 15, 0, false, {0, 1, 2, 3}, {4, 5}, {4}, 5, {1, 1}, {0, 0}},
    {60, 5, -1, -1, 15, 1, false, {0, 1, 2, 3}, {4, 5}, {5}, 4, {1, 1}, {0, 0}},
};

void Hide(OBJ_GameObject* body, std::initializer_list<std::int32_t> graphics)
{
    for (const std::int32_t n : graphics)
    {
        AI_Vis_SetLevelEnabled(body, n, 0, 0);
    }
}

// The duplicate made at the actor when blood is off, held by the actor, in the main world.
void MakeDuplicate(ObjRef me, AI_Instance* self)
{
    std::int32_t use = 0;
    fnb_UseDuplicate(me, &use);
    // A duplicate that already exists is kept, so running the sequence again does not leave a
    // second body in the world.
    if (use == 0 || ObjectOf(Get(self, mo_Duplicate)))
    {
        return;
    }
    OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(Get(self, mo_DuplicateTemplate)), Get(self, mv_Nav_Position),
                                            ObjectOf(Get(self, mo_Now_Me)));
    Set(self, mo_Duplicate, RefOf(copy));
    if (!copy)
    {
        return;
    }
    Enemies::fn_SetHolder(RefOf(copy), Get(self, mo_Now_Me));
    AI_Obj_SetWorldToMain(copy);
    AI_Obj_ChangeMiscFlags(copy, 0x2, 0);
    OBJ_GameObject* channel44 = AI_Ani_GetChannelObject(copy, 44);
    // The reference is kept because the channel is switched off at once.
    Set(self, mo_DuplicateChannel44, RefOf(channel44));
    AI_Obj_SetUpdateDisabled(channel44, 1);
}

// Puts the duplicate where the actor is and matches pose and look. It also stores the duplicate's
// channel objects, which ShowKill reads, so it must run first. Without a duplicate only the
// changes to the pelvis and the actor itself are made.
void TakePlace(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    OBJ_GameObject* copy = ObjectOf(Get(self, mo_Duplicate));
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    if (copy)
    {
        AI_Obj_CopyPlacement(copy, object);
        AI_Obj_SetUpdateDisabled(copy, 0);
        const MATH_Vector still{};
        // Stops the actor, whose placement the duplicate has just copied, so the two do not drift
        // apart.
        AI_Dyn_SetSpeed(object, &still);
        OBJ_GameObject* body = AI_Ani_GetChannelObject(copy, 3);
        Set(self, mo_DuplicateBody, RefOf(body));
        Set(self, mo_DuplicateChannel30, RefOf(AI_Ani_GetChannelObject(copy, 30)));
        OBJ_GameObject* channel99 = AI_Ani_GetChannelObject(copy, 99);
        Set(self, mo_DuplicateChannel99, RefOf(channel99));
        AI_Obj_SetUpdateDisabled(channel99, 1);
        fn_Visual_ShowBodyElements(me, RefOf(body));
        fn_ShapeChannels_Hide(me);
        if (body && pelvis)
        {
            // Gives both bodies the same pose before the kill actions divide the visible parts
            // between them.
            AI_Obj_CopyAnimStateFrom(body, pelvis);
        }
        // The same modifier and entry are applied to the pelvis below, so that the two bodies keep
        // looking alike.
        AI_Mdf_SetDisabled(body, 23, -1, 1);
        AI_Mdf_TriggerType47Entry(body, 75);
    }
    AI_Mdf_SetDisabled(pelvis, 23, -1, 1);
    AI_Mdf_TriggerType47Entry(pelvis, 75);
    AI_Mdf_SetDisabled(object, 24, -1, 1);
    if (copy)
    {
        OBJ_GameObject* body = ObjectOf(Get(self, mo_DuplicateBody));
        if (body && pelvis)
        {
            // The body first takes the pelvis's visual and is then given its own, because ShowKill
            // goes on to hide different graphic objects on each.
            AI_Vis_ShareFrom(body, pelvis);
            AI_Vis_MakeUnique(body);
        }
        fn_Visual_ShareChannels(me, Get(self, mo_Duplicate), Get(self, mo_DuplicateBody));
        fn_Duplicate_SetTimeFactor(me, Get(self, mo_Duplicate));
    }
}

// Applies one row of the table and returns the action the duplicate has to play, or -1 if the
// actor's action has no row. Steps on the actor run in any case; those that need a second body
// wait for the duplicated test.
std::int32_t ShowKill(ObjRef me, AI_Instance* self, std::int32_t action)
{
    const KillShow* show = nullptr;
    for (const KillShow& k : kKillShows)
    {
        // Runs through the whole table and would keep the last match; the actions in it are
        // distinct, so there is at most one.
        show = k.action == action ? &k : show;
    }
    if (!show)
    {
        Diag_Hook("Silhouette: kill action without a kill sequence", {static_cast<float>(action)});
        return -1;
    }
    const bool duplicated = Get(self, mo_Duplicate) != kNoObject;
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    OBJ_GameObject* body = ObjectOf(Get(self, mo_DuplicateBody));
    if (show->blood != -1)
    {
        // Does not depend on the duplicate: the blood double is a separate object, and the call
        // does nothing while blood is on.
        fn_FX_Blood_Toggle(me, show->blood, 1);
    }
    fn_ShapeSelection_Apply(me, show->selfSelection, Get(self, mo_Now_Me));
    fn_ShapeSelection_Apply(me, show->duplicateSelection, Get(self, mo_Duplicate));
    fn_ActorComm_NotifyCamera(me, 10, show->notice);
    if (duplicated)
    {
        fn_ShapeChannels_CopyUpdate(me, Get(self, mo_Now_Me), Get(self, mo_Duplicate), show->copyBoth ? 1 : 0);
        if (show->copyBoth)
        {
            // Has to come after the copy to the duplicate. The other way round, the actor's
            // channels would already be off and the duplicate would copy that.
            fn_ShapeChannels_CopyUpdate(me, Get(self, mo_Now_Me), Get(self, mo_Now_Me), 0);
        }
        Hide(body, show->hiddenOnDuplicate);
        Hide(pelvis, show->hiddenOnSelf);
    }
    for (const std::int32_t entry : show->selfEntries)
    {
        AI_Mdf_TriggerType47Entry(pelvis, entry);
    }
    // What follows needs both bodies, so the actor's shape switches are left alone as well when it
    // is on its own.
    if (!duplicated)
    {
        if (show->action == 57)
        {
            Diag_Hook("Silhouette: kill without a duplicate");
        }
        return show->duplicateAction;
    }
    if (show->duplicateEntry != -1)
    {
        AI_Mdf_TriggerType47Entry(body, show->duplicateEntry);
    }
    fn_Shape_Mdf46_Toggle(me, Get(self, mo_Channel30), show->selfSwitch[0], show->selfSwitch[1]);
    fn_Shape_Mdf46_Toggle(me, Get(self, mo_DuplicateChannel30), show->duplicateSwitch[0], show->duplicateSwitch[1]);
    return show->duplicateAction;
}
} // namespace

// The kill sequence of state 165.
void KillSequence(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const ObjRef combat = Keys()[kCombatManager];
    Combat_Manager::fn_Counter_Increment(combat);
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorCommInteract(&answer, Get(self, mo_Now_Me), Keys()[kCamera], 10);
    // The order matters: the duplicate is made, then placed and its parts stored, and only then
    // can ShowKill divide the parts between the two bodies.
    MakeDuplicate(me, self);
    TakePlace(me, self, object);
    Set(self, mi_State, kStateKillAnimation);
    std::int32_t shared = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(combat, &shared);
    // Flag A is asked for only if the special mode is 0; either one is enough to drop the remains
    // template.
    if (shared == 0)
    {
        fnb_IsSharedFlagASet(me, &shared);
    }
    if (shared != 0)
    {
        Set(self, mo_Remains_Template, kNoObject);
    }
    const std::int32_t action = ShowKill(me, self, CurrentAction(object));
    if (OBJ_GameObject* copy = ObjectOf(Get(self, mo_Duplicate)))
    {
        AI_Act_SetAction(copy, action);
        // The frame is set after the action, since it is a position within that action. Taking it
        // from the actor lets the duplicate carry on at the same moment of the kill.
        AI_Ani_SetFrame(copy, 0, AI_Ani_GetFrame(object, 0), 0);
        // Done only when a duplicate has taken over; without one the actor has to keep playing the
        // kill itself.
        fn_Body_SetUpdate(me, 0);
    }
}

// Gives 1 only with blood off and a hurt side other than 4. Blood off with side 2 gives 1, with
// side 4 gives 0, and blood on gives 0 for any side.
void fnb_UseDuplicate(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = AI_Game_IsBloodOn() == 0 && Get(frame.instance(), mi_HurtSide) != 4 ? 1 : 0;
}

// Sets the update state of each shape channel on the target from the same channel on the source.
// With flag 0 the source's state is ignored and the target's channels are all switched off, which
// is how ShowKill turns off the actor's own by passing it as both.
void fn_ShapeChannels_CopyUpdate(ObjRef actor, ObjRef from, ObjRef to, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(from);
    OBJ_GameObject* target = ObjectOf(to);
    if (!self || !source || !target)
    {
        return;
    }
    for (std::int32_t i = 0; i < kShapeSlots; ++i)
    {
        const std::int32_t id = GetAt(self, mai_ShapeChannels, i);
        // An empty slot does not end the list, so later slots are still handled.
        if (id == 0)
        {
            continue;
        }
        OBJ_GameObject* c = AI_Ani_GetChannelObject(source, id);
        if (!c)
        {
            Diag_Hook("Shape Channel requested is Invalid", {static_cast<float>(id)});
            continue;
        }
        OBJ_GameObject* d = AI_Ani_GetChannelObject(target, id);
        // A channel missing on the target is passed over silently, while one missing on the source
        // is reported.
        if (!d)
        {
            continue;
        }
        // With flag 1, a source channel whose control flags contain 0x200000 gives false, so the
        // target's channel is disabled too.
        const bool shown = flag != 0 && (AI_Obj_GetControlFlags(c) & kDisabledUpdate) == 0;
        AI_Obj_SetUpdateDisabled(d, shown ? 0 : 1);
    }
}

void fn_Duplicate_SetTimeFactor(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    if (object != kNoObject)
    {
        AI_Obj_SetTimeFactor(ObjectOf(Get(frame.instance(), mo_Duplicate)), Get(frame.instance(), mf_SlowMo_Factor));
    }
}

// Walks the grid from the actor or its target toward the location and stops at the first cell with
// value 1. The result is 0 without a target, 2 if no such cell is met and 1 if one is; only 1
// stores an escape point and direction.
void fn_Escape_FindGridExit(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mo_Target) == kNoObject)
    {
        return;
    }
    *out = 2;
    const MATH_Vector location = PositionOf(Get(self, mo_Location));
    const MATH_Vector position = Get(self, mv_Nav_Position);
    const MATH_Vector target = Get(self, mv_Target_Position);
    // Starts from whichever of the two is farther from the location, and from the actor on a tie.
    // With the actor 3 away and the target 5 away the squares are 9 and 25, so the walk starts at
    // the target.
    const MATH_Vector start =
        common::DistanceSqXY(position, location) < common::DistanceSqXY(target, location) ? target : position;
    MATH_Vector from{};
    AI_Grid_SnapToCell(&start, &from);
    MATH_Vector to{};
    AI_Grid_SnapToCell(&location, &to);
    const MATH_Vector way = COL_Sub(to, from);
    const float length = COL_Length(way);
    const MATH_Vector step = Unit(way);
    // The walk is bounded by the distance between the two cell centres.
    for (float walked = 0.0f; walked < length; walked += 1.0f)
    {
        const MATH_Vector at = COL_Add(from, COL_Mul(step, walked));
        if (AI_Grid_GetCellAtPoint(&at) != 1)
        {
            continue;
        }
        MATH_Vector exit{};
        AI_Grid_SnapToCell(&at, &exit);
        Set(self, mv_EscapePoint, exit);
        *out = 1;
        const auto holds = [&](float dx, float dy)
        {
            const MATH_Vector n{exit.x + dx, exit.y + dy, exit.z};
            return AI_Grid_GetCellAtPoint(&n) == 1;
        };
        // Looks at the four neighbours one unit away; those with value 1 decide which way the
        // escape direction points.
        const bool xm = holds(-1.0f, 0.0f);
        const bool xp = holds(1.0f, 0.0f);
        const bool ym = holds(0.0f, -1.0f);
        const bool yp = holds(0.0f, 1.0f);
        MATH_Vector neighbour = exit;
        bool found = true;
        // Surrounded on all four sides, the exit suggests no direction, just as with no such
        // neighbour at all.
        if (xm && xp && ym && yp)
        {
            found = false;
        }
        else if (xm && xp)
        {
            // With neighbours on both sides in x the lower one is taken, even if there is a third
            // in y, so the direction becomes (1, 0, 0).
            neighbour.x -= 1.0f;
        }
        else if (ym && yp)
        {
            neighbour.y -= 1.0f;
        }
        else if (xm)
        {
            // At a corner, with one neighbour in x and one in y, the x neighbour wins because it
            // is tested first.
            neighbour.x -= 1.0f;
        }
        else if (xp)
        {
            neighbour.x += 1.0f;
        }
        else if (ym)
        {
            neighbour.y -= 1.0f;
        }
        else if (yp)
        {
            neighbour.y += 1.0f;
        }
        else
        {
            found = false;
        }
        // The direction leads from the neighbour to the exit, so a single neighbour at higher x
        // gives (-1, 0, 0). Without a usable neighbour the earlier direction is kept, flattened.
        Set(self, mv_EscapeDirection, FlatUnit(found ? COL_Sub(exit, neighbour) : Get(self, mv_EscapeDirection)));
        return;
    }
}

// Gives 3 when the location and the escape point lie on the same side of the actor, otherwise 4.
// With the actor at the origin and the location at (5, 0), an escape point at (2, 0) gives 3 and
// one at (-2, 0) gives 4.
void fn_Escape_ClassifySide(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 4;
    if (!self || Get(self, mi_EscapeResult) != 1)
    {
        return;
    }
    const MATH_Vector position = Get(self, mv_Nav_Position);
    MATH_Vector a = COL_Sub(position, PositionOf(Get(self, mo_Location)));
    MATH_Vector b = COL_Sub(position, Get(self, mv_EscapePoint));
    // Height is dropped before the zero tests, so a point straight above or below the actor counts
    // as zero distance and gives 3 without being normalized.
    a.z = 0.0f;
    b.z = 0.0f;
    *out = common::IsZero(a) || common::IsZero(b) || COL_Dot(Unit(a), Unit(b)) > 0.0f ? 3 : 4;
}

} // namespace scripts::Silhouette
