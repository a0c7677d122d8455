// The slot search in a target's ring: the searcher keeps its own direction where it can, the holders in
// between step aside, and the results wait in the manager's variables for the getters.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace scripts::Combat_Manager
{
namespace
{
// Finds a slot in a target's ring for one searcher, claims it and leaves the results the flags ask
// for in the manager's variables. fn_MatrixLayout_FindSlot first checks that the ring has room,
// turns the searcher's direction into a slot index, and then keeps, moves or newly takes a slot,
// shifting other holders if need be. The getters read variables shared by all searchers, so each
// caller has to fetch its results before the next search. A result whose flag is not set keeps its
// earlier value.
constexpr float kManagerSearchTwoPi = 6.283185f;
constexpr float kHoldLapse = 5.0f;
constexpr float kMoveBonus = 2.0f;
constexpr std::int32_t kWantCorners = 0x1 | 0x2;
constexpr std::int32_t kWantIndex = 0x4;
constexpr std::int32_t kWantResultA = 0x8;
constexpr std::int32_t kWantRing = 0x10;
constexpr std::int32_t kWantResultB = 0x20;
constexpr std::int32_t kWantRandom = 0x2000;
constexpr std::int32_t kQueryNeighbours = 0x1;
// The bits of 2147483648.0, which a division by nothing gives after the conversions of the results.
constexpr std::uint32_t kInfiniteBits = std::bit_cast<std::uint32_t>(2147483648.0f);

// The ring's slots that the loops may visit: the recorded size, never more than the arrays hold.
std::int32_t RingSize(const AI_Instance* self, std::int32_t t)
{
    return std::clamp(GetAt(self, mai_TargetSlotCount, t), 0, kSlots32);
}

// Asks whether the handle still leads to an object, so a slot whose holder no longer exists counts
// as free as well as an empty one.
bool Free(const AI_Instance* self, std::int32_t slot, std::int32_t t)
{
    return ObjectOf(GetAt(self, mao_SlotOccupant, {slot, t})) == nullptr;
}

// Meant for single steps: with 4 slots, -1 becomes 3 and 4 becomes 0. A negative k gives the last
// slot however far below zero it is.
std::int32_t Wrap(std::int32_t k, std::int32_t n)
{
    return k < 0 ? n - 1 : AI_Math_ModInt(k, n);
}

// The first free slot from w in the direction, and the steps to it (n when none).
std::pair<std::int32_t, std::int32_t> ScanFree(const AI_Instance* self, std::int32_t t, std::int32_t w,
                                               std::int32_t direction, std::int32_t n)
{
    std::int32_t k = w;
    // The slot w itself is looked at first, with 0 steps, and n steps cover the ring once.
    for (std::int32_t steps = 0; steps < n; ++steps)
    {
        if (k < 0 || k >= n)
        {
            Diag_Hook(direction < 0 ? "MatrixLayout: Invalid Left Slot Index"
                                    : "MatrixLayout: Invalid Right Slot Index");
        }
        if (Free(self, k, t))
        {
            return {k, steps};
        }
        k = Wrap(k + direction, n);
    }
    return {w, n};
}

struct Move
{
    std::int32_t slot;
    ObjRef occupant;
    float time;
};

// The holders between s and w step one slot towards s, each with two more seconds. A blocked slot on the
// way undoes the steps already made: the searcher then gets s, and no holder loses its slot.
std::int32_t ShiftHolders(AI_Instance* self, std::int32_t t, std::int32_t s, std::int32_t w, std::int32_t n)
{
    const ObjRef me = Get(self, mo_Me);
    // The direction comes from comparing the indices, not from the scan that found s. With 4
    // slots, s 0 and w 2 go 0, 1, 2, while s 3 and w 0 go 3, 2, 1, 0.
    const std::int32_t d = w > s ? 1 : -1;
    // Each step saves two slots and there are at most n steps, with n limited by RingSize, so the
    // array has room for them all.
    std::array<Move, 2 * kSlotsPerTarget> undo{};
    std::size_t made = 0;
    std::int32_t k = s;
    for (std::int32_t steps = 0; steps < n; ++steps)
    {
        const std::int32_t next = Wrap(k + d, n);
        if (Designates(GetAt(self, mao_SlotOccupant, {next, t}), me))
        {
            // Undone from the last entry back, because a slot can be saved twice: first with its
            // holder, then emptied as the next step's k. The older entry must be written last to
            // bring the holder back.
            while (made > 0)
            {
                const Move& back = undo[--made];
                SetAt(self, mao_SlotOccupant, {back.slot, t}, back.occupant);
                SetAt(self, maf_SlotTime, {back.slot, t}, back.time);
            }
            return s;
        }
        for (std::int32_t slot : {k, next})
        {
            undo[made++] = {slot, GetAt(self, mao_SlotOccupant, {slot, t}), GetAt(self, maf_SlotTime, {slot, t})};
        }
        // The later time makes the moved holder's hold lapse two seconds later, once for each slot
        // it is moved.
        SetAt(self, maf_SlotTime, {k, t}, GetAt(self, maf_SlotTime, {next, t}) + kMoveBonus);
        SetAt(self, mao_SlotOccupant, {k, t}, GetAt(self, mao_SlotOccupant, {next, t}));
        // Emptied so that the next step can fill it; after the last step this is w, left open for
        // the searcher.
        SetAt(self, mao_SlotOccupant, {next, t}, kNoObject);
        SetAt(self, maf_SlotTime, {next, t}, 0.0f);
        k = next;
        if (k == w)
        {
            break;
        }
    }
    return w;
}

// Draws the ring's slots in random order without repeats; the first free one, or the slot given.
std::int32_t RandomFree(const AI_Instance* self, std::int32_t t, std::int32_t found, std::int32_t n)
{
    std::array<std::int32_t, kSlotsPerTarget> left{0, 1, 2, 3};
    for (std::int32_t remaining = n; remaining > 0; --remaining)
    {
        // The clamp keeps the index inside the remaining entries even if the draw returns its
        // upper bound.
        const std::int32_t pick = std::clamp(AI_Rand_Int(0, remaining), 0, remaining - 1);
        const std::int32_t slot = left[static_cast<std::size_t>(pick)];
        if (Free(self, slot, t))
        {
            return slot;
        }
        // The last remaining entry takes the place of the drawn one. If slot 1 of 0, 1, 2, 3 is
        // drawn and occupied, 0, 3, 2 are left, so no slot is looked at twice.
        left[static_cast<std::size_t>(pick)] = left[static_cast<std::size_t>(remaining - 1)];
    }
    return found;
}

void ReportInfinite(float value, const char* text)
{
    if (std::bit_cast<std::uint32_t>(value) == kInfiniteBits)
    {
        Diag_Hook(text);
    }
}
} // namespace

void fn_MatrixLayout_FindSlot(ObjRef manager, ObjRef target, ObjRef searcher, std::int32_t flags)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (target == kNoObject)
    {
        Diag_Hook("AI Error: Invalid Actor to search for");
    }
    std::int32_t t = -1;
    fni_ActorArray_Find(manager, &t, target);
    std::int32_t others = 0;
    std::int32_t ring = -1;
    if (t != -1)
    {
        fni_Target_CountAttackersExcept(manager, &others, target, searcher);
        fni_GetBestLayoutFromActor(manager, &ring, t, searcher);
    }
    if (ring == -1)
    {
        // The failure shows only in the found slot, and only with this flag. The other results
        // keep the values of an earlier search.
        if (flags & kWantRing)
        {
            Set(self, mi_FoundSlot, -1);
        }
        return;
    }

    const MATH_Vector s = PositionOf(searcher);
    const MATH_Vector at = PositionOf(target);
    const MATH_Vector away = COL_Sub(s, at);
    MATH_Vector u{};
    AI_Vec_Normalize(&away, &u);
    if (u.x != 0.0f || u.y != 0.0f)
    {
        AI_Vec_NormalizeXY(&u);
    }
    const std::int32_t n = RingSize(self, t);
    // n is at least 1 here: an empty ring has no free slot, counts as full and has already led to
    // the return above.
    const float step = kManagerSearchTwoPi / static_cast<float>(n);
    const MATH_Vector east{1.0f, 0.0f, 0.0f};
    float alpha = AI_Vec_Angle(&u, &east);
    // The angle to the x axis does not tell the two sides apart, so a direction with negative y is
    // turned into the rest of the circle: straight down the y axis, 1.571 becomes 4.712.
    if (u.x * east.y - u.y * east.x > 0.0f)
    {
        alpha = kManagerSearchTwoPi - alpha;
    }
    alpha -= GetAt(self, maf_LayoutAngle, t);
    if (alpha < 0.0f)
    {
        alpha += kManagerSearchTwoPi;
    }
    // f is how far the searcher stands inside its sector, and w the number of that sector. With 4
    // slots, an angle of 2.0 gives f of about 0.429 and w 1. Rounding protects the division from a
    // result just below a whole number.
    const float f = AI_Math_ModFloat(alpha, step);
    // A searcher standing on the target has no direction: its sector wraps into the ring like any other.
    std::int32_t w = AI_Math_ModInt(AI_RoundToInt((alpha - f) / step), n);
    if (w < 0)
    {
        w += n;
    }

    std::int32_t held = -1;
    for (std::int32_t j = 0; j < kSlots32 && held == -1; ++j)
    {
        held = GetAt(self, mao_SlotOccupant, {j, t}) == searcher && searcher != kNoObject ? j : -1;
    }
    std::int32_t found = held;
    // A hold older than five seconds is given up and the searcher goes on as a newcomer, so it can
    // claim a slot again with a new time.
    if (held != -1 && AI_Time_IsElapsed(GetAt(self, maf_SlotTime, {held, t}), kHoldLapse))
    {
        SetAt(self, mao_SlotOccupant, {held, t}, kNoObject);
        held = -1;
    }
    if (held != -1)
    {
        found = held;
        // The holder moves to the slot it now faces if that is free. The time moves along
        // unchanged, so changing slots does not lengthen the hold.
        if (w != held && Free(self, w, t))
        {
            SetAt(self, mao_SlotOccupant, {w, t}, GetAt(self, mao_SlotOccupant, {held, t}));
            SetAt(self, mao_SlotOccupant, {held, t}, kNoObject);
            SetAt(self, maf_SlotTime, {w, t}, GetAt(self, maf_SlotTime, {held, t}));
            SetAt(self, maf_SlotTime, {held, t}, 0.0f);
            found = w;
        }
    }
    else
    {
        // Both scans start at w, so a free w gives 0 steps on both sides and is taken without any
        // shifting.
        const auto [left, nl] = ScanFree(self, t, w, -1, n);
        const auto [right, nr] = ScanFree(self, t, w, 1, n);
        found = right;
        if (nl < nr)
        {
            found = left;
        }
        else if (nl == nr && left != right)
        {
            // At equal steps, the slot whose direction lies nearer to the searcher's offset from
            // the target wins, and the left one if they are equal too.
            const float toLeft = COL_Length(COL_Sub(GetAt(self, mav_SlotDirection, {left, t}), away));
            const float toRight = COL_Length(COL_Sub(GetAt(self, mav_SlotDirection, {right, t}), away));
            found = toLeft <= toRight ? left : right;
        }
        if (found != w)
        {
            // Tries to open w itself by moving the holders towards the free slot. If a blocked
            // slot is in the way, the searcher gets the free slot instead.
            found = ShiftHolders(self, t, found, w, n);
        }
    }
    if (flags & kWantRandom)
    {
        found = RandomFree(self, t, found, n);
    }
    const std::int32_t next = AI_Math_ModInt(found + 1, n);
    if (next < 0 || next > kSlots32 - 1)
    {
        Diag_Hook("MatrixLayout: Invalid Slot 2 Index");
    }
    if (flags & kWantCorners)
    {
        const MATH_Vector corner = PositionOf(GetAt(self, mao_SlotProbe, {found, t}));
        Set(self, mv_FoundCornerA, corner);
        Set(self, mv_FoundCornerB, corner);
    }
    if (flags & kWantIndex)
    {
        Set(self, mi_FoundSlotIndex, found);
        Set(self, mi_FoundNextSlot, next);
    }
    if (flags & kWantResultA)
    {
        const float spread = GetAt(self, maf_TargetSpread, t);
        if (spread == 0.0f)
        {
            Diag_Hook("Bad Layout Len");
        }
        if (step == 0.0f)
        {
            Diag_Hook("Bad Angle Size");
        }
        // The searcher's place across its sector, from 0 at the start towards 1 at the end: 0.429
        // in a step of 1.571 gives about 0.27. With fewer than two other attackers it is 0.
        const float resultA = others < 2 ? 0.0f : f / step;
        // Positive when the corner is nearer to the searcher than the target is: 6 to the target,
        // 4 to the corner and a spread of 4 give 1. The corner comes from the stored variable, so
        // it belongs to this search only if a corner flag was set too.
        const float value = (COL_Length(away) - COL_Length(COL_Sub(s, Get(self, mv_FoundCornerA)))) / (spread * 0.5f);
        ReportInfinite(resultA, "Infinite Angle number");
        ReportInfinite(value, "Infinite Dist number");
        Set(self, mf_LayoutResultA, resultA);
        Set(self, mf_LayoutResultValue, value);
    }
    if (flags & kWantResultB)
    {
        Set(self, mf_LayoutResultB, others < 2 ? 0.0f : alpha - static_cast<float>(found) * step - 0.5f);
    }
    if (flags & kWantRing)
    {
        Set(self, mi_FoundSlot, ring);
    }
    // A hold that is still running is not claimed again and keeps its time; only a newcomer or a
    // lapsed holder is entered here.
    if (held == -1)
    {
        // Set at the first claim only, as 0 means not engaged yet; later claims must not restart
        // the wait in fn_MatrixLayout_DrawAttackKinds.
        if (GetAt(self, maf_TargetEngageTime, t) == 0.0f)
        {
            SetAt(self, maf_TargetEngageTime, t, AI_Time_GetCurrent());
        }
        SetAt(self, mao_SlotOccupant, {found, t}, searcher);
        SetAt(self, maf_SlotTime, {found, t}, AI_Time_GetCurrent());
    }
}

