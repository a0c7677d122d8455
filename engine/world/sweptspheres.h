// The swept-sphere pass for fast objects: each frame, an object whose dynamics ask for it has its collision
// sphere swept from a little behind its place to where its speed carries it, against the collision meshes
// of the objects its zone set lists; hits become collision reports and the object moves back to the
// earliest contact, so it cannot pass through thin geometry between two frames.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct WOR_World;
struct OBJ_GameObject;
struct COL_Zone;
struct COL_Element;
struct COL_Mesh;
struct COL_Face;

// Contact kinds.
inline constexpr int SWEEP_HIT_FACE = 1;
inline constexpr int SWEEP_HIT_EDGE = 14;

// Dynamics flag: the object asks for the pass.
inline constexpr std::uint32_t SWEEP_DYN_FLAG = 0x40000000;

// Report flags.
inline constexpr std::uint32_t SWEEP_RF_HIT = 0x10;
inline constexpr std::uint32_t SWEEP_RF_GROUND = 0x40;
inline constexpr std::uint32_t SWEEP_RF_WALL = 0x80;
inline constexpr std::uint32_t SWEEP_RF_SKIPPED = 0x2000;
inline constexpr std::uint32_t SWEEP_RF_CEILING = 0x100000;
inline constexpr std::uint32_t SWEEP_RF_SWEPT = 0x400000;

struct SWEEP_Context
{
    OBJ_GameObject* object;
    WOR_World* world;
    const COL_Zone* zone;
    MATH_Vector centre; // the zone sphere's centre in the object's space
    float radius;
    MATH_Matrix start;
    MATH_Matrix end;
    MATH_Matrix startInverse;
    MATH_Matrix endInverse;
    // In the space of the element under test.
    MATH_Vector startCentre;
    MATH_Vector endCentre;
    MATH_Vector motion;
    MATH_Vector middle;
    float boundingRadius;
    OBJ_GameObject* collisionObject;
    const COL_Element* element;
    std::int32_t elementIndex;
    std::int32_t faceIndex;
    std::int32_t firstReport;
    float heightThreshold;
};

void SWEEP_WorldPass(WOR_World* world);
void SWEEP_BuildSweep(const MATH_Vector* velocity, float time, const MATH_Matrix* matrix, MATH_Matrix* start,
                      MATH_Matrix* end, MATH_Matrix* startInverse, MATH_Matrix* endInverse);
// The sphere's start and end in the collision object's space, their middle and the bounding radius.
void SWEEP_PrepareSphere(SWEEP_Context* context, const MATH_Matrix* objectInverse);
void SWEEP_TestObject(SWEEP_Context* context);
void SWEEP_TestMesh(SWEEP_Context* context, const COL_Mesh* mesh);
void SWEEP_TestTriangle(SWEEP_Context* context, const COL_Mesh* mesh, std::uint32_t group, std::uint32_t face);

// The sphere from start to end against a triangle with its unit normal: the earliest contact over the face,
// the edges and the corners, with its fraction of the sweep, point, normal and kind. Only motion against the
// normal can hit.
int SWEEP_SphereTriangle(const MATH_Vector* start, const MATH_Vector* end, float radius, const MATH_Vector* v0,
                         const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal, float* outFraction,
                         MATH_Vector* outPoint, MATH_Vector* outNormal, int* outKind);
// The segment start + t direction (t in [0, 1]) against the front of the triangle; u and v are the
// barycentric coordinates of the hit along V0-V1 and V0-V2.
int SWEEP_SegmentTriangle(const MATH_Vector* start, const MATH_Vector* direction, const MATH_Vector* v0,
                          const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal, float* t, float* u,
                          float* v);
// 0 for a contact to ignore (a group of kind 11 or 12, a face the motion does not go against); else the
// report flags gain the swept mark and, by the height of the centre at contact above the contact point
// against the threshold, ground, wall or ceiling. Centre and point are in the collision object's space.
int SWEEP_ClassifyContact(const SWEEP_Context* context, const MATH_Vector* normal, std::uint16_t groupValue,
                          const MATH_Vector* centre, const MATH_Vector* point, std::uint32_t* flags);
// Keeps the earliest matching report added since the context's first report and moves the object there.
void SWEEP_ResolveEarliest(SWEEP_Context* context);

// Test aid: called with each triangle the pass tests (null: none).
extern void (*SWEEP_TriangleHook)(const COL_Mesh* mesh, std::uint32_t group, std::uint32_t face);
