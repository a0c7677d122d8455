#include "engine/modifiers/drawlist.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/modifiers/modifier.h"

void MDF_DrawList_Add(MDF_DrawList* list, MDF_Modifier* modifier)
{
    if (list->count >= list->capacity)
    {
        if (!list->overflowLogged)
        {
            DISP_LogPrintf("More than %d %s in a frame: the rest are not drawn\n", list->capacity,
                           list->what);
            list->overflowLogged = true;
        }
        return;
    }
    const DISP_DisplayContext* context = DISP_CurrentContext;
    MDF_DrawEntry& entry = list->entries[list->count++];
    entry.matrix = context && context->stack.top ? *context->stack.top : MATH_IdentityMatrix;
    entry.modifier = modifier;
}

void MDF_DrawList_Remove(MDF_DrawList* list, const MDF_Modifier* modifier)
{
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
