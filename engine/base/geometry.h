// Projections, closest points and the small solvers that the placement code and the natives use.
#pragma once

#include "engine/base/mathtypes.h"

// Moves p along d onto the plane through the origin with normal n; nothing is written when d is
// parallel to the plane.
void MATH_ProjectOnPlaneAlong(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* n, const MATH_Vector* d);
// The same for the plane through q.
void MATH_ProjectOnPlaneAlongAtPoint(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* q, const MATH_Vector* n,
                                     const MATH_Vector* d);
// The point of segment ab nearest to p.
void MATH_ClosestPointOnSegment(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b);
// As above, but kept at least r from either end (the midpoint for a segment shorter than 4r).
void MATH_ClosestPointOnSegmentMargin(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* a,
                                      const MATH_Vector* b, float r);
float MATH_FMin3(float a, float b, float c);
float MATH_FMax3(float a, float b, float c);
// x^(1/3) with the sign of x; 0 for 0.
float MATH_CubeRoot(float x);
// Real roots of x^3 + a x^2 + b x + c = 0 by Cardano's method; returns how many of out[0..2] it wrote
// as distinct roots (1 with the single root in all three, 2, or 3).
int MATH_SolveCubic(float a, float b, float c, float out[3]);
// The point of the parabola y = c + k x^2 (plane z = 0) nearest to p.
void MATH_ClosestPointOnParabola(MATH_Vector* out, const MATH_Vector* p, float k, float c);
// The point nearest to q, and the tangent there, on the parabola that rounds the corner at pivot between
// the directions toward p1 and p2, through the points at distance r along them. p1 and p2 must not lie
// in the same or opposite directions from pivot.
void MATH_ClosestPointOnCornerCurve(MATH_Vector* outPoint, MATH_Vector* outTangent, const MATH_Vector* q,
                                    const MATH_Vector* p1, const MATH_Vector* p2, const MATH_Vector* pivot, float r);