// Answers 0 when the target's ring can take the searcher and -1 when it is full or its spread is
// 0, as before its first build.
void fni_GetBestLayoutFromActor(ObjRef manager, std::int32_t* out, std::int32_t targetIndex, ObjRef searcher)
{
    Procedure frame(manager, kModel);
    if (searcher == kNoObject)
    {
        Diag_Hook("GetBestLayoutFromActor: Invalid Actor");
    }
    // Starts as full, so that an unanswered check refuses the ring.
    std::int32_t full = 1;
    fni_LayoutMatrix_IsFull(manager, &full, targetIndex, 0, searcher);
    *out = GetAt(frame.instance(), maf_TargetSpread, targetIndex) == 0.0f || full == 1 ? -1 : 0;
}

// A slot the actor already holds counts as room, so a holder can search again in a ring where all
// slots are taken. An index out of range leaves the answer at full.
void fni_LayoutMatrix_IsFull(ObjRef manager, std::int32_t* out, std::int32_t targetIndex, std::int32_t, ObjRef actor)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    *out = 1;
    if (actor == kNoObject)
    {
        Diag_Hook("LayoutMatrix_IsFull: Invalid Actor");
    }
    if (targetIndex < 0 || targetIndex > kTargets32 - 1)
    {
        Diag_Hook("Invalid Actor index");
        return;
    }
    if (GetAt(self, mai_TargetSlotCount, targetIndex) > kSlots32)
    {
        Diag_Hook("Were busting the array");
    }
    for (std::int32_t j = 0; j < RingSize(self, targetIndex); ++j)
    {
        const ObjRef occupant = GetAt(self, mao_SlotOccupant, {j, targetIndex});
        if (Free(self, j, targetIndex) || Designates(occupant, actor))
        {
            *out = 0;
            return;
        }
    }
}

