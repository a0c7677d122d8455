#include "scripts/enemies/coordination/registry.h"

#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"

namespace scripts::coordination
{
namespace
{
constexpr Row kRows[] = {
    {kAnyPosition, Combat_Manager::kStartKey, Combat_Manager::bhv_Start},
    {kAnyPosition, Combat_Manager::kMessagesKey, Combat_Manager::bhv_Messages},
    {kAnyPosition, Combat_Manager::kMainKey, Combat_Manager::bhv_Main},
    {Combat_Manager::kStartUpPosition, Combat_Manager::kStartUpKey, Combat_Manager::bhv_StartUp},
    {kAnyPosition, Enemies_FightManager::kFlushMessagesKey, Enemies_FightManager::bhv_FlushMessages},
    {kAnyPosition, Enemies_FightManager::kInitKey, Enemies_FightManager::bhv_Init},
    {kAnyPosition, Enemies_FightManager::kRegisterMainActorKey, Enemies_FightManager::bhv_RegisterMainActor},
    {kAnyPosition, Enemies_FightManager::kStopKey, Enemies_FightManager::bhv_Stop},
    {kAnyPosition, Enemies_FightManager::kFrameKey, Enemies_FightManager::bhv_Frame},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::coordination
