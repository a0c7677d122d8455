#include "scripts/player/actionpack.h"
#include "scripts/player/actionpack_model.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/ashwave_model.h"
#include "scripts/player/attach.h"
#include "scripts/player/attach_model.h"
#include "scripts/player/cameraslotuser.h"
#include "scripts/player/cameraslotuser_model.h"
#include "scripts/player/mirror.h"
#include "scripts/player/mirror_model.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_registry.h"

namespace scripts::player
{
namespace
{
constexpr Row kRows[] = {
    {935, CameraSlotUser::kRegisterKey, CameraSlotUser::bhv_RegisterAndSleep},
    {937, Ashwave::kStartKey, Ashwave::bhv_Start},
    {939, Ashwave::kVanishKey, Ashwave::bhv_Vanish},
    {946, Talvan::kGroundMoveKey, Talvan::bhv_GroundMove},
    {947, Talvan::kOrientToObjectKey, Talvan::bhv_OrientToObject},
    {949, Talvan::kAirKey, Talvan::bhv_Air},
    {950, Talvan::kDeathKey, Talvan::bhv_Death},
    {951, Talvan::kHangKey, Talvan::bhv_Hang},
    {953, Talvan::kWallingKey, Talvan::bhv_Walling},
    {955, Talvan::kEdgeClimbKey, Talvan::bhv_EdgeClimb},
    {956, Talvan::kPoleKey, Talvan::bhv_Pole},
    {957, Talvan::kJumpTakeOffKey, Talvan::bhv_JumpTakeOff},
    {959, Talvan::kUpkeepKey, Talvan::bhv_Upkeep},
    {960, Talvan::kFrameUpdateKey, Talvan::bhv_FrameUpdate},
    {962, Talvan::kPushPullKey, Talvan::bhv_PushPull},
    {963, Talvan::kColumnClimbKey, Talvan::bhv_ColumnClimb},
    {965, Talvan::kBeamWalkKey, Talvan::bhv_BeamWalk},
    {981, Talvan::kWaitForWallRunKey, Talvan::bhv_WaitForWallRun},
    {975, Talvan::kKnockBackFlightKey, Talvan::bhv_KnockBackFlight},
    {976, Talvan::kLandingKey, Talvan::bhv_Landing},
    {979, Talvan::kHurtReactionKey, Talvan::bhv_HurtReaction},
    {1002, Talvan::kPushBackKey, Talvan::bhv_PushBack},
    {1009, Talvan::kPushBackEnterKey, Talvan::bhv_PushBack_OnEnter},
    {1010, Talvan::kPushBackLeaveKey, Talvan::bhv_PushBack_OnLeave},
    {1032, Talvan::kFightLeaveKey, Talvan::bhv_Fight_OnLeave},
    {kAnyPosition, Talvan::kMountBeamOrEdgeKey, Talvan::bhv_MountBeamOrEdge},
    {kAnyPosition, Talvan::kProbeSideLandingKey, Talvan::bhv_ProbeSideLanding},
    {kAnyPosition, Talvan::kFreeFlyKey, Talvan::bhv_FreeFly},
    {kAnyPosition, Talvan::kDriveObjectKey, Talvan::bhv_DriveObject},
    {kAnyPosition, Mirror::kMirrorKey, Mirror::bhv_MirrorUpdateState},
    {kAnyPosition, Mirror::kStartFollowersKey, Talvan::bhv_StartFollowers},
    {kAnyPosition, ActionPack::kLendKey, ActionPack::bhv_Lend},
    {kAnyPosition, ActionPack::kUnloadKey, ActionPack::bhv_Unload},
    {kAnyPosition, Attach::kKeepKey, Attach::bhv_KeepOnChannels},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::player