// Without the neighbour flag, out is the number of slots that are free or held by the attacker.
// With it, out describes the slots on either side of the attacker's own: 1 for the one before, 2
// for the one after, 3 for both. It is 0 if the attacker holds none.
void fn_MatrixLayout_QueryActor(ObjRef manager, std::int32_t* out, ObjRef attacker, ObjRef target, std::int32_t flags)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (attacker == kNoObject)
    {
        Diag_Hook("MatrixLayout: Actor is NULL");
    }
    std::int32_t t = -1;
    fni_ActorArray_Find(manager, &t, target);
    if (t == -1)
    {
        Diag_Hook("MatrixLayout: Actor not found");
        return;
    }
    const std::int32_t n = RingSize(self, t);
    for (std::int32_t j = 0; j < n; ++j)
    {
        // In a ring of 4, the neighbours of slot 0 are 3 and 1, since both ends wrap.
        const bool mine = Designates(GetAt(self, mao_SlotOccupant, {j, t}), attacker);
        if (!(flags & kQueryNeighbours))
        {
            *out += mine || Free(self, j, t) ? 1 : 0;
        }
        else if (mine)
        {
            *out = (Free(self, j == 0 ? n - 1 : j - 1, t) ? 1 : 0) + (Free(self, (j + 1) % n, t) ? 2 : 0);
            return;
        }
    }
}

void fnv_MatrixLayout_GetFoundCornerA(ObjRef manager, MATH_Vector* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mv_FoundCornerA);
}

void fnv_MatrixLayout_GetFoundCornerB(ObjRef manager, MATH_Vector* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mv_FoundCornerB);
}

void fni_MatrixLayout_GetFoundSlot(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_FoundSlot);
}

// Gives the ring's number, 0 or -1, and not a slot's index; the index is kept in
// mi_FoundSlotIndex.
void fni_MatrixLayout_GetResultA(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = std::bit_cast<std::int32_t>(Get(frame.instance(), mf_LayoutResultA));
}

// Passes the float's bits through an integer, without converting the number: 0.5 arrives as
// 1056964608. The caller has to turn the bits back into a float. fni_MatrixLayout_GetResultA works
// the same way.
void fni_MatrixLayout_GetResultB(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = std::bit_cast<std::int32_t>(Get(frame.instance(), mf_LayoutResultB));
}

void fnf_MatrixLayout_GetResultValue(ObjRef manager, float* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mf_LayoutResultValue);
}

} // namespace scripts::Combat_Manager
