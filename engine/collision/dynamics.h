// Dynamics: the record operations (flags and sub-records, speed setters and clamp, damping, the drive, body
// rotation and inertia, rails), the step of each body and the collision response from the reports.
// Velocities are stored as momentum M with v = f x M (f the inverse mass). A record whose inverse mass is 0
// or not finite never moves and keeps its momentum; nothing here writes a NaN or an infinity.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct DYN_DynamicsData;
struct DYN_RotationRecord;
struct DYN_ConstraintRecord;

// The dynamics record of an object with identity flag 0x4; null otherwise.
DYN_DynamicsData* DYN_RecordOf(const OBJ_GameObject* object);
// Flag 0x1 exactly when none of 0x2, 0x4, 0x8; the force, body, contact and rail records follow their bits.
void DYN_ChangeFlags(DYN_DynamicsData* record, std::uint32_t newFlags, std::uint32_t oldFlags);
void DYN_GetVelocity(const DYN_DynamicsData* record, MATH_Vector* out);
void DYN_ClampSpeed(DYN_DynamicsData* record);
// |F| / x; 0 for x = 0 or without a force record.
float DYN_GetForceRatio(const DYN_DynamicsData* record, float x);
// The damping and force that bring the speed to |w| in time T; 1 when stored in the force record. A
// damping that is not finite (|w| = s, w = 0, T = 0, f = 0) stores and writes nothing and answers 0.
int DYN_SetDriveTowards(DYN_DynamicsData* record, float* outDamping, MATH_Vector* outForce, const MATH_Vector* w,
                        float time);
void DYN_DampVelocity(DYN_DynamicsData* record, float dt);
DYN_RotationRecord* DYN_AllocBodyRecord();
void DYN_InitBodyRecord(DYN_RotationRecord* body, const MATH_Vector* angular, const MATH_Vector* torque, float limit);
void DYN_IntegrateTorque(DYN_DynamicsData* record, float dt);
void DYN_ClampAngularMomentum(DYN_DynamicsData* record);
void DYN_SmallRotationMatrix(MATH_Matrix* out, const MATH_Vector* w, float s);
int DYN_SnapUpright(OBJ_GameObject* object, MATH_Matrix* matrix, DYN_RotationRecord* body, float factor);
// Without an enabled sphere zone, or with a flat extent, the centre and inertia stay as they were.
void DYN_ComputeBodyInertia(OBJ_GameObject* object);
void DYN_WorldInverseInertia(MATH_Matrix* out, const DYN_RotationRecord* body, const MATH_Matrix* matrix);
void DYN_RotateBody(OBJ_GameObject* object, DYN_DynamicsData* record, float dt);
void DYN_SetVelocityAcrossGravity(DYN_DynamicsData* record, const MATH_Vector* v);
void DYN_SetVelocityKeepFall(DYN_DynamicsData* record, const MATH_Vector* v);
void DYN_SetRail(DYN_ConstraintRecord* rail, std::uint32_t kind, const MATH_Vector* a, const MATH_Vector* b,
                 const MATH_Vector* c, float value);
void DYN_ClearRail(DYN_ConstraintRecord* rail);
void DYN_ConstrainToSegment(DYN_DynamicsData* record, const MATH_Vector* a, const MATH_Vector* b);
// The rounded corner at b between the directions toward a and c, at distance value along them.
void DYN_ConstrainToCurve(DYN_DynamicsData* record, const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* c,
                          float value);
void DYN_ApplyRail(DYN_DynamicsData* record);

void DYN_StepWorld(WOR_World* world);
void DYN_StepObject(OBJ_GameObject* object);
void DYN_ApplyForces(DYN_DynamicsData* record, float dt, std::uint32_t flags);
void DYN_IntegratePosition(OBJ_GameObject* object, DYN_DynamicsData* record, float dt, std::uint32_t flags,
                           const MATH_Vector* oldVelocity);
void DYN_OrientToMotion(OBJ_GameObject* object, DYN_DynamicsData* record, std::uint32_t flags, float dt);
void DYN_ResolveReports(WOR_World* world, std::uint32_t first);
void DYN_OrderReports(WOR_World* world);
void DYN_SurfaceResponse(OBJ_GameObject* object, OBJ_GameObject* other, const MATH_Vector* normal, bool horizontal);
void DYN_NewVelocityAgainst(const DYN_DynamicsData* record, MATH_Vector* out, const MATH_Vector* normal);
void DYN_SupportNormal(const DYN_DynamicsData* record, MATH_Vector* out, const MATH_Vector* normal,
                       const MATH_Vector* gravity);
void DYN_TangentialPart(MATH_Vector* out, const MATH_Vector* normal, const MATH_Vector* v, float factor);
void DYN_NormalPart(MATH_Vector* out, const MATH_Vector* normal, const MATH_Vector* v, float factor);
void DYN_BodyPairResponse(OBJ_GameObject* object, OBJ_GameObject* other, const MATH_Vector* normal,
                          const MATH_Vector* point);
void DYN_BodyPairImpulse(MATH_Vector* outA, MATH_Vector* outB, DYN_DynamicsData* a, DYN_DynamicsData* b,
                         const MATH_Matrix* matrixA, const MATH_Matrix* matrixB, const MATH_Vector* normal,
                         const MATH_Vector* point, bool horizontal);
// Native back end: pushes the body (velocity + u x push) and spins it (torque + |u x G| x spin) over the
// line item along the edge it rests on, u that item's reference direction when it points away from the
// contact. 0 without a body record, a ground or wall report, or such an item; non-finite speeds do nothing.
int DYN_TipBody(OBJ_GameObject* object, float push, float spin);
// Native back end: 1 when the resting body's spin was re-aimed, 0 without a body record or ground report.
int DYN_SettleSpin(OBJ_GameObject* object);
int DYN_AreParallel(const MATH_Vector* a, const MATH_Vector* b);
