// The reports of a filter pass indexed by their object: each report links to the next one of the same
// object, so that the filters visit an object's reports without scanning everyone else's. The index
// lives in static storage (no allocation) and is rebuilt at the start of every filter pass.
#pragma once

#include "engine/collision/reports.h"

#include <cstdint>

inline constexpr std::uint32_t COL_NO_REPORT = 0xFFFFFFFF;

// True: the filters scan the whole array instead (the index's differential test compares the two).
extern bool COL_PlainReportScans;

// Indexes reports [start, end).
void COL_IndexReports(const COL_Report* reports, std::uint32_t start, std::uint32_t end);
// Adds the report just appended at the index (it must follow every indexed report).
void COL_IndexAppend(const COL_Report* reports, std::uint32_t index);
// The object's first indexed report at or after from, and the one after a report; COL_NO_REPORT at the end.
std::uint32_t COL_FirstReportOf(const OBJ_GameObject* object, std::uint32_t from);
std::uint32_t COL_NextReportOf(std::uint32_t index);

// Calls visit(j) for every report j in [from, end) whose object is the object, in index order.
template <class Visit>
void COL_ForEachReportOf(const COL_Report* reports, const OBJ_GameObject* object, std::uint32_t from, std::uint32_t end,
                         Visit visit)
{
    if (COL_PlainReportScans)
    {
        for (std::uint32_t j = from; j < end; ++j)
        {
            if (reports[j].object == object)
            {
                visit(j);
            }
        }
        return;
    }
    for (std::uint32_t j = COL_FirstReportOf(object, from); j != COL_NO_REPORT && j < end; j = COL_NextReportOf(j))
    {
        visit(j);
    }
}
