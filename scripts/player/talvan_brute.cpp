// The ride on a brute's back: the climb onto it from behind, the rider put at one of its side places,
// pushed off its back into the push-back, and his sway while he rides.
#include "scripts/player/talvan_brute.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace scripts::Talvan
{
namespace
{
// Moves the player on and off the brute by writing his instance vars, and shapes his lean while he
// rides. The climb stores an action set and the two ends of a blend, then switches to the ride
// behaviour, which reads them back. The side placing sets an action, mo_PlaceTo and a sub-state
// and relies on that same behaviour to hold him there. The push-off clears the target and places
// and switches to the push-back behaviour. The sway stays in mv_RideVector between calls, so each
// call builds on the last.
constexpr auto mv_FightWallRef = VarOf<MATH_Vector>(kVars, "mv_FightWallRef");
constexpr auto kClimbSide = CrossOf<std::int32_t>(kWrites, "BruteClimbSide");

constexpr std::uint32_t kRideKey = 0x1E00016C; // bhv_BruteRide, position 998
constexpr std::int32_t kRideState = 28;
constexpr std::int32_t kClimbStep = 2801;
constexpr std::int32_t kClimbAction = 927;
constexpr std::uint32_t kAirFlag = 0x40000000;
constexpr float kQuarter = 1.570796f;
constexpr float kSwayRate = 3.0f;

// The climb-on by approach point: the target channel and the ride's start, loop and end actions on either
// side of the approach angle's limit.
struct ClimbRow
{
    std::int32_t channel;
    std::int32_t start;
    std::int32_t loop;
    std::int32_t end;
};
struct ApproachRow
{
    std::int32_t approach;
    float limit;
    ClimbRow above;
    ClimbRow otherwise;
};
// At an angle of -0.5, above the limit, this row leads to channel 66 and start 931; at -1.0 to 67
// and 932. An angle of 0 gives 66 in this row but 62 in the next, whose limit is positive.
constexpr ApproachRow kFootApproach = {51, -0.785398f, {66, 931, 936, 940}, {67, 932, 936, 940}};
constexpr ApproachRow kBodyApproach = {50, 0.785398f, {61, 931, 935, 939}, {62, 932, 935, 939}};

constexpr std::int32_t kSidePlaceStep = 2807;
constexpr std::int32_t kPushedBackState = 29;
constexpr std::int32_t kPushedBackStep = 2901;
constexpr std::int32_t kBruteBodyZoneBits = 0x13;
constexpr std::int32_t kSideAction = 978;
constexpr std::int32_t kOtherSideAction = 983;
constexpr std::int32_t kSideChannel = 71;
constexpr std::int32_t kOtherSideChannel = 72;

// The push-off's action and transition by variant, from the side place (978) or elsewhere on the back.
struct ActionPair
{
    std::int32_t action;
    std::int32_t transition;
};
struct PushOffRow
{
    ActionPair fromSide;
    ActionPair otherwise;
};
// The index is the variant. For variant 2 a player in action 978 gets 488 with transition 977, in
// another action 485 with 982.
constexpr PushOffRow kPushOffs[] = {
    {{488, 975}, {488, 980}},
    {{485, 976}, {485, 981}},
    {{488, 977}, {485, 982}},
};

AI_Function* Behaviour(std::uint32_t key)
{
    // The order of the keys fixes the indexes used below, push-back 0 and ride 1. A key other than
    // kRideKey yields the push-back behaviour.
    static KeyCache<2> cache({{type::Function, kPushBackKey}, {type::Function, kRideKey}});
    cache.Refresh();
    return cache.Function(key == kRideKey ? 1 : 0);
}

// The lean layers' weights for a sway of length L at the angle A from it to the sight: along the sight
// (layer 1), against it (2), to either side (4 for +pi/2, 3 for -pi/2), two layers sharing each quarter.
void SetLeanWeights(OBJ_GameObject* player, float angle, float length)
{
    // The two weights add up to length: 0.785398 at length 1 gives layers 1 and 4 half each,
    // -2.356194 at length 0.8 gives layers 3 and 2 0.4 each. The other two layers are not written,
    // so the caller has to reset them first.
    const float a = std::fabs(angle);
    const std::int32_t side = angle >= 0.0f ? 4 : 3;
    if (a <= kQuarter)
    {
        AI_Ani_SetLayerWeight(player, 1, (1.0f - a / kQuarter) * length);
        AI_Ani_SetLayerWeight(player, side, (a / kQuarter) * length);
        return;
    }
    AI_Ani_SetLayerWeight(player, side, (1.0f - (a - kQuarter) / kQuarter) * length);
    AI_Ani_SetLayerWeight(player, 2, ((a - kQuarter) / kQuarter) * length);
}
} // namespace

void fn_StartBruteClimb(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    const ObjRef brute = Get(instance, mo_Target);
    std::int32_t foot = 0;
    Brute_Foot::fni_GetFoot(brute, &foot);
    ObjRef owner = kNoObject;
    Brute_Foot::fno_GetOwner(brute, &owner);
    OBJ_GameObject* body = ObjectOf(owner);
    const std::int32_t side = Get(InstanceOf(owner), kClimbSide);
    const MATH_Vector away = COL_Sub(PositionOf(player), PositionOf(body));
    MATH_Vector local{};
    AI_Obj_DirToLocal(body, &away, &local);
    // Refused without a body, with the player on the negative y side of the body's own axes, or
    // when foot and climb side are both 0 or both 1. Side 0 with foot 1 and side 1 with foot 0 go
    // through.
    if (!body || local.y < 0.0f || (side == 0 && foot == 0) || (side == 1 && foot == 1))
    {
        AI_Dyn_SetFlags(player, kAirFlag, 0);
        return;
    }
    const ApproachRow& approach = foot != 0 ? kFootApproach : kBodyApproach;
    ObjRef point = kNoObject;
    Brute::fno_HotSpot_Get(owner, &point, approach.approach);
    MATH_Vector toward = COL_Sub(PositionOf(ObjectOf(point)), PositionOf(player));
    toward.z = 0.0f;
    const MATH_Vector pointSight = SightOf(ObjectOf(point));
    const float angle = AI_Vec_SignedAngle(&toward, &pointSight, &MATH_ZAxis);
    const ClimbRow& row = angle > approach.limit ? approach.above : approach.otherwise;
    ObjRef target = kNoObject;
    Brute::fno_HotSpot_Get(owner, &target, row.channel);
    Set(instance, mi_RideActionStart, row.start);
    Set(instance, mi_RideActionLoop, row.loop);
    Set(instance, mi_RideActionEnd, row.end);
    std::int32_t selected = 0;
    // Until here mo_Target named the foot. The ride asks its target for channel objects, so the
    // foot's owner has to take its place.
    fn_SelectTarget(actor, &selected, owner, 1, 0);
    // ClimbOn blends between these ends by the progress of action 927.
    Set(instance, mv_BlendFromPos, PositionOf(player));
    SetAt(instance, mav_BlendToPos, 0, PositionOf(ObjectOf(target)));
    Set(instance, mv_BlendFromSight, SightOf(player));
    SetAt(instance, mav_BlendToSight, 0, SightOf(ObjectOf(target)));
    fn_SetAction(actor, kClimbAction);
    AI_Col_ChangeZoneMaskA(player, 0, kBruteBodyZoneBits);
    AI_Col_ChangeGeometryFlags(player, 0, -1);
    fn_SetState(actor, kRideState);
    fn_SetPlayerState(actor, kClimbStep);
    fn_SwitchBehaviour(actor, Behaviour(kRideKey));
}

void fn_PlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0;
    const ObjRef brute = Get(instance, mo_Target);
    if (brute == kNoObject)
    {
        return;
    }
    fn_SetAction(actor, side != 0 ? kOtherSideAction : kSideAction);
    ObjRef place = kNoObject;
    Brute::fno_HotSpot_Get(brute, &place, side != 0 ? kOtherSideChannel : kSideChannel);
    Set(instance, mo_PlaceTo, place);
    // In sub-state 2807 the ride behaviour keeps the player on mo_PlaceTo. Neither state nor
    // behaviour changes here, so the ride has to be running already.
    fn_SetPlayerState(actor, kSidePlaceStep);
    *out = 1;
}

