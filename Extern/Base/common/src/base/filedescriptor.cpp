/*
 * Manages the descriptor's device reference; adding before releasing lets SetDevice receive the
 * device it already holds.
 */
#include "Extern/Base/common/src/base/filedescriptor.h"

#include "Extern/Base/common/src/base/filedevice.h"

FileDescriptor::~FileDescriptor()
{
    SetDevice(nullptr);
}

void FileDescriptor::SetDevice(FileDevice* device)
{
    if (device)
    {
        device->AddRef();
    }
    if (m_device)
    {
        m_device->Release();
    }
    m_device = device;
}
