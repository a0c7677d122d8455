/*
 * Threads collision reports onto per-object linked lists kept in static arrays: a hash slot holds
 * the ends of an object's list and parallel arrays hold the links. Two structures share the
 * hashing. g_index is refilled by COL_IndexReports, extended by COL_IndexAppend, and lists a
 * report under its object alone. g_lookup lists it under both parties and catches up with the
 * array when COL_LookupFirst calls Ensure. New reports join at the tail, so lists run in ascending
 * index order and a search can step forward to its starting index. The state is global and has no
 * locking.
 */
#include "engine/collision/reportindex.h"

#include "engine/collision/reports.h"

#include <cstdint>

bool COL_PlainReportScans = false;

namespace
{
// Open addressing over more than twice the reports an array can hold.
constexpr std::uint32_t kSlots = 2048;
static_assert(kSlots > 2 * COL_MAX_REPORTS);
// The lookup names up to two objects a report: it starts afresh before its table is half full.
constexpr std::uint32_t kLookupSlots = 8192;
static_assert(kLookupSlots / 2 >= 2 * COL_MAX_REPORTS);

// A cleared slot has a null object and zero ends. Since 0 is also a valid report index, object
// must be tested before head or tail is read.
struct Chain
{
    const OBJ_GameObject* object;
    std::uint32_t head;
    std::uint32_t tail;
};

struct Index
{
    std::uint32_t next[COL_MAX_REPORTS];
    Chain slots[kSlots];
    std::uint32_t used[COL_MAX_REPORTS]; // the slots in use, to clear them
    std::uint32_t usedCount;
};

Index g_index;

std::uint32_t Hash(const OBJ_GameObject* object)
{
    // The low four address bits are dropped and the product's top 24 bits kept, more than the 13
    // that the larger table's mask uses.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::uint32_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 40);
}

// The object's slot in a table of count slots (a power of two); an object never indexed has an empty one
// (no object: every report has one).
Chain& SlotIn(Chain* slots, std::uint32_t count, const OBJ_GameObject* object)
{
    std::uint32_t s = Hash(object) & (count - 1);
    // Linear probing ends at the object or at an empty slot, so a table must keep empty slots.
    // Emptying a single slot would cut off objects stored beyond it, which is why slots are
    // cleared together.
    while (slots[s].object && slots[s].object != object)
    {
        s = (s + 1) & (count - 1);
    }
    return slots[s];
}

Chain& SlotOf(const OBJ_GameObject* object)
{
    return SlotIn(g_index.slots, kSlots, object);
}

void Clear()
{
    for (std::uint32_t i = 0; i < g_index.usedCount; ++i)
    {
        g_index.slots[g_index.used[i]] = {};
    }
    g_index.usedCount = 0;
}

} // namespace

void COL_IndexAppend(const COL_Report* reports, std::uint32_t index)
{
    if (index >= COL_MAX_REPORTS)
    {
        return;
    }
    const OBJ_GameObject* object = reports[index].object;
    Chain& chain = SlotOf(object);
    g_index.next[index] = COL_NO_REPORT;
    if (!chain.object)
    {
        chain = {object, index, index};
        g_index.used[g_index.usedCount++] = static_cast<std::uint32_t>(&chain - g_index.slots);
        return;
    }
    g_index.next[chain.tail] = index;
    chain.tail = index;
}

void COL_IndexReports(const COL_Report* reports, std::uint32_t start, std::uint32_t end)
{
    Clear();
    for (std::uint32_t i = start; i < end && i < COL_MAX_REPORTS; ++i)
    {
        COL_IndexAppend(reports, i);
    }
}

std::uint32_t COL_FirstReportOf(const OBJ_GameObject* object, std::uint32_t from)
{
    const Chain& chain = SlotOf(object);
    std::uint32_t j = chain.object ? chain.head : COL_NO_REPORT;
    while (j != COL_NO_REPORT && j < from)
    {
        j = g_index.next[j];
    }
    return j;
}

// The index must be one already indexed: Clear resets the slots but leaves old links in next.
std::uint32_t COL_NextReportOf(std::uint32_t index)
{
    return index < COL_MAX_REPORTS ? g_index.next[index] : COL_NO_REPORT;
}

