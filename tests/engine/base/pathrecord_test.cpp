/*
 * Follows the reference count of a disk device held by a path record, by its creator and by a
 * caller. A device subclass counts its own destructions, which shows when the last reference goes.
 */
#include "engine/base/pathrecord.h"

#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/win32diskdevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pathrecord_test
{
int g_destroyed = 0;

struct CountedDevice : Win32DiskDevice
{
    ~CountedDevice() override { ++g_destroyed; }
};

TEST(PathRecord, DeviceReferencesAreCountedAndTheLastReleaseDestroys)
{
    cvn::DiskCache::GetInstance()->Configure(1 << 20, 1 << 18);
    // The counter is global, so it is reset before the device is created.
    g_destroyed = 0;
    auto* device = new CountedDevice; // the creator's reference
    FileDescriptor record;
    std::strcpy(record.virtualPath, "/disks/a");
    std::strcpy(record.nativePath, "c:/a");
    // The record takes its own reference, so the count goes from 1 to 2 and the creator can let
    // go.
    record.SetDevice(device);
    device->Release(); // the record now holds the only reference

    // The getter adds a reference for the caller, so the count is 2 again. Clearing the record
    // brings it to 1, and FM_ReleaseRef, which also nulls the holder, brings it to 0.
    cvn::RefCounted* held = FM_PathRecord_GetDevice(&record);
    ASSERT_EQ(held, static_cast<cvn::RefCounted*>(device));
    FM_PathRecord_Clear(&record);
    EXPECT_STREQ(record.virtualPath, "");
    EXPECT_STREQ(record.nativePath, "");
    EXPECT_EQ(record.GetDevice(), nullptr);
    EXPECT_EQ(g_destroyed, 0) << "the caller's reference keeps the device";

    FM_ReleaseRef(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(g_destroyed, 1);
    FM_ReleaseRef(&held); // an empty holder is left alone
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(FM_PathRecord_GetDevice(&record), nullptr);
}

} // namespace pathrecord_test
