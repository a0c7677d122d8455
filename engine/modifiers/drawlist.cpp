/*
 * Collects modifiers while the world is drawn and draws them later in the order they were added.
 * Add stores the modifier with a copy of the matrix current at that moment; Draw makes each
 * entry's owner and matrix current and hands the entry to a callback. DrawGeometry serves
 * callbacks that bring their own vertices: it swaps context and work-area fields, draws the
 * elements and puts the fields back. Clear has to run between frames, since it resets both the
 * count and the once-per-frame log mark.
 */
#include "engine/modifiers/drawlist.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/materialdraw.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cstring>

void MDF_DrawList_Add(MDF_DrawList* list, MDF_Modifier* modifier)
{
    if (list->count >= list->capacity)
    {
        if (!list->overflowLogged)
        {
            DISP_LogPrintf("More than %d %s in a frame: the rest are not drawn\n", list->capacity, list->what);
            list->overflowLogged = true;
        }
        return;
    }
    const DISP_DisplayContext* context = DISP_CurrentContext;
    MDF_DrawEntry& entry = list->entries[list->count++];
    // Copied by value, because the top of the stack can hold another matrix by the time the list
    // is drawn.
    entry.matrix = context && context->stack.top ? *context->stack.top : MATH_IdentityMatrix;
    entry.modifier = modifier;
}

void MDF_DrawList_Remove(MDF_DrawList* list, const MDF_Modifier* modifier)
{
    // Compacts in place: kept never passes i, so no unread entry is overwritten and the order
    // holds. Removing A from A, B, A, C leaves B, C and a count of 2.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        if (list->entries[i].modifier != modifier)
        {
            list->entries[kept++] = list->entries[i];
        }
    }
    list->count = kept;
}

void MDF_DrawList_Draw(MDF_DrawList* list, void (*draw)(MDF_Modifier* modifier, const MATH_Matrix* matrix))
{
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        MDF_DrawEntry& entry = list->entries[i];
        if (DISP_CurrentContext)
        {
            DISP_CurrentContext->currentObject = entry.modifier->owner;
            // Points into the list's own storage, so the entries must stay in place while the
            // callback draws.
            DISP_CurrentContext->camera.currentMatrix = &entry.matrix;
        }
        draw(entry.modifier, &entry.matrix);
    }
}

void MDF_DrawList_Clear(MDF_DrawList* list)
{
    list->count = 0;
    list->overflowLogged = false;
}

void MDF_DrawList_DrawGeometry(const MDF_Modifier* modifier, const MATH_Matrix* matrix, std::uint32_t drawFlags,
                               const MDF_OwnGeometry& own)
{
    constexpr std::uint32_t kVisualLit = 0x4000;
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context || !context->work || !own.material)
    {
        return;
    }
    const OBJ_GameObject* owner = modifier->owner;
    DISP_FrameWorkArea* work = context->work;
    MATH_Vector* savedVertices = context->currentVertices;
    const std::uint32_t savedFlags = context->currentRenderFlags;
    const std::uint32_t savedWorkFlags = work->workFlags;
    std::uint32_t* savedColours = work->currentColours;
    const void* savedSource = context->vertexColourSource;
    DISP_GraphicObject* savedGraphic = context->currentGraphicObject;
    // The geometry drawn last by the world stays current otherwise, and the renderer would read its normals
    // with this geometry's vertex numbers.
    context->currentGraphicObject = &own.geometry->header;
    context->driver.v_SetObjectMatrix(matrix);
    context->currentRenderFlags |= drawFlags;
    // Tested after drawFlags are added, so a caller cannot switch lighting on for an owner whose
    // visual lacks it.
    if (!(owner->identityFlags & OBJ_ID_VISUAL) || !owner->base || !owner->base->visual ||
        !(owner->base->visual->flags & kVisualLit))
    {
        context->currentRenderFlags &= ~kVisualLit;
    }
    context->currentVertices = own.vertices;
    // Every colour source reads the geometry's own array; the work area's lit colours hold only what fits.
    const std::uint32_t count = own.geometry->vertexCount;
    work->currentColours = own.colours;
    context->vertexColourSource = own.colours;
    std::memcpy(work->colours, own.colours,
                sizeof(std::uint32_t) * std::min<std::uint32_t>(count, DISP_WORK_COLOUR_WORDS));
    // With more vertices than the work area holds, its colours cover only the first of them, so
    // the flag for using them is dropped.
    if (count > static_cast<std::uint32_t>(DISP_WORK_COLOUR_WORDS))
    {
        work->workFlags &= ~DISP_WORK_LIT_COLOURS;
    }
    for (std::uint32_t e = 0; e < own.elementCount; ++e)
    {
        MAT_DrawElement(&own.geometry->header, own.material, &own.elements[e]);
    }
    context->currentVertices = savedVertices;
    context->currentRenderFlags = savedFlags;
    work->workFlags = savedWorkFlags;
    work->currentColours = savedColours;
    context->vertexColourSource = savedSource;
    context->currentGraphicObject = savedGraphic;
}
