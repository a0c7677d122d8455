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

// The lookup of a world's whole report array by the objects its reports name (as object or as other),
// for the report queries and the pass's own searches, so that each visits only the object's reports.
// It serves only inside a lookup scope (the update pass, a collision pass): outside, everyone else's
// reports are scanned, since a hand-written array gives no notice of its changes. The outermost scope
// starts it empty; appended reports are taken in at the next use; every other change of the array (a
// reset, a truncation, reports moved or their objects changed) calls COL_ReportsRewritten with the
// first index it touched.
struct COL_ReportLookupScope
{
    COL_ReportLookupScope();
    ~COL_ReportLookupScope();
    COL_ReportLookupScope(const COL_ReportLookupScope&) = delete;
    COL_ReportLookupScope& operator=(const COL_ReportLookupScope&) = delete;
};

void COL_ReportsRewritten(std::uint32_t from);

// The first report in [from, count) of the array naming the object, and the next one after index; with
// COL_NO_REPORT at the end; only inside a scope (COL_LookupServes).
bool COL_LookupServes();
std::uint32_t COL_LookupFirst(const COL_Report* reports, std::uint32_t count, const OBJ_GameObject* object,
                              std::uint32_t from);
std::uint32_t COL_LookupNext(const OBJ_GameObject* object, std::uint32_t index);

// Calls visit(j) for every report j in [from, count) naming the object, in index order, until visit
// answers true; answers whether it did.
template <class Visit>
bool COL_ForEachReportNaming(const COL_Report* reports, std::uint32_t count, const OBJ_GameObject* object,
                             std::uint32_t from, Visit visit)
{
    // No object: the scan matches the reports with no other, which the lookup does not keep.
    if (COL_PlainReportScans || !object || !COL_LookupServes())
    {
        for (std::uint32_t j = from; j < count; ++j)
        {
            if ((reports[j].object == object || reports[j].other == object) && visit(j))
            {
                return true;
            }
        }
        return false;
    }
    for (std::uint32_t j = COL_LookupFirst(reports, count, object, from); j < count; j = COL_LookupNext(object, j))
    {
        if (visit(j))
        {
            return true;
        }
    }
    return false;
}
