// Text written onto a geometry: each pair of triangles of its first element shows one letter's glyph.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

inline constexpr std::int32_t DISP_TEXT_MESH_LETTERS = 512;

// At most `limit` letters when it is not negative; nothing without a geometry or without font 0.
void DISP_Text_WriteToMesh(OBJ_GameObject* object, const char* text, std::int32_t limit);
