// stand-in: the two-bone IK modifier (type 25) is not built yet: its data holds the bound flag and the
// configured vector, and binding and solving only note their calls in a log that tests read.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

inline constexpr int MDF_TYPE_TWO_BONE_IK = 25;

struct MDF_TwoBoneIKData
{
    std::uint32_t bound;
    MATH_Vector vector;
};

// Binds the chain ending at the object to the data.
void MDF_BindTwoBoneIK(OBJ_GameObject* object, MDF_TwoBoneIKData* data);
// Solves the chain once for the end's current position.
void MDF_ApplyTwoBoneIK(MDF_TwoBoneIKData* data);

enum class MDF_TwoBoneIKCallKind
{
    Bind,
    Apply,
};

struct MDF_TwoBoneIKCall
{
    MDF_TwoBoneIKCallKind kind;
    OBJ_GameObject* object; // null for Apply
    MDF_TwoBoneIKData* data;
};

inline constexpr std::size_t MDF_TWO_BONE_IK_LOG_SIZE = 16;

// The calls since the last clear, oldest first; calls past the log's size are counted but not kept.
extern MDF_TwoBoneIKCall MDF_TwoBoneIKLog[MDF_TWO_BONE_IK_LOG_SIZE];
extern std::size_t MDF_TwoBoneIKLogCount;
void MDF_ClearTwoBoneIKLog();

// Bends a chain of three matrices so that its end is reached with segment lengths a and b: the middle's
// translation moves (toward the root's old row 2), the root and the middle turn their row 2 along their
// bones; the end is only read. A chain whose root and end coincide is left as it is.
void MDF_SolveTwoBoneIK(MATH_Matrix* root, MATH_Matrix* middle, const MATH_Matrix* end, float a, float b);
