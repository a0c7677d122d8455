// The two tests of a sphere moving along a motion against one triangle that the swept-sphere pass builds on:
// its face, and one of its edges. Fractions are of the whole motion.
#pragma once

#include "engine/base/mathtypes.h"

// The sphere's point nearest the triangle's plane at the start (start - radius x normal), moved along the
// motion against the triangle: on a hit the fraction and that point on the face. The normal is the
// triangle's unit normal; only motion against it can hit.
int COL_SphereHitsTriangle(const MATH_Vector* start, const MATH_Vector* motion, float radius, const MATH_Vector* v0,
                           const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal, float* outFraction,
                           MATH_Vector* outPoint);
// The centre moving along the motion against the cylinder of the radius around the edge a-b, limited to the
// edge's length and the motion's: on a hit the fraction and the contact point on the edge. A motion parallel
// to the edge (within 0.00001 of the cosine) or a centre already within the cylinder gives no hit. Solved in
// double precision.
int COL_SphereHitsTriangleEdge(const MATH_Vector* start, const MATH_Vector* motion, float radius, const MATH_Vector* a,
                               const MATH_Vector* b, float* outFraction, MATH_Vector* outPoint);
