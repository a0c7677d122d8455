// The records that texture descriptors carry (a descriptor's attachment word): a use count, a buffer that
// may belong to someone else, and one global array of every attachment with its count.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t DISP_ATTACHMENT_BUFFER_NOT_OWNED = 0x01;

struct DISP_DescriptorAttachment
{
    std::uint16_t header;
    std::uint8_t useCount;
    std::uint8_t flags; // DISP_ATTACHMENT_BUFFER_NOT_OWNED
    void* buffer;
};

// Every attachment, in the array of whoever makes them, and their count.
extern DISP_DescriptorAttachment** DISP_DescriptorAttachments;
extern std::int32_t DISP_DescriptorAttachmentCount;

// Use count - 1. When it was 1: the buffer is freed unless it is not owned, the attachment is freed and
// taken out of the array, the last entry moving into its place. Null is ignored.
void DISP_ReleaseDescriptorAttachment(DISP_DescriptorAttachment* attachment);
