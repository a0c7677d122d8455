// Taking hold of something to push, pull or turn: the manager finds the block face, handle or lever in
// reach; the player must have room to stand where he would hold it and be near enough; then one orient
// step takes him there into the behaviour that works the object.
#include "scripts/player/talvan_pushstart.h"

#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vec3.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Turns a request to take hold of something into a state change and a short approach.
// fn_TryStartPushPull asks IO_Manager for an object, stores it with its type, and passes it to
// StartBlock or StartLever by that type. Both work out where to stand, check the spot with
// fn_HasRoomToPush and the distance, and finish in PushstartApproach, which names the behaviour to
// run next. The held object in mo_HangObject is shared by these steps and is cleared again when
// the start fails.
constexpr auto mf_PushPullDistance = VarOf<float>(kVars, "mf_PushPullDistance");
constexpr auto mi_PushBlockEnd = VarOf<std::int32_t>(kVars, "mi_PushBlockEnd");
constexpr auto mi_PushBlockMode = VarOf<std::int32_t>(kVars, "mi_PushBlockMode");
constexpr auto mv_PushStartPos = VarOf<MATH_Vector>(kVars, "mv_PushStartPos");
constexpr auto kPushstartPushPullMove = VarOf<std::int32_t>(kVars, "mi_PushPullMove");
constexpr auto mf_PushPullRate = VarOf<float>(kVars, "mf_PushPullRate");

constexpr std::int32_t kBlock = 1;
constexpr std::int32_t kPushstartHandle = 2;
constexpr std::int32_t kPushstartLever = 3;
constexpr std::int32_t kWalledBlock = 9;
constexpr std::int32_t kLooseBlock = 14;
constexpr std::int32_t kPushstartPushPullState = 25;
constexpr std::int32_t kBlockStep = 2501;
constexpr std::int32_t kLeverStep = 2503;
constexpr std::int32_t kHold = 293;
constexpr float kPushstartReach = 0.6f;
constexpr float kNearEnough = 0.75f;
constexpr float kApproachTime = 0.25f;
constexpr std::uint32_t kRotatingLeverKey = 0xBB00001A;
constexpr std::uint32_t kTurnLeverKey = 0x3E000114;
constexpr std::int32_t kSolidObjects = static_cast<std::int32_t>(0xFFFF0000u);
constexpr std::int32_t kNearCapacity = 8;

// Used as indices into the table in PushstartKeys, whose size is written as a plain 3, so a new
// entry means changing the enum, the initialisers and that size together.
enum PushstartKey
{
    kPushPull,
    kRotatingLever,
    kTurnLever,
};

KeyCache<3>& PushstartKeys()
{
    static KeyCache<3> cache(
        {{type::Function, kPushPullKey}, {type::Function, kRotatingLeverKey}, {type::Function, kTurnLeverKey}});
    cache.Refresh();
    return cache;
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::sqrt(MATH_Vec3DistanceSq(&a, &b));
}

// The order matters: the number of transitions is set to one, transition 0 is filled in, and only
// then does the step start. The next behaviour takes over from this orient step.
void PushstartApproach(ObjRef actor, const MATH_Vector& point, const MATH_Vector& facing, AI_Function* next)
{
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    fn_TransitionToBhv_OrientToObject(actor, 0, point, facing, MATH_ZAxis, kApproachTime, kHold, 0, next, kNoAction);
    fn_StartOrientStep(actor, 1, 1);
}

// A block: only the plain kind is taken hold of; the others are forgotten but the approach is still tried.
bool StartBlock(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, ObjRef block, std::int32_t type)
{
    fn_SetState(actor, kPushstartPushPullState);
    if (type == kBlock)
    {
        float end = 0.0f;
        IO_Box::fn_GrabFace(block, &end);
        // The face comes back as a float, so it is rounded instead of cut: 1.9999 becomes 2, where
        // a plain cast would give 1.
        Set(instance, mi_PushBlockEnd, static_cast<std::int32_t>(std::lround(end)));
        std::int32_t mode = 0;
        IO_Box::fn_GetPushParam(block, &mode);
        Set(instance, mi_PushBlockMode, mode);
        fn_SetPlayerState(actor, kBlockStep);
    }
    else
    {
        Diag_Hook("Unknown Pushpull type.");
        Set(instance, mo_HangObject, kNoObject);
    }
    const MATH_Vector position = scripts::PositionOf(RefOf(player));
    Set(instance, mv_PushStartPos, position);
    Set(instance, mf_WallRunSpeedBlend, 0.0f);
    Set(instance, kPushstartPushPullMove, -1);
    Set(instance, mf_PushPullRate, 1.0f);
    // Point and normal come from the manager, not from the block, so they rely on the search that
    // fn_TryStartPushPull made just before.
    MATH_Vector point{};
    MATH_Vector normal{};
    IO_Manager::fn_GetInteractGrabPoint(IO_Manager::Object(), &point);
    IO_Manager::fn_GetInteractNormal(IO_Manager::Object(), &normal);
    std::int32_t room = 0;
    fn_HasRoomToPush(actor, &room, point, normal, kNoObject);
    // The distance is measured in three dimensions here, so a difference in height counts toward
    // the 0.75 limit, unlike for a lever.
    if (!room || Distance(position, point) > kNearEnough)
    {
        return false;
    }
    // The manager's normal serves directly as the player's facing for a block, while StartLever
    // has to reverse it.
    PushstartApproach(actor, point, normal, PushstartKeys().Function(kPushPull));
    return true;
}

