// One mounted prefix of the virtual file system: the root of a device, or an alias of a path under one.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"
#include "Extern/Base/common/src/base/refcounted.h"

#include <cstddef>

class FileDevice;

class MountEntry : public cvn::RefCounted, public cvn::DefaultAllocated
{
public:
    static constexpr std::size_t kPathSize = 256;
    static constexpr int kAlias = 0;
    static constexpr int kDeviceRoot = 1;

    // Both take their own references.
    MountEntry(const char* name, FileDevice* device);
    MountEntry(const char* name, const char* target, const char* nativePrefix, MountEntry* root);
    MountEntry(const MountEntry&) = delete;
    MountEntry& operator=(const MountEntry&) = delete;

    const char* GetName() const { return m_name; }
    int GetKind() const { return m_kind; }
    // The device of a root, or of the root an alias lies under.
    FileDevice* GetDevice() const;
    // Aliases only.
    const char* GetTarget() const { return m_target; }
    const char* GetNativePrefix() const { return m_nativePrefix; }
    MountEntry* GetRoot() const { return m_root; }

protected:
    ~MountEntry() override;

private:
    char m_name[kPathSize] = {};
    int m_kind;
    FileDevice* m_device = nullptr;
    char m_target[kPathSize] = {};
    char m_nativePrefix[kPathSize] = {};
    MountEntry* m_root = nullptr;
};
