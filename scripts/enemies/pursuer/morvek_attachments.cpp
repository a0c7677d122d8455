// Morvek's attachments track: the body tentacles, the fore-arm copies, the billboard and the body
// followers kept on the body every frame.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vectors.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto mb_Sight_TurnActive = V<std::int32_t>("mb_Sight_TurnActive");
constexpr auto mi_Attach_StartStep = V<std::int32_t>("mi_Attach_StartStep");
constexpr auto mv_Target_Position = V<MATH_Vector>("mv_Target_Position");
constexpr auto mv_Nav_Sight = V<MATH_Vector>("mv_Nav_Sight");
constexpr auto mv_Jump_Target = V<MATH_Vector>("mv_Jump_Target");
constexpr auto mf_Jump_Progress = V<float>("mf_Jump_Progress");
constexpr Var<std::int32_t> kExtended[] = {
    V<std::int32_t>("mb_TentOnBody_Extended_01"), V<std::int32_t>("mb_TentOnBody_Extended_02"),
    V<std::int32_t>("mb_TentOnBody_Extended_03"), V<std::int32_t>("mb_TentOnBody_Extended_04")};
constexpr std::uint32_t kStillDynamics = 0x20000000;
constexpr std::int32_t kHangingControl = 0x200000;

// The collision zone matrix is set with the position so that the two stay at the same place.
void Place(OBJ_GameObject* object, const MATH_Vector& at)
{
    AI_Obj_SetPosition(object, at);
    AI_Col_SetZoneMatrixPosition(object, at);
}

// Hangs the four body tentacles on Morvek. A resting one sits at Morvek's own position and looks
// along its sight; an extended one starts from the spine bone and points at the target. Without
// the spine bone none is moved.
void BodyTentacles(AI_Instance* self)
{
    OBJ_GameObject* spine = ObjectOf(Get(self, mo_Bone_Spine));
    if (!spine)
    {
        return;
    }
    const MATH_Vector me = Get(self, mv_Nav_Position);
    for (std::int32_t k = 1; k <= 4; ++k)
    {
        // The body tentacles are entries 4 to 7 of kTentacles, while kExtended counts from 0: k =
        // 1 uses entry 4 and flag 0.
        OBJ_GameObject* tentacle = ObjectOf(Get(self, kTentacles[k + 3]));
        if (!tentacle)
        {
            continue;
        }
        const AI_Instance* t = AI_InstanceOfObject(tentacle);
        // The model is checked before mb_Active is read, because that variable exists only in a
        // tentacle's block.
        if (!IsOfModel(t, Morvek_Tentacule::kModel) || Get(t, Morvek_Tentacule::mb_Active) == 0)
        {
            // An inactive tentacle loses its extended flag, so it starts from the resting pose
            // when it becomes active again.
            Set(self, kExtended[k - 1], 0);
            continue;
        }
        const bool extended = Get(self, kExtended[k - 1]) != 0;
        MATH_Vector at = extended ? PositionOf(RefOf(spine)) : me;
        at.z -= k == 4 ? 0.25f : 0.15f;
        Place(tentacle, at);
        MATH_Vector direction = Get(self, mv_Nav_Sight);
        if (extended)
        {
            const MATH_Vector target = Get(self, mv_Target_Position);
            // The direction runs from Morvek's position, not from the spine where the tentacle is
            // placed. The tilt is added after normalizing, so the result is no longer a unit
            // vector: a level (1, 0, 0) becomes (1, 0, -0.5).
            direction = Unit({target.x - me.x, target.y - me.y, target.z - me.z});
            direction.z -= 0.5f;
        }
        // In state 85 the direction becomes the tentacle's up axis; otherwise it is the sight,
        // with the world's z axis as up.
        if (Get(self, mi_State) == 85)
        {
            AI_Obj_SetUp(tentacle, direction);
        }
        else
        {
            AI_Obj_SetSightAndUp(tentacle, direction, MATH_ZAxis);
        }
    }
}

// Copies the bone's position and turn each frame; the bone's world x axis serves as the copy's up.
// Nothing moves if either object is absent.
void Follow(OBJ_GameObject* copy, ObjRef bone)
{
    OBJ_GameObject* b = ObjectOf(bone);
    if (!copy || !b)
    {
        return;
    }
    AI_Obj_SetPosition(copy, PositionOf(bone));
    MATH_Vector sight{};
    MATH_Vector up{};
    AI_Obj_GetSight(b, &sight);
    AI_Obj_GetWorldAxisX(b, &up);
    AI_Obj_SetSightAndUp(copy, sight, up);
}

void Billboard(const AI_Instance* self)
{
    OBJ_GameObject* billboard = ObjectOf(Get(self, mo_FX_Billboard));
    if (!billboard)
    {
        return;
    }
    const MATH_Vector me = Get(self, mv_Nav_Position);
    const MATH_Vector camera = PositionOf(Keys()[kCamera]);
    // The height difference is dropped, so the billboard turns towards the camera but stays
    // upright.
    MATH_Vector sight{camera.x - me.x, camera.y - me.y, 0.0f};
    // A camera straight above or below leaves no horizontal direction to normalize, so Morvek's
    // sight is used instead.
    if (sight.x == 0.0f && sight.y == 0.0f)
    {
        sight = Get(self, mv_Nav_Sight);
    }
    else
    {
        AI_Vec_NormalizeXY(&sight);
    }
    AI_Obj_SetSightAndUp(billboard, sight, MATH_ZAxis);
    AI_Obj_SetPosition(billboard, me);
}

