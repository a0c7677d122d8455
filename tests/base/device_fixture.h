// Shared set-up of the disk cache, device and read-ahead tests: the cache as the file manager configures
// it, one disk device with its read thread, and gated files over patterned fixtures.
#pragma once

#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/win32diskdevice.h"

#include "tests/support/gated_file.h"
#include "tests/support/patterned_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>

inline constexpr std::uint32_t kBlock = 262144;
inline constexpr std::uint32_t kCacheSize = 4194304;

// Counts completion calls; the completion's user value points at it.
struct CompletionCounter
{
    std::atomic<int> calls{0};
    static void Count(void* counter) { ++static_cast<CompletionCounter*>(counter)->calls; }
};

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache->Configure(kCacheSize, kBlock);
        device = new Win32DiskDevice;
    }

    void TearDown() override
    {
        if (device)
        {
            device->Release();
        }
    }

    // A patterned file of that size; its gate is open unless asked closed.
    std::unique_ptr<GatedFile> PatternedFile(std::uint64_t size, bool gated = false)
    {
        auto file = std::make_unique<GatedFile>(device, WritePatternedFile(dir, "data.bin", size), kBlock);
        if (!gated)
        {
            file->OpenGate();
        }
        return file;
    }

    cvn::DiskCache* cache = cvn::DiskCache::GetInstance();
    Win32DiskDevice* device = nullptr;
    TempDir dir;
};
