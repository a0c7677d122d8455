// stand-in: see renderrecord.h.
#include "engine/modifiers/renderrecord.h"

MDF_RenderRecord* MDF_RenderRecords;

void MDF_RenderRecord_FrameStart(DISP_DisplayContext*) {}

void MDF_RenderRecord_MarkTextures(std::uint8_t* usage)
{
    for (const MDF_RenderRecord* record = MDF_RenderRecords; record; record = record->next)
    {
        if (record->texture >= 0)
        {
            usage[record->texture] = 1;
        }
    }
}
