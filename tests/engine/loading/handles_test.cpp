/*
 * Checks the loader's handle table: sharing and counting by key or address, the limit on handles,
 * and which entry a new handle takes. Each successful get adds one reference that needs one
 * release, and an entry becomes free when its count reaches 0. The Handles fixture records the
 * references still to be released and returns them after the test. The last test uses LoaderTest
 * instead, because filling a handle's address takes an open archive, a load request and
 * LOA_Resolve.
 */
#include "engine/loading/handles.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/dialog.h"
#include "tests/engine/loading/loader_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace handles_test
{
// What LoadFixed returns for whatever key it is given; a test sets it before the load runs.
void* s_loaded = nullptr;

void* LoadFixed(std::uint32_t)
{
    return s_loaded;
}

// The handle table lives as long as the process: each test gives back what it took, from the highest
// entry down (a release lowers the highest index by one only), so the next one finds no handle in use and
// takes its first entries from the bottom of the table.
class Handles : public testing::Test
{
protected:
    void TearDown() override
    {
        // Handles point into one table, so descending pointers mean descending entries. A handle
        // held twice is in the list twice and is released twice.
        std::sort(held_.begin(), held_.end(), std::greater<>());
        for (LOA_Handle* handle : held_)
        {
            LOA_ReleaseHandle(handle);
        }
        EXPECT_EQ(LOA_HandlesInUse(), 0);
    }

    // Call once for each reference taken, even when the same handle comes back.
    LOA_Handle* Hold(LOA_Handle* handle)
    {
        held_.push_back(handle);
        return handle;
    }

    std::vector<LOA_Handle*> held_;
};

TEST_F(Handles, KeyHandlesAreSharedAndCounted)
{
    LOA_Handle* first = LOA_GetHandleFromKey(0x01000001);
    LOA_Handle* again = LOA_GetHandleFromKey(0x01000001);
    LOA_Handle* other = LOA_GetHandleFromKey(0x01000002);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(first->count, 2);
    EXPECT_EQ(LOA_GetHandleKey(first), 0x01000001u);
    // Counts entries, not references: three gets on two keys make 2.
    EXPECT_EQ(LOA_HandlesInUse(), 2);

    // Starts as a non-null value, so the null seen below must have been written by the call.
    void* address = &address;
    LOA_GetHandleAddress(first, &address);
    EXPECT_EQ(address, nullptr);
    LOA_GetHandleAddress(nullptr, &address);
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(LOA_GetHandleKey(nullptr), LOA_kNone);

    LOA_ReleaseHandle(first);
    EXPECT_EQ(first->count, 1);
    LOA_ReleaseHandle(first);
    EXPECT_EQ(first->count, 0);
    // The entry stays readable after its last release, because it belongs to the table; only its
    // key is reset.
    EXPECT_EQ(first->key, LOA_kNone);
    EXPECT_EQ(LOA_HandlesInUse(), 1);
    LOA_ReleaseHandle(nullptr);
    Hold(other);
}

TEST_F(Handles, AddressHandlesHaveNoKey)
{
    static int item;
    LOA_Handle* handle = Hold(LOA_GetHandleFromAddress(&item));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Hold(LOA_GetHandleFromAddress(&item)), handle);
    EXPECT_EQ(handle->count, 2);
    EXPECT_EQ(LOA_GetHandleKey(handle), LOA_kNone);
    void* address = nullptr;
    LOA_GetHandleAddress(handle, &address);
    EXPECT_EQ(address, &item);
}

TEST_F(Handles, The385thHandleFailsWithTheMessage)
{
    PLAT_CaptureDebugOutput(true);
    for (std::uint32_t i = 0; i < LOA_kMaxHandles; ++i)
    {
        ASSERT_NE(Hold(LOA_GetHandleFromKey(0x01000000 + i)), nullptr);
    }
    EXPECT_EQ(LOA_GetHandleFromKey(0x02000000), nullptr);
    EXPECT_NE(PLAT_CapturedDebugOutput().find("Too Many Handles, Cannot Allocate"), std::string::npos);
    // A key already held still gets its handle.
    EXPECT_NE(Hold(LOA_GetHandleFromKey(0x01000005)), nullptr);
    PLAT_CaptureDebugOutput(false);
}

TEST_F(Handles, ReleasingTheHighestLowersTheHighestIndexByOneOnly)
{
    LOA_Handle* handles[4];
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        handles[i] = LOA_GetHandleFromKey(0x01000000 + i);
    }
    Hold(handles[0]);
    EXPECT_EQ(LOA_HighestHandleIndex(), 3);
    LOA_ReleaseHandle(handles[1]);
    LOA_ReleaseHandle(handles[2]);
    EXPECT_EQ(LOA_HighestHandleIndex(), 3);
    LOA_ReleaseHandle(handles[3]);
    // Entry 2 is free as well by now, but the index moves just from 3 to 2 and does not skip down
    // to 0.
    EXPECT_EQ(LOA_HighestHandleIndex(), 2);
    // A new handle takes the highest free entry at or below the highest index.
    EXPECT_EQ(Hold(LOA_GetHandleFromKey(0x05000000)), handles[2]);
    EXPECT_EQ(Hold(LOA_GetHandleFromKey(0x05000001)), handles[1]);
    // Entries 0 to 2 are now taken, so the table grows by one and entry 3 is used again.
    EXPECT_EQ(Hold(LOA_GetHandleFromKey(0x05000002)), handles[3]);
    EXPECT_EQ(LOA_HighestHandleIndex(), 3);
}

TEST_F(LoaderTest, ClearedHandleAddressIsFilledAgainByTheNextResolve)
{
    tvm_tools::BigArchive archive;
    archive.items = {{Bytes("item"), false}};
    archive.fatBlocks = {{{0x01000001, tvm_tools::ItemTarget(0)}}};
    ASSERT_TRUE(Open(archive));
    s_loaded = MEM_GetDefaultAllocator()->MallocOrThrow(8);

    LOA_Handle* handle = LOA_GetHandleFromKey(0x01000001);
    // The archive does not have this key, so its address stays null after the resolve.
    LOA_Handle* missing = LOA_GetHandleFromKey(0x01000009);
    void* out = nullptr;
    LOA_AddLoadRequest(0x01000001, &out, LoadFixed, 0);
    LOA_Resolve();
    EXPECT_EQ(handle->address, s_loaded);
    EXPECT_EQ(missing->address, nullptr);

    LOA_ClearHandleAddress(s_loaded);
    EXPECT_EQ(handle->address, nullptr);
    EXPECT_EQ(handle->key, 0x01000001u);
    // No new request is added: the handle kept its key, and that is enough to find the loaded
    // address again.
    LOA_Resolve();
    EXPECT_EQ(handle->address, s_loaded);

    LOA_ReleaseHandle(handle);
    LOA_ReleaseHandle(missing);
    EXPECT_EQ(LOA_HandlesInUse(), 0);
    // The loader has to forget the address before the memory is freed, or it could go on handing
    // out a dangling pointer.
    LOA_ForgetAddress(s_loaded);
    MEM_Free(s_loaded);
}

} // namespace handles_test
