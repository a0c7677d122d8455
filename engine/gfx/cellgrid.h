// Kind 7: up to 8 x 8 coloured screen rectangles laid out by row heights and column widths, each cell one
// of eight palette colours.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct OBJ_GameObject;

void* GFX_CreateCellGrid(OBJ_GameObject* owner);
// 7201 (row, height) and 7202 (column, width) with -1 for all; 7203 (row, column, value). Components
// that are not numbers in range change nothing.
void GFX_CellGrid_SetVector(void* data, std::int32_t number, std::uint16_t low, const float* value);
int GFX_RenderCellGrid(GFX_Effect* effect, void* data);
