// What a virtual path resolves to: the path as the caller wrote it (slashes only), the native path on the
// device, and a counted reference to that device.
#pragma once

#include <cstddef>

class FileDevice;

class FileDescriptor
{
public:
    static constexpr std::size_t kPathSize = 256;

    FileDescriptor() = default;
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // Takes a reference to the device (which may be NULL) and drops the one held before.
    void SetDevice(FileDevice* device);
    FileDevice* GetDevice() const { return m_device; }

    char virtualPath[kPathSize] = {};
    char nativePath[kPathSize] = {};

private:
    FileDevice* m_device = nullptr;
};
