// The allocator interface of the Base library, the registry that hands out its instances by id, and the
// owner lookup through which every engine block is freed from its address alone.
#pragma once

#include "Extern/Base/common/src/base/memory/livecounter.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"

#include <cstddef>
#include <cstdint>

class Allocator
{
public:
    // Allocator objects come from the CRT allocator and go back to it.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory);
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    Allocator();
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    virtual void* Malloc(std::size_t size) = 0;
    virtual void Free(void* block) = 0;
    // Free for a block whose page the owner table gives to this allocator, as MEM_Free found it: an
    // allocator may then skip its own look-up of the owner. Free by default.
    virtual void FreeOwned(void* block);
    // Gives all the allocator's memory back: every block it handed out becomes invalid. No other thread may
    // be inside the allocator while it runs: it empties every thread's cache of free blocks, which their
    // owners read and write without a lock.
    virtual void FreeAll() = 0;
    virtual void* Realloc(void* block, std::size_t size) = 0;
    // Diagnostics: nothing to report by default.
    virtual void Report(std::uint32_t flags, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    virtual std::uint32_t SpareQuery();
    virtual void SpareHook1(std::uint32_t word);
    // Consistency checks: true by default.
    virtual bool Validate();
    virtual bool ValidateBlock(void* block);
    // The largest request this allocator accepts (0xFFFFFFFF = no limit).
    virtual std::uint32_t GetMaxBlockSize() = 0;
    virtual int GetErrorCategory() = 0;
    // The debug forms ignore their extra arguments and call the plain operations by default.
    virtual void* MallocDbg(std::size_t size, std::uint32_t extra, const char* file, int line);
    virtual void* ReallocDbg(void* block, std::size_t size, std::uint32_t extra, const char* file, int line);
    virtual void FreeDbg(void* block, const char* file, int line);
    // Moves a block of this allocator into target; NULL (the block stays) when target has no room.
    virtual void* MoveTo(Allocator* target, void* block, std::size_t size) = 0;
    virtual void* MoveToDbg(Allocator* target, void* block, std::size_t size, std::uint32_t extra, const char* file,
                            int line);
    virtual void OpenTag(const char* label);
    virtual void CloseTag();
    virtual void BeginSection();
    virtual void EndSection();
    virtual void SpareHook2(std::uint32_t a, std::uint32_t b);
    // The live blocks of this allocator (MEM_LiveCount); none by default.
    virtual MEM_LiveCount LiveCount();

    // Never NULL: throw cvn::MemoryException("There is not enough memory!") instead.
    void* MallocOrThrow(std::size_t size);
    void* ReallocOrThrow(void* block, std::size_t size);
};

// Registry ids.
inline constexpr int MEM_kPoolAllocator = 0;
inline constexpr int MEM_kBigAllocator = 1;
inline constexpr int MEM_kHybridAllocator = 2;
inline constexpr int MEM_kCrtAllocator = 4;

// Creates the instance on first use; NULL for any other id and after the instance was destroyed at exit.
Allocator* MEM_GetAllocator(int id);
// The registry slot when set, else MEM_GetAllocator(id).
Allocator* MEM_GetAllocatorCached(int id);
// Puts an allocator into the registry slot of the id (null gives the slot back to the registry's own
// instance) and returns what the slot held. Test aids count calls through it; blocks are still freed by
// the allocator that owns their page.
Allocator* MEM_ReplaceAllocatorSlot(int id, Allocator* allocator);
// The default engine allocator (id 2).
Allocator* MEM_GetDefaultAllocator();
Allocator* MEM_GetPoolAllocator();
Allocator* MEM_GetBigAllocator();
Allocator* MEM_GetHybridAllocator();
Allocator* MEM_GetCrtAllocator();
Allocator* MEM_GetCrtAllocatorCached();

// MEM_FindAllocatorOwner when the table has no owner for address (or the page manager is still to be
// made): looks again, and reports the fatal error when there is none.
Allocator* MEM_FindAllocatorOwnerSlow(const void* address);

// The allocator owning the page that holds address; an address no allocator owns is fatal. Inline, as is
// MEM_Free: every free of the engine passes here.
inline Allocator* MEM_FindAllocatorOwner(const void* address)
{
    if (PageManager* pages = SingletonHolder<PageManager>::Existing())
    {
        if (Allocator* owner = pages->FindOwner(address))
        {
            return owner;
        }
    }
    return MEM_FindAllocatorOwnerSlow(address);
}

// NULL is ignored; otherwise the owner frees the block. Returns 0.
inline int MEM_Free(void* block)
{
    // NULL lies on no page the table gives an owner: it is told apart only off the common path.
    if (PageManager* pages = SingletonHolder<PageManager>::Existing())
    {
        if (Allocator* owner = pages->FindOwner(block))
        {
            owner->FreeOwned(block);
            return 0;
        }
    }
    if (block)
    {
        MEM_FindAllocatorOwnerSlow(block)->FreeOwned(block);
    }
    return 0;
}
// Frees a block of the CRT allocator.
void MEM_CrtFree(void* block);

// The "Memory" error category, registered under "Base" on first use.
int MEM_GetMemoryCategory();
// A new error category with the allocators' three option names.
int MEM_RegisterErrorCategory(int parent, const char* name);
