// The player's registered functions, by registry position: a constant table that the later player folders
// turn into registry rows at these positions (this folder registers none). Positions 932 to 1036 belong to
// the player and the two small models beside it: 932 to 965 to the first half of its scripts, 966 on to
// the second. First-half functions whose position no one gives (the free flight, the side-landing probe)
// take the lowest free one when their folder registers them.
#pragma once

#include <cstdint>

namespace scripts::Talvan
{

inline constexpr std::uint32_t kFirstPosition = 932;
inline constexpr std::uint32_t kLastPosition = 1036;

enum class Kind : std::uint8_t
{
    Behaviour, // runs on a track until it switches away
    OneShot,   // does its work in one run
    EnterHook, // event 10 listener of a behaviour
    LeaveHook, // event 11 listener of a behaviour
    Upkeep,    // runs every frame beside the behaviour
};

struct RegisteredFunction
{
    std::uint32_t position;
    std::uint32_t key;
    const char* name;
    Kind kind;
};

// The start-up and the registration, which the model's start data run.
inline constexpr std::uint32_t kInitKey = 0xBB000011;             // Talvan::bhv_Init, position 945
inline constexpr std::uint32_t kRegisterKey = 0x0A000420;         // Talvan::bhv_Register, position 970
inline constexpr std::uint32_t kDropCarriedItemsKey = 0x3300581D; // Talvan::bhv_DropCarriedItems, position 988
// Keys of the first half that this folder's procedures switch to.
inline constexpr std::uint32_t kGroundMoveKey = 0xBB000013;     // Talvan::bhv_GroundMove, position 946
inline constexpr std::uint32_t kOrientToObjectKey = 0xBB000014; // Talvan::bhv_OrientToObject, position 947
inline constexpr std::uint32_t kAirKey = 0xBB000016;            // Talvan::bhv_Air, position 949
inline constexpr std::uint32_t kDeathKey = 0xBB000017;          // Talvan::bhv_Death, position 950
inline constexpr std::uint32_t kHangKey = 0xBB000019;           // Talvan::bhv_Hang, position 951
inline constexpr std::uint32_t kEdgeClimbKey = 0x057CCADB;      // Talvan::bhv_EdgeClimb, position 955
inline constexpr std::uint32_t kJumpTakeOffKey = 0xBB000028;    // Talvan::bhv_JumpTakeOff, position 957
inline constexpr std::uint32_t kUpkeepKey = 0xBB00002F;         // Talvan::bhv_Upkeep, position 959
inline constexpr std::uint32_t kFrameUpdateKey = 0xBB000030;    // Talvan::bhv_FrameUpdate, position 960
inline constexpr std::uint32_t kBodyUpkeepKey = 0x330001BB;     // Talvan::bhv_BodyUpkeep, position 972
inline constexpr std::uint32_t kZoneUpkeepKey = 0x33001127;     // Talvan::bhv_ZoneUpkeep, position 987
// Two functions carry the name "wall run": the one at position 953 is the walling behaviour.
inline constexpr std::uint32_t kWallingKey = 0xBB00001C;        // Talvan::bhv_Walling, position 953
inline constexpr std::uint32_t kWallRunKey = 0x4E000910;        // Talvan::bhv_WallRun, position 961
inline constexpr std::uint32_t kPoleKey = 0xBB000024;           // Talvan::bhv_Pole, position 956
inline constexpr std::uint32_t kPushPullKey = 0x057CC71E;       // Talvan::bhv_PushPull, position 962
inline constexpr std::uint32_t kColumnClimbKey = 0x057CC848;    // Talvan::bhv_ColumnClimb, position 963
inline constexpr std::uint32_t kBeamWalkKey = 0x057CCA46;       // Talvan::bhv_BeamWalk, position 965
inline constexpr std::uint32_t kWaitForWallRunKey = 0x33000DBE; // Talvan::bhv_WaitForWallRun, position 981
// Keys of the second half that the fight moves switch to or register.
inline constexpr std::uint32_t kWallLaunchedAttackKey = 0x33000F22; // Talvan::bhv_WallLaunchedAttack, position 984
inline constexpr std::uint32_t kFightLeaveKey = 0x3D000B16;         // Talvan::bhv_Fight_OnLeave, position 1032
// No position: the game's data puts it on a track where beams exist.
inline constexpr std::uint32_t kMountBeamOrEdgeKey = 0x057CC96F; // Talvan::bhv_MountBeamOrEdge
// No position either: the game's data or a scene runs them.
inline constexpr std::uint32_t kProbeSideLandingKey = 0xBB00002A; // Talvan::bhv_ProbeSideLanding
inline constexpr std::uint32_t kFreeFlyKey = 0xBB000021;          // Talvan::bhv_FreeFly
inline constexpr std::uint32_t kDriveObjectKey = 0x330009F6;      // Talvan::bhv_DriveObject
// Keys of the second half that the hurts switch to.
inline constexpr std::uint32_t kKnockBackFlightKey = 0x330008C2; // Talvan::bhv_KnockBackFlight, position 975
inline constexpr std::uint32_t kLandingKey = 0x330008D9;         // Talvan::bhv_Landing, position 976
inline constexpr std::uint32_t kHurtReactionKey = 0x33000C23;    // Talvan::bhv_HurtReaction, position 979
inline constexpr std::uint32_t kPushBackKey = 0x1E0001EB;        // Talvan::bhv_PushBack, position 1002
inline constexpr std::uint32_t kPushBackEnterKey = 0x3D0002BA;   // Talvan::bhv_PushBack_OnEnter, position 1009
inline constexpr std::uint32_t kPushBackLeaveKey = 0x3D0002BB;   // Talvan::bhv_PushBack_OnLeave, position 1010

inline constexpr RegisteredFunction kRegisteredFunctions[] = {
    {935, 0x3300F1AC, "CameraSlotUser::bhv_RegisterAndSleep", Kind::OneShot},
    {936, 0x3300F1AD, "CameraSlotUser::bhv_Release", Kind::OneShot},
    {937, 0x057CCBAF, "Ashwave::bhv_Start", Kind::Behaviour},
    {938, 0x3D000443, "Ashwave::bhv_Collapse", Kind::Behaviour},
    {939, 0x3D000444, "Ashwave::bhv_Vanish", Kind::Behaviour},
    {940, 0x3D000437, "Ashwave::bhv_StartCollapse", Kind::Behaviour},
    {941, 0x3D000438, "Ashwave::bhv_Expand", Kind::Behaviour},
    {942, 0x3D00047D, "Ashwave::bhv_Cleanup", Kind::Behaviour},
    {945, 0xBB000011, "Talvan::bhv_Init", Kind::OneShot},
    {946, kGroundMoveKey, "Talvan::bhv_GroundMove", Kind::Behaviour},
    {947, kOrientToObjectKey, "Talvan::bhv_OrientToObject", Kind::Behaviour},
    {949, kAirKey, "Talvan::bhv_Air", Kind::Behaviour},
    {950, kDeathKey, "Talvan::bhv_Death", Kind::Behaviour},
    {951, kHangKey, "Talvan::bhv_Hang", Kind::Behaviour},
    {952, 0xBB00001A, "Talvan::bhv_RotatingLever", Kind::Behaviour},
    {953, kWallingKey, "Talvan::bhv_Walling", Kind::Behaviour},
    {955, kEdgeClimbKey, "Talvan::bhv_EdgeClimb", Kind::Behaviour},
    {956, 0xBB000024, "Talvan::bhv_Pole", Kind::Behaviour},
    {957, kJumpTakeOffKey, "Talvan::bhv_JumpTakeOff", Kind::Behaviour},
    {959, kUpkeepKey, "Talvan::bhv_Upkeep", Kind::Upkeep},
    {960, kFrameUpdateKey, "Talvan::bhv_FrameUpdate", Kind::Upkeep},
    {961, kWallRunKey, "Talvan::bhv_WallRun", Kind::Behaviour},
    {962, kPushPullKey, "Talvan::bhv_PushPull", Kind::Behaviour},
    {963, 0x057CC848, "Talvan::bhv_ColumnClimb", Kind::Behaviour},
    {965, 0x057CCA46, "Talvan::bhv_BeamWalk", Kind::Behaviour},
    {966, 0x33000BB9, "Talvan::bhv_TurnAndDrop", Kind::Behaviour},
    {967, 0x0A0001FA, "Talvan::bhv_ClimbOntoObstacle", Kind::Behaviour},
    {968, 0x057CCB4D, "Talvan::bhv_Fight", Kind::Behaviour},
    {969, 0x057CCC10, "Talvan::bhv_LoopedActionSet", Kind::Behaviour},
    {970, 0x0A000420, "Talvan::bhv_Register", Kind::OneShot},
    {971, 0x33000166, "Talvan::bhv_EnemyVault", Kind::Behaviour},
    {972, kBodyUpkeepKey, "Talvan::bhv_BodyUpkeep", Kind::Upkeep},
    {973, 0x330005A0, "Talvan::bhv_ColumnGrab", Kind::Behaviour},
    {974, 0x330007EC, "Talvan::bhv_WallRunTouchDown", Kind::Behaviour},
    {975, 0x330008C2, "Talvan::bhv_KnockBackFlight", Kind::Behaviour},
    {976, 0x330008D9, "Talvan::bhv_Landing", Kind::Behaviour},
    {977, 0x33000926, "Talvan::bhv_ColumnWeaponStance", Kind::Behaviour},
    {978, 0x33000B82, "Talvan::bhv_ColumnHangAttack", Kind::Behaviour},
    {979, 0x33000C23, "Talvan::bhv_HurtReaction", Kind::Behaviour},
    {980, 0x33000D26, "Talvan::bhv_HangAttackStance", Kind::Behaviour},
    {981, 0x33000DBE, "Talvan::bhv_WaitForWallRun", Kind::Behaviour},
    {982, 0x33000DD2, "Talvan::bhv_State15AttackStance", Kind::Behaviour},
    {983, 0x33000F20, "Talvan::bhv_ClimbApproach", Kind::Behaviour},
    {984, 0x33000F22, "Talvan::bhv_WallLaunchedAttack", Kind::Behaviour},
    {985, 0x33000F7E, "Talvan::bhv_TimePowerStart", Kind::Behaviour},
    {986, 0x33000FE7, "Talvan::bhv_ScriptHold", Kind::Behaviour},
    {987, kZoneUpkeepKey, "Talvan::bhv_ZoneUpkeep", Kind::Upkeep},
    {988, 0x3300581D, "Talvan::bhv_DropCarriedItems", Kind::OneShot},
    {989, 0x14000023, "Talvan::bhv_StrandSlide", Kind::Behaviour},
    {990, 0x1E000078, "Talvan::bhv_StrandHang", Kind::Behaviour},
    {991, 0x1E00007C, "Talvan::bhv_StrandJumpFlight", Kind::Behaviour},
    {992, 0x1E00000F, "Talvan::bhv_StrandAirCatch", Kind::Behaviour},
    {993, 0x1E00000E, "Talvan::bhv_StrandSwing", Kind::Behaviour},
    {994, 0x1E000128, "Talvan::bhv_StrandCatch", Kind::Behaviour},
    {995, 0x1E00012B, "Talvan::bhv_StrandRide", Kind::Behaviour},
    {996, 0x1E00012F, "Talvan::bhv_StrandSettle", Kind::Behaviour},
    {997, 0x1E000140, "Talvan::bhv_CinematicHold", Kind::Behaviour},
    {998, 0x1E00016C, "Talvan::bhv_BruteRide", Kind::Behaviour},
    {999, 0x26000046, "Talvan::bhv_Grab", Kind::Behaviour},
    {1000, 0x3E000113, "Talvan::bhv_LeverPush", Kind::Behaviour},
    {1001, 0x3E000114, "Talvan::bhv_TurnLever", Kind::Behaviour},
    {1002, 0x1E0001EB, "Talvan::bhv_PushBack", Kind::Behaviour},
    {1003, 0x3D00003C, "Talvan::bhv_Walling_OnLeave", Kind::LeaveHook},
    {1004, 0x3D00003D, "Talvan::bhv_Walling_OnEnter", Kind::EnterHook},
    {1005, 0x3D000040, "Talvan::bhv_Grab_OnEnter", Kind::EnterHook},
    {1006, 0x3D000041, "Talvan::bhv_Grab_OnLeave", Kind::LeaveHook},
    {1007, 0x3D000046, "Talvan::bhv_Death_OnLeave", Kind::LeaveHook},
    {1008, 0x3D000047, "Talvan::bhv_Death_OnEnter", Kind::EnterHook},
    {1009, 0x3D0002BA, "Talvan::bhv_PushBack_OnEnter", Kind::EnterHook},
    {1010, 0x3D0002BB, "Talvan::bhv_PushBack_OnLeave", Kind::LeaveHook},
    {1011, 0x3D000440, "Talvan::bhv_AshwaveCharge", Kind::Behaviour},
    {1012, 0x3D000441, "Talvan::bhv_AshwaveCharge_OnEnter", Kind::EnterHook},
    {1013, 0x3D000442, "Talvan::bhv_AshwaveCharge_OnLeave", Kind::LeaveHook},
    {1014, 0x3D000820, "Talvan::bhv_TimePowerStart_OnEnter", Kind::EnterHook},
    {1015, 0x3D000821, "Talvan::bhv_TimePowerStart_OnLeave", Kind::LeaveHook},
    {1016, 0x3D000824, "Talvan::bhv_Hang_OnEnter", Kind::EnterHook},
    {1017, 0x3D000825, "Talvan::bhv_Hang_OnLeave", Kind::LeaveHook},
    {1018, 0x3D0008F9, "Talvan::bhv_DoNothing", Kind::Behaviour},
    {1019, 0x3D00092B, "Talvan::bhv_ContactUpkeep", Kind::Upkeep},
    {1020, 0x3D00094E, "Talvan::bhv_GrabAttack", Kind::Behaviour},
    {1021, 0x3D00094F, "Talvan::bhv_GrabAttack_OnEnter", Kind::EnterHook},
    {1022, 0x3D000950, "Talvan::bhv_GrabAttack_OnLeave", Kind::LeaveHook},
    {1023, 0x3D000A44, "Talvan::bhv_HighEnemyVault", Kind::Behaviour},
    {1024, 0x3D000A7E, "Talvan::bhv_SheatheSecondWeapon", Kind::OneShot},
    {1025, 0x3D000A7F, "Talvan::bhv_State15_OnLeave", Kind::LeaveHook},
    {1026, 0x3D000A93, "Talvan::bhv_ColumnHang_OnEnter", Kind::EnterHook},
    {1027, 0x3D000A94, "Talvan::bhv_ColumnHang_OnLeave", Kind::LeaveHook},
    {1028, 0x3D000B08, "Talvan::bhv_RewindStart", Kind::Behaviour},
    {1029, 0x3D000B0E, "Talvan::bhv_PushPull_OnEnter", Kind::EnterHook},
    {1030, 0x3D000B0F, "Talvan::bhv_PushPull_OnLeave", Kind::LeaveHook},
    {1031, 0x3D000B15, "Talvan::bhv_Fight_OnEnter", Kind::EnterHook},
    {1032, 0x3D000B16, "Talvan::bhv_Fight_OnLeave", Kind::LeaveHook},
    {1033, 0x3D000B1C, "Talvan::bhv_StrandSlide_OnEnter", Kind::EnterHook},
    {1034, 0x3D000B1D, "Talvan::bhv_StrandSlide_OnLeave", Kind::LeaveHook},
    {1035, 0x3D000B33, "Talvan::bhv_ObjectHang_OnEnter", Kind::EnterHook},
    {1036, 0x3D000B34, "Talvan::bhv_ObjectHang_OnLeave", Kind::LeaveHook},
};

} // namespace scripts::Talvan