void fn_TryPlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side)
{
    *out = 0;
    fn_PlaceAtBruteSide(actor, out, side);
}

void fn_StartBrutePushOff(ObjRef actor, std::int32_t* out, std::int32_t variant)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    const ObjRef brute = Get(instance, mo_Target);
    if (brute == kNoObject || !player)
    {
        return;
    }
    // A variant outside the table skips only the action; the rest of the push-off still runs and
    // out becomes 1.
    if (variant >= 0 && variant < static_cast<std::int32_t>(std::size(kPushOffs)))
    {
        const PushOffRow& row = kPushOffs[variant];
        // The action set by fn_PlaceAtBruteSide is what tells the sides apart here, so it has to
        // be read before the new one replaces it.
        const ActionPair& pair = Get(instance, mi_CurrentAction) == kSideAction ? row.fromSide : row.otherwise;
        fn_SetActionWithParams(actor, pair.action, pair.transition, 16, 0);
    }
    MATH_Vector throwDirection{};
    Brute::fnv_Throw_GetDirection(brute, &throwDirection);
    AI_Obj_SetUpAndSight(player, throwDirection, {0.0f, 0.0f, 1.0f});
    // Mirrors the climb's call, with the two arguments swapped.
    AI_Col_ChangeZoneMaskA(player, kBruteBodyZoneBits, 0);
    fn_ClearTarget(actor);
    Set(instance, mo_PlaceFrom, kNoObject);
    Set(instance, mo_PlaceTo, kNoObject);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    Set(instance, mv_WallingEntryPos, position);
    Set(instance, mf_WallingEntryZ, position.z);
    Set(instance, mb_WallingWallFound, 1);
    fn_SetState(actor, kPushedBackState);
    fn_SetPlayerState(actor, kPushedBackStep);
    fn_SwitchBehaviour(actor, Behaviour(kPushBackKey));
    *out = 1;
}

