#include "scripts/enemies/brute/registry.h"

#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/brute/brute_standins.h"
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
    {Brute_Foot::kFirstPosition, Brute_Foot::kSetupKey, Brute_Foot::bhv_Setup},
    {Brute_Foot::kFirstPosition + 1, Brute_Foot::kStartKey, Brute_Foot::bhv_Start},
    {Brute_Foot::kFirstPosition + 2, Brute_Foot::kDestroyedKey, Brute_Foot::bhv_Destroyed},
    {Brute_Foot::kFirstPosition + 3, Brute_Foot::kFollowKey, Brute_Foot::bhv_Follow},
    {kAnyPosition, Brute::kMessagesKey, Brute::bhv_Messages},
    {kAnyPosition, Brute::kSetupKey, Brute::bhv_Setup},
    {kAnyPosition, Brute::kStartKey, Brute::bhv_Start},
    {kAnyPosition, Brute::kRemoveKey, Brute::bhv_Remove},
    {kAnyPosition, Brute::kCinematicLinkKey, Brute::bhv_CinematicLink},
    {kAnyPosition, Brute::kReportKey, Brute::bhv_Report},
    {kAnyPosition, Brute::kMeleeKey, Brute::bhv_Melee},
    {kAnyPosition, Brute::kApproachKey, Brute::bhv_Approach},
    {kAnyPosition, Brute::kDeathKey, Brute::bhv_Death},
    {kAnyPosition, Brute::kNavigationKey, Brute::bhv_Navigation},
    {kAnyPosition, Brute::kFrameUpdateKey, Brute::bhv_FrameUpdate},
    {kAnyPosition, Brute::kBodyFollowKey, Brute::bhv_BodyFollow},
    {kAnyPosition, Brute::kWaitKey, Brute::bhv_Wait},
    {kAnyPosition, Brute::kRodeoKey, Brute::bhv_Rodeo},
    {kAnyPosition, Brute::kHeadTrackKey, Brute::bhv_HeadTrack},
    {kAnyPosition, Brute::kModeWatchKey, Brute::bhv_ModeWatch},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::brute
