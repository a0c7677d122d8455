// Collision reports: the record a contact leaves in its world, the single test context of the collision
// pass, and the routines that make, mirror, merge, filter and apply reports.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct COL_SurfaceMaterial;
struct COL_ZoneSet;
struct COL_Zone;
struct COL_CollisionSet;
struct COL_Element;
struct COL_FaceGroup;
struct COL_Face;

struct COL_Report
{
    OBJ_GameObject* object = nullptr; // the object that is corrected
    OBJ_GameObject* other = nullptr;  // the object whose geometry was touched; may be null
    MATH_Vector point{};
    MATH_Vector correction{};
    MATH_Vector normal{}; // from other's surface toward object
    COL_SurfaceMaterial* material = nullptr;
    std::uint32_t flags = 0;
    std::int32_t element = -1; // a mesh contact: the face within its group; else -1
    std::int32_t face = -1;    // a mesh contact: the group within the mesh; else -1
    std::int32_t userValue = 0;
};

inline constexpr std::uint32_t COL_MAX_REPORTS = 1000;
inline constexpr std::uint32_t COL_MAX_NOTED_OBJECTS = 50;
inline constexpr int COL_REPEAT_ITERATIONS = 6;

// Report flags: compiled scripts pass these values as masks.
inline constexpr std::uint32_t COL_RF_FACE = 0x1;
inline constexpr std::uint32_t COL_RF_EDGE1 = 0x2;
inline constexpr std::uint32_t COL_RF_EDGE2 = 0x4;
inline constexpr std::uint32_t COL_RF_EDGE3 = 0x8;
inline constexpr std::uint32_t COL_RF_EDGES = 0xE;
inline constexpr std::uint32_t COL_RF_SWEPT = 0x10;
inline constexpr std::uint32_t COL_RF_OVERLAP = 0x20;
inline constexpr std::uint32_t COL_RF_GROUND = 0x40;
inline constexpr std::uint32_t COL_RF_WALL = 0x80;
inline constexpr std::uint32_t COL_RF_SPHERE = 0x100;
inline constexpr std::uint32_t COL_RF_BOX = 0x200;
inline constexpr std::uint32_t COL_RF_CYLINDER = 0x400;
inline constexpr std::uint32_t COL_RF_SUPERSEDED = 0x1000;
inline constexpr std::uint32_t COL_RF_MATERIAL = 0x2000;
inline constexpr std::uint32_t COL_RF_NO_CORRECTION = 0x40000;
inline constexpr std::uint32_t COL_RF_CEILING = 0x100000;
inline constexpr std::uint32_t COL_RF_REJECTED = 0x80000000;

inline constexpr std::uint32_t COL_REPORT_EXCLUDE_MASK = 0x80063800;
inline constexpr std::uint32_t COL_REPORT_REQUIRE_MASK = 0x3FF9C7FF;

// Contact-state bits of a zone set.
inline constexpr std::uint16_t COL_CS_STILL_IN_CONTACT = 0x2;
inline constexpr std::uint16_t COL_CS_GROUND_UNMATCHED = 0x4;
inline constexpr std::uint16_t COL_CS_ITERATION_BITS = 0x3F4; // 0x4 and 0x10-0x200
inline constexpr std::uint16_t COL_CS_NOT_GROUND = 0x4000;
inline constexpr std::uint16_t COL_CS_SNAP_BACK = 0x8000;

struct COL_TestContext
{
    std::uint32_t reportCount;
    WOR_World* world;
    OBJ_GameObject* object;
    COL_Zone* zone;
    COL_ZoneSet* zoneSet;
    COL_Zone** zones; // the zone set's slots
    MATH_Matrix* zoneMatrix;
    MATH_Matrix* objectMatrix;
    MATH_Vector localVelocity;
    MATH_Vector centre;
    MATH_Vector previousCentre;
    MATH_Vector sweepCentre;
    float sweepRadius;
    float radius;
    MATH_Vector difference; // centre - previousCentre
    MATH_Vector motion;
    OBJ_GameObject* other;
    std::uint32_t countBeforeMesh;
    COL_CollisionSet* geometry;
    COL_Element* collisionSet;
    COL_FaceGroup* element;
    COL_Face* faceRecord;
    MATH_Matrix* otherMatrix;
    MATH_Matrix toOtherLocal;
    float groundThreshold;
    float objectDynamicsValue;
    MATH_Vector upVector; // what up points to when it is not the world axis
    const MATH_Vector* up;
    OBJ_GameObject* notedObjects[COL_MAX_NOTED_OBJECTS];
    std::uint8_t notedCount;
    std::int32_t firstReport;
    std::uint32_t useFirstReport;
    std::uint32_t lastIteration;
    // Contacts lost because the report array was full (for tests and the benchmark).
    std::uint32_t droppedContacts;
    bool passRunning;
};

extern COL_TestContext COL_Context;

// The query-mask rule: all of the required bits of the mask, any of them.
// In line: the report searches apply them to every report of the array.
inline bool COL_ReportMatches(std::uint32_t flags, std::uint32_t mask)
{
    const std::uint32_t required = mask & COL_REPORT_REQUIRE_MASK;
    return !((flags & COL_REPORT_EXCLUDE_MASK) & ~mask) && (flags & required) == required;
}
inline bool COL_ReportMatchesAny(std::uint32_t flags, std::uint32_t mask)
{
    const std::uint32_t required = mask & COL_REPORT_REQUIRE_MASK;
    return !((flags & COL_REPORT_EXCLUDE_MASK) & ~mask) && (required == 0 || (flags & required));
}

// The contact-state word of an object's zone set; null without one.
std::uint16_t* COL_ContactState(OBJ_GameObject* object);
COL_ZoneSet* COL_GetZoneSet(const OBJ_GameObject* object);
COL_CollisionSet* COL_GetCollisionSet(const OBJ_GameObject* object);

void COL_AddReport(const MATH_Vector* point, const MATH_Vector* normal, const MATH_Vector* correction,
                   std::int32_t userValue, std::uint32_t flags, std::int32_t element, std::int32_t face,
                   COL_TestContext* context);
// 0 no report; 1 a report with the outputs and the updated flags. referenceDirection may be null.
int COL_ComputeContact(const MATH_Vector* localPoint, const MATH_Vector* localNormal, MATH_Vector* outPoint,
                       MATH_Vector* outNormal, MATH_Vector* outCorrection, std::uint32_t* flags, int faceIndex,
                       int groupIndex, COL_TestContext* context, const MATH_Vector* referenceDirection);
int COL_EdgeAllowsContact(const COL_TestContext* context, const MATH_Vector* direction, std::uint32_t flags);
int COL_NoteObject(COL_TestContext* context, OBJ_GameObject* object, std::uint16_t bits);
int COL_MirrorReport(COL_Report* report, COL_TestContext* context);
void COL_FilterReports(COL_TestContext* context);
void COL_ApplyReports(COL_TestContext* context);
// Every report naming the object (as object or other) is replaced by the last one.
void COL_RemoveObjectReports(const OBJ_GameObject* object, WOR_World* world);
