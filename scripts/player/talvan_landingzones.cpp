// Where the player will land, told to the fighters as two free zones of the fight manager (10 the spot
// itself, 11 a smaller one that keeps them off longer the higher the fall), and the zones taken back.
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Finds the ground under a point and files two free zones there with the fight manager, then drops
// zone 10 again on request or once the player touches floor. Nothing is stored on the player: a
// live zone 10 in the manager is the only sign that a landing is already announced. Announcing
// from the player's own position adds his current target and goes through the same path.
constexpr std::int32_t kLandingzonesLandingZone = 10;
constexpr std::int32_t kLandingHoldZone = 11;
constexpr std::int32_t kZoneType = 1;
constexpr std::int32_t kLandingzonesFloorReports = 64;
constexpr std::int32_t kKeepsZoneMaterial = 32;

ObjRef LandingzonesManager()
{
    static KeyCache<1> cache({{type::Object, Enemies_FightManager::kObjectKey}});
    cache.Refresh();
    return cache[0];
}

// The index of the manager's live zone with the id, which its clear takes; -1 when none.
std::int32_t ZoneIndex(ObjRef manager, std::int32_t zone)
{
    std::int32_t index = -1;
    Enemies_FightManager::fni_FreeZone_Find(manager, &index, zone);
    return index;
}
} // namespace

// Does nothing while zone 10 is live or when no ground is found, so a repeated call neither moves
// nor doubles the zones.
void fn_AnnounceLandingZone(ObjRef actor, const MATH_Vector& point, ObjRef other)
{
    Procedure frame(actor, kModel);
    const ObjRef manager = LandingzonesManager();
    if (ZoneIndex(manager, kLandingzonesLandingZone) != -1)
    {
        return;
    }
    MATH_Vector ground{};
    fn_vFindGroundBelow(actor, &ground, point, 1);
    if (IsNullPoint(ground))
    {
        return;
    }
    const float height = std::fabs(point.z - ground.z);
    // Both zones get the same delay, which grows with the drop: a height of 4.5 gives (4.5 + 0.5)
    // * 0.2 = 1.0.
    const float delay = (height + 0.5f) * 0.2f;
    const ObjRef self = RefOf(frame.object());
    Enemies_FightManager::fn_FreeZone_Insert(manager, self, other, kZoneType, kLandingzonesLandingZone, ground, 1.875f,
                                             {}, 0, delay, 2.0f);
    // Zone 10 ends with a fixed 2.0, this one with a value that starts to grow above a drop of
    // 1.5: 4.5 gives 0.6, while 1.0 gives 0 because the max stops it going negative.
    Enemies_FightManager::fn_FreeZone_Insert(manager, self, kNoObject, kZoneType, kLandingHoldZone, ground, 1.25125f,
                                             {}, 0, delay, std::max(height - 1.5f, 0.0f) * 0.2f);
}

void fn_AnnounceLandingZoneHere(ObjRef actor)
{
    Procedure frame(actor, kModel);
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    fn_AnnounceLandingZone(actor, position, Get(frame.instance(), mo_Target));
}

void fn_ClearLandingZone(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const ObjRef manager = LandingzonesManager();
    if (const std::int32_t index = ZoneIndex(manager, kLandingzonesLandingZone); index != -1)
    {
        Enemies_FightManager::fn_FreeZone_Clear(manager, index);
    }
}

void fn_ClearLandingZoneOnFloor(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    // One floor report of material 32 is enough to keep the zone, even when floor of another
    // material is touched at the same time.
    if (AI_Col_HasReport(player, kLandingzonesFloorReports) &&
        AI_Col_FindReportByMaterial(player, kLandingzonesFloorReports, kKeepsZoneMaterial) == -1)
    {
        fn_ClearLandingZone(actor);
    }
}

} // namespace scripts::Talvan
