// The cells of large collision meshes: boxes that each list the faces meeting them, so that casts and
// queries test only the faces of the cells they reach.
#pragma once

#include "engine/collision/colset.h"

// Splits cell index of the mesh's list into 2, 4 or 8 sub-cells along the axes the mode names (z 0x1,
// y 0x2, x 0x4); a null mode is chosen from the cell's proportions. The sub-cells take the parent's place
// and an empty cell is appended. 1 when the cell was split.
int COL_SplitCell(COL_Mesh* mesh, std::int32_t index, const int* mode);
// Removes empty entries and cells, then clips every cell to its faces.
void COL_PruneCells(COL_CellList* list, const COL_Mesh* mesh);
// Shrinks the cell's box to the bounds of its faces; it never grows.
void COL_ClipCellToFaces(COL_Cell* cell, const COL_Mesh* mesh);
// Builds the cells of a mesh element with at least 75 face normals and an extent of at least 2 on some
// axis, and sets the cell flag; a mesh that already has cells only gets the flag.
void COL_BuildMeshCells(COL_Element* element);
