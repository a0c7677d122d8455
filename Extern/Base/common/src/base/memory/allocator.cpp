/*
 * Keeps one allocator per id in a table of slots, builds each on first use and destroys it at
 * exit. Creation runs under the instance lock, while MEM_GetAllocatorCached first tries the slot
 * without it. Allocator objects themselves take their memory from the CRT allocator, so that one
 * comes into being before the others. The rest supplies the default bodies of the Allocator
 * interface, the fatal report for addresses without an owner, and the error category used for
 * reporting.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"

#include "Extern/Base/common/src/base/debuggerstream.h"
#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/crtallocator.h"
#include "Extern/Base/common/src/base/memory/hybridallocator.h"
#include "Extern/Base/common/src/base/memory/packedallocator.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "Extern/Base/common/src/base/memory/poolallocator.h"
#include "Extern/Base/common/src/base/singleton.h"

#include <atomic>
#include <cstdlib>

namespace
{
constexpr int kSlots = 5;
constexpr const char* kNoMemory = "There is not enough memory!";

// The registry's holder slots, read without a lock once set; the "created" bits under the instance lock.
std::atomic<Allocator*> g_slots[kSlots];
// Stays true after destruction, so an empty slot with this set means the allocator is gone and
// must not be built again.
bool g_created[kSlots];
// The CRT allocator lives in static storage because Allocator::operator new would ask for the very
// allocator being built.
alignas(CrtAllocator) unsigned char g_crtStorage[sizeof(CrtAllocator)];
std::atomic<int> g_memoryCategory{-1};

template <int Id> void DestroyAtExit()
{
    CRITICAL_SECTION* lock = InstanceManager::GetInstance();
    if (!lock)
    {
        return;
    }
    EnterCriticalSection(lock);
    Allocator* allocator = g_slots[Id].exchange(nullptr, std::memory_order_acq_rel);
    // The CRT allocator sits in g_crtStorage, so only its destructor runs; the others return their
    // memory through operator delete.
    if (Id == MEM_kCrtAllocator && allocator)
    {
        allocator->~Allocator();
    }
    else
    {
        delete allocator;
    }
    LeaveCriticalSection(lock);
}

// Indexed by id. Id 3 has no allocator, and MEM_GetAllocator turns it away before this entry could
// be used.
constexpr void (*kDestroyers[kSlots])() = {&DestroyAtExit<0>, &DestroyAtExit<1>, &DestroyAtExit<2>, nullptr,
                                           &DestroyAtExit<4>};

Allocator* Create(int id)
{
    switch (id)
    {
    case MEM_kPoolAllocator:
        return new PoolAllocator(*PageManager::GetInstance(), true);
    case MEM_kBigAllocator:
        return new PackedAllocator("BigAlloc", 256, *PageManager::GetInstance(), true);
    case MEM_kHybridAllocator:
        // Builds the pool and big allocators first if needed. This re-enters GetCreating on the
        // same thread, which the critical section allows.
        return new HybridAllocator(MEM_GetAllocatorCached(MEM_kPoolAllocator), false,
                                   MEM_GetAllocatorCached(MEM_kBigAllocator), false);
    default:
        return new (g_crtStorage) CrtAllocator;
    }
}

Allocator* GetCreating(int id)
{
    CRITICAL_SECTION* lock = InstanceManager::GetInstance();
    if (!lock)
    {
        return nullptr;
    }
    EnterCriticalSection(lock);
    if (!g_slots[id].load(std::memory_order_relaxed) && !g_created[id])
    {
        // Set before Create, so a nested request for the same id gets NULL instead of recursing.
        // If Create throws, the bit is cleared and a later call can try again.
        g_created[id] = true;
        try
        {
            g_slots[id].store(Create(id), std::memory_order_release);
        }
        catch (...)
        {
            g_created[id] = false;
            LeaveCriticalSection(lock);
            throw;
        }
        // Registered after Create because exit handlers run in reverse order. Whatever Create
        // built on the way, such as the CRT allocator behind a pool allocator, registered earlier
        // and so outlives this one.
        std::atexit(kDestroyers[id]);
    }
    Allocator* allocator = g_slots[id].load(std::memory_order_acquire);
    LeaveCriticalSection(lock);
    return allocator;
}

[[noreturn]] void ReportNoOwner(const void* address, bool engineMemory)
{
    // The address is padded to at least eight digits, so 0x1234 prints as 0x00001234.
    BASE_FatalError(MEM_GetMemoryCategory(), "allocator", 179,
                    "Unable to find an allocator owner for allocation at address: 0x%08llX%s",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)),
                    engineMemory ? "" : " (not engine memory)");
}
} // namespace

void* Allocator::operator new(std::size_t size)
{
    Allocator* crt = MEM_GetCrtAllocator();
    // Happens once the CRT allocator has been destroyed at exit.
    if (!crt)
    {
        throw cvn::MemoryException(kNoMemory);
    }
    return crt->MallocOrThrow(size);
}

void Allocator::operator delete(void* memory)
{
    MEM_CrtFree(memory);
}

Allocator::Allocator()
{
    // Both calls are made for their side effect: the debugger stream and the "Memory" category
    // exist before a derived constructor's body runs.
    cvn::DebuggerStream::GetInstance();
    MEM_GetMemoryCategory();
}

Allocator::~Allocator() = default;

void Allocator::FreeOwned(void* block)
{
    Free(block);
}

void Allocator::Report(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}

std::uint32_t Allocator::SpareQuery()
{
    return 0;
}

void Allocator::SpareHook1(std::uint32_t) {}

bool Allocator::Validate()
{
    return true;
}

bool Allocator::ValidateBlock(void*)
{
    return true;
}

void* Allocator::MallocDbg(std::size_t size, std::uint32_t, const char*, int)
{
    return Malloc(size);
}

void* Allocator::ReallocDbg(void* block, std::size_t size, std::uint32_t, const char*, int)
{
    return Realloc(block, size);
}

void Allocator::FreeDbg(void* block, const char*, int)
{
    Free(block);
}

void* Allocator::MoveToDbg(Allocator* target, void* block, std::size_t size, std::uint32_t, const char*, int)
{
    return MoveTo(target, block, size);
}

void Allocator::OpenTag(const char*) {}

void Allocator::CloseTag() {}

void Allocator::BeginSection() {}

void Allocator::EndSection() {}

void Allocator::SpareHook2(std::uint32_t, std::uint32_t) {}

MEM_LiveCount Allocator::LiveCount()
{
    return {};
}

void* Allocator::MallocOrThrow(std::size_t size)
{
    void* block = Malloc(size);
    if (!block)
    {
        throw cvn::MemoryException(kNoMemory);
    }
    return block;
}

void* Allocator::ReallocOrThrow(void* block, std::size_t size)
{
    void* moved = Realloc(block, size);
    if (!moved)
    {
        // Nothing is freed here on failure; the old block is as Realloc left it.
        throw cvn::MemoryException(kNoMemory);
    }
    return moved;
}

Allocator* MEM_GetAllocator(int id)
{
    switch (id)
    {
    case MEM_kPoolAllocator:
    case MEM_kBigAllocator:
    case MEM_kHybridAllocator:
    case MEM_kCrtAllocator:
        return GetCreating(id);
    // GetCreating indexes the slots without a range check, so unknown ids have to stop here.
    default:
        return nullptr;
    }
}

Allocator* MEM_GetAllocatorCached(int id)
{
    if (id < 0 || id >= kSlots)
    {
        return nullptr;
    }
    if (Allocator* allocator = g_slots[id].load(std::memory_order_acquire))
    {
        return allocator;
    }
    return MEM_GetAllocator(id);
}

// Swaps the pointer in one atomic step and leaves g_created alone. The exit handler destroys
// whatever the slot holds at that time, so a borrowed allocator must be taken out again before
// then.
Allocator* MEM_ReplaceAllocatorSlot(int id, Allocator* allocator)
{
    if (id < 0 || id >= kSlots)
    {
        return nullptr;
    }
    return g_slots[id].exchange(allocator, std::memory_order_acq_rel);
}

Allocator* MEM_GetDefaultAllocator()
{
    return MEM_GetAllocatorCached(MEM_kHybridAllocator);
}

Allocator* MEM_GetPoolAllocator()
{
    return GetCreating(MEM_kPoolAllocator);
}

Allocator* MEM_GetBigAllocator()
{
    return GetCreating(MEM_kBigAllocator);
}

Allocator* MEM_GetHybridAllocator()
{
    return GetCreating(MEM_kHybridAllocator);
}

Allocator* MEM_GetCrtAllocator()
{
    return GetCreating(MEM_kCrtAllocator);
}

Allocator* MEM_GetCrtAllocatorCached()
{
    return MEM_GetAllocatorCached(MEM_kCrtAllocator);
}

Allocator* MEM_FindAllocatorOwnerSlow(const void* address)
{
    PageManager* pages = PageManager::GetInstance();
    if (Allocator* owner = pages ? pages->FindOwner(address) : nullptr)
    {
        return owner;
    }
    // A page entry without an owner marks engine memory; without an entry the message adds "(not
    // engine memory)".
    ReportNoOwner(address, pages && pages->Entry(address));
}

void MEM_CrtFree(void* block)
{
    // With the CRT allocator already destroyed, the block is simply left alone.
    if (Allocator* crt = MEM_GetCrtAllocatorCached())
    {
        crt->Free(block);
    }
}

int MEM_GetMemoryCategory()
{
    const int known = g_memoryCategory.load(std::memory_order_acquire);
    if (known >= 0)
    {
        return known;
    }
    ErrorManager* errors = ErrorManager::GetInstance();
    EnterCriticalSection(errors->Lock());
    // Checked again under the lock, since another thread may have registered the category after
    // the first look; without this it could be added twice.
    if (g_memoryCategory.load(std::memory_order_relaxed) < 0)
    {
        g_memoryCategory.store(MEM_RegisterErrorCategory(ErrorManager::kBase, "Memory"),
                               std::memory_order_release);
    }
    LeaveCriticalSection(errors->Lock());
    return g_memoryCategory.load(std::memory_order_acquire);
}

int MEM_RegisterErrorCategory(int parent, const char* name)
{
    ErrorManager* errors = ErrorManager::GetInstance();
    const int id = errors->AddCategory(parent, name);
    // Returns before the options are added, so the shared default category does not collect them.
    if (id == ErrorManager::kDefault)
    {
        return id; // the table is full: report under "Default"
    }
    errors->AddOption(id, "Validate FreeList");
    errors->AddOption(id, "Auto-Validate Allocator");
    errors->AddOption(id, "Real-Time Logging");
    return id;
}
