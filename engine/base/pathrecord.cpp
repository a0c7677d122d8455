/*
 * Clears path records and handles the reference counts of the objects they lead to.
 */
#include "engine/base/pathrecord.h"

#include "Extern/Base/common/src/base/filedevice.h"

void FM_PathRecord_Clear(FileDescriptor* record)
{
    record->virtualPath[0] = '\0';
    record->nativePath[0] = '\0';
    record->SetDevice(nullptr);
}

FileDevice* FM_PathRecord_GetDevice(const FileDescriptor* record)
{
    FileDevice* device = record->GetDevice();
    if (device)
    {
        // The caller's own reference, separate from the one the record works with.
        device->AddRef();
    }
    return device;
}

void FM_ReleaseRef(cvn::RefCounted** holder)
{
    if (*holder)
    {
        (*holder)->Release();
        *holder = nullptr;
    }
}
