// The geometric kernel of the collision system: stateless overlap predicates, ray, segment and contact
// routines on points, boxes, spheres, cylinders, cones, parallelograms and triangles. Single precision,
// Z up, nothing allocated. Results are 0 for no contact; every output pointer may be null unless its
// comment says it is required, and outputs are written only on the paths their comments name.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

// An axis-aligned box; min <= max on every axis is assumed.
struct COL_AxisBox
{
    MATH_Vector min;
    MATH_Vector max;
};

struct COL_Sphere
{
    MATH_Vector centre;
    float radius;
};

// An oriented box: its centre, three unit, mutually perpendicular axes and the half extent along each.
struct COL_OrientedBox
{
    MATH_Vector centre;
    MATH_Vector axes[3];
    float extents[3];
};

// A parallelogram: a corner, its normal and its two edges from that corner.
struct COL_Quad
{
    MATH_Vector origin;
    MATH_Vector normal;
    MATH_Vector edges[2];
};

// Face and edge flags of the triangle contacts: the interior, then the edges V0-V1, V2-V0, V1-V2. The
// sphere-triangle contact adds 1 to an edge flag when the contact lies at one end of the edge.
inline constexpr int COL_TRI_FACE = 1;
inline constexpr int COL_TRI_EDGE01 = 2;
inline constexpr int COL_TRI_EDGE20 = 4;
inline constexpr int COL_TRI_EDGE12 = 8;

// Contact-kind words of the moving-sphere contacts.
inline constexpr std::uint32_t COL_CONTACT_BOX_PATH = 0x210;
inline constexpr std::uint32_t COL_CONTACT_BOX_STATIC = 0x220;
inline constexpr std::uint32_t COL_CONTACT_CYLINDER = 0x420;

// Overlap predicates (1 overlap, 0 none).
int COL_PointWithinDistance(const MATH_Vector* a, float radius, const MATH_Vector* b);
int COL_SpheresOverlap(const MATH_Vector* centreA, float radiusA, const MATH_Vector* centreB, float radiusB);
// Strict: a sphere exactly touching the box does not overlap it.
int COL_SphereOverlapsBox(const MATH_Vector* centre, float radius, const MATH_Vector* min, const MATH_Vector* max);
// Touching boxes overlap.
int COL_BoxesOverlap(const MATH_Vector* minA, const MATH_Vector* maxA, const MATH_Vector* minB,
                     const MATH_Vector* maxB);
// Vertical cylinders given by the middle of their axis, radius and half-height.
int COL_CylindersOverlap(const MATH_Vector* centre1, float radius1, float halfHeight1, const MATH_Vector* centre2,
                         float radius2, float halfHeight2);
int COL_CylinderOverlapsSphere(const MATH_Vector* cylinderCentre, float cylinderRadius, float halfHeight,
                               const MATH_Vector* sphereCentre, float sphereRadius);
// Only the middle height of the box is compared with the cylinder's half-height.
int COL_CylinderOverlapsBox(const MATH_Vector* centre, float radius, float halfHeight, const MATH_Vector* min,
                            const MATH_Vector* max);
// An infinite cone; a zero half-angle holds nothing.
int COL_SphereOverlapsCone(const MATH_Vector* centre, float radius, const MATH_Vector* apex, const MATH_Vector* axis,
                           float halfAngle);
// A vertex on the sphere overlaps; a face exactly at the radius does not.
int COL_SphereOverlapsTriangle(const MATH_Vector* centre, float radius, const MATH_Vector* v0, const MATH_Vector* v1,
                               const MATH_Vector* v2);
// Separating axes: the plane, the box faces, then the nine edge axes.
int COL_TriangleOverlapsBox(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* v0,
                            const MATH_Vector* v1, const MATH_Vector* v2);
// Outcode test: vertices, edges crossing faces, box diagonals through the triangle.
int COL_TriangleIntersectsBox(const MATH_Vector* v0, const MATH_Vector* v1, const MATH_Vector* v2,
                              const MATH_Vector* min, const MATH_Vector* max);
// Touching boxes are separated.
int COL_BoxOverlapsOrientedBox(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* centre,
                               const MATH_Vector* axis0, const MATH_Vector* axis1, const MATH_Vector* axis2,
                               const MATH_Vector* halfExtents);
// The second box is the local box lo..hi placed by the matrix (its scale applied to the extents).
int COL_BoxOverlapsTransformedBox(const MATH_Vector* min, const MATH_Vector* max, const MATH_Vector* localMin,
                                  const MATH_Vector* localMax, const MATH_Matrix* matrix);
