// How every kind's create step starts: a zeroed record from the engine allocator (the manager frees it).
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

template <class Record> Record* GFX_NewKindRecord()
{
    auto* record = static_cast<Record*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(Record)));
    std::memset(record, 0, sizeof(Record));
    return record;
}
