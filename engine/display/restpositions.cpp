/*
 * Keeps a table of positions per geometry in one map, with a single lock around each access
 * because more than one thread may free geometries. The geometry pointer serves only as a key and
 * is not followed here.
 */
#include "engine/display/restpositions.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace
{
// Geometries are freed by the loader's thread as well as the main one.
std::mutex g_lock;
std::unordered_map<const DISP_Geometry*, std::vector<MATH_Vector>> g_tables;
} // namespace

void DISP_SetRestPositions(const DISP_Geometry* geometry, std::vector<MATH_Vector> positions)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    // An empty table is stored as no entry, so readers see both cases alike.
    if (positions.empty())
    {
        g_tables.erase(geometry);
        return;
    }
    g_tables[geometry] = std::move(positions);
}

std::vector<MATH_Vector> DISP_GetRestPositions(const DISP_Geometry* geometry)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    const auto found = g_tables.find(geometry);
    return found == g_tables.end() ? std::vector<MATH_Vector>{} : found->second;
}

void DISP_DropRestPositions(const DISP_Geometry* geometry)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_tables.erase(geometry);
}
