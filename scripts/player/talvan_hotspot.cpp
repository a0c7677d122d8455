// Hot spots at the player: a thin hang edge within reach hangs the player on it in one orient step; and
// the interaction, which drinks or pushes and then lifts the player's particle generator.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"

namespace scripts::Talvan
{
namespace
{
// Turns something close to the player into an action, if there is anything to use. The first
// function searches around him for a thin hang edge, sets him to the hang state and lets an orient
// step carry him to the edge before the wall run behaviour takes over. The second leaves the
// choice to fn_TryStartDrinkOrPush and adjusts a particle generator if that started something.
// Both report 1 through their out parameter when they acted and 0 when not.
constexpr std::int32_t kHotspotSlot = 0;
constexpr std::int32_t kThinHangEdges = 0x1000A;
constexpr std::int32_t kFallingMode = 4;
constexpr std::int32_t kHotspotHangMode = 8;
constexpr std::int32_t kHotSpotState = 1081;
constexpr std::uint32_t kGeneratorKey = 0x2E005825;
} // namespace

void fn_GrabNearbyHotSpot(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance)
    {
        return;
    }
    static KeyCache<1> cache({{type::Function, kWallRunKey}});
    cache.Refresh();
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // The query fills slot 0 and the calls below read their hit from it by index, so no other
    // query may use that slot in between.
    AI_Col_QuerySphereLocal(player, kHotspotSlot, {0.0f, 0.0f, 0.0f}, 0.3f);
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kHotspotSlot, position, kEdgeHit, kThinHangEdges);
    if (hit == -1)
    {
        return;
    }
    MATH_Vector spot{};
    MATH_Vector normal{};
    AI_Col_GetQueryHitNearQuery(kHotspotSlot, hit, &spot);
    AI_Col_GetQueryHitNormal(kHotspotSlot, hit, &normal);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_ArmedMoveStart, now);
    Set(instance, mf_WallRunSpeedBlend, 0.0f);
    // This has to come before fn_SetState below, which overwrites the state that tells whether he
    // was falling.
    if (Get(instance, mi_State) == kFallingMode)
    {
        float fallen = 0.0f;
        // The height is measured just when a wall was found; otherwise the landing particles get
        // 0.
        if (Get(instance, mb_WallingWallFound))
        {
            fn_fGetFallHeight(actor, &fallen);
        }
        // The probe point lies 0.5 above the edge and 0.2 behind it, against the normal. With the
        // edge at (1, 2, 3) and normal (0, -1, 0) it is (1, 2.2, 3.5).
        fn_ProbeFootMaterial(actor, COL_Sub(COL_Add(spot, {0.0f, 0.0f, 0.5f}), COL_Mul(normal, 0.2f)), 1);
        fn_LandingParticles(actor, spot, fallen);
    }
    fn_SetState(actor, kHotspotHangMode);
    fn_SetPlayerState(actor, kHotSpotState);
    AI_Col_ChangeZoneMaskA(player, 0x13, 0);
    // The comparison is strict, so a stick angle of exactly 0 takes 214.
    const std::int32_t sideAction = Get(instance, mf_StickAngle) > 0.0f ? 215 : 214;
    Set(instance, mi_WallRunAction, sideAction);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    // The facing is the reversed normal, which turns him toward the edge. One transition is
    // announced, filled in at index 0 and then started; the start must come last, since it runs
    // what the two calls before it set up.
    fn_TransitionToBhv_OrientToObject(actor, 0, spot, COL_Mul(normal, -1.0f), {0.0f, 0.0f, 1.0f}, 0.2f, sideAction, 0,
                                      cache.Function(0), Get(instance, mi_Movement));
    fn_StartOrientStep(actor, 0, 0);
    fn_PlayFigureIdle(actor, 4, 1, 1.0f);
    *out = 1;
}

void fn_bTryInteract(ObjRef actor, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    static KeyCache<1> cache({{type::Object, kGeneratorKey}});
    cache.Refresh();
    std::int32_t started = 0;
    fn_TryStartDrinkOrPush(actor, &started, direction);
    *out = started != 0;
    if (*out)
    {
        MATH_Vector position{};
        AI_Obj_GetPosition(frame.object(), &position);
        // The generator's value follows the player's height at this moment: at z 2.0 it becomes
        // 2.65. When nothing started, it keeps its earlier value.
        AI_PartGen_SetParam(cache.Object(0), 23, position.z + 0.65f);
    }
}

} // namespace scripts::Talvan
