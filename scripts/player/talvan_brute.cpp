// The ride on a brute's back: the rider put at one of its side places, and pushed off its back into the
// push-back.
#include "scripts/player/talvan_brute.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/brute_hintreads.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"

#include <iterator>

namespace scripts::Talvan
{
namespace
{
constexpr auto mo_PlaceFrom = VarOf<std::uint32_t>(kVars, "mo_PlaceFrom");
constexpr auto mo_PlaceTo = VarOf<std::uint32_t>(kVars, "mo_PlaceTo");

constexpr std::int32_t kSidePlaceStep = 2807;
constexpr std::int32_t kPushedBackState = 29;
constexpr std::int32_t kPushedBackStep = 2901;
constexpr std::int32_t kBodyZoneBits = 0x13;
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
constexpr PushOffRow kPushOffs[] = {
    {{488, 975}, {488, 980}},
    {{485, 976}, {485, 981}},
    {{488, 977}, {485, 982}},
};

AI_Function* PushBack()
{
    static KeyCache<1> cache({{type::Function, kPushBackKey}});
    cache.Refresh();
    return cache.Function(0);
}
} // namespace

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
    if (variant >= 0 && variant < static_cast<std::int32_t>(std::size(kPushOffs)))
    {
        const PushOffRow& row = kPushOffs[variant];
        const ActionPair& pair = Get(instance, mi_CurrentAction) == kSideAction ? row.fromSide : row.otherwise;
        fn_SetActionWithParams(actor, pair.action, pair.transition, 16, 0);
    }
    MATH_Vector throwDirection{};
    Brute::fnv_Throw_GetDirection(brute, &throwDirection);
    AI_Obj_SetUpAndSight(player, throwDirection, {0.0f, 0.0f, 1.0f});
    AI_Col_ChangeZoneMaskA(player, kBodyZoneBits, 0);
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
    fn_SwitchBehaviour(actor, PushBack());
    *out = 1;
}

} // namespace scripts::Talvan
