/*
 * Ties positions and keys to the C++ functions behind them, for the player's model and the models
 * that go with it. A row holds a position, a 32-bit key and a function; the key is the value by
 * which a model description names the function, as Attach's kModel does with kKeepKey on track 0.
 * The rows are fixed at compile time and Registry() hands them out unchanged, so nothing here runs
 * a behaviour or keeps state. To hook up a new function, its key must be the same in the
 * description and in its row.
 */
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
// The order of the rows is not the order of the positions: 963 stands before 961, 988 before 987,
// and 975 to 979 come after 1001. A position therefore has to be read from its row and cannot be
// worked out from the row's index. The numbers also have gaps, such as 943, 944 and 948. The last
// nine rows carry kAnyPosition in place of a number. A function may sit in another namespace than
// its key: Mirror::kStartFollowersKey leads to Talvan::bhv_StartFollowers, and Mirror's kModel
// names that key for event 4.
constexpr Row kRows[] = {
    {935, CameraSlotUser::kRegisterKey, CameraSlotUser::bhv_RegisterAndSleep},
    {936, CameraSlotUser::kReleaseKey, CameraSlotUser::bhv_Release},
    {937, Ashwave::kStartKey, Ashwave::bhv_Start},
    {938, Ashwave::kCollapseKey, Ashwave::bhv_Collapse},
    {939, Ashwave::kVanishKey, Ashwave::bhv_Vanish},
    {940, Ashwave::kStartCollapseKey, Ashwave::bhv_StartCollapse},
    {941, Ashwave::kExpandKey, Ashwave::bhv_Expand},
    {942, Ashwave::kCleanupKey, Ashwave::bhv_Cleanup},
    {945, Talvan::kInitKey, Talvan::bhv_Init},
    {946, Talvan::kGroundMoveKey, Talvan::bhv_GroundMove},
    {947, Talvan::kOrientToObjectKey, Talvan::bhv_OrientToObject},
    {949, Talvan::kAirKey, Talvan::bhv_Air},
    {950, Talvan::kDeathKey, Talvan::bhv_Death},
    {951, Talvan::kHangKey, Talvan::bhv_Hang},
    {952, 0xBB00001A, Talvan::bhv_RotatingLever},
    {953, Talvan::kWallingKey, Talvan::bhv_Walling},
    {955, Talvan::kEdgeClimbKey, Talvan::bhv_EdgeClimb},
    {956, Talvan::kPoleKey, Talvan::bhv_Pole},
    {957, Talvan::kJumpTakeOffKey, Talvan::bhv_JumpTakeOff},
    {959, Talvan::kUpkeepKey, Talvan::bhv_Upkeep},
    {960, Talvan::kFrameUpdateKey, Talvan::bhv_FrameUpdate},
    {962, Talvan::kPushPullKey, Talvan::bhv_PushPull},
    {963, Talvan::kColumnClimbKey, Talvan::bhv_ColumnClimb},
    {961, Talvan::kWallRunKey, Talvan::bhv_WallRun},
    {965, Talvan::kBeamWalkKey, Talvan::bhv_BeamWalk},
    {966, 0x33000BB9, Talvan::bhv_TurnAndDrop},
    {967, 0x0A0001FA, Talvan::bhv_ClimbOntoObstacle},
    {968, 0x057CCB4D, Talvan::bhv_Fight},
    {969, 0x057CCC10, Talvan::bhv_LoopedActionSet},
    {970, Talvan::kRegisterKey, Talvan::bhv_Register},
    {971, 0x33000166, Talvan::bhv_EnemyVault},
    {972, 0x330001BB, Talvan::bhv_BodyUpkeep},
    {973, 0x330005A0, Talvan::bhv_ColumnGrab},
    {974, 0x330007EC, Talvan::bhv_WallRunTouchDown},
    {980, 0x33000D26, Talvan::bhv_HangAttackStance},
    {981, Talvan::kWaitForWallRunKey, Talvan::bhv_WaitForWallRun},
    {982, 0x33000DD2, Talvan::bhv_State15AttackStance},
    {983, 0x33000F20, Talvan::bhv_ClimbApproach},
    {984, Talvan::kWallLaunchedAttackKey, Talvan::bhv_WallLaunchedAttack},
    {985, 0x33000F7E, Talvan::bhv_TimePowerStart},
    {986, 0x33000FE7, Talvan::bhv_ScriptHold},
    {988, Talvan::kDropCarriedItemsKey, Talvan::bhv_DropCarriedItems},
    {987, 0x33001127, Talvan::bhv_ZoneUpkeep},
    {989, 0x14000023, Talvan::bhv_StrandSlide},
    {990, 0x1E000078, Talvan::bhv_StrandHang},
    {991, 0x1E00007C, Talvan::bhv_StrandJumpFlight},
    {992, 0x1E00000F, Talvan::bhv_StrandAirCatch},
    {993, 0x1E00000E, Talvan::bhv_StrandSwing},
    {994, 0x1E000128, Talvan::bhv_StrandCatch},
    {995, 0x1E00012B, Talvan::bhv_StrandRide},
    {996, 0x1E00012F, Talvan::bhv_StrandSettle},
    {997, 0x1E000140, Talvan::bhv_CinematicHold},
    {998, 0x1E00016C, Talvan::bhv_BruteRide},
    {999, 0x26000046, Talvan::bhv_Grab},
    {1000, 0x3E000113, Talvan::bhv_LeverPush},
    {1001, 0x3E000114, Talvan::bhv_TurnLever},
    {975, Talvan::kKnockBackFlightKey, Talvan::bhv_KnockBackFlight},
    {976, Talvan::kLandingKey, Talvan::bhv_Landing},
    {977, 0x33000926, Talvan::bhv_ColumnWeaponStance},
    {978, 0x33000B82, Talvan::bhv_ColumnHangAttack},
    {979, Talvan::kHurtReactionKey, Talvan::bhv_HurtReaction},
    {1002, Talvan::kPushBackKey, Talvan::bhv_PushBack},
    {1003, 0x3D00003C, Talvan::bhv_Walling_OnLeave},
    {1004, 0x3D00003D, Talvan::bhv_Walling_OnEnter},
    {1005, 0x3D000040, Talvan::bhv_Grab_OnEnter},
    {1006, 0x3D000041, Talvan::bhv_Grab_OnLeave},
    {1007, 0x3D000046, Talvan::bhv_Death_OnLeave},
    {1008, 0x3D000047, Talvan::bhv_Death_OnEnter},
    {1009, Talvan::kPushBackEnterKey, Talvan::bhv_PushBack_OnEnter},
    {1010, Talvan::kPushBackLeaveKey, Talvan::bhv_PushBack_OnLeave},
    {1011, 0x3D000440, Talvan::bhv_AshwaveCharge},
    {1012, 0x3D000441, Talvan::bhv_AshwaveCharge_OnEnter},
    {1013, 0x3D000442, Talvan::bhv_AshwaveCharge_OnLeave},
    {1014, 0x3D000820, Talvan::bhv_TimePowerStart_OnEnter},
    {1015, 0x3D000821, Talvan::bhv_TimePowerStart_OnLeave},
    {1016, 0x3D000824, Talvan::bhv_Hang_OnEnter},
    {1017, 0x3D000825, Talvan::bhv_Hang_OnLeave},
    {1018, 0x3D0008F9, Talvan::bhv_DoNothing},
    {1019, 0x3D00092B, Talvan::bhv_ContactUpkeep},
    {1020, 0x3D00094E, Talvan::bhv_GrabAttack},
    {1021, 0x3D00094F, Talvan::bhv_GrabAttack_OnEnter},
    {1022, 0x3D000950, Talvan::bhv_GrabAttack_OnLeave},
    {1023, 0x3D000A44, Talvan::bhv_HighEnemyVault},
    {1024, 0x3D000A7E, Talvan::bhv_SheatheSecondWeapon},
    {1025, 0x3D000A7F, Talvan::bhv_State15_OnLeave},
    {1026, 0x3D000A93, Talvan::bhv_ColumnHang_OnEnter},
    {1027, 0x3D000A94, Talvan::bhv_ColumnHang_OnLeave},
    {1028, 0x3D000B08, Talvan::bhv_RewindStart},
    {1029, 0x3D000B0E, Talvan::bhv_PushPull_OnEnter},
    {1030, 0x3D000B0F, Talvan::bhv_PushPull_OnLeave},
    {1031, 0x3D000B15, Talvan::bhv_Fight_OnEnter},
    {1032, Talvan::kFightLeaveKey, Talvan::bhv_Fight_OnLeave},
    {1033, 0x3D000B1C, Talvan::bhv_StrandSlide_OnEnter},
    {1034, 0x3D000B1D, Talvan::bhv_StrandSlide_OnLeave},
    {1035, 0x3D000B33, Talvan::bhv_ObjectHang_OnEnter},
    {1036, 0x3D000B34, Talvan::bhv_ObjectHang_OnLeave},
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

// Returns the array through its conversion to Table, with no sorting and no search for repeats: a
// position or key entered twice would be passed on as it stands, so whoever adds a row has to look
// for the number in the list above first.
Table Registry()
{
    // kRows is a constexpr array at namespace scope and so has static storage: the rows themselves
    // stay in place for the whole run of the program.
    return kRows;
}

} // namespace scripts::player
