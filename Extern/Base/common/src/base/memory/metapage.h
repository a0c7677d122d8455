// A committed region of the page manager with its index of free pages, and the two sets of regions
// (with free pages, and full) each ordered by end address and by creation order.
#pragma once

#include "Extern/Base/common/src/base/memory/freerangeindex.h"

#include <cstddef>
#include <cstdint>

// Lives in low memory: its tree nodes link by 32-bit addresses.
struct Metapage
{
    AvlNode byEnd;        // item: end address
    AvlNode byOrder;      // item: sequence number
    AvlNode byRun;        // item: sequence number, in the list of its longest free run's length
    std::uint8_t runList; // which list, or one of MetapageManager's kFull and kUnlisted
    std::uintptr_t base;  // as the system returned it
    std::uintptr_t firstPage;
    std::uintptr_t end;
    FreeRangeIndex freePages; // unit 4096
    std::size_t size;
    std::uint32_t pageCount;
    std::uint32_t usedPages;
    std::uint32_t sequence;
    AvlNode bySpareTime; // item: the tick count when it became empty, while it is kept as a spare
    bool spare;
};

struct MetapageSet
{
    AvlTree byEnd;
    AvlTree byOrder;

    void Init();
    void Insert(Metapage* metapage);
    void Erase(Metapage* metapage);
    Metapage* Oldest() const;
    // The metapage that holds the run wholly, or NULL.
    Metapage* Holding(std::uintptr_t address, std::size_t count) const;
};

// The available metapages are also listed by the length of their longest free run, each list in creation
// order, so that the oldest one that can give a run is found without visiting the others.
struct MetapageManager
{
    // Longest runs of 1 to 15 pages each have a list; the last list holds 16 pages and more.
    static constexpr std::uint32_t kRunLists = 16;
    static constexpr std::uint8_t kFull = 0xFE;
    static constexpr std::uint8_t kUnlisted = 0xFF;

    MetapageSet available;
    MetapageSet full;
    AvlTree byRun[kRunLists];

    void Init();
    // A new metapage with free pages.
    void Add(Metapage* metapage);
    // Takes a metapage out of whichever set holds it.
    void Remove(Metapage* metapage);
    // The oldest available metapage with a free run of count pages.
    Metapage* OldestWithRun(std::uint32_t count) const;
    // After pages were taken from an available metapage: a full one moves to the full set, another one
    // to the list of its longest run.
    void Took(Metapage* metapage);
    // The metapage holding a run being given back; one found among the full ones becomes available.
    // A run that no metapage holds is fatal. Call Returned once the pages are back in its index.
    Metapage* TakeBack(std::uintptr_t address, std::size_t count);
    void Returned(Metapage* metapage);
    // The oldest metapage of either set.
    Metapage* Oldest() const;

private:
    void List(Metapage* metapage);
    void Unlist(Metapage* metapage);
    // Moves a metapage to the list of its longest run when that changed.
    void Relist(Metapage* metapage);
};

[[noreturn]] void MEM_ReportUnknownRun(std::uintptr_t address, std::size_t count);
