#include "scripts/enemies/brute/registry.h"

#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/enemies_fxburst.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"

namespace scripts::brute
{
namespace
{
constexpr Row kRows[] = {
    {kAnyPosition, Enemies_FXCopy::kInitKey, Enemies_FXCopy::bhv_Init},
    {kAnyPosition, Enemies_FXCopy::kStartKey, Enemies_FXCopy::bhv_Start},
    {kAnyPosition, Enemies_FXCopy::kUpdateKey, Enemies_FXCopy::bhv_Update},
    {kAnyPosition, Enemies_FXBurst::kEmitKey, Enemies_FXBurst::bhv_Emit},
    {kAnyPosition, Actor_Manager::kListenKey, Actor_Manager::bhv_Listen},
    {kAnyPosition, Actor_Manager::kWaitStartKey, Actor_Manager::bhv_Wait_Start},
    {kAnyPosition, Actor_Manager::kWaitKey, Actor_Manager::bhv_Wait},
    {kAnyPosition, Actor_Manager::kInitKey, Actor_Manager::bhv_Init},
    {kAnyPosition, Actor_Manager::kStartKey, Actor_Manager::bhv_Start},
    {kAnyPosition, Actor_Manager::kOnRemoveKey, Actor_Manager::bhv_OnRemove},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::brute
