// The C runtime heap behind a lock. Its blocks are not in the owner table: free them with MEM_CrtFree.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"

#include "platform/sync.h"

class CrtAllocator : public Allocator
{
public:
    CrtAllocator();
    ~CrtAllocator() override;

    void* Malloc(std::size_t size) override;
    void Free(void* block) override;
    void FreeAll() override;
    void* Realloc(void* block, std::size_t size) override;
    bool Validate() override;
    bool ValidateBlock(void* block) override;
    std::uint32_t GetMaxBlockSize() override;
    int GetErrorCategory() override;
    void* MoveTo(Allocator* target, void* block, std::size_t size) override;

private:
    CRITICAL_SECTION m_lock;
};
