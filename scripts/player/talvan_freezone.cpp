// The player's own free zone (id 3) in the fight manager's free zones, which keeps fighters off the spot, and
// the removal of a zone the player placed.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_objreads.h"

namespace scripts::Talvan
{
namespace
{
// Finds zones by id through the manager object, then changes them by the index that the search
// returns. fn_SetFreeZone inserts or clears the player's zone, and fn_MoveFreeZone keeps an
// existing one at his position. InsertHoldFreeZone places a separate zone, id 8, at a given point,
// which ClearFreeZone can remove by that id.
constexpr std::uint32_t kFreeZoneManagerKey = 0x3207CC76;
constexpr std::int32_t kPlayerZone = 3;
constexpr std::int32_t kHeldEdgeZone = 8;

ObjRef Manager()
{
    static KeyCache<1> cache({{type::Object, kFreeZoneManagerKey}});
    cache.Refresh();
    return cache[0];
}

} // namespace

void fn_SetFreeZone(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    if (on)
    {
        Enemies_FightManager::fn_FreeZone_Insert(Manager(), RefOf(AI_CurObject), kNoObject, 1, kPlayerZone,
                                                 PositionOf(frame.object()), 1.3125f, {}, 0, 0.2f, 0.0f);
        return;
    }
    ClearFreeZone(kPlayerZone);
}

void InsertHoldFreeZone(const MATH_Vector& point, float delay)
{
    Enemies_FightManager::fn_FreeZone_Insert(Manager(), RefOf(AI_CurObject), kNoObject, 1, kHeldEdgeZone, point, 1.375f,
                                             {0.0f, 1.0f, 0.0f}, 0, delay, 0.0f);
}

void ClearFreeZone(std::int32_t zone)
{
    // -1 stands for "not found", so clearing a zone that does not exist does nothing.
    std::int32_t index = -1;
    Enemies_FightManager::fni_FreeZone_Find(Manager(), &index, zone);
    if (index != -1)
    {
        Enemies_FightManager::fn_FreeZone_Clear(Manager(), index);
    }
}

// Never creates a zone, only refreshes one already inserted. The frame update calls this on each
// full pass, setting the lifetime back to 0.2 every time; once those calls stop, the zone is no
// longer renewed.
void fn_MoveFreeZone(ObjRef actor)
{
    Procedure frame(actor, kModel);
    std::int32_t index = -1;
    Enemies_FightManager::fni_FreeZone_Find(Manager(), &index, kPlayerZone);
    if (index != -1)
    {
        Enemies_FightManager::fn_FreeZone_SetStart(Manager(), index, PositionOf(frame.object()));
        Enemies_FightManager::fn_FreeZone_SetLifetime(Manager(), index, 0.2f);
    }
}

} // namespace scripts::Talvan
