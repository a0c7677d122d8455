/*
 * Checks memory transfers, which are created for a kind and then run through a handle, and the
 * sub-block helpers that allocate, free, read and index by kind or id. Valid kinds run from 0 to
 * 3; other values and bad handles are refused with a null or zero result.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndtransfer.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace sndtransfer_test
{
TEST(SndTransfer, EveryKindCopiesInItsFirstRun)
{
    for (const std::int32_t kind : {0, 1, 2, 3})
    {
        SCOPED_TRACE(kind);
        const std::vector<std::uint8_t> source = {1, 2, 3, 4, 5};
        std::vector<std::uint8_t> destination(5, 0);
        SndMemTransfer* transfer = SND_fn_hCreateMemTransferSnd(source.data(), destination.data(), 5, kind);
        ASSERT_NE(transfer, nullptr);
        // One run is enough for these five bytes: it returns 3 with the copy already complete,
        // whatever the kind.
        EXPECT_EQ(SND_fn_lDoMemTransferSnd(transfer), 3);
        EXPECT_EQ(destination, source);
    }
}

TEST(SndTransfer, UnknownKindsAndForeignHandlesAreRefused)
{
    std::uint8_t byte = 0;
    EXPECT_EQ(SND_fn_hCreateMemTransferSnd(&byte, &byte, 1, 4), nullptr);
    EXPECT_EQ(SND_fn_hCreateMemTransferSnd(&byte, &byte, 1, -1), nullptr);

    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_lDoMemTransferSnd(nullptr), 0);
    // A readable buffer whose first word is not a handle's mark, so the handle check has real
    // memory to look at.
    std::uint32_t foreign[4] = {0x12345678, 1, 0, 0};
    EXPECT_EQ(SND_fn_lDoMemTransferSnd(reinterpret_cast<SndMemTransfer*>(foreign)), 0);
    // One report for the null handle and one for the foreign one.
    ASSERT_EQ(SND_ErrorReportCount(), 2u);
    EXPECT_EQ(SND_ErrorReport(1).code, 8);
    EXPECT_EQ(SND_ErrorReport(1).text, "Invalid sound transfer handle.");
}

TEST(SndSubBlocks, KindsAndIds)
{
    for (const std::int32_t kind : {0, 1, 2, 3})
    {
        void* block = SND_fn_pAllocSubBlockSnd(64, nullptr, kind);
        EXPECT_NE(block, nullptr);
        SND_fn_vFreeSubBlockSnd(block, kind);
    }
    EXPECT_EQ(SND_fn_pAllocSubBlockSnd(64, nullptr, 4), nullptr);
    // Freeing a null block must be harmless.
    SND_fn_vFreeSubBlockSnd(nullptr, 0);

    char buffer[4];
    EXPECT_EQ(SND_fn_ulReadSubBlockSnd(SND_kInvalidFileHandle, 4, buffer, 0), 0u);

    SND_ClearErrorReports();
    struct Case
    {
        std::int32_t id;
        std::int32_t index;
        bool reported;
    };
    // Ids 0 and 1 share index 0, and id 2 maps to 1. A bad id also returns 0, so only the report
    // tells it from a good one.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, false}, Case{2, 1, false}, Case{3, 0, true}, Case{-1, 0, true}})
    {
        SCOPED_TRACE(c.id);
        SND_ClearErrorReports();
        EXPECT_EQ(SND_fn_lSubBlockIdToIndexSnd(c.id), c.index);
        EXPECT_EQ(SND_ErrorReportCount(), c.reported ? 1u : 0u);
    }
    // Reports are cleared in each round, so this is the one left by the last case, id -1.
    EXPECT_EQ(SND_ErrorReport(0).text, "ERROR: Invalid SubBlock Id.");
}

} // namespace sndtransfer_test
