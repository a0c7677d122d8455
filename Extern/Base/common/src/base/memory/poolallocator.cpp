#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "Extern/Base/common/src/base/memory/poison.h"

#include "platform/addr32.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kHeaderSize = sizeof(PoolPage);
constexpr std::uint32_t kBlockBytes = PoolAllocator::kPageSize - kHeaderSize;

// Each warning call site owns its suppress flag.
bool g_noPageWarningSuppressed = false;

PoolPage* P(std::uint32_t word)
{
    return ADDR32_ToPtrAs<PoolPage>(word);
}

// In the sanitizer build a page header is readable only while an operation works on it.
PoolPage* Expose(PoolPage* page)
{
    MEM_Unpoison(page, kHeaderSize);
    return page;
}

void Hide(PoolPage* page)
{
    MEM_Poison(page, kHeaderSize);
}

int ClassOf(std::size_t size)
{
    return static_cast<int>((((size + 15) & ~std::size_t{15}) - 1) / 16);
}

// page is exposed; neighbours are exposed only while their links change.
template <class List> void Append(List& list, PoolPage* page)
{
    page->next = 0;
    page->prev = ADDR32_FromPtr(list.tail);
    if (list.tail)
    {
        Expose(list.tail)->next = ADDR32_FromPtr(page);
        Hide(list.tail);
    }
    else
    {
        list.head = page;
    }
    list.tail = page;
}

template <class List> void Unlink(List& list, PoolPage* page)
{
    PoolPage* prev = P(page->prev);
    PoolPage* next = P(page->next);
    if (prev)
    {
        Expose(prev)->next = page->next;
        Hide(prev);
    }
    else
    {
        list.head = next;
    }
    if (next)
    {
        Expose(next)->prev = page->prev;
        Hide(next);
    }
    else
    {
        list.tail = prev;
    }
}

void WarnNoPage(std::size_t size)
{
    BASE_Warning(
        MEM_GetMemoryCategory(), &g_noPageWarningSuppressed, "poolallocator", 136,
        "PoolAllocator::Malloc(): Unable to find a suitable page for allocation! Size: %zu. Returning NULL.",
        size);
}
} // namespace

PoolAllocator::PoolAllocator(PageManager& pages)
    : m_pages(pages), m_category(MEM_RegisterErrorCategory(MEM_GetMemoryCategory(), "PoolAllocator-"))
{
    for (int i = 0; i < kClasses; ++i)
    {
        m_classes[i] = {{nullptr, nullptr}, {nullptr, nullptr}, static_cast<std::uint32_t>(i + 1) * 16};
    }
    InitializeCriticalSection(&m_lock);
}

PoolAllocator::~PoolAllocator()
{
    FreeAll();
    DeleteCriticalSection(&m_lock);
}

void* PoolAllocator::Malloc(std::size_t size)
{
    if (size > kMaxBlockSize)
    {
        return nullptr;
    }
    EnterCriticalSection(&m_lock);
    void* block = MallocLocked(size);
    LeaveCriticalSection(&m_lock);
    if (!block)
    {
        WarnNoPage(size);
    }
    return block;
}

void* PoolAllocator::MallocLocked(std::size_t size)
{
    const std::size_t wanted = size ? size : 1;
    SizeClass* sizeClass = &m_classes[ClassOf(wanted)];
    PoolPage* page = sizeClass->partial.head;
    if (page)
    {
        Expose(page);
    }
    else if ((page = static_cast<PoolPage*>(m_pages.AllocatePages(this, 1))))
    {
        const std::uint32_t blockSize = sizeClass->blockSize;
        const std::uint32_t capacity = kBlockBytes / blockSize;
        auto* first = reinterpret_cast<PoolFreeEntry*>(reinterpret_cast<char*>(page) + kHeaderSize);
        *first = {0, capacity};
        *page = {PoolPage::kMagic, 0, 0, ADDR32_FromPtr(first), blockSize, 0, capacity, PoolPage::kEndMagic};
        MEM_Poison(first, kBlockBytes);
        Append(sizeClass->partial, page);
    }
    else
    {
        // No page to be had: a partial page of a larger class serves the request.
        for (SizeClass* larger = sizeClass + 1; !page && larger < m_classes + kClasses; ++larger)
        {
            if (larger->partial.head)
            {
                sizeClass = larger;
                page = Expose(larger->partial.head);
            }
        }
        if (!page)
        {
            return nullptr;
        }
    }

    const std::uint32_t blockSize = page->blockSize;
    auto* entry = ADDR32_ToPtrAs<PoolFreeEntry>(page->freeHead);
    MEM_Unpoison(entry, sizeof(PoolFreeEntry));
    if (entry->run > 1)
    {
        auto* rest = reinterpret_cast<PoolFreeEntry*>(reinterpret_cast<char*>(entry) + blockSize);
        MEM_Unpoison(rest, sizeof(PoolFreeEntry));
        *rest = {entry->next, entry->run - 1};
        MEM_Poison(rest, sizeof(PoolFreeEntry));
        page->freeHead = ADDR32_FromPtr(rest);
    }
    else
    {
        page->freeHead = entry->next;
    }
    ++page->used;
    if (!page->freeHead)
    {
        Unlink(sizeClass->partial, page);
        Append(sizeClass->full, page);
    }
    Hide(page);
    // A live block keeps at least its first byte addressable: that is how a second free is told apart.
    MEM_Poison(entry, blockSize);
    MEM_Unpoison(entry, wanted);
    return entry;
}

