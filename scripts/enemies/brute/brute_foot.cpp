// The Brute's feet and knees: objects of their own that follow their bones, join the actor manager
// (the feet only), relay their hits to the Brute and tell it when they are destroyed.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Brute_Foot
{
namespace
{
// Lets the Brute's feet and knees live as separate objects tied to it by o_Owner, o_Father and
// i_Foot. fn_Setup stores those links and enters a foot in the actor manager, bhv_Start puts
// bhv_Follow on track 2 to keep the part at its bone, and a hit is passed to the owner. When a
// part is destroyed it undoes this: the Brute drops its reference, the links are cleared, the
// manager entry goes and the track stops.
constexpr std::int32_t kStateByte = 130;
constexpr std::int32_t kListType = 1;
constexpr float kKneeBelowFoot = 0.5f;

// Indices 0 and 1 are the feet; knees are 2 and 3 and so never enter the actor manager's list.
bool IsFoot(const AI_Instance* self)
{
    const std::int32_t foot = Get(self, i_Foot);
    return foot == 0 || foot == 1;
}
} // namespace

int bhv_Setup()
{
    AI_Col_SetZoneUserByte(AI_CurObject, 2, 2);
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    return kGoOn;
}

int bhv_Start()
{
    AI_Flow_SwitchTrack(2, Brute::Keys().Function(Brute::kFootFollowFn));
    return kGoOn;
}

int bhv_Destroyed()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef owner = Get(self, o_Owner);
    if (owner != kNoObject)
    {
        // A Brute removed before its parts (a world closing) is no longer there to be told.
        if (ObjectOf(owner))
        {
            Brute::fn_Setup_OnFootDestroy(owner, Get(self, i_Foot));
        }
        Set(self, o_Owner, kNoObject);
    }
    // i_Foot is left as it is, because the removal that follows reads it to tell a foot from a
    // knee.
    Set(self, o_Father, kNoObject);
    fn_ActorManager_Remove(RefOf(AI_CurObject));
    AI_Flow_StopTrack(2);
    return kGoOn;
}

int bhv_Follow()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* owner = ObjectOf(Get(self, o_Owner));
    OBJ_GameObject* father = ObjectOf(Get(self, o_Father));
    // Without both links the part simply stays where it is, and the next run tries again.
    if (!owner || !father)
    {
        return kGoOn;
    }
    const MATH_Vector offset = Get(self, v_Offset);
    MATH_Vector axisX{};
    AI_Obj_GetWorldAxisX(owner, &axisX);
    MATH_Vector at = PositionOf(RefOf(father));
    // The x offset runs along the owner's own X axis and turns with it, while the z offset is
    // added straight to the height. With the axis at (0, 1, 0), offsets x 0.2 and z 0.1 move (5,
    // 5, 1) to (5, 5.2, 1.1).
    at = {at.x + axisX.x * offset.x, at.y + axisX.y * offset.x, at.z + axisX.z * offset.x + offset.z};
    const std::int32_t part = Get(self, i_Foot);
    // The height worked out above is replaced for a knee: with the foot bone of its side at 1.2
    // the knee is placed at 0.7.
    if (part == 2 || part == 3)
    {
        // A knee sits below the height of the foot bone of its side.
        at.z = PositionOf(RefOf(AI_Ani_GetChannelObject(owner, part == 2 ? 4 : 5))).z - kKneeBelowFoot;
    }
    AI_Obj_SetPosition(AI_CurObject, at);
    return kGoOn;
}

void fn_Setup(ObjRef part, ObjRef owner, ObjRef father, std::int32_t index, const MATH_Vector& offset)
{
    Procedure frame(part, kModel);
    AI_Instance* self = frame.instance();
    // This and the two checks after it report a bad argument but do not stop the setup; the values
    // are stored as given.
    if (owner == kNoObject)
    {
        Diag_Hook("Brute_Foot->fn_Setup : invalid o_Owner!");
    }
    if (father == kNoObject)
    {
        Diag_Hook("Brute_Foot->fn_Setup : invalid o_Father!");
    }
    if (index >= 6)
    {
        Diag_Hook("Brute_Foot->fn_Setup : i_Foot must be either 0 (Left foot) or 1 (Right foot)");
    }
    Set(self, o_Owner, owner);
    Set(self, o_Father, father);
    Set(self, i_Foot, index);
    Set(self, v_Offset, offset);
    // Must come after i_Foot is stored, since joining depends on that index.
    fn_ActorManager_Add(part);
}

void fn_ActorManager_Add(ObjRef part)
{
    Procedure frame(part, kModel);
    if (frame.instance() && Brute::ActorManagerReady() && IsFoot(frame.instance()))
    {
        Actor_Manager::fn_AddActor(Brute::Keys()[Brute::kActorManager], kListType, frame.self());
    }
}

void fn_ActorManager_Remove(ObjRef part)
{
    Procedure frame(part, kModel);
    if (frame.instance() && Brute::ActorManagerReady() && IsFoot(frame.instance()))
    {
        Actor_Manager::fn_RemoveActor(Brute::Keys()[Brute::kActorManager], kListType, frame.self());
    }
}

void fni_MSG_HitActor(ObjRef part, std::int32_t* out, const AI_Message& hit)
{
    Procedure frame(part, kModel);
    *out = 0;
    // The result is already 0 here, so a part with no owner answers 0 instead of leaving the
    // caller's value unset.
    const ObjRef owner = Get(frame.instance(), o_Owner);
    if (owner == kNoObject)
    {
        Diag_Hook("Enemies_Brute_Foot::fni_MSG_HitActor: invalid owner");
        return;
    }
    Brute::fni_MSG_HitActor(owner, out, hit);
}

} // namespace scripts::Brute_Foot

namespace scripts::Brute
{

void fn_Setup_OnFootDestroy(ObjRef brute, std::int32_t part)
{
    // The order follows i_Foot: part 2 clears mo_LeftKnee. The range check below keeps the index
    // inside these four entries.
    constexpr Var<ObjRef> kParts[] = {mo_LeftFoot, mo_RightFoot, mo_LeftKnee, mo_RightKnee};
    Procedure frame(brute, kModel);
    if (!InRange(part, 0, 3))
    {
        Diag_Hook("Enemy_Brute::fn_Setup_OnFootDestroy: Invalid body part ID to destroy");
        return;
    }
    Set(frame.instance(), kParts[part], kNoObject);
}

} // namespace scripts::Brute
