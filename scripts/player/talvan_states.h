// The player's state codes (mi_State), the families of its sub-state steps (mi_SubState), the values
// every player function reserves, and the tracks its functions run on.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

namespace scripts::Talvan
{

namespace state
{
inline constexpr std::int32_t Ground = 3; // wait, walk, run
inline constexpr std::int32_t Air = 4;    // take-off and fall
inline constexpr std::int32_t Walling = 5;
inline constexpr std::int32_t Hanging = 7;
inline constexpr std::int32_t ColumnOrStrand = 9;
inline constexpr std::int32_t Fight = 10;
inline constexpr std::int32_t Stance15 = 15;
inline constexpr std::int32_t EnemyVault = 16;
inline constexpr std::int32_t CinematicFreeze = 17;
inline constexpr std::int32_t Landing = 18;
inline constexpr std::int32_t Dead = 21;
inline constexpr std::int32_t TriggeredAttack = 22;
inline constexpr std::int32_t TimePower = 23;
inline constexpr std::int32_t PushPull = 25;
inline constexpr std::int32_t Grab = 26;
inline constexpr std::int32_t StrandSlide = 27;
inline constexpr std::int32_t BruteRide = 28;
inline constexpr std::int32_t PushedBack = 29;
inline constexpr std::int32_t AshwaveCharge = 30;
inline constexpr std::int32_t GrabAttack = 31;
} // namespace state

// A family of sub-state steps: first and last step.
struct SubStateFamily
{
    std::int32_t first;
    std::int32_t last;
};

namespace substate
{
// A weapon move in progress; leaving it switches the weapons off.
inline constexpr std::int32_t WeaponMove = 1000;
inline constexpr SubStateFamily MovementEntries[] = {{1031, 1031}, {1034, 1034}};
inline constexpr SubStateFamily TakeOffAndFall = {1041, 1043};
inline constexpr std::int32_t AshwaveCharge = 1050;
inline constexpr SubStateFamily WallingEntries = {1051, 1056};
inline constexpr std::int32_t HangingEntry = 1073;
inline constexpr std::int32_t WallRunStart = 1081;
inline constexpr SubStateFamily ColumnAndStrandHang = {1091, 1096};
inline constexpr SubStateFamily FightSteps = {1103, 1126};
inline constexpr std::int32_t Stance15 = 1501;
inline constexpr SubStateFamily EnemyVault = {1601, 1604};
inline constexpr std::int32_t CinematicFreeze = 1700;
inline constexpr SubStateFamily KnockBackAndLanding = {1801, 1806};
inline constexpr SubStateFamily Death = {2101, 2104};
inline constexpr SubStateFamily WallLaunchedAttack = {2201, 2208};
inline constexpr SubStateFamily PushPull = {2501, 2503};
inline constexpr SubStateFamily Grab = {2601, 2655};
inline constexpr SubStateFamily StrandSlide = {2701, 2702};
inline constexpr SubStateFamily BruteRide = {2801, 2808};
inline constexpr std::int32_t PushedBack[] = {2901, 2903};
inline constexpr std::int32_t GrabAttack[] = {3001, 3002};
} // namespace substate

// The weapon state while weapons and trails are active, and the one leaving sub-state 1000 sets.
inline constexpr std::int32_t kWeaponsActive = 1004;
inline constexpr std::int32_t kWeaponsOff = 1050;

// Reserved values of every player function.
inline constexpr std::int32_t kNoAction = -2;
inline constexpr std::uint32_t kRestartActionBit = 0x80000000u;
inline constexpr std::int32_t kNoSound = -2;
inline constexpr float kNullPoint = 100000.0f; // each axis of the point that means "none found"
inline bool IsNullPoint(const MATH_Vector& v)
{
    return v.x == kNullPoint && v.y == kNullPoint && v.z == kNullPoint;
}

// Tracks: 0 the per-frame upkeep, 2 the behaviour, 3 the frame update; the body and zone upkeeps run on
// tracks 1 and 4.
inline constexpr int kUpkeepTrack = 0;
inline constexpr int kBodyUpkeepTrack = 1;
inline constexpr int kBehaviourTrack = 2;
inline constexpr int kFrameUpdateTrack = 3;
inline constexpr int kZoneUpkeepTrack = 4;

// The keyed AI timer whose run keeps the player's input off.
inline constexpr std::int32_t kInputDelayTimer = 37;

} // namespace scripts::Talvan
