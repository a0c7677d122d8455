// The collision pass of a world: which objects are tested against their candidates, the repeat iterations
// for the objects that were moved, the put-back fallback; the single-object pass; and the object-against-
// object tests of the AI natives.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct WOR_ObjectTable;

inline constexpr std::uint32_t COL_PAIR_SLOTS = 1024;

// Flipped between 1 and 2 by every world pass (1 when it was anything else); scripts set it to 0.
extern std::uint32_t COL_PassParity;

void COL_WorldPass(WOR_World* world);
void COL_CollideWorldObjects(WOR_World* world);
void COL_CollideObject(OBJ_GameObject* object);
void COL_StorePreviousPositions(WOR_World* world);
void COL_ExtendBoxesAlongMotion(WOR_ObjectTable* table);
void COL_SetTestPair(OBJ_GameObject* object, OBJ_GameObject* other);
// The pair (i, j), i > j, of the tables of n slots: its bit index and word index; the bit of the first table.
std::uint32_t COL_PairBit(const std::uint32_t* table, std::uint32_t i, std::uint32_t j, std::uint32_t n,
                          std::uint32_t* outBit, std::uint32_t* outWord);
int COL_BoundingVolumesOverlap(const OBJ_GameObject* a, const OBJ_GameObject* b);
int COL_TestObjects(OBJ_GameObject* a, OBJ_GameObject* b, int useExtendedA, int useExtendedB, int usePairs);
// 1 contained (within the margin, null = 0.01 per axis), 0 overlapping only, -1 apart or a not a box.
int COL_BoundingBoxContains(const OBJ_GameObject* a, const OBJ_GameObject* b, const MATH_Vector* margin);