int COL_SegmentOverlapsOrientedBox(const MATH_Vector* start, const MATH_Vector* vector, const COL_OrientedBox* box);

// Rays and segments.
// 1, 2, 3: hit on a face perpendicular to x, y, z (ties keep the lower axis). A start inside gives 1 with
// parameter -1.0 and the start as the point. The parameter is written as soon as it is within range, so
// also when the hit point then falls outside the face.
int COL_RayHitsBox(const MATH_Vector* start, const MATH_Vector* direction, const COL_AxisBox* box,
                   MATH_Vector* outPoint, float maxParameter, float* outParameter);
// Unit direction; the distance output is required. A start inside gives 1 with distance -1.0 and the
// point unwritten; a hit behind the start is a miss.
int COL_RayHitsSphere(const MATH_Vector* start, const MATH_Vector* direction, const COL_Sphere* sphere,
                      MATH_Vector* outPoint, float maxDistance, float* outDistance);
// Two-sided. The point is written once the hit lies on the triangle; in line-only mode the parameter is
// never written and a hit behind the origin counts.
int COL_RayHitsTriangle(const MATH_Vector* origin, const MATH_Vector* direction, const MATH_Vector* v0,
                        const MATH_Vector* v1, const MATH_Vector* v2, float* outParameter, MATH_Vector* outPoint,
                        int lineOnly);
// The side surface of a cylinder around a unit axis through its middle: the entry root only. The point is
// zeroed on entry; point and distance are written once the entry lies within range, the axial coordinate
// only on a hit.
int COL_RayHitsCylinder(const MATH_Vector* start, const MATH_Vector* direction, const MATH_Vector* centre,
                        const MATH_Vector* axis, float radius, float halfHeight, float maxDistance, float* outDistance,
                        MATH_Vector* outPoint, float* outAxial);
// The same with the reference point at the base: hits 0 <= axial <= height.
int COL_RayHitsCylinderFromBase(const MATH_Vector* start, const MATH_Vector* direction, const MATH_Vector* base,
                                const MATH_Vector* axis, float radius, float height, float maxDistance,
                                float* outDistance, MATH_Vector* outPoint, float* outAxial);
// Crossing strictly between the ends and inside the triangle. The point output is required; the edge is
// written only by the inside test.
int COL_SegmentHitsTriangle(const MATH_Vector* start, const MATH_Vector* end, const MATH_Vector* v0,
                            const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal,
                            MATH_Vector* outPoint, int* outEdge);
int COL_SegmentHitsPlane(const MATH_Vector* start, const MATH_Vector* vector, const MATH_Vector* planePoint,
                         const MATH_Vector* planeNormal, MATH_Vector* outPoint);
// The crossing parameter in [0, 1] and the crossing's coordinates along both edges in [0, edge length
// squared).
int COL_SegmentHitsQuad(const MATH_Vector* start, const MATH_Vector* vector, const COL_Quad* quad);
// 0, 1 or 2 points; with two, the larger parameter comes first. Parameter 1 is required, parameter 2 in
// the two-root case. Segments with a squared length at or below 0.0001 give 0.
int COL_SegmentSphereIntersections(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* centre, float radius,
                                   float* outParameter1, float* outParameter2, MATH_Vector* outPoint1,
                                   MATH_Vector* outPoint2);
// Only the sign of the normal matters; a point on an edge counts as inside when the normal's dominant
// component is positive. The failing edge: 0 (V0-V1), 1 (V1-V2), 2 (V2-V0).
int COL_PointInTriangle(const MATH_Vector* point, const MATH_Vector* v0, const MATH_Vector* v1, const MATH_Vector* v2,
                        const MATH_Vector* normal, int* outEdge);

// Contacts and closest points.
// toStart is the vector from the point to the segment's start; the out point is required. A zero-length
// segment gives its start.
void COL_ClosestPointOnSegment(const MATH_Vector* unused, const MATH_Vector* start, const MATH_Vector* end,
                               const MATH_Vector* toStart, MATH_Vector* outPoint);
// The point lies in the triangle's plane. Outside the triangle the edge opposite the farthest vertex is
// used (an approximation the callers rely on). Both outputs are required.
void COL_ClosestPointOnTriangle(const MATH_Vector* v0, const MATH_Vector* v1, const MATH_Vector* v2,
                                const MATH_Vector* normal, const MATH_Vector* point, MATH_Vector* outPoint,
                                int* outFlags);