// A handle or lever: the player stands the approach distance along its arm, a little back from it.
bool StartLever(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, ObjRef lever, std::int32_t type)
{
    float distance = 0.0f;
    if (type == kPushstartHandle)
    {
        IO_RotatingLever::fn_GetGrabDistance(lever, &distance);
    }
    else
    {
        RotatingLeverEx::fn_GetGrabDistance(lever, &distance);
    }
    Set(instance, mf_PushPullDistance, distance);
    MATH_Vector normal{};
    IO_Manager::fn_GetInteractNormal(IO_Manager::Object(), &normal);
    MATH_Vector at{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(ObjectOf(lever), &at);
    AI_Obj_GetSight(ObjectOf(lever), &sight);
    const MATH_Vector position = scripts::PositionOf(RefOf(player));
    // With the lever at (0, 0, 1), sight (1, 0, 0), distance 1 and normal (0, -1, 0), a player at
    // height 0 is sent to (1, -0.6, 0) and faces (0, 1, 0).
    MATH_Vector point =
        COL_Add(COL_Add(at, COL_Mul(sight, distance)), {kPushstartReach * normal.x, kPushstartReach * normal.y, 0.0f});
    // Taking the player's own height keeps the target on his level, so the distance test below
    // measures only the horizontal gap.
    point.z = position.z;
    const MATH_Vector facing = COL_Mul(normal, -1.0f);
    std::int32_t room = 0;
    // The lever is passed as the object to ignore, since the player will stand right beside it and
    // it would otherwise count as an obstacle.
    fn_HasRoomToPush(actor, &room, point, facing, lever);
    if (!room || Distance(position, point) > kNearEnough)
    {
        return false;
    }
    // The lever is activated only once room and distance are settled, and it may still refuse. The
    // player's state changes after it has accepted, so a refusal leaves him in the state he was
    // in.
    std::int32_t accepted = 0;
    if (type == kPushstartHandle)
    {
        IO_RotatingLever::fn_Activate(lever, &accepted);
    }
    else
    {
        RotatingLeverEx::fn_Activate(lever, &accepted);
    }
    if (!accepted)
    {
        return false;
    }
    fn_SetState(actor, kPushstartPushPullState);
    fn_SetPlayerState(actor, kLeverStep);
    PushstartApproach(actor, point, facing,
                      PushstartKeys().Function(type == kPushstartHandle ? kRotatingLever : kTurnLever));
    return true;
}
} // namespace

// Answers 1 only if every test passes; the result is zeroed first, so each early return means no
// room. The direction is the one the player would face while standing at the point.
void fn_HasRoomToPush(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction,
                      ObjRef ignored)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!player)
    {
        return;
    }
    // Two parallel rays run back from in front of the spot, one on each side. For a point at the
    // origin and direction (1, 0, 0) they start at (0.64, 0.4, 0.5) and (0.64, -0.4, 0.5) and end
    // at x = -0.31, behind where the player would stand.
    const MATH_Vector side = COL_Mul({-direction.y, direction.x, 0.0f}, 0.4f);
    const MATH_Vector ahead = COL_Add(COL_Add(point, COL_Mul(direction, 0.64f)), {0.0f, 0.0f, 0.5f});
    const MATH_Vector ray = COL_Mul(direction, -0.95f);
    for (const float sign : {1.0f, -1.0f})
    {
        OBJ_GameObject* hit = FilteredRay(player, COL_Add(ahead, COL_Mul(side, sign)), ray);
        if (hit && RefOf(hit) != ignored)
        {
            return;
        }
    }
    // One entry larger than the limit given to the query; the loop below also stops at that limit,
    // so it can't read past the array whatever count comes back.
    std::uint32_t near[kNearCapacity + 1] = {};
    const MATH_Vector centre = COL_Add(COL_Add(point, COL_Mul(direction, 0.1f)), {0.0f, 0.0f, 0.7f});
    const std::int32_t found = AI_Col_CollectNearObjects(player, {near, kNearCapacity + 1}, centre, 0.4f, kSolidObjects,
                                                         0, 0, 2, kNearCapacity);
    // This search matters only when there is an object to ignore: that object may be near, but a
    // different one means no room. For a block, which passes none, the two rays decide.
    if (found != 0 && ignored != kNoObject)
    {
        for (std::int32_t i = 0; i < std::min(found, kNearCapacity); ++i)
        {
            if (near[i] != kNoObject && near[i] != ignored)
            {
                return;
            }
        }
    }
    *out = 1;
}

void fn_TryStartPushPull(ObjRef actor, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance || !player)
    {
        return;
    }
    const ObjRef manager = IO_Manager::Object();
    ObjRef object = kNoObject;
    IO_Manager::fn_FindInteractionIO(manager, &object, actor, direction, kPushstartReach);
    // Stored before the type is known, because StartBlock may clear it itself and the failure path
    // below resets it.
    Set(instance, mo_HangObject, object);
    if (object == kNoObject)
    {
        return;
    }
    std::int32_t type = 0;
    IO_Manager::fn_GetIOType(manager, &type, object);
    // Kept for the release as well: fn_ReleasePushPull reads this type to choose between stopping
    // a handle, stopping a lever and detaching an object.
    Set(instance, mi_PushPullType, type);
    bool started = false;
    if (type == kBlock || type == kWalledBlock || type == kLooseBlock)
    {
        started = StartBlock(actor, instance, player, object, type);
    }
    else if (type == kPushstartHandle || type == kPushstartLever)
    {
        started = StartLever(actor, instance, player, object, type);
    }
    // Also reached for a type that neither branch handles, so an object that can't be worked is
    // not left recorded as held.
    if (!started)
    {
        Set(instance, mo_HangObject, kNoObject);
    }
    *out = started ? 1 : 0;
}

} // namespace scripts::Talvan
