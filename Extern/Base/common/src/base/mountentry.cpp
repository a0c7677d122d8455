/*
 * Implements both kinds of mount entry: a root holds a reference to its device, while an alias
 * holds one to another entry and finds the device through it.
 */
#include "Extern/Base/common/src/base/mountentry.h"

#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/text.h"

MountEntry::MountEntry(const char* name, FileDevice* device) : m_kind(kDeviceRoot), m_device(device)
{
    cvn::CopyText(m_name, name, kPathSize, kPathSize);
    m_device->AddRef();
}

MountEntry::MountEntry(const char* name, const char* target, const char* nativePrefix, MountEntry* root)
    : m_kind(kAlias), m_root(root)
{
    cvn::CopyText(m_name, name, kPathSize, kPathSize);
    cvn::CopyText(m_target, target, kPathSize, kPathSize);
    cvn::CopyText(m_nativePrefix, nativePrefix, kPathSize, kPathSize);
    m_root->AddRef();
}

MountEntry::~MountEntry()
{
    // Each constructor sets one of the two pointers; the other keeps its null initialiser.
    if (m_device)
    {
        m_device->Release();
    }
    if (m_root)
    {
        m_root->Release();
    }
}

FileDevice* MountEntry::GetDevice() const
{
    // Aliases of aliases resolve recursively until a device root answers.
    return m_kind == kDeviceRoot ? m_device : m_root->GetDevice();
}
