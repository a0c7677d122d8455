/*
 * Forwards allocation calls to the C runtime heap while holding a critical section that lives as
 * long as the allocator object.
 */
#include "Extern/Base/common/src/base/memory/crtallocator.h"

#include <cstdlib>

CrtAllocator::CrtAllocator()
{
    InitializeCriticalSection(&m_lock);
}

CrtAllocator::~CrtAllocator()
{
    DeleteCriticalSection(&m_lock);
}

void* CrtAllocator::Malloc(std::size_t size)
{
    EnterCriticalSection(&m_lock);
    void* block = std::malloc(size);
    LeaveCriticalSection(&m_lock);
    return block;
}

void CrtAllocator::Free(void* block)
{
    EnterCriticalSection(&m_lock);
    std::free(block);
    LeaveCriticalSection(&m_lock);
}

void CrtAllocator::FreeAll() {}

void* CrtAllocator::Realloc(void* block, std::size_t size)
{
    EnterCriticalSection(&m_lock);
    // The block may move. If null comes back for a nonzero size, the old block is still valid.
    void* moved = std::realloc(block, size);
    LeaveCriticalSection(&m_lock);
    return moved;
}

bool CrtAllocator::Validate()
{
    EnterCriticalSection(&m_lock);
    LeaveCriticalSection(&m_lock);
    return true;
}

bool CrtAllocator::ValidateBlock(void*)
{
    return Validate();
}

std::uint32_t CrtAllocator::GetMaxBlockSize()
{
    return 0xFFFFFFFFu;
}

int CrtAllocator::GetErrorCategory()
{
    return MEM_GetMemoryCategory();
}

// Moves nothing; HybridAllocator::Realloc takes null as a failed move and goes on to its next
// entry.
void* CrtAllocator::MoveTo(Allocator*, void*, std::size_t)
{
    return nullptr;
}
