// stand-in: the dynamics and the waypoint networks are not built yet. Here are the services that object
// parts and the world call, with what their callers rely on: the dynamics flag change with its sub-records.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"

#include <cstdint>

struct OBJ_GameObject;
struct DYN_DynamicsData;
struct DYN_ConstraintRecord;
struct WOR_World;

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

struct WAY_NetworkList;

// Waypoint networks: the loader callback gives an empty list; activation and reset do nothing.
void* WAY_LoadNetworkList(std::uint32_t position);
void WAY_ActivateNetworks(WAY_NetworkList* list, WOR_World* world);
void WAY_ResetNetwork(WAY_NetworkList* list);
void WAY_FreeNetworkList(WAY_NetworkList* list);
