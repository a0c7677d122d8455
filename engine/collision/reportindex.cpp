#include "engine/collision/reportindex.h"

#include "engine/collision/reports.h"

#include <cstdint>

bool COL_PlainReportScans = false;

namespace
{
// Open addressing over more than twice the reports an array can hold.
constexpr std::uint32_t kSlots = 2048;
static_assert(kSlots > 2 * COL_MAX_REPORTS);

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
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::uint32_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 40) & (kSlots - 1);
}

// The object's slot; an object never indexed has an empty one (no object: every report has one).
Chain& SlotOf(const OBJ_GameObject* object)
{
    std::uint32_t s = Hash(object);
    while (g_index.slots[s].object && g_index.slots[s].object != object)
    {
        s = (s + 1) & (kSlots - 1);
    }
    return g_index.slots[s];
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

std::uint32_t COL_NextReportOf(std::uint32_t index)
{
    return index < COL_MAX_REPORTS ? g_index.next[index] : COL_NO_REPORT;
}