namespace
{
// Each report is on the chain of its object and on the chain of its other (when that is another object);
// the objects it was taken in with are kept, so that a truncation unlinks what was linked.
struct Lookup
{
    const COL_Report* reports;
    std::uint32_t count;
    const OBJ_GameObject* named[COL_MAX_REPORTS][2];
    std::uint32_t next[COL_MAX_REPORTS][2];
    std::uint32_t previous[COL_MAX_REPORTS][2];
    Chain slots[kLookupSlots];
    std::uint32_t used[kLookupSlots];
    std::uint32_t usedCount;
};

Lookup g_lookup;
int g_lookupScopes = 0;

Chain& LookupSlot(const OBJ_GameObject* object)
{
    return SlotIn(g_lookup.slots, kLookupSlots, object);
}

// Assumes the report names the object: side 1 is the answer for whatever side 0 does not match.
int Side(std::uint32_t index, const OBJ_GameObject* object)
{
    return g_lookup.named[index][0] == object ? 0 : 1;
}

void ClearLookup()
{
    for (std::uint32_t i = 0; i < g_lookup.usedCount; ++i)
    {
        g_lookup.slots[g_lookup.used[i]] = {};
    }
    g_lookup.usedCount = 0;
    g_lookup.count = 0;
    g_lookup.reports = nullptr;
}

void Link(std::uint32_t index, int side)
{
    const OBJ_GameObject* object = g_lookup.named[index][side];
    Chain& chain = LookupSlot(object);
    g_lookup.next[index][side] = COL_NO_REPORT;
    g_lookup.previous[index][side] = chain.object ? chain.tail : COL_NO_REPORT;
    if (!chain.object)
    {
        chain = {object, index, index};
        g_lookup.used[g_lookup.usedCount++] = static_cast<std::uint32_t>(&chain - g_lookup.slots);
        return;
    }
    // Truncate emptied this chain but left its slot in place for probing, so the slot is reused
    // without a second entry in used.
    if (chain.tail == COL_NO_REPORT)
    {
        chain.head = chain.tail = index;
        return;
    }
    // The tail report may name the object on the opposite side from this one, so its side is
    // looked up afresh.
    g_lookup.next[chain.tail][Side(chain.tail, object)] = index;
    chain.tail = index;
}

// Unlinks the reports from the end down to count: each is the last of its chains when its turn comes.
void Truncate(std::uint32_t count)
{
    for (std::uint32_t j = g_lookup.count; j-- > count;)
    {
        for (int side = 0; side < 2; ++side)
        {
            const OBJ_GameObject* object = g_lookup.named[j][side];
            if (!object)
            {
                continue;
            }
            Chain& chain = LookupSlot(object);
            // With an object on reports 3 and 7, truncating to 5 makes 3 the tail again and ends
            // its link.
            const std::uint32_t before = g_lookup.previous[j][side];
            chain.tail = before;
            if (before == COL_NO_REPORT)
            {
                chain.head = COL_NO_REPORT;
            }
            else
            {
                g_lookup.next[before][Side(before, object)] = COL_NO_REPORT;
            }
        }
    }
    g_lookup.count = count;
}

void Ensure(const COL_Report* reports, std::uint32_t count)
{
    count = count < COL_MAX_REPORTS ? count : COL_MAX_REPORTS;
    if (g_lookup.reports != reports)
    {
        ClearLookup();
        g_lookup.reports = reports;
    }
    if (g_lookup.count > count)
    {
        Truncate(count);
    }
    // Two new slots per report is the worst case, and slots of emptied chains still count. With
    // 4000 used and 60 reports to add, 4120 exceeds 4096, so the table is cleared and the loop
    // below takes in the array from report 0.
    if (g_lookup.usedCount + 2 * (count - g_lookup.count) > kLookupSlots / 2)
    {
        ClearLookup();
        g_lookup.reports = reports;
    }
    for (std::uint32_t j = g_lookup.count; j < count; ++j)
    {
        const COL_Report& r = reports[j];
        g_lookup.named[j][0] = r.object;
        // A report naming one object twice goes on its chain once; otherwise it would be linked to
        // itself.
        g_lookup.named[j][1] = r.other != r.object ? r.other : nullptr;
        for (int side = 0; side < 2; ++side)
        {
            if (g_lookup.named[j][side])
            {
                Link(j, side);
            }
        }
    }
    g_lookup.count = count;
}
} // namespace

COL_ReportLookupScope::COL_ReportLookupScope()
{
    // Nested scopes keep what the outer one has gathered.
    if (g_lookupScopes++ == 0)
    {
        ClearLookup();
    }
}

COL_ReportLookupScope::~COL_ReportLookupScope()
{
    --g_lookupScopes;
}

// Unlinking goes by the objects saved in named, so it works even after the array itself has
// changed. Reports from here on are taken in again by the next COL_LookupFirst.
void COL_ReportsRewritten(std::uint32_t from)
{
    if (g_lookup.count > from)
    {
        Truncate(from);
    }
}

bool COL_LookupServes()
{
    return g_lookupScopes > 0;
}

std::uint32_t COL_LookupFirst(const COL_Report* reports, std::uint32_t count, const OBJ_GameObject* object,
                              std::uint32_t from)
{
    if (!object || !reports)
    {
        return COL_NO_REPORT;
    }
    Ensure(reports, count);
    const Chain& chain = LookupSlot(object);
    std::uint32_t j = chain.object ? chain.head : COL_NO_REPORT;
    while (j != COL_NO_REPORT && j < from)
    {
        j = COL_LookupNext(object, j);
    }
    return j;
}

// Follows existing links without calling Ensure, and the report at index must name the object.
std::uint32_t COL_LookupNext(const OBJ_GameObject* object, std::uint32_t index)
{
    return index < COL_MAX_REPORTS ? g_lookup.next[index][Side(index, object)] : COL_NO_REPORT;
}
