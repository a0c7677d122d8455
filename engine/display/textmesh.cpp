/*
 * Shows a text on a mesh by rewriting texture coordinates. The parser fills a scratch visual, and
 * the glyph rectangle of each letter goes to the next two triangles of the geometry's first
 * element. Only the letter codes are used, since the mesh itself fixes where and how large the
 * letters appear.
 */
#include "engine/display/textmesh.h"

#include "engine/display/displaycontext.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/textparse.h"
#include "engine/display/textvisual.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <algorithm>

namespace
{
// Writes by coordinate index, so triangles sharing an index end up with the last value written.
void SetCorner(DISP_Geometry* geometry, std::uint16_t index, float u, float v)
{
    if (index < geometry->coordinateCount)
    {
        geometry->coordinates[2 * index] = u;
        geometry->coordinates[2 * index + 1] = v;
    }
}

void SetTriangle(DISP_Geometry* geometry, const DISP_Face& face, const float (&uv)[3][2])
{
    for (int k = 0; k < 3; ++k)
    {
        SetCorner(geometry, face.coordinates[k], uv[k][0], uv[k][1]);
    }
}

// The range is tested before the cast, which is undefined for a float that does not fit 16 bits. A
// NaN fails the test and gives the fallback.
std::uint16_t ViewSize(float size, std::uint16_t fallback)
{
    return size >= 1.0f && size < 65536.0f ? static_cast<std::uint16_t>(size) : fallback;
}
} // namespace

void DISP_Text_WriteToMesh(OBJ_GameObject* object, const char* text, std::int32_t limit)
{
    if (!object || !(object->identityFlags & OBJ_ID_VISUAL) || !object->base || !object->base->visual || !text)
    {
        return;
    }
    OBJ_Visual* visual = object->base->visual;
    if (DISP_GraphicObjectTypeIndex(visual->graphicObject) != DISP_TYPE_GEOMETRY || !visual->material)
    {
        return;
    }
    auto* geometry = reinterpret_cast<DISP_Geometry*>(visual->graphicObject);
    const TEX_Font* font = TEX_GetFont(visual->material, 0);
    if (!font || geometry->elementCount == 0 || !geometry->elements || !geometry->coordinates)
    {
        return;
    }
    // Static, so calls share the buffer and must not overlap.
    static DISP_TextLetter letters[DISP_TEXT_MESH_LETTERS];
    DISP_TextVisual scratch{};
    scratch.letters = letters;
    scratch.letterCapacity = DISP_TEXT_MESH_LETTERS;
    const DISP_Camera* camera = DISP_CurrentContext ? &DISP_CurrentContext->camera : nullptr;
    scratch.viewWidth = camera ? ViewSize(camera->viewWidth, 640) : 640;
    scratch.viewHeight = camera ? ViewSize(camera->viewHeight, 480) : 480;
    std::int32_t count = DISP_Text_Parse(&scratch, 0, text, DISP_TEXT_MESH_LETTERS, 0.05f, 0.05f, 0xFFFFFFFF);
    DISP_Element& element = geometry->elements[0];
    const std::int32_t triangles = static_cast<std::int32_t>(std::min<std::uint32_t>(element.faceCount, 0x7FFFFFFF));
    // A letter needs two triangles: 21 triangles hold 10 letters and leave one over.
    count = std::min(count, triangles / 2);
    if (limit >= 0)
    {
        count = std::min(count, limit);
    }
    if (count > 0)
    {
        // The element has one material number, so the first letter's font decides it.
        element.materialNumber = (letters[0].code & DISP_TL_FONT) >> 8;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::uint32_t c = letters[i].code & DISP_TL_CHAR;
        const TEX_Glyph& g = font->glyphs[c < TEX_FONT_FIRST_CODE ? 0 : c - TEX_FONT_FIRST_CODE];
        // The faces must list their corners in this same order, or the glyphs come out turned or
        // mirrored.
        const float first[3][2] = {{g.uLeft, g.vBottom}, {g.uLeft, g.vTop}, {g.uRight, g.vBottom}};
        const float second[3][2] = {{g.uRight, g.vBottom}, {g.uLeft, g.vTop}, {g.uRight, g.vTop}};
        SetTriangle(geometry, element.faces[2 * i], first);
        SetTriangle(geometry, element.faces[2 * i + 1], second);
    }
    // Unused triangles collapse to one texture point, which wipes longer earlier text; a limit of
    // 0 wipes everything.
    const float zero[3][2] = {};
    for (std::int32_t t = 2 * count; t < triangles; ++t)
    {
        SetTriangle(geometry, element.faces[t], zero);
    }
}
