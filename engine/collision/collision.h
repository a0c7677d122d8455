// stand-in: the collision reports and the dynamics are not built yet. Here are the
// services that object parts, removal and the world call, with what their callers rely on: collision
// reports and their removal, and the dynamics flag change with its sub-records.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/intersect.h"
#include "engine/collision/volume.h"

#include <cstdint>

struct OBJ_GameObject;
struct DYN_DynamicsData;
struct DYN_ConstraintRecord;
struct WOR_World;

struct COL_Report
{
    OBJ_GameObject* first;
    OBJ_GameObject* second;
    MATH_Vector point;
    MATH_Vector normal;
    std::uint32_t flags;
};

// Removes every report of the world that names the object; the last report takes each one's place.
void COL_RemoveObjectReports(const OBJ_GameObject* object, WOR_World* world);
// Clears bit 0x1 when any of 0xE is set (sets it otherwise) and creates or frees the sub-records of the
// flag bits that change.
void DYN_ChangeFlags(DYN_DynamicsData* record, std::uint32_t newFlags, std::uint32_t oldFlags);
// The speed vector: inverse mass x momentum.
void DYN_GetVelocity(const DYN_DynamicsData* record, MATH_Vector* out);
// With the rotation record and a collision part: the pivot at the mean centre of the collision spheres.
// The zone shapes are not built yet, so the pivot stays.
void DYN_UpdatePivot(OBJ_GameObject* object);
// With the force record, flag 0x40000 clear and a gravity not within 0.0001 of zero, the component of
// the speed along the gravity is removed; the speed is then stored as momentum.
void DYN_SetSpeedAcrossGravity(DYN_DynamicsData* record, const MATH_Vector* speed);
// The friction factor k = -ln|F / (11 (F - S))| / (m t) and the drive v^ F k m that bring the speed to
// v within t. Both go to the outputs and, with the force record, into it (answer 1). A factor or drive
// that is not finite (F = S, F = 0, t = 0, no inverse mass) answers 0 and writes nothing.
int DYN_ComputeDriveForSpeed(DYN_DynamicsData* record, float* outFactor, MATH_Vector* outDrive,
                             const MATH_Vector* speed, float time);
// |drive| / speed; the record must have the force record.
float DYN_FrictionForSpeed(const DYN_DynamicsData* record, float speed);
void DYN_SetConstraint(DYN_ConstraintRecord* record, std::uint32_t mode, const MATH_Vector* first,
                       const MATH_Vector* second, const MATH_Vector* third, float value);
