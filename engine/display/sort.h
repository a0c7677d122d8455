// Depth-sorted deferral of transparent objects. A deferred object is kept with its object-to-view matrix
// and render flags in one of eight layer buckets under a depth key; at the end of each view the buckets
// are drawn back to front. Bucket b serves layer b - 4.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_DisplayContext;
struct OBJ_GameObject;

inline constexpr int DISP_SORT_BUCKETS = 8;
// The bucket of layer 0, selected after each object.
inline constexpr int DISP_SORT_DEFAULT_BUCKET = 4;
inline constexpr int DISP_SORT_KEYS = 8192;
inline constexpr int DISP_SORT_NODES = 2047;
inline constexpr int DISP_SORT_RECORDS = 513;
// Render-state bit: the object was deferred (or refused) once already.
inline constexpr std::uint32_t DISP_RS_DEFERRED = 0x1000;

struct DISP_SortRecord
{
    OBJ_GameObject* object;
    MATH_Matrix matrix; // object to view, at the time of deferral
};

struct DISP_SortNode
{
    DISP_SortNode* next;
    DISP_SortRecord* record;
    std::uint32_t renderFlags;
    std::uint32_t word;
};

struct DISP_SortBucket
{
    std::uint32_t lowestKey;
    std::uint32_t highestKey;
    DISP_SortNode* heads[DISP_SORT_KEYS];
};

// Clears the table, selects bucket 0, resets the buckets and the arena (module start-up).
void DISP_Sort_Init();
// Every bucket empty (lowest key 8192, highest 0, no heads), bucket 0 current, the arena's cursors at its
// start.
void DISP_Sort_Reset();
// Bucket indices outside 0..7 are clamped into it.
void DISP_Sort_SelectBucket(int bucket);
int DISP_Sort_CurrentBucket();
// The bucket of a visual's layer byte: layers above 3 use bucket 7, layers below -4 bucket 0.
int DISP_Sort_BucketOfLayer(std::int8_t layer);
// Key = float bits >> 18 for a depth of 0 or more, else 0.
std::uint32_t DISP_Sort_Key(float depth);
// A new node in the current bucket under the depth's key; null when deferral is disabled or the arena is
// full.
DISP_SortNode* DISP_Sort_AddObjectRecord(float depth);
// Defers the object with the stack's top matrix and the current render flags, under the depth 1 / z of
// the top matrix; sets render-state bit 0x1000. Nothing when that bit was set.
void DISP_Sort_DeferObject(DISP_DisplayContext* context, OBJ_GameObject* object);
// The same under the depth 1 / d (0 for d = 0).
void DISP_Sort_DeferObjectAtDepth(DISP_DisplayContext* context, float d, OBJ_GameObject* object);
void DISP_Sort_SetDisabled();
void DISP_Sort_SetEnabled();
// Draws the current bucket far to near, emptying it.
void DISP_Sort_FlushBucket();
// Draws buckets 7 down to 0 on the engine's identity, then resets the buckets and the arena.
void DISP_Sort_FlushAll();
