// A frame's fixed list of modifiers drawn together after the world's objects, each with the view matrix
// current when it registered. A full list takes no more that frame, saying so once.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_Element;
struct DISP_Geometry;
struct DISP_GraphicObject;
struct MDF_Modifier;

struct MDF_DrawEntry
{
    MATH_Matrix matrix;
    MDF_Modifier* modifier;
};

struct MDF_DrawList
{
    MDF_DrawEntry* entries;
    std::int32_t capacity;
    const char* what; // for the line a full list logs: "ribbons", "sprite fields"
    std::int32_t count;
    bool overflowLogged;
};

void MDF_DrawList_Add(MDF_DrawList* list, MDF_Modifier* modifier);
// A modifier destroyed after it registered is not drawn.
void MDF_DrawList_Remove(MDF_DrawList* list, const MDF_Modifier* modifier);
// Draws every entry with the display context's current object set to its owner and its current matrix to
// the entry's.
void MDF_DrawList_Draw(MDF_DrawList* list, void (*draw)(MDF_Modifier* modifier, const MATH_Matrix* matrix));
// A listed modifier's own geometry: its points, colours and elements, drawn with a material.
struct MDF_OwnGeometry
{
    DISP_Geometry* geometry;
    DISP_Element* elements;
    std::uint32_t elementCount;
    MATH_Vector* vertices;
    std::uint32_t* colours;
    DISP_GraphicObject* material;
};
// Draws the geometry, made the context's current one, with the entry's matrix handed to the renderer and the
// display flags added; every colour source reads the geometry's own colours, and the owner's lighting flag stays only
// when its visual carries it. The context is restored after. Nothing without a context or a material.
void MDF_DrawList_DrawGeometry(const MDF_Modifier* modifier, const MATH_Matrix* matrix, std::uint32_t drawFlags,
                               const MDF_OwnGeometry& own);
// Empties the list for the next frame.
void MDF_DrawList_Clear(MDF_DrawList* list);
