/*
 * Gives the rest of the Brute's code its resolved keys and a set of small tests on tracks, models,
 * actions and the grid. The state it shares is the one key cache, which lookups of managers,
 * models and functions go through. The track tests look at track 2 of the current instance, so
 * they hold for the Brute whose script is running. Most helpers just answer a question, but
 * BehaviourWaits may change the mode, LiveVictim may clear a variable and the GridMarks pair
 * writes to the grid.
 */
#include "scripts/enemies/brute/brute_shared.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/diag.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"

#include <algorithm>

namespace scripts::Brute
{
namespace
{
// The two kinds of object a Brute crushes when it bumps into them.
constexpr std::uint32_t kBreakableModelKey = 0x32002A41;
constexpr std::uint32_t kContainerModelKey = 0x0800146E;
constexpr std::int32_t kBlockingType = 10;
constexpr std::uint32_t kCarrierModelKey = 0x1301409F;
constexpr auto kActorManagerSwitch = CrossOf<std::int32_t>(Brute_Foot::kReads, "ActorManagerPresent");
} // namespace

KeyCache<kKeyCount>& Keys()
{
    // The entries stand in the order of KeyIndex, since callers index the cache with that enum. A
    // key added or moved here has to be added or moved there too, or lookups resolve to a
    // different entry.
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Enemies_FightManager::kObjectKey},
         KeySpec{type::Object, Actor_Manager::kObjectKey}, KeySpec{type::Object, Global::kObjectKey},
         KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Camera::kObjectKey},
         KeySpec{type::Object, IO_Manager::kObjectKey}, KeySpec{type::Object, VCR_Manager::kObjectKey},
         KeySpec{type::Function, kFrameUpdateKey}, KeySpec{type::Function, kBodyFollowKey},
         KeySpec{type::Function, Brute_Foot::kFollowKey}, KeySpec{type::Function, kCinematicLinkKey},
         KeySpec{type::Model, kBreakableModelKey}, KeySpec{type::Model, kContainerModelKey},
         KeySpec{type::Model, Enemies_Spawner::kModelKey}, KeySpec{type::Model, kCarrierModelKey},
         KeySpec{type::Model, Enemies_CinematicLink::kModelKey}, KeySpec{type::Object, FX_Manager::kObjectKey}});
    // Runs on each call, so callers should ask Keys() again instead of keeping a resolved value.
    keys.Refresh();
    return keys;
}

bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable)
{
    const std::uint32_t f = Get(self, variable);
    // The zero test keeps an empty variable from matching a track that runs no function.
    return f != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == f;
}

bool RunsModel(ObjRef object, KeyIndex model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(Keys()[model]);
    return m && AI_Inst_IsModel(ObjectOf(object), m) != 0;
}

bool RunsFunction(KeyIndex function)
{
    const AI_Function* f = Keys().Function(function);
    return f && AI_Flow_GetTrackFunction(2) == f;
}

bool CinematicRunning()
{
    // Starts at 0, so a call that writes nothing counts as no cinematic.
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &running);
    return running != 0;
}

bool ActorManagerReady()
{
    // A world closing may have removed the game state's object before the Brute's parts.
    const ObjRef state = Keys()[kGameState];
    if (ObjectOf(state) && !ObjectOf(state))
    {
        return false;
    }
    return Get(GameStateOf(state), kActorManagerSwitch) != 0;
}

bool BehaviourWaits(ObjRef me, const AI_Instance* self, OBJ_GameObject* object, const char* offline)
{
    const std::int32_t mode = Get(self, mi_Mode);
    if (mode == kModeOnline)
    {
        fn_Mode_Set(me, kModeFighting);
    }
    else if (mode == kModeOffline)
    {
        Diag_Hook(offline);
    }
    const std::int32_t flags = Get(self, mi_ActionFlags);
    // Hold wins over an ended action. With flags 1 the Brute waits until the action ends; with
    // flags 3 it still waits after that, because bit 1 is set.
    return ((flags & kFlagWaitAction) != 0 && !Ended(object)) || (flags & kFlagHold) != 0;
}

ObjRef LiveVictim(AI_Instance* self)
{
    const ObjRef victim = Get(self, mo_Victim);
    if (victim != kNoObject && !ObjectOf(victim))
    {
        // Clearing the variable here means later readers see no victim instead of a reference to a
        // removed object.
        Set(self, mo_Victim, kNoObject);
        return kNoObject;
    }
    return victim;
}

bool Ended(OBJ_GameObject* object)
{
    return AI_Act_IsActionEnded(object) != 0;
}

float DistanceSqTo(const AI_Instance* self, ObjRef object)
{
    // Measured from mv_Home as last recorded, so the result is as fresh as that record.
    return DistanceSqXY(PositionOf(object), Get(self, mv_Home));
}

void GridMarks_Off(ObjRef me)
{
    fn_Grid_RestoreCell(me);
    IO_Manager::fn_SetTypedIOGridCells(Keys()[kObjectRegistry], kBlockingType, 0);
}

// Works in the reverse order of GridMarks_Off: the Brute's mark is written last and therefore
// stays on a cell that both cover.
void GridMarks_On(ObjRef me)
{
    IO_Manager::fn_SetTypedIOGridCells(Keys()[kObjectRegistry], kBlockingType, 1);
    fn_Grid_MarkCell(me);
}

GridBlock CollectBlock(float radius, const MATH_Vector& base, const MATH_Vector& offset)
{
    GridBlock block;
    constexpr auto kCapacity = static_cast<std::int32_t>(kGridCells);
    // The clamp keeps the count between 0 and the array size whatever the call answers, and
    // Blocked relies on that when it forms its end pointer.
    block.count =
        std::clamp(AI_Grid_CollectFromPoint(radius, &base, &offset, block.cells, kCapacity, kCapacity), 0, kCapacity);
    return block;
}

bool Blocked(const GridBlock& block, std::int32_t mask, std::int32_t limit)
{
    // With mask 40, a cell of 32 blocks (32 & 40 = 32) and a cell of 16 does not (16 & 40 = 0). An
    // empty block never blocks.
    return std::any_of(block.cells, block.cells + std::min(block.count, limit),
                       [mask](std::int32_t cell) { return (cell & mask) != 0; });
}

} // namespace scripts::Brute
