// Where the Brute throws its rider: a throw target of the level on the curve the throw reaches, front ones
// first, else the freest of front, left and right on the navigation grid.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_throwtarget.h"
#include "scripts/objects/objects.h"

#include <cmath>
#include <vector>

namespace scripts::Brute
{
namespace
{
constexpr std::int32_t kThrowTargetType = 15;
constexpr std::int32_t kMostTargets = 10;
constexpr std::int32_t kFront = 0;
constexpr std::int32_t kLeft = 1;
constexpr std::int32_t kRight = 2;
constexpr std::int32_t kProbes = 4;
constexpr float kReach = 0.9f;

// The throw's curve: its height M + 0.8 up to the start distance N, falling to 0 at the end distance O.
struct Curve
{
    float m, n, o;
};
// By class (front, side 1, side 2) and hand (left hand first).
constexpr Curve kCurves[3][2] = {
    {{2.98f, 10.65f, 14.0f}, {3.8f, 9.37f, 13.2f}},
    {{2.1f, 9.12f, 12.6f}, {1.99f, 8.83f, 11.97f}},
    {{2.2f, 7.57f, 10.3f}, {2.18f, 9.28f, 12.92f}},
};

float CurveHeight(const Curve& c, float h)
{
    if (h < c.n)
    {
        return c.m + 0.8f;
    }
    return h < c.o ? (c.m + 0.8f) * (1.0f - (h - c.n) / (c.o - c.n)) : 0.0f;
}

struct Candidate
{
    ObjRef target;
    std::int32_t direction;
};

// The probe at which the direction is blocked (0 to 3), or kProbes when it is free.
std::int32_t BlockedAt(AI_Instance* self, const MATH_Vector& from, const MATH_Vector& direction)
{
    const std::int32_t mask = Get(self, mi_Grid_BlockMask);
    MATH_Vector point{from.x + direction.x * 2.9f, from.y + direction.y * 2.9f, from.z + direction.z * 2.9f};
    for (std::int32_t probe = 0; probe < kProbes; ++probe)
    {
        if (probe > 0)
        {
            point = {point.x + direction.x * 2.0f, point.y + direction.y * 2.0f, point.z + direction.z * 2.0f};
        }
        const GridBlock block = CollectBlock(kReach, point, direction);
        for (std::int32_t i = 0; i < block.count; ++i)
        {
            SetAt(self, mai_Grid_Cells, i, block.cells[i]);
            if ((block.cells[i] & mask) != 0)
            {
                return probe;
            }
        }
    }
    return kProbes;
}

// The candidates on the throw's curve among the active targets; the front ones and the side ones apart.
void Candidates(AI_Instance* self, std::int32_t hand, std::vector<Candidate>* front, std::vector<Candidate>* side)
{
    const ObjRef registry = Keys()[kObjectRegistry];
    std::int32_t n = 0;
    IO_Manager::fn_GetTypedIOCount(registry, &n, kThrowTargetType);
    if (n > kMostTargets)
    {
        Diag_Hook("fni_Action_GetBest_ThrowDirection: Too many Throw Targets in level (Max = 10)");
        n = kMostTargets;
    }
    const MATH_Vector home = Get(self, mv_Home);
    const MATH_Vector s = FlatUnit(Get(self, mv_Sight));
    const MATH_Vector p{s.y, -s.x, 0.0f};
    for (std::int32_t i = 0; i < n; ++i)
    {
        ObjRef target = kNoObject;
        IO_Manager::fn_GetTypedIO(registry, &target, kThrowTargetType, i);
        std::int32_t active = 0;
        objects::fni_GetFirstInt(target, &active);
        if (target == kNoObject || active != 1)
        {
            continue;
        }
        const MATH_Vector at = PositionOf(target);
        const MATH_Vector d{at.x - home.x, at.y - home.y, at.z - home.z};
        const float h = std::sqrt(d.x * d.x + d.y * d.y);
        const MATH_Vector t = FlatUnit(d);
        const float cosine = t.x * s.x + t.y * s.y;
        const std::int32_t direction = cosine > 0.5f ? kFront : (t.x * p.x + t.y * p.y > 0.0f ? kRight : kLeft);
        if (h < 6.0f || h > 14.0f)
        {
            continue;
        }
        const float q = CurveHeight(kCurves[direction][hand != 0 ? 0 : 1], h);
        if (d.z - 0.5f <= q && q <= d.z + 0.5f)
        {
            (direction == kFront ? front : side)->push_back({target, direction});
        }
    }
}
} // namespace

void fni_Action_GetBest_ThrowDirection(ObjRef brute, std::int32_t* out, std::int32_t hand)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = kFront;
    if (!self)
    {
        return;
    }
    GridMarks_Off(brute);
    std::vector<Candidate> front;
    std::vector<Candidate> side;
    Set(self, mv_Throw_Target, MATH_Vector{0.0f, 0.0f, -1.0f});
    Candidates(self, hand, &front, &side);
    const std::vector<Candidate>& drawn = front.empty() ? side : front;
    if (!drawn.empty())
    {
        const Candidate& c = drawn[static_cast<std::size_t>(AI_Rand_Int(0, static_cast<std::int32_t>(drawn.size())))];
        Set(self, mv_Throw_Target, PositionOf(c.target));
        std::int32_t oneShot = 0;
        IO_ThrowTarget::fn_IsSingleUse(c.target, &oneShot);
        if (oneShot == 1)
        {
            IO_ThrowTarget::fn_SetActiveStatus(c.target, 0);
        }
        *out = c.direction;
        GridMarks_On(brute);
        return;
    }
    Set(self, mf_Throw_Angle, 0.0f);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(frame.object(), &x);
    const MATH_Vector sight = Get(self, mv_Sight);
    const MATH_Vector directions[3] = {sight, x, {-x.x, -x.y, -x.z}};
    const MATH_Vector from = PositionOf(brute);
    std::int32_t fallback = kFront;
    std::int32_t farthest = -1;
    bool found = false;
    for (std::int32_t d = 0; d < 3 && !found; ++d)
    {
        const std::int32_t k = BlockedAt(self, from, directions[d]);
        if (k == kProbes)
        {
            *out = d;
            found = true;
        }
        else if (k > farthest)
        {
            farthest = k;
            fallback = d;
        }
    }
    GridMarks_On(brute);
    if (found)
    {
        return;
    }
    Diag_Hook("fni_Action_GetBest_ThrowDirection() : Could not find a valid throw direction");
    constexpr const char* kAlternates[3] = {"--------ALTERNATE Throw Direction:: C_RODEO_PITCH_FRONT",
                                            "--------ALTERNATE Throw Direction:: C_RODEO_PITCH_LEFT",
                                            "--------ALTERNATE Throw Direction:: C_RODEO_PITCH_RIGHT"};
    Diag_Hook(kAlternates[fallback]);
    *out = fallback;
}

void fnv_Throw_GetDirection(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    *out = self ? Get(self, mv_Throw_Direction) : MATH_Vector{};
}

} // namespace scripts::Brute
