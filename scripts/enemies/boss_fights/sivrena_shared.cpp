/*
 * Gives the boss's procedures one key cache and a set of small questions put to the managers, the
 * universe and the engine. Keys() refreshes the cache each time it is called, and the questions
 * that need a manager or the universe go through it. Most wrap a call that answers through an out
 * parameter and turn the result into a plain return value.
 */
#include "scripts/enemies/boss_fights/sivrena_shared.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/objects/io_manager_model.h"

namespace scripts::Sivrena
{
namespace
{
constexpr std::uint32_t kOfflineMusicKey = 0xF03C0009;
constexpr auto kCombatManagerSwitch = VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent");
constexpr auto kLoadedWorld = VarOf<std::int32_t>(Universe::kVars, "Univ_LoadedWorld");
} // namespace

KeyCache<kKeyCount>& Keys()
{
    // The order must match KeyIndex, since callers index by it: kUniverse is 3, and the fourth
    // entry here is kGameStateKey.
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Object, Combat_Manager::kObjectKey},
         KeySpec{type::Object, Enemies_FightManager::kObjectKey}, KeySpec{type::Object, kGameStateKey},
         KeySpec{type::Function, kUpdateKey}, KeySpec{type::Function, kMonitorKey},
         KeySpec{type::SoundEvent, kOfflineMusicKey}, KeySpec{type::Object, IO_Manager::kObjectKey}});
    keys.Refresh();
    return keys;
}

bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable)
{
    const std::uint32_t f = Get(self, variable);
    // The test for 0 comes first so that an empty variable cannot match an empty track.
    return f != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == f;
}

bool RunsModel(ObjRef object, std::uint32_t modelKey)
{
    return IsOfModelKey(InstanceOf(object), modelKey);
}

std::int32_t Difficulty()
{
    // The level starts at 1, which is what callers get if the call writes nothing.
    std::int32_t level = 1;
    Global::fni_GetDifficulty(Keys()[kCinematicObject], &level);
    return level;
}

bool CombatManagerInUse()
{
    return Get(GameStateOf(Keys()[kUniverse]), kCombatManagerSwitch) != 0;
}

std::int32_t CurrentWorldKey()
{
    return Get(GameStateOf(Keys()[kUniverse]), kLoadedWorld);
}

bool IsSivrena(const AI_Instance* self)
{
    return Get(self, mi_BossKind) == kKindSivrena;
}

bool IsTorveli(const AI_Instance* self)
{
    return Get(self, mi_BossKind) == kKindTorveli;
}

bool CinematicRunning()
{
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kCinematicObject], &running);
    return running != 0;
}

bool PlayerOwnsSlowMotion()
{
    std::int32_t owned = 0;
    Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Keys()[kCombatManager], &owned);
    return owned != 0;
}

bool Answers(ObjRef me, ObjRef receiver, std::int32_t category, std::int32_t question, std::int32_t parameter)
{
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, receiver, category, question, parameter);
    return yes != 0;
}

float ActionProgress(OBJ_GameObject* object)
{
    const std::int32_t count = AI_Ani_GetFrameCount(object, 0);
    // The cast keeps the division in floating point: frame 15 of 60 gives 0.25. The count test
    // avoids dividing by zero.
    return count > 0 ? AI_Ani_GetFrame(object, 0) / static_cast<float>(count) : 0.0f;
}

} // namespace scripts::Sivrena
