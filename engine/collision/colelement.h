// Collision elements built at run time: a sphere or a mesh added to an object's collision set, and the
// face adjacency of a mesh.
#pragma once

#include "engine/collision/colset.h"

struct OBJ_GameObject;
struct DISP_Geometry;

// Appends an element of kind 2 (sphere, from the template element when given) or 5 (mesh, from a display
// geometry) to the object's collision set; nothing when the set already holds 8. 1 when added.
int COL_AddElement(OBJ_GameObject* object, int kind, const void* source, const MATH_Vector* centre);
// A sphere of the template's radius and flags (else radius 1), at the centre when given, else at the
// template's centre (else the origin).
void COL_MakeSphereElement(COL_Element* element, const COL_Element* templateElement, const MATH_Vector* centre);
// Gives the element a mesh of the geometry (else of the object's visual geometry): its vertices scaled by
// the object's matrix scale, one face group per geometry element, one normal per face (zero for a face
// without area). Nothing for a geometry without vertices or elements, or one whose face counts or indices
// a mesh cannot hold.
void COL_MakeMeshFromGeometry(COL_Element* element, const DISP_Geometry* geometry, const OBJ_GameObject* object);
// Per face, the global index of the face across each edge (0xFFFF for none): the first word for the edge
// V0-V1, the second for V2-V0, the third for V1-V2. A later neighbour on the same edge replaces an
// earlier one; a face stops looking once its three edges have one.
void COL_BuildFaceAdjacency(COL_Element* element);