// Pair A is followers 3 and 2, pair B followers 1 and 4; the second of a pair stands 0.5 above the first.
void Pair(const AI_Instance* self, Var<ObjRef> first, Var<ObjRef> second, const MATH_Vector& at)
{
    AI_Obj_SetPosition(ObjectOf(Get(self, first)), at);
    AI_Obj_SetPosition(ObjectOf(Get(self, second)), {at.x, at.y, at.z + 0.5f});
}

// Chooses by mode and action where the follower pairs go. Branches that place nothing leave the
// followers where an earlier frame put them.
void Followers(const AI_Instance* self, OBJ_GameObject* object)
{
    const Var<ObjRef> all[] = {mo_Body_Follower_1, mo_Body_Follower_2, mo_Body_Follower_3, mo_Body_Follower_4};
    // All four are required even when one pair moves, since Pair does not check the objects it
    // places.
    for (Var<ObjRef> follower : all)
    {
        if (!ObjectOf(Get(self, follower)))
        {
            return;
        }
    }
    const auto pairs = [&](const MATH_Vector& at, bool both)
    {
        Pair(self, mo_Body_Follower_3, mo_Body_Follower_2, at);
        if (both)
        {
            Pair(self, mo_Body_Follower_1, mo_Body_Follower_4, at);
        }
    };
    const MATH_Vector me = Get(self, mv_Nav_Position);
    const std::int32_t action = AI_Act_GetAction(object);
    const bool landing = Get(self, mf_Jump_Progress) > 0.6f;
    if (InFinalBossMode(self))
    {
        if (action == 83 || action == 134 || action == 135)
        {
            const MATH_Vector sight = Get(self, mv_Nav_Sight);
            // 2.5 units behind Morvek along its sight: from (10, 0, 0) with sight (1, 0, 0) the
            // pairs go to (7.5, 0, 0).
            pairs({me.x - 2.5f * sight.x, me.y - 2.5f * sight.y, me.z - 2.5f * sight.z}, true);
        }
        else if (action >= 124 && action <= 128)
        {
            // Up to a progress of 0.6 the followers stay put; beyond it they go straight to the
            // landing point, ahead of Morvek.
            if (landing)
            {
                pairs(Get(self, mv_Jump_Target), true);
            }
        }
        else
        {
            // Only followers 3 and 2 come along here; 1 and 4 keep their last place.
            pairs(me, false);
        }
        return;
    }
    if (action >= 50 && action <= 52)
    {
        return;
    }
    if (action == 20 && (AI_Obj_GetControlFlags(object) & kHangingControl) != 0)
    {
        // The empty braces are the world origin, so followers 3 and 1 stand at (0, 0, 0) and 2 and
        // 4 at (0, 0, 0.5).
        pairs({}, true);
    }
    else if (action >= 43 && action <= 46)
    {
        if (landing)
        {
            pairs(Get(self, mv_Jump_Target), true);
        }
    }
    else
    {
        pairs(me, true);
    }
}
} // namespace

// Does nothing during the idle behaviour. The sight and the start steps run in any actor mode, the
// placing of attachments only while online.
int bhv_Attachments()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (RunsBehaviour(Keys()[kIdleFn]))
    {
        return kGoOn;
    }
    const std::int32_t state = Get(self, mi_State);
    const bool ended = state == 45 || state == 46 || state == 999;
    // Written before fn_Sight_Update so the turn follows this frame's action; states 45, 46 and
    // 999 switch turning off whatever the action's flags say.
    Set(self, mb_Sight_TurnActive, !ended && AI_Act_TestItemFlags(object, 1) != 0 ? 1 : 0);
    fn_Sight_Update(me);
    // The first run only counts and the second sets the dynamics flags; from step 2 on nothing
    // more happens here, so the flags are set once.
    switch (Get(self, mi_Attach_StartStep))
    {
    case 0:
        Set(self, mi_Attach_StartStep, 1);
        break;
    case 1:
        AI_Dyn_SetFlags(object, 0, kStillDynamics);
        Set(self, mi_Attach_StartStep, 2);
        break;
    default:
        break;
    }
    if (Get(self, mi_ActorMode) != kModeOnline)
    {
        return kGoOn;
    }
    BodyTentacles(self);
    if (InFinalBossMode(self))
    {
        Follow(ObjectOf(Get(self, mo_ForeArm_Left)), Get(self, mo_Bone_LeftForeArm));
        Follow(ObjectOf(Get(self, mo_ForeArm_Right)), Get(self, mo_Bone_RightForeArm));
    }
    else if (OBJ_GameObject* copy = ObjectOf(Get(self, mo_ForeArm_Pursuit)))
    {
        // In pursuit a single copy follows Morvek's position, and its direction is left alone.
        AI_Obj_SetPosition(copy, Get(self, mv_Nav_Position));
    }
    Billboard(self);
    Followers(self, object);
    return kGoOn;
}

} // namespace scripts::Morvek
