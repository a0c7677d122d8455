// The records texture descriptors carry: released by use count, their buffer freed only when they own it,
// the global array kept dense.
#include "engine/display/descriptorattachment.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace descriptorattachment_test
{
// Takes the record from the default allocator because the last release frees it. The caller
// chooses through flags whether the buffer goes with it.
DISP_DescriptorAttachment* NewAttachment(std::uint8_t useCount, void* buffer, std::uint8_t flags)
{
    auto* attachment = static_cast<DISP_DescriptorAttachment*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_DescriptorAttachment)));
    *attachment = {0x0102, useCount, flags, buffer};
    return attachment;
}

TEST(DescriptorAttachment, TheLastReleaseFreesAnOwnedBufferAndKeepsTheArrayDense)
{
    AllocBalance balance;
    // Not the engine allocator's: freeing it would be fatal.
    std::uint8_t foreign[16] = {};
    // Two users: the first release below only lowers the count, the second one frees.
    DISP_DescriptorAttachment* shared = NewAttachment(2, MEM_GetDefaultAllocator()->MallocOrThrow(32), 0);
    DISP_DescriptorAttachment* borrowing = NewAttachment(1, foreign, DISP_ATTACHMENT_BUFFER_NOT_OWNED);
    DISP_DescriptorAttachment* last = NewAttachment(1, MEM_GetDefaultAllocator()->MallocOrThrow(8), 0);
    // The global points at this local array, so it has to be reset before the test returns.
    DISP_DescriptorAttachment* array[] = {shared, borrowing, last};
    DISP_DescriptorAttachments = array;
    DISP_DescriptorAttachmentCount = 3;

    // Null is accepted and changes neither the count nor the array.
    DISP_ReleaseDescriptorAttachment(nullptr);
    DISP_ReleaseDescriptorAttachment(shared);
    EXPECT_EQ(shared->useCount, 1);
    EXPECT_EQ(DISP_DescriptorAttachmentCount, 3);
    // Three attachments and two allocated buffers; the foreign one is not a block of the
    // allocator.
    EXPECT_EQ(balance.Blocks(), 5) << "nothing freed while another user holds it";

    DISP_ReleaseDescriptorAttachment(borrowing);
    EXPECT_EQ(DISP_DescriptorAttachmentCount, 2);
    EXPECT_EQ(array[0], shared);
    EXPECT_EQ(array[1], last) << "the last entry moves into the freed one's place";
    EXPECT_EQ(balance.Blocks(), 4) << "the attachment only: its buffer is not its own";

    DISP_ReleaseDescriptorAttachment(shared);
    EXPECT_EQ(DISP_DescriptorAttachmentCount, 1);
    // With shared gone from slot 0, last moves again, from slot 1 to slot 0.
    EXPECT_EQ(array[0], last);
    EXPECT_EQ(balance.Blocks(), 2) << "the attachment and its buffer";

    DISP_ReleaseDescriptorAttachment(last);
    EXPECT_EQ(DISP_DescriptorAttachmentCount, 0);
    EXPECT_TRUE(balance.AtStart());
    DISP_DescriptorAttachments = nullptr;
}

TEST(DescriptorAttachment, OneMissingFromTheArrayIsFreedAndTheArrayStaysAsItWas)
{
    AllocBalance balance;
    DISP_DescriptorAttachment* listed = NewAttachment(1, nullptr, 0);
    DISP_DescriptorAttachment* array[] = {listed};
    DISP_DescriptorAttachments = array;
    DISP_DescriptorAttachmentCount = 1;
    // Use count 1, so it is freed at once although the array does not list it. Lowering the
    // array's count here would drop the listed entry, which is still alive.
    DISP_ReleaseDescriptorAttachment(NewAttachment(1, nullptr, 0));
    EXPECT_EQ(DISP_DescriptorAttachmentCount, 1);
    EXPECT_EQ(array[0], listed);
    // Releasing the listed one still works afterwards, and brings the allocator back to its
    // starting balance.
    DISP_ReleaseDescriptorAttachment(listed);
    EXPECT_EQ(DISP_DescriptorAttachmentCount, 0);
    EXPECT_TRUE(balance.AtStart());
    DISP_DescriptorAttachments = nullptr;
}

} // namespace descriptorattachment_test
