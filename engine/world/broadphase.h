// The broad phase of a world: per axis a sorted array of interval end points and one bit per pair of
// objects saying whether their intervals overlap on that axis. An insertion sort each frame flips a bit
// whenever one end point passes another; a pair whose three bits change together enters or leaves the
// two objects' collision pair lists.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct WOR_ObjectTable;

inline constexpr int WOR_BP_SLOTS = 1024;
inline constexpr int WOR_BP_END_POINTS = 2 * WOR_BP_SLOTS;
// The end-point count stays below this: 512 objects at most.
inline constexpr int WOR_BP_MAX_END_POINTS = 1024;
inline constexpr std::uint32_t WOR_BP_PAIR_BITS = WOR_BP_SLOTS * (WOR_BP_SLOTS - 1) / 2;

// Kind bits of an end point.
inline constexpr std::uint8_t WOR_BP_LOWER = 0x1;
inline constexpr std::uint8_t WOR_BP_UPPER = 0x2;
inline constexpr std::uint8_t WOR_BP_SPHERE = 0x08;
inline constexpr std::uint8_t WOR_BP_BOX = 0x10;

struct WOR_EndPoint
{
    OBJ_GameObject* object;
    std::uint16_t index;
    std::uint8_t kind;
    const float* source; // the corner coordinate of a box, the centre of a sphere
    float value;
};

struct WOR_BroadPhaseAxis
{
    WOR_EndPoint* points; // WOR_BP_END_POINTS
    std::uint32_t bits[WOR_BP_PAIR_BITS / 32];
};

struct WOR_RemovalScratch
{
    std::uint16_t positionCount;
    std::uint16_t objectCount;
    OBJ_GameObject* objects[WOR_BP_SLOTS];
    std::uint16_t positions[WOR_BP_SLOTS];
};

// The pairs whose bits changed during one update, each with its three-bit state before the update. Their
// pair lists change once every axis is sorted, so a pair that gains its overlap on one axis while it loses
// it on another makes no add and remove, and each change of the pair set is one add or one remove. Past
// the room, further pairs change their lists at once.
inline constexpr int WOR_BP_PENDING_ROOM = 4096;
struct WOR_PairChange
{
    std::uint16_t a;
    std::uint16_t b;
    bool before;
};
struct WOR_PendingPairs
{
    std::uint32_t count;
    std::uint32_t touched[WOR_BP_PAIR_BITS / 32];
    WOR_PairChange changes[WOR_BP_PENDING_ROOM];
};

struct WOR_BroadPhase
{
    std::uint16_t count; // end points per axis
    WOR_RemovalScratch* scratch;
    WOR_PendingPairs* pending;
    WOR_BroadPhaseAxis* axes[3];
    OBJ_GameObject* slots[WOR_BP_SLOTS];
};

// The bit of the pair a < b.
inline std::uint32_t WOR_BroadPhase_PairIndex(std::uint32_t a, std::uint32_t b)
{
    return a * 1023 - (a * a + a) / 2 + b - 1;
}

WOR_BroadPhase* WOR_BroadPhase_Create();
void WOR_BroadPhase_Free(WOR_BroadPhase* set);
void WOR_BroadPhase_Insert(OBJ_GameObject* object, WOR_BroadPhase* set);
void WOR_BroadPhase_InsertInWorld(OBJ_GameObject* object, WOR_World* world);
void WOR_BroadPhase_AddFromTable(WOR_BroadPhase* set, WOR_ObjectTable* table);
void WOR_BroadPhase_Reset(WOR_BroadPhase* set, WOR_ObjectTable* table);
// Mode 0 all three axes, 1 the x and y axes, 2 the z axis, any other all three.
void WOR_BroadPhase_Update(WOR_BroadPhase* set, int mode);
void WOR_BroadPhase_Remove(OBJ_GameObject* object, WOR_World* world);
void WOR_BroadPhase_ClearIndexPairs(WOR_BroadPhase* set, std::uint32_t index);
// Whether the pair's intervals overlap on the axis.
bool WOR_BroadPhase_PairBit(const WOR_BroadPhase* set, int axis, std::uint32_t a, std::uint32_t b);

// Each object enters the other's pair list when that list exists and does not hold it yet; leaves it.
void COL_PairList_Add(OBJ_GameObject* a, OBJ_GameObject* b);
void COL_PairList_Remove(OBJ_GameObject* a, OBJ_GameObject* b);
// The object leaves every pair list that holds it and its own list empties.
void COL_PairList_RemoveAll(OBJ_GameObject* object);

// The pair adds and removes made since the process started; tests compare them with the changes of the
// pair set.
struct WOR_PairCallCounts
{
    std::uint64_t adds;
    std::uint64_t removes;
};
WOR_PairCallCounts WOR_BroadPhase_PairCallCounts();
