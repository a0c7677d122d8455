// A committed region of the page manager with its index of free pages, and the two sets of regions
// (with free pages, and full) each ordered by end address and by creation order.
#pragma once

#include "Extern/Base/common/src/base/memory/freerangeindex.h"

#include <cstddef>
#include <cstdint>

// Lives in low memory: its tree nodes link by 32-bit addresses.
struct Metapage
{
    AvlNode byEnd;       // item: end address
    AvlNode byOrder;     // item: sequence number
    std::uintptr_t base; // as the system returned it
    std::uintptr_t firstPage;
    std::uintptr_t end;
    FreeRangeIndex freePages; // unit 4096
    std::size_t size;
    std::uint32_t pageCount;
    std::uint32_t usedPages;
    std::uint32_t sequence;
};

struct MetapageSet
{
    AvlTree byEnd;
    AvlTree byOrder;

    void Init();
    void Insert(Metapage* metapage);
    void Erase(Metapage* metapage);
    Metapage* Oldest() const;
    // The oldest metapage with a free run of count pages.
    Metapage* OldestWithRun(std::uint32_t count) const;
    // The metapage that holds the run wholly, or NULL.
    Metapage* Holding(std::uintptr_t address, std::size_t count) const;
};

struct MetapageManager
{
    MetapageSet available;
    MetapageSet full;

    void Init();
    // The metapage holding a run being given back; one found among the full ones becomes available.
    // A run that no metapage holds is fatal.
    Metapage* TakeBack(std::uintptr_t address, std::size_t count);
    // Moves a metapage whose pages are all in use to the full set.
    void MarkFull(Metapage* metapage);
    // The oldest metapage of either set.
    Metapage* Oldest() const;
};

[[noreturn]] void MEM_ReportUnknownRun(std::uintptr_t address, std::size_t count);