PoolPage* PoolAllocator::CheckedPage(void* block)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    auto* page = reinterpret_cast<PoolPage*>(address & ~std::uintptr_t{kPageSize - 1});
    bool valid = m_pages.FindOwner(block) == this;
    if (valid)
    {
        Expose(page);
        const std::uintptr_t offset = address - reinterpret_cast<std::uintptr_t>(page);
        const std::uint32_t blockSize = page->blockSize;
        valid = page->magic == PoolPage::kMagic && page->endMagic == PoolPage::kEndMagic && blockSize >= 16 &&
                blockSize <= kMaxBlockSize && blockSize % 16 == 0 && offset >= kHeaderSize &&
                (offset - kHeaderSize) % blockSize == 0 &&
                (offset - kHeaderSize) / blockSize < page->capacity && !MEM_IsPoisoned(block);
    }
    if (!valid)
    {
        BASE_FatalError(MEM_GetMemoryCategory(), "poolallocator", __LINE__,
                        "PoolAllocator::Free(): Invalid or already freed block at address: 0x%08llX",
                        static_cast<unsigned long long>(address));
    }
    return page;
}

void PoolAllocator::Free(void* block)
{
    if (!block)
    {
        return;
    }
    EnterCriticalSection(&m_lock);
    FreeLocked(block);
    LeaveCriticalSection(&m_lock);
}

void PoolAllocator::FreeLocked(void* block)
{
    PoolPage* page = CheckedPage(block);
    SizeClass& sizeClass = m_classes[page->blockSize / 16 - 1];
    const bool wasFull = page->freeHead == 0;
    auto* entry = static_cast<PoolFreeEntry*>(block);
    MEM_Unpoison(entry, sizeof(PoolFreeEntry));
    *entry = {page->freeHead, 1};
    MEM_Poison(entry, page->blockSize);
    page->freeHead = ADDR32_FromPtr(entry);
    --page->used;
    if (wasFull)
    {
        Unlink(sizeClass.full, page);
        Append(sizeClass.partial, page);
        Hide(page);
    }
    else if (page->used == 0)
    {
        Unlink(sizeClass.partial, page);
        Hide(page);
        m_pages.ReleasePages(this, page, 1);
    }
    else
    {
        Hide(page);
    }
}

void* PoolAllocator::Realloc(void* block, std::size_t size)
{
    if (!block)
    {
        return Malloc(size);
    }
    if (size > kMaxBlockSize)
    {
        return nullptr;
    }
    const std::size_t wanted = size ? size : 1;
    EnterCriticalSection(&m_lock);
    PoolPage* page = CheckedPage(block);
    const std::uint32_t blockSize = page->blockSize;
    Hide(page);
    const std::size_t rounded = (wanted + 15) & ~std::size_t{15};
    if (rounded <= blockSize && (blockSize == 16 || rounded >= blockSize / 2))
    {
        MEM_Poison(block, blockSize);
        MEM_Unpoison(block, wanted);
        LeaveCriticalSection(&m_lock);
        return block;
    }
    void* moved = MallocLocked(size);
    if (moved)
    {
        MEM_Unpoison(block, blockSize);
        std::memcpy(moved, block, blockSize < size ? blockSize : size);
        FreeLocked(block);
    }
    LeaveCriticalSection(&m_lock);
    if (moved)
    {
        return moved;
    }
    WarnNoPage(size);
    return rounded > blockSize ? nullptr : block;
}

void* PoolAllocator::MoveTo(Allocator* target, void* block, std::size_t size)
{
    EnterCriticalSection(&m_lock);
    PoolPage* page = CheckedPage(block);
    const std::uint32_t blockSize = page->blockSize;
    Hide(page);
    void* moved = target->Malloc(size);
    if (moved)
    {
        MEM_Unpoison(block, blockSize);
        std::memcpy(moved, block, blockSize < size ? blockSize : size);
        FreeLocked(block);
    }
    LeaveCriticalSection(&m_lock);
    return moved;
}

void PoolAllocator::FreeAll()
{
    EnterCriticalSection(&m_lock);
    for (SizeClass& sizeClass : m_classes)
    {
        for (PageList* list : {&sizeClass.partial, &sizeClass.full})
        {
            for (PoolPage* page = list->head; page;)
            {
                PoolPage* next = P(Expose(page)->next);
                m_pages.ReleasePages(this, page, 1);
                page = next;
            }
            *list = {nullptr, nullptr};
        }
    }
    LeaveCriticalSection(&m_lock);
}

std::uint32_t PoolAllocator::GetMaxBlockSize()
{
    return kMaxBlockSize;
}

int PoolAllocator::GetErrorCategory()
{
    return m_category;
}
