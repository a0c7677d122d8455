// Skinning a geometry over its object's skeleton: the skinning matrix of each bone (bind matrix times the
// skeleton's bone matrix), handed to the renderer's bone palette for hardware-skinned formats or applied
// to the weighted vertices on the processor.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_Geometry;
struct OBJ_GameObject;

// out = A x B with the first float of each of A's four rows negated.
void DISP_MatrixMulMirrored(MATH_Matrix* out, const MATH_Matrix* a, const MATH_Matrix* b);
// Deforms the geometry's vertices by its skin (render flag 0x20000, an object with a bone array). Formats
// 3 and 7 skin on the renderer; others skin into the work area's first vertex array on the processor,
// which then holds the current vertices. A geometry beyond the work area is never skinned on the processor.
void DISP_Geometry_Skin(OBJ_GameObject* object, DISP_Geometry* geometry);
// For each weighted bone, last to first: out[slot] = bind x bone matrix, the slot being the channel's
// matrix index or the channel index; slots not below the capacity are skipped.
void DISP_Geometry_BoneMatrices(OBJ_GameObject* object, const DISP_Geometry* geometry, MATH_Matrix* out,
                                std::uint32_t capacity);
// Vertex formats skinned by the renderer.
bool DISP_SkinsOnRenderer(std::uint32_t vertexFormat);
