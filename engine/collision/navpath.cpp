/*
 * Finds a route between two world points over the cells of a grid window and writes it as cell
 * centres, the goal's end first. NAV_FindPath turns the points into cells, moves a goal that is
 * taken, spreads out from the start through open and closed lists, and follows parent cells back
 * from the goal; it returns the number of points, 0 for no route. NAV_FindPathAcrossGrids joins
 * two such searches at a pair of link cells. The lists and heap are shared and node states live in
 * the grid, so one search must finish before another begins.
 */
#include "engine/collision/navpath.h"

#include "engine/base/d3dxmath.h"
#include "engine/world/hierarchy.h"

#include <bit>
#include <cmath>
#include <cstdlib>

int NAV_OpenCount;
int NAV_ClosedCount;
// Picks the next entry by scanning the list instead of by the heap. The heap is kept up to date
// either way.
bool NAV_LinearOpenScan;

namespace
{
struct OpenEntry
{
    NAV_GridNode* node;
    std::int16_t x, y;
};

struct ClosedEntry
{
    std::int16_t x, y;
};

OpenEntry s_open[NAV_OPEN_CAPACITY];
ClosedEntry s_closed[NAV_CLOSED_CAPACITY];

// The four sides come before the diagonals. Expand opens cells in this order, which bears on ties
// in cost, and AdjustGoal takes the first free one.
constexpr int kNeighbours[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
constexpr float kNoCost = 3.4028220e38f;
constexpr int kMaxLinks = 10;
constexpr int kMaxPairs = 10;

// The parameters every search passes on.
struct Query
{
    const OBJ_GameObject* object;
    const MATH_Vector* start;
    const MATH_Vector* destination;
    MATH_Vector* output;
    int passOn1, passOn2;
    float maxReach;
    int maxSpread;
    int maxPoints;
    float radius;
    std::uint32_t flags;
};

int Search(const Query& q, NAV_Grid* a, NAV_Grid* b)
{
    return NAV_FindPath(q.object, a, b, q.start, q.destination, q.output, q.passOn1, q.passOn2, q.maxReach, q.maxSpread,
                        q.maxPoints, q.radius, q.flags);
}

bool Finite(const MATH_Vector* v)
{
    return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
}

MATH_Vector Unit(float x, float y, float z)
{
    const MATH_Vector v{x, y, z};
    MATH_Vector out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// unit((x, y, 0)) as D3DXVec3Normalize gives it, for whole-cell offsets.
MATH_Vector FlatUnit(int x, int y)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float lengthSq = fx * fx + fy * fy;
    if (lengthSq == 0.0f)
    {
        return {0.0f, 0.0f, 0.0f};
    }
    const float length = std::sqrt(lengthSq);
    return {fx / length, fy / length, 0.0f};
}

bool GoalFree(float radius, const NAV_Grid* grid, int x, int y)
{
    if (radius < 0.5f)
    {
        const std::uint8_t cell = NAV_GetCell(grid, x, y);
        return cell == 0 || !NAV_CellMatchesFilter(cell);
    }
    return NAV_HasClearance(radius, grid, x, y);
}

// The goal cell of the destination: its window cell when it lies in the grid, else its clamped grid cell.
void GoalCell(const NAV_Grid* grid, const MATH_Vector* destination, int* x, int* y)
{
    if (NAV_PointToGridCell(grid, destination, x, y))
    {
        NAV_GridCellToWindowCell(grid, x, y);
    }
}

int SquaredDistance(int ax, int ay, int bx, int by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// Moves a goal that is not free; false when no free goal was found.
bool AdjustGoal(const NAV_Grid* a, const NAV_Grid* b, float radius, int sx, int sy, int* gx, int* gy)
{
    const int x0 = *gx, y0 = *gy;
    if (radius < 0.5f)
    {
        // If no neighbour is free, the goal is left on the last one tried and the test at the end
        // returns false. From (10, 10) the first try is (10, 9) and the last (9, 11).
        for (const auto& n : kNeighbours)
        {
            *gx = x0 + n[0];
            *gy = y0 + n[1];
            if (GoalFree(radius, b, *gx, *gy))
            {
                break;
            }
        }
    }
    else
    {
        const int r = NAV_CellRadius(b, radius);
        const int s = 2 * r + 1;
        // Lines 1 to 4: x = gx - S, x = gx + S (y across), y = gy + S, y = gy - S (x across).
        const int lines[4][3] = {{x0 - s, 1, 0}, {x0 + s, 1, 0}, {y0 + s, 0, 1}, {y0 - s, 0, 1}};
        int best = SquaredDistance(sx, sy, x0, y0);
        bool found = false;
        for (int line = 0; line < 4; ++line)
        {
            for (int i = -r; i <= r; ++i)
            {
                const bool vertical = lines[line][1];
                const int x = vertical ? lines[line][0] : x0 + i;
                const int y = vertical ? y0 + i : lines[line][0];
                if (!NAV_InWindow(a, x, y) || !NAV_HasClearance(radius, b, x, y))
                {
                    continue;
                }
                const int d = SquaredDistance(sx, sy, x, y);
                if (line == 0 || d < best || !found)
                {
                    *gx = x;
                    *gy = y;
                    if (line == 0 && d < best)
                    {
                        best = d;
                    }
                    found = true;
                    break;
                }
            }
        }
    }
    return GoalFree(radius, b, *gx, *gy);
}

// The open list's entries ordered by (cost, open-list index): the root is the entry that a scan of the
// list for the strictly lowest cost chooses (the earliest among equals), and the heap follows the list's
// index moves, so the two choose alike. A key holds the cost's bits above the index: costs are never
// negative, so the keys compare as the pairs do.
std::uint64_t s_heap[NAV_OPEN_CAPACITY];
// Maps an open-list index to its place in the heap, so an entry can be found without a search when
// its cost or index changes.
int s_heapPosition[NAV_OPEN_CAPACITY];
int s_heapSize;

std::uint64_t Key(float cost, int index)
{
    return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(cost)) << 32 | static_cast<std::uint32_t>(index);
}

int IndexOf(std::uint64_t key)
{
    return static_cast<int>(key & 0xffffffffu);
}

void Place(int position, std::uint64_t key)
{
    s_heap[position] = key;
    s_heapPosition[IndexOf(key)] = position;
}

void SiftUp(int position)
{
    const std::uint64_t key = s_heap[position];
    while (position > 0 && key < s_heap[(position - 1) / 2])
    {
        Place(position, s_heap[(position - 1) / 2]);
        position = (position - 1) / 2;
    }
    Place(position, key);
}

void SiftDown(int position)
{
    const std::uint64_t key = s_heap[position];
    for (;;)
    {
        int child = 2 * position + 1;
        if (child >= s_heapSize)
        {
            break;
        }
        if (child + 1 < s_heapSize && s_heap[child + 1] < s_heap[child])
        {
            ++child;
        }
        if (!(s_heap[child] < key))
        {
            break;
        }
        Place(position, s_heap[child]);
        position = child;
    }
    Place(position, key);
}

// Appends an open entry for the node.
void OpenNode(NAV_GridNode* node, int x, int y)
{
    const int index = NAV_OpenCount++;
    s_open[index] = {node, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    node->openIndex = static_cast<std::uint16_t>(index);
    Place(s_heapSize, Key(node->cost, index));
    SiftUp(s_heapSize++);
}

void LowerCost(NAV_GridNode* node, float cost)
{
    node->cost = cost;
    const int position = s_heapPosition[node->openIndex];
    // The index is unchanged, so s_heapPosition still holds; the key only gets smaller, so moving
    // up is enough.
    s_heap[position] = Key(cost, node->openIndex);
    SiftUp(position);
}

// The open entry of strictly lowest cost, the earliest among equals; -1 when none is below kNoCost.
int ChooseOpen()
{
    if (NAV_LinearOpenScan)
    {
        int chosen = -1;
        float lowest = kNoCost;
        for (int i = 0; i < NAV_OpenCount; ++i)
        {
            if (s_open[i].node->cost < lowest)
            {
                lowest = s_open[i].node->cost;
                chosen = i;
            }
        }
        return chosen;
    }
    return s_heapSize && s_open[IndexOf(s_heap[0])].node->cost < kNoCost ? IndexOf(s_heap[0]) : -1;
}

// Removes the entry from the open list, the last entry moving into its place.
void RemoveOpen(int index)
{
    const int position = s_heapPosition[index];
    const std::uint64_t last = s_heap[--s_heapSize];
    if (position < s_heapSize)
    {
        // The last key comes from another part of the heap and may be too large or too small for
        // the gap, so it is sifted down and then up from wherever it came to rest.
        Place(position, last);
        SiftDown(position);
        SiftUp(s_heapPosition[IndexOf(last)]);
    }
    const int moved = --NAV_OpenCount;
    // The key contains the index, so the moved entry needs a new one. Its index only drops, as
    // when entry 4 of five moves into slot 1, so the key shrinks and can only rise in the heap.
    if (moved != index)
    {
        s_open[index] = s_open[moved];
        s_open[index].node->openIndex = static_cast<std::uint16_t>(index);
        const int at = s_heapPosition[moved];
        Place(at, Key(s_open[index].node->cost, index));
        SiftUp(at);
    }
}

// Touched nodes are all in one of the two lists, so clearing costs as much as the search touched
// and not the whole window.
void ResetNodes(const NAV_Grid* grid)
{
    for (int i = 0; i < NAV_ClosedCount; ++i)
    {
        NAV_GetNode(grid, s_closed[i].x, s_closed[i].y)->state = NAV_NODE_UNTOUCHED;
    }
    for (int i = 0; i < NAV_OpenCount; ++i)
    {
        s_open[i].node->state = NAV_NODE_UNTOUCHED;
    }
}

// Grid b's cell value blocks and is not 0.
bool CornerBlocks(const NAV_Grid* b, int x, int y)
{
    return NAV_NonzeroBlocks(NAV_GetCell(b, x, y));
}

// The expansion from the start to the goal; whether the goal was reached.
bool Expand(const Query& q, NAV_Grid* a, const NAV_Grid* b, int sx, int sy, int gx, int gy, const MATH_Vector& sight,
            const MATH_Vector& toGoal)
{
    NAV_GridNode* start = NAV_GetNode(a, sx, sy);
    *start = {0.0f, -1, -1, NAV_NODE_OPEN, 0};
    NAV_OpenCount = 0;
    NAV_ClosedCount = 0;
    s_heapSize = 0;
    OpenNode(start, sx, sy);
    bool reached = false;
    while (!reached && NAV_OpenCount)
    {
        const int chosen = ChooseOpen();
        if (chosen < 0)
        {
            break;
        }
        // A copy, because RemoveOpen puts another entry into this slot.
        const OpenEntry current = s_open[chosen];
        current.node->state = NAV_NODE_CLOSED;
        // Leaving before RemoveOpen keeps the node in the open list, where ResetNodes still finds
        // it.
        if (NAV_ClosedCount >= NAV_CLOSED_CAPACITY)
        {
            break;
        }
        s_closed[NAV_ClosedCount++] = {current.x, current.y};
        RemoveOpen(chosen);
        // The goal counts as reached when it is taken from the open list, not when first opened,
        // so a cheaper parent can still replace its first one.
        reached = current.x == gx && current.y == gy;
        // NAV_StepCost's half for the current cell, the same for every neighbour.
        const bool currentBlocks = NAV_CellMatchesFilter(NAV_GetCell(a, current.x, current.y));
        for (int k = 0; k < 8; ++k)
        {
            const int dx = kNeighbours[k][0], dy = kNeighbours[k][1];
            const int nx = current.x + dx, ny = current.y + dy;
            // Every test here only skips the neighbour, so the cheapest come first.
            if (!NAV_InWindow(a, nx, ny) || std::abs(nx - sx) > q.maxSpread || std::abs(ny - sy) > q.maxSpread)
            {
                continue;
            }
            NAV_GridNode* node = NAV_GetNode(a, nx, ny);
            if (node->state == NAV_NODE_CLOSED)
            {
                continue;
            }
            // A diagonal step may not cut a corner: from (5, 5) to (6, 6) both (6, 5) and (5, 6)
            // must be clear in grid b.
            if (dx && dy && (CornerBlocks(b, current.x + dx, current.y) || CornerBlocks(b, current.x, current.y + dy)))
            {
                continue;
            }
            const std::uint8_t cellA = NAV_GetCell(a, nx, ny);
            const bool clear = q.radius <= 0.5f ? !NAV_NonzeroBlocks(cellA) : NAV_HasClearance(q.radius, a, nx, ny);
            if (NAV_CellMatchesFilter(NAV_GetCell(b, nx, ny)) || !clear)
            {
                continue;
            }
            const int step = currentBlocks || NAV_CellMatchesFilter(cellA) ? 3 : 2;
            // The cost term is never negative: an open node already this cheap keeps its cost, and the term
            // need not be worked out.
            if (node->state == NAV_NODE_OPEN && node->cost <= current.node->cost + static_cast<float>(step))
            {
                continue;
            }
            const MATH_Vector v = FlatUnit(nx - sx, ny - sy);
            const float vs = v.x * sight.x + v.y * sight.y + v.z * sight.z;
            const float vg = v.x * toGoal.x + v.y * toGoal.y + v.z * toGoal.z;
            // The estimate is the cell distance to the goal along both axes plus penalties for
            // leaving the line of sight and the line to the goal, both as seen from the start.
            // With start (0, 0), goal (4, 0) and sight (1, 0, 0), cell (1, 0) gets 3 and cell (0,
            // 1) gets 5 + 20 + 30 = 55.
            const float h = static_cast<float>(std::abs(gx - nx) + std::abs(gy - ny)) + 20.0f * std::fabs(1.0f - vs) +
                            30.0f * std::fabs(1.0f - vg);
            // A stored cost already includes the estimates of the cells before it, so they add up
            // along the chain. In that example, with steps of 2, (1, 0) costs 3 + 0 + 2 = 5, and
            // (2, 0) reached from it 2 + 5 + 2 = 9.
            const float candidate = h + current.node->cost + static_cast<float>(step);
            if (node->state == NAV_NODE_OPEN)
            {
                if (candidate < node->cost)
                {
                    LowerCost(node, candidate);
                    node->parentX = current.x;
                    node->parentY = current.y;
                }
                continue;
            }
            if (NAV_OpenCount >= NAV_OPEN_CAPACITY)
            {
                // Not simply false: the goal may have been closed in this very round.
                return reached;
            }
            *node = {candidate, current.x, current.y, NAV_NODE_OPEN, 0};
            OpenNode(node, nx, ny);
        }
    }
    return reached;
}

// Writes the chain from the goal back to the start, cut to the last maxPoints nodes.
int WritePath(const NAV_Grid* grid, int gx, int gy, MATH_Vector* output, int maxPoints)
{
    // No chain without a loop is longer than the window has cells, so the limit ends the walk in
    // every case.
    const int limit = NAV_WindowWidth(grid) * NAV_WindowHeight(grid);
    int count = 0;
    for (int x = gx, y = gy; x >= 0 && count < limit; ++count)
    {
        const NAV_GridNode* node = NAV_GetNode(grid, x, y);
        x = node->parentX;
        y = node->parentY;
    }
    int written = 0;
    int x = gx, y = gy;
    for (int i = 0; i < count; ++i)
    {
        // The start is the last node of the chain and is always kept: 12 nodes with maxPoints 5
        // skip the 7 nearest the goal.
        if (count - i <= maxPoints)
        {
            output[written++] = NAV_CellCentre(grid, x, y);
        }
        const NAV_GridNode* node = NAV_GetNode(grid, x, y);
        x = node->parentX;
        y = node->parentY;
    }
    return written;
}

bool SameWindowCell(const NAV_Grid* grid, const MATH_Vector* p, const MATH_Vector* q)
{
    int px, py, qx, qy;
    NAV_PointToWindowCell(grid, p, &px, &py);
    NAV_PointToWindowCell(grid, q, &qx, &qy);
    return px == qx && py == qy;
}

// Up to 10 fixed cells of the link type, row by row.
int CollectLinks(const NAV_Grid* grid, int type, MATH_Vector* links)
{
    int count = 0;
    for (int y = 0; y < NAV_WindowHeight(grid) && count < kMaxLinks; ++y)
    {
        for (int x = 0; x < NAV_WindowWidth(grid) && count < kMaxLinks; ++x)
        {
            const std::uint8_t cell = NAV_GetCell(grid, x, y);
            if ((cell & NAV_CELL_FIXED) && (cell & 0x0f) == type)
            {
                links[count++] = NAV_CellCentre(grid, x, y);
            }
        }
    }
    return count;
}
} // namespace

int NAV_CellRadius(const NAV_Grid* grid, float radius)
{
    const int limit = NAV_WindowWidth(grid) > NAV_WindowHeight(grid) ? NAV_WindowWidth(grid) : NAV_WindowHeight(grid);
    const float r = radius - 0.5f;
    // The result runs from 1 to the longer window side: radius 1.2 gives 1 and 1.5 gives 2. The
    // range is tested before the cast because converting a float too large for an int is
    // undefined.
    return r >= 0.0f && r < static_cast<float>(limit) ? static_cast<int>(r) + 1 : r < 0.0f ? 1 : limit;
}

bool NAV_HasClearance(float radius, const NAV_Grid* grid, int x, int y)
{
    if (radius <= 0.5f)
    {
        return !NAV_NonzeroBlocks(NAV_GetCell(grid, x, y));
    }
    const int r = NAV_CellRadius(grid, radius);
    // Only the cells inside the window are tested.
    const int lowX = x - r > 0 ? x - r : 0, highX = x + r < NAV_WindowWidth(grid) ? x + r : NAV_WindowWidth(grid) - 1;
    const int lowY = y - r > 0 ? y - r : 0, highY = y + r < NAV_WindowHeight(grid) ? y + r : NAV_WindowHeight(grid) - 1;
    for (int cx = lowX; cx <= highX; ++cx)
    {
        for (int cy = lowY; cy <= highY; ++cy)
        {
            // 0.7071067 is half the diagonal of a unit cell, so a cell counts once some part of it
            // could touch the circle. With radius 1.5 the cell at offset (2, 0) gives 1.29 and
            // counts, while (2, 1) gives 1.53 and does not.
            const float offset = std::sqrt(static_cast<float>(SquaredDistance(cx, cy, x, y)));
            if (offset - 0.7071067f <= radius && NAV_NonzeroBlocks(NAV_GetCell(grid, cx, cy)))
            {
                return false;
            }
        }
    }
    return true;
}

// Expand works out the same 3 or 2 itself, so a change here has to be made there too.
int NAV_StepCost(const NAV_Grid* gridN, int nx, int ny, const NAV_Grid* gridC, int cx, int cy)
{
    const bool blocks =
        NAV_CellMatchesFilter(NAV_GetCell(gridN, nx, ny)) || NAV_CellMatchesFilter(NAV_GetCell(gridC, cx, cy));
    return blocks ? 3 : 2;
}

int NAV_FindPath(const OBJ_GameObject* object, NAV_Grid* a, NAV_Grid* b, const MATH_Vector* start,
                 const MATH_Vector* destination, MATH_Vector* output, int passOn1, int passOn2, float maxReach,
                 int maxSpread, int maxPoints, float radius, std::uint32_t flags)
{
    const Query q{object, start, destination, output, passOn1, passOn2, maxReach, maxSpread, maxPoints, radius, flags};
    int sx, sy;
    if (!a || !b || maxPoints < 1 || !Finite(start) || !Finite(destination) || std::isnan(radius) ||
        !NAV_PointToWindowCell(a, start, &sx, &sy))
    {
        return 0;
    }
    NAV_EnsureCellFilter();
    NAV_Grid* second = nullptr;
    if (a != b)
    {
        if (flags & NAV_PATH_ACROSS_GRIDS)
        {
            const int across = NAV_FindPathAcrossGrids(object, a, b, start, destination, output, passOn1, passOn2,
                                                       maxReach, maxSpread, maxPoints, radius, flags);
            // -1 means that no pair of links gave a route. The search then runs on a alone, with b
            // kept in second for a try of its own at the end.
            if (across != -1)
            {
                return across;
            }
            second = b;
            b = a;
        }
        else if (std::fabs(a->height - b->height) < 0.5f)
        {
            // Grids less than 0.5 apart in height count as one level, and a grid that holds both
            // points serves alone. On a switch to b the start cell is worked out again, since each
            // window has its own cells. If neither fits, a is searched with b still tested for
            // obstacles.
            int x, y;
            if (NAV_PointToGridCell(a, destination, &x, &y))
            {
                b = a;
            }
            else if (NAV_PointToGridCell(b, start, &x, &y))
            {
                a = b;
                if (!NAV_PointToWindowCell(a, start, &sx, &sy))
                {
                    return 0;
                }
            }
        }
    }
    MATH_Vector sight{0, 0, 0};
    if (object)
    {
        OBJ_GetSight(object, &sight);
        if (!Finite(&sight))
        {
            sight = {0, 0, 0};
        }
    }
    MATH_Vector goal = *destination;
    const float dx = goal.x - start->x, dy = goal.y - start->y, dz = goal.z - start->z;
    // A destination out of reach is pulled in along the straight line: from (0, 0, 0) to (30, 40,
    // 0) with reach 10 the goal becomes (6, 8, 0).
    if (dx * dx + dy * dy + dz * dz > maxReach * maxReach)
    {
        const MATH_Vector u = Unit(dx, dy, dz);
        goal = {start->x + u.x * maxReach, start->y + u.y * maxReach, start->z + u.z * maxReach};
    }
    int gx, gy;
    GoalCell(a, &goal, &gx, &gy);
    int result = 0;
    if (gx == sx && gy == sy)
    {
        output[0] = NAV_CellCentre(a, sx, sy);
        result = 1;
    }
    else if (GoalFree(radius, b, gx, gy) || AdjustGoal(a, b, radius, sx, sy, &gx, &gy))
    {
        const MATH_Vector toGoal = Unit(static_cast<float>(gx - sx), static_cast<float>(gy - sy), 0.0f);
        if (toGoal.x != 0.0f || toGoal.y != 0.0f)
        {
            const bool reached = Expand(q, a, b, sx, sy, gx, gy, sight, toGoal);
            // Needed after a failed search as well, or the next one would find closed nodes. Only
            // the state is cleared, so WritePath can still follow the parents.
            ResetNodes(a);
            result = reached ? WritePath(a, gx, gy, output, maxPoints) : 0;
        }
    }
    if (second)
    {
        // The route with more points wins, and a wins a tie. Both searches write to the same
        // output, so when b's is not kept the one on a is run again to restore its points.
        const int other = Search(q, second, second);
        return other > result ? other : Search(q, a, a);
    }
    return result;
}

int NAV_FindPathAcrossGrids(const OBJ_GameObject* object, NAV_Grid* a, NAV_Grid* b, const MATH_Vector* start,
                            const MATH_Vector* destination, MATH_Vector* output, int passOn1, int passOn2,
                            float maxReach, int maxSpread, int maxPoints, float radius, std::uint32_t flags)
{
    // The higher grid supplies links of type 4 and the lower one type 2; at equal heights b counts
    // as the lower.
    const bool bLower = b->height <= a->height;
    MATH_Vector linksA[kMaxLinks], linksB[kMaxLinks];
    const int countA = CollectLinks(a, bLower ? 4 : 2, linksA);
    const int countB = CollectLinks(b, bLower ? 2 : 4, linksB);
    int pairs[kMaxPairs][2];
    int pairCount = 0;
    for (int i = 0; i < countA; ++i)
    {
        for (int j = 0; j < countB && pairCount < kMaxPairs; ++j)
        {
            const float dx = linksA[i].x - linksB[j].x, dy = linksA[i].y - linksB[j].y;
            // Height is left out: links pair up when less than 3 apart on the ground, so offsets
            // (1, 2) give 5 and pass, while (3, 0) gives 9 and does not.
            if (dx * dx + dy * dy < 9.0f)
            {
                pairs[pairCount][0] = i;
                pairs[pairCount][1] = j;
                ++pairCount;
            }
        }
    }
    // Both legs for a pair: the destination leg first, then the start leg after its points.
    const auto legs = [&](int pair, int* total)
    {
        const MATH_Vector p = linksB[pairs[pair][1]];
        const MATH_Vector qa = linksA[pairs[pair][0]];
        // The output runs from the goal back to the start, so the leg on b goes first. Passing the
        // same grid twice keeps NAV_FindPath from coming back here.
        const int r1 = NAV_FindPath(object, b, b, &p, destination, output, passOn1, passOn2, maxReach, maxSpread,
                                    maxPoints, radius, flags);
        if (r1 == 0 && !SameWindowCell(b, &p, destination))
        {
            return false;
        }
        // The start leg gets what the first left over. If that took all 8 of 8 points, this
        // returns 0 and the pair stands only when the start shares the link's cell.
        const int r2 = NAV_FindPath(object, a, a, start, &qa, output + r1, passOn1, passOn2,
                                    maxReach - static_cast<float>(r1), maxSpread - r1, maxPoints - r1, radius, flags);
        if (r2 == 0 && !SameWindowCell(a, start, &qa))
        {
            return false;
        }
        *total = r1 + r2;
        return true;
    };
    int best = -1, bestTotal = 0, lastSuccess = -1;
    for (int i = 0; i < pairCount; ++i)
    {
        int total = 0;
        if (!legs(i, &total))
        {
            continue;
        }
        lastSuccess = i;
        // The fewest points win, and a later pair wins a tie.
        if (best < 0 || total <= bestTotal)
        {
            best = i;
            bestTotal = total;
        }
    }
    if (best < 0)
    {
        return -1;
    }
    if (best != lastSuccess)
    {
        legs(best, &bestTotal);
    }
    return bestTotal;
}
