/*
 * Drops one use of a texture descriptor's attachment and, with the last use, frees it and closes
 * its gap in the global array.
 */
#include "engine/display/descriptorattachment.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

DISP_DescriptorAttachment** DISP_DescriptorAttachments = nullptr;
std::int32_t DISP_DescriptorAttachmentCount = 0;

void DISP_ReleaseDescriptorAttachment(DISP_DescriptorAttachment* attachment)
{
    if (!attachment || attachment->useCount-- != 1)
    {
        return;
    }
    if (!(attachment->flags & DISP_ATTACHMENT_BUFFER_NOT_OWNED))
    {
        MEM_Free(attachment->buffer);
    }
    for (std::int32_t i = 0; i < DISP_DescriptorAttachmentCount; ++i)
    {
        if (DISP_DescriptorAttachments[i] == attachment)
        {
            // Order is not kept: with A, B, C in the array, releasing A leaves C, B and a count of
            // 2.
            DISP_DescriptorAttachments[i] = DISP_DescriptorAttachments[--DISP_DescriptorAttachmentCount];
            break;
        }
    }
    MEM_Free(attachment);
}