void fn_UpdateRideSway(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player || !AI_Ani_HasLayer(player, 1))
    {
        return;
    }
    const float frameTime = AI_Time_GetFrameTime();
    // The most this frame may add to the sway: at a frame time of 0.02 a movement of 0.10 counts
    // as 0.06.
    const float most = kSwayRate * frameTime;
    MATH_Vector moved = COL_Sub(Get(instance, mv_FightWallRef), PositionOf(player));
    moved.z = 0.0f;
    // Measured before the cut below, because the settling test further down needs the full
    // movement.
    const float length = COL_Length(moved);
    if (length > 0.0f && length > most)
    {
        AI_Vec_SetLength(&moved, most);
    }
    MATH_Vector sway = COL_Add(Get(instance, mv_RideVector), moved);
    // The lean weights add up to this length, so the limit keeps their sum within 1.
    if (COL_Length(sway) > 1.0f)
    {
        AI_Vec_SetLength(&sway, 1.0f);
    }
    // Below 3 units a second the sway also settles towards zero, by 2 percent a call at a frame
    // time of 0.02.
    if (length < most)
    {
        const MATH_Vector rest{};
        const MATH_Vector from = sway;
        AI_Vec_Lerp(&from, &rest, std::clamp(frameTime, 0.0f, 1.0f), &sway);
    }
    Set(instance, mv_RideVector, sway);
    MATH_Vector sight = SightOf(player);
    sight.z = 0.0f;
    AI_Vec_NormalizeXY(&sight);
    const float angle = AI_Vec_SignedAngle(&sway, &sight, &MATH_ZAxis);
    // The reset comes before the weights, since only two of the four layers get a new one and an
    // earlier lean could linger in the others.
    AI_Ani_ResetLayers(player);
    SetLeanWeights(player, angle, COL_Length(sway));
    for (std::int32_t layer = 1; layer <= 4; ++layer)
    {
        AI_Ani_SetLayerOptions(player, layer, 1, 0);
    }
}

} // namespace scripts::Talvan
