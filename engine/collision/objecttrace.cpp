/*
 * Writes text snapshots of a world's objects and of the active navigation grids to a test log.
 * COL_TraceFrame advances the shared frame counter and decides when Sample runs, while
 * COL_TraceShutdown calls Sample directly. Sample gathers its rows in one string through
 * AppendObject and AppendGrids, which both stamp them with the counter, and hands that string to
 * the file in a single append.
 */
#include "engine/collision/objecttrace.h"

#include "engine/collision/navtable.h"
#include "engine/collision/reports.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/testaidfile.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <cstdio>
#include <string>

namespace
{
constexpr std::uint32_t kTraced = OBJ_ID_DYNAMIC | OBJ_ID_COLLISION_MAP | OBJ_ID_ZONE_SETS;
constexpr std::uint64_t kSampleFrames = 30;

// Raised before it is tested, so the first frame is 1 and samples fall on frames 30, 60 and so on.
std::uint64_t g_frame = 0;

// The file named by the variable, read once; empty when unset.
const std::string& TracePath()
{
    static const std::string path = ENG_TestAidPath("TVM_OBJECT_TRACE");
    return path;
}

void AppendObject(std::string& lines, OBJ_GameObject* object)
{
    const std::uint32_t position = LOA_GetPositionOfAddress(object);
    const std::uint32_t key = position == LOA_kNone ? LOA_kNone : BIG_GetKeyOfPos(position);
    const MATH_Matrix& m = object->matrices[0];
    const DYN_DynamicsData* dynamics =
        (object->identityFlags & OBJ_ID_DYNAMIC) && object->base ? object->base->dynamics : nullptr;
    const std::uint16_t* contact = COL_ContactState(object);
    char line[256];
    // The longest row is 197 characters: 20 for the frame, 47 for each float, then the hex columns
    // and separators. So n stays below the buffer size and is the true length to append.
    const int n = std::snprintf(line, sizeof line, "%llu\t%08x\t%08x\t%.6f\t%.6f\t%.6f\t%08x\t%04x\n",
                                static_cast<unsigned long long>(g_frame), key, key, m.m[3][0], m.m[3][1], m.m[3][2],
                                dynamics ? dynamics->flags : 0u, contact ? *contact : 0u);
    lines.append(line, static_cast<std::size_t>(n));
}

void AppendGrids(std::string& lines)
{
    char field[160];
    int n = std::snprintf(field, sizeof field, "%llu\tgrids\t%u", static_cast<unsigned long long>(g_frame),
                          static_cast<unsigned>(NAV_Active.count));
    lines.append(field, static_cast<std::size_t>(n));
    // A null slot is skipped, so fewer groups of values than the printed count can follow.
    for (int i = 0; i < NAV_Active.count && i < NAV_MAX_ACTIVE_GRIDS; ++i)
    {
        const NAV_Grid* grid = NAV_Active.slots[i];
        if (!grid)
        {
            continue;
        }
        n = std::snprintf(field, sizeof field, "\t%.6f\t%.6f\t%.6f\t%d\t%d", grid->originX, grid->originY, grid->height,
                          grid->blocksX * grid->blockSize, grid->blocksY * grid->blockSize);
        lines.append(field, static_cast<std::size_t>(n));
    }
    lines += '\n';
}

void Sample()
{
    if (TracePath().empty())
    {
        return;
    }
    std::string lines;
    // Without a main world the current one is sampled; with neither, only the grid row is written.
    if (WOR_World* world = ENG_MainWorld ? ENG_MainWorld : WOR_CurrentWorld)
    {
        WOR_Table_ForEach(&world->allObjects,
                          [&](OBJ_GameObject* object)
                          {
                              if (object->identityFlags & kTraced)
                              {
                                  AppendObject(lines, object);
                              }
                          });
    }
    AppendGrids(lines);
    ENG_AppendToFile(TracePath(), lines);
}
} // namespace

void COL_TraceFrame()
{
    if (++g_frame % kSampleFrames == 0)
    {
        Sample();
    }
}

void COL_TraceShutdown()
{
    Sample();
}
