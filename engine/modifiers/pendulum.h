// Pendulum: an attached object hangs from its anchor on a rigid rod, swinging under a constant force, the
// level's force fields and the anchor's own motion, kept inside optional wedges, one of its axes along the
// rod. The state and the step are a core that the pendulum instances reuse for each of their elements.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct LOA_Cursor;
struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_PENDULUM = 22;

inline constexpr std::uint32_t MDF_PENDULUM_AWAY = 0x1;
inline constexpr std::uint32_t MDF_PENDULUM_ROW0 = 0x2;
inline constexpr std::uint32_t MDF_PENDULUM_ROW1 = 0x4;
inline constexpr std::uint32_t MDF_PENDULUM_ROW2 = 0x8;
inline constexpr std::uint32_t MDF_PENDULUM_AXES = 0xF;
inline constexpr std::uint32_t MDF_PENDULUM_ANCHOR_FORCE = 0x10;
inline constexpr std::uint32_t MDF_PENDULUM_SKIP = 0x100;

// A wedge: A and B bound the allowed rod directions, C and D are limit planes near B and A.
struct MDF_PendulumPlane
{
    MATH_Vector a;
    MATH_Vector b;
    MATH_Vector c;
    MATH_Vector d;
};
static_assert(sizeof(MDF_PendulumPlane) == 48);

struct MDF_PendulumData
{
    std::uint32_t flags;
    float rodLength;
    float inertia;
    float rodSpeed;
    float forceScale;
    MATH_Vector constantForce;
    MATH_Vector anchorPosition; // at the previous step
    MATH_Vector rod;            // the bob in the anchor's axes
    MATH_Vector velocity;       // in the anchor's axes
    std::uint32_t planeCount;
    MDF_PendulumPlane* planes;
};

void MDF_Pendulum_Register();
void MDF_Pendulum_SetDefaults(MDF_PendulumData* data);
void MDF_Pendulum_Init(MDF_PendulumData* data, const MATH_Matrix* matrix, const MATH_Matrix* local,
                       const MATH_Matrix* anchor);
void MDF_Pendulum_ChooseAxis(MDF_PendulumData* data, const MATH_Matrix* matrix);
// One step of the engine's frame time; writes the translation and rotation into matrix. A frame time of 0
// or less moves nothing (the anchor position is still taken).
void MDF_Pendulum_Step(MDF_PendulumData* data, MATH_Matrix* matrix, const MATH_Matrix* second,
                       const MATH_Matrix* anchor, OBJ_GameObject* forceObject, const MATH_Vector* extraForce,
                       int noForce);
// The copy gets its own plane array.
void MDF_Pendulum_Copy(MDF_PendulumData* data, const MDF_PendulumData* from);
void MDF_Pendulum_FreePlanes(MDF_PendulumData* data);
// Reads the pendulum block into data. A plane count past the bytes left sets the cursor's overrun flag
// and reads no plane.
void MDF_Pendulum_ReadBlock(MDF_PendulumData* data, LOA_Cursor* cursor);
// 0 inside; 1 behind A; 2 behind B only; 5 behind both; 4 past C and 3 past D, with their factor s.
int MDF_PendulumPlane_Classify(const MDF_PendulumPlane* plane, const MATH_Vector* n, float* s);
int MDF_PendulumPlane_FrontA(const MDF_PendulumPlane* plane, const MATH_Vector* v);
int MDF_PendulumPlane_FrontB(const MDF_PendulumPlane* plane, const MATH_Vector* v);
// The velocity the wedges leave for the rod direction n.
void MDF_Pendulum_ApplyWedges(const MDF_PendulumData* data, const MATH_Vector* n, MATH_Vector* velocity);
// Up the father links while the object is an attached channel.
OBJ_GameObject* MDF_TopmostAttachedAncestor(OBJ_GameObject* object);