// Normal from b toward a and the point on b's surface; both outputs required.
int COL_SphereSphereContact(const MATH_Vector* centreA, float radiusA, const MATH_Vector* centreB, float radiusB,
                            MATH_Vector* outNormal, MATH_Vector* outPoint);
int COL_SphereBoxClosestPoint(const MATH_Vector* centre, float radius, const MATH_Vector* min, const MATH_Vector* max,
                              MATH_Vector* outPoint);
// 1 the interior of the segment, 2 end a inside the sphere, 3 end b; a zero-length segment gives 0. The
// out point is required.
int COL_SphereTouchesSegment(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* centre, float radius,
                             MATH_Vector* outPoint);

struct COL_SphereTriangleQuery
{
    MATH_Vector centre;
    float radius;
    MATH_Vector v0, v1, v2;
    MATH_Vector normal;
    MATH_Vector* outPoint; // required
    int* outFlags;         // required
};
// The diameter along the normal through the face, then the edges in the order set by the failing edge.
int COL_SphereTriangleContact(const COL_SphereTriangleQuery* query);
// The sweep (centre and radius bounding the whole motion) against the triangle, the sphere's own radius
// around the line of motion; unit direction and normal. Both outputs required.
int COL_SweptSphereTouchesTriangle(const MATH_Vector* sweepCentre, float sweepRadius, const MATH_Vector* centre,
                                   float radius, const MATH_Vector* direction, const MATH_Vector* v0,
                                   const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal,
                                   MATH_Vector* outPoint, int* outFlags);
// The path from start (unit direction) against the box, else the end sphere against it. Normal and point
// are required. A path starting inside the box leaves the normal as it was: pass a zeroed one.
int COL_MovingSphereBoxContact(const MATH_Vector* endCentre, float radius, const MATH_Vector* min,
                               const MATH_Vector* max, const MATH_Vector* startCentre, const MATH_Vector* direction,
                               MATH_Vector* outNormal, MATH_Vector* outPoint, std::uint32_t* outKind);
int COL_MovingSphereCylinderContact(const MATH_Vector* endCentre, float sphereRadius, const MATH_Vector* cylinderCentre,
                                    float cylinderRadius, float halfHeight, const MATH_Vector* startCentre,
                                    const MATH_Vector* direction, MATH_Vector* outNormal, MATH_Vector* outPoint,
                                    std::uint32_t* outKind);

// Bounds and outcodes.
// Corners in the order (-,-,-), (+,-,-), (+,+,-), (-,+,-), (-,-,+), (+,-,+), (+,+,+), (-,+,+) of the
// half-extents along axes 0, 1, 2.
void COL_OrientedBoxCorners(MATH_Vector out[8], const COL_OrientedBox* box);
// Six floats: the maximum corner first, then the minimum corner.
void COL_OrientedBoxBounds(float out[6], const COL_OrientedBox* box);
void COL_QuadBounds(float out[6], const COL_Quad* quad);
// 0x1 x > max.x, 0x2 x < min.x, 0x4 y > max.y, 0x8 y < min.y, 0x10 z > max.z, 0x20 z < min.z.
std::uint32_t COL_BoxOutcode(const MATH_Vector* point, const MATH_Vector* min, const MATH_Vector* max);
// Beyond the twelve edge planes (4 bits per pair of axes xy, xz, yz).
std::uint32_t COL_BoxEdgeOutcode(const MATH_Vector* point, const MATH_Vector* min, const MATH_Vector* max);
// Beyond the eight corner planes.
std::uint32_t COL_BoxCornerOutcode(const MATH_Vector* point, const MATH_Vector* min, const MATH_Vector* max);
std::uint32_t COL_SegmentPointOutcode(const MATH_Vector* a, const MATH_Vector* b, float t, std::uint32_t mask,
                                      const MATH_Vector* min, const MATH_Vector* max);
int COL_SegmentCrossesBoxFace(const MATH_Vector* a, const MATH_Vector* b, std::uint32_t outcode, const MATH_Vector* min,
                              const MATH_Vector* max);
// p, p + b and p + c all beyond h or all below -h; never when |p| < 0.00001.
int COL_IsSeparatedOnAxis3(float p, float b, float c, float h);
int COL_IsSeparatedOnAxis2(float p, float b, float h);
