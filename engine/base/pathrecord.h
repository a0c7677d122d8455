// The engine's small helpers over the file manager's path record and its counted device reference.
#pragma once

#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/refcounted.h"

class FileDevice;

// Both paths empty and no device.
void FM_PathRecord_Clear(FileDescriptor* record);
// The record's device with one more reference, which the caller gives back with FM_ReleaseRef; NULL when
// the record has none.
FileDevice* FM_PathRecord_GetDevice(const FileDescriptor* record);
// Drops the holder's reference (the object goes when it was the last) and empties the holder.
void FM_ReleaseRef(cvn::RefCounted** holder);
