// The followers an owner of the update-mirror model holds: copies of its templates that its strand
// modifiers pull along, made once, bound at each start-up and dropped one by one.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/mirror.h"
#include "scripts/player/mirror_model.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mao_Followers = RunOf<std::uint32_t>(Mirror::kVars, "mao_Followers");
constexpr auto mao_FollowerTemplates = RunOf<std::uint32_t>(Mirror::kVars, "mao_FollowerTemplates");
constexpr auto mo_FollowerOwner = CrossOf<std::uint32_t>(Mirror::kWrites, "FollowerOwner");
constexpr std::int32_t kStrand = 18;
constexpr std::int32_t kEvery = -1;

// The owners that keep followers in these slots: the update mirror, and the reference keeper that the combat
// manager asks to drop a linked object (its block has the same slots).
AI_Instance* FollowerOwner(const Procedure& frame)
{
    AI_Instance* instance = frame.instance();
    return IsOfModel(instance, Mirror::kModel) || IsOfModelKey(instance, model_keys::kReferenceKeeper) ? instance
                                                                                                       : nullptr;
}
} // namespace

void fn_SetupFollowers(ObjRef owner)
{
    Procedure frame(owner, Mirror::kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* self = frame.object();
    if (!instance)
    {
        return;
    }
    for (std::uint32_t i = 0; i < mao_Followers.count; ++i)
    {
        OBJ_GameObject* follower = ObjectOf(GetAt(instance, mao_Followers, i));
        OBJ_GameObject* pattern = ObjectOf(GetAt(instance, mao_FollowerTemplates, i));
        if (!follower && pattern)
        {
            follower = AI_Obj_Duplicate(pattern, {0.0f, 0.0f, 0.0f}, self);
            SetAt(instance, mao_Followers, i, RefOf(follower));
            AI_Obj_SetWorldToMain(follower);
        }
        if (!follower)
        {
            continue;
        }
        // The owner word is the follower model's byte 8, whatever that model is.
        Set(InstanceOf(RefOf(follower)), mo_FollowerOwner, RefOf(self));
        AI_Mdf_SetType18Target(follower, self);
        AI_Mdf_SetDisabled(follower, kStrand, kEvery, 0);
        AI_Obj_SetUpdateDisabled(follower, 0);
    }
}

void fn_ReleaseFollower(ObjRef owner, ObjRef follower)
{
    Procedure frame(owner);
    AI_Instance* instance = FollowerOwner(frame);
    OBJ_GameObject* released = ObjectOf(follower);
    if (!instance || !released)
    {
        return;
    }
    for (std::uint32_t i = 0; i < mao_Followers.count; ++i)
    {
        if (ObjectOf(GetAt(instance, mao_Followers, i)) == released)
        {
            AI_Mdf_SetType18Target(released, nullptr);
            AI_Mdf_SetDisabled(released, kStrand, kEvery, 1);
            SetAt(instance, mao_Followers, i, kNoObject);
        }
    }
}

int bhv_StartFollowers()
{
    Procedure frame(RefOf(AI_CurObject), Mirror::kModel);
    fn_SetupFollowers(frame.self());
    static KeyCache<1> mirror({{type::Function, Mirror::kMirrorKey}});
    mirror.Refresh();
    if (AI_Function* function = mirror.Function(0))
    {
        AI_Flow_SwitchTrack(2, function);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
