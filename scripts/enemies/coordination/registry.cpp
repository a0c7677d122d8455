#include "scripts/enemies/coordination/registry.h"

#include "scripts/enemies/coordination/enemies_fightmanager.h"

namespace scripts::coordination
{
namespace
{
constexpr Row kRows[] = {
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
