/*
 * Lays out camera spots for a request, then has the chooser test them against the scene. The
 * builder sends kinds 31 to 69 to the special-shot generator; for kinds 2, 6 and 7 it empties the
 * table, lays the spots, stores the roll and starts the choice. The order matters, because the
 * chooser takes every entry with a nonzero position as a live candidate. How many entries are
 * tested, whether the view is checked and which index is barred travel from the layout to the
 * chooser in one small struct.
 */
#include "scripts/camera/camera_place_candidates.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_cutshots.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kPlaceCandidatesActorShot = 2;
constexpr std::int32_t kFramePoint = 6;
constexpr std::int32_t kFramePointExcluding = 7;
constexpr std::int32_t kActorShots = 12;
constexpr std::int32_t kFrameShots = 4;
constexpr MATH_Vector kAround{0.0f, 0.0f, -1.0f};

// The defaults suit the four framing shots: test four entries, check the view, bar no index and
// keep the camera level.
struct Choice
{
    std::int32_t count = 4;
    std::int32_t checkView = 1;
    std::int32_t skipIndex = -1;
    float roll = 0.0f;
};

using vec::Raised;

// Kind 2: twelve spots round the actor's aim point, those of the player side only for the main actor.
Choice ActorShot(ObjRef me, AI_Instance* self, ObjRef target)
{
    const bool player = ObjectOf(target) == ObjectOf(Get(self, mo_MainActor));
    MATH_Vector a{};
    std::int32_t f = 0;
    if (player)
    {
        Talvan::fnv_GetChannel1Pos(target, &a);
        Talvan::fni_GetInt1924(target, &f);
    }
    else
    {
        AI_Obj_GetPosition(ObjectOf(target), &a);
        a.z += 1.0f;
    }
    MATH_Vector x{};
    MATH_Vector s{};
    AI_Obj_GetAxisX(ObjectOf(target), &x);
    AI_Obj_GetSight(ObjectOf(target), &s);
    // Time scale and focal go straight into the placement variables before the choice, so they
    // stay written even if no spot turns out clear.
    Set(self, mf_Place_TimeScale, -1.0f);
    Set(self, mf_Place_Focal, 1.4f);
    // For an actor other than the main one f stays 0, so this is true and entries 0, 2, 3 and 4
    // are laid. The main actor gets all twelve when f is 0, and nine otherwise, without 2, 6 and
    // 9.
    const bool still = f == 0;
    const struct
    {
        MATH_Vector position;
        bool laid;
    } spots[kActorShots] = {
        {Raised(COL_Sub(a, s), 1.0f), true},
        {Raised(COL_Sub(a, s), 2.0f), player},
        {Raised(COL_Add(a, s), -0.5f), still},
        {COL_Add(a, s), true},
        {Raised(COL_Add(a, s), 0.5f), true},
        {Raised(COL_Add(a, x), 1.5f), player},
        {Raised(COL_Add(a, x), -0.5f), player && still},
        {COL_Add(a, x), player},
        {Raised(COL_Sub(a, x), 1.5f), player},
        {Raised(COL_Sub(a, x), -0.5f), player && still},
        {COL_Sub(a, x), player},
        {Raised(COL_Add(a, s), 2.0f), player},
    };
    for (std::int32_t i = 0; i < kActorShots; ++i)
    {
        // An entry not laid keeps its index and stays empty from the clearing. Closing the gaps
        // would pair the later spots with the wrong reference heights, which go by index.
        if (!spots[i].laid)
        {
            continue;
        }
        MATH_Vector origin{};
        fnv_SpecialCut_ActorPoint(me, &origin, i, target);
        // The random priority makes the pick among clear spots a matter of chance; distance to the
        // camera decides only when two draws are equal.
        Candidate(self, i, spots[i].position, origin, AI_Rand_Int(0, 512));
    }
    Choice c;
    // Entries 12 to 15 are empty after the clearing, so the chooser passes over them.
    c.count = 16;
    c.checkView = 0;
    // Bars the index chosen last, so that two actor shots in a row don't use the same spot. If
    // that spot is the only clear one, nothing is chosen.
    c.skipIndex = Get(self, mi_Place_ChosenIndex);
    c.roll = AI_Rand_Float(-0.2f, 0.2f);
    return c;
}

// Kinds 6 and 7: four spots round the point the request looks at, all looking at the middle between it
// and the main actor.
Choice FramePoint(AI_Instance* self, std::int32_t kind)
{
    const bool excluding = kind == kFramePointExcluding;
    const MATH_Vector a = COL_Add(Get(self, mv_Request_Position), Get(self, mv_Request_Sight));
    const MATH_Vector middle =
        Raised(COL_Mul(COL_Add(a, Get(self, mv_MainActorPosition)), 0.5f), excluding ? 1.0f : 0.75f);
    const float nearest = excluding ? 1.5f : 1.6f;
    const float lowest = excluding ? 1.3f : 1.0f;
    // The height is dropped here and drawn separately for each spot, so distance and height vary
    // independently.
    MATH_Vector toward = Unit(COL_Sub(Get(self, mv_TargetPoint), a));
    toward.z = 0.0f;
    float first = 0.0f;
    for (std::int32_t i = 0; i < kFrameShots; ++i)
    {
        MATH_Vector d = ScaledTo(toward, AI_Rand_Float(nearest, 1.8f));
        d.z = AI_Rand_Float(lowest, 2.0f);
        const bool second = i % 2 == 1;
        // Odd spots turn 135 to 170 degrees on from the even spot before them, and the second pair
        // is mirrored. Draws of 120 and 150 put spots 0 and 1 at 120 and 270 degrees; draws of 115
        // and 140 put spots 2 and 3 at -115 and -255.
        float angle = second ? first + AI_Rand_Float(2.356194f, 2.96706f) : AI_Rand_Float(1.919862f, 2.356194f);
        if (!second)
        {
            first = angle;
        }
        angle = i < 2 ? angle : -angle;
        Candidate(self, i, COL_Add(a, TurnedAbout(d, kAround, angle)), middle, 0);
    }
    return {};
}
} // namespace

// The look offset is derived from the other two vectors, which keeps the three consistent. A
// caller passing a zero origin gets the negated position as offset and has to write the real
// offset afterwards.
void Candidate(AI_Instance* self, std::int32_t i, const MATH_Vector& position, const MATH_Vector& origin,
               std::int32_t priority)
{
    SetAt(self, mav_Cand_Position, i, position);
    SetAt(self, mav_Cand_RayOrigin, i, origin);
    SetAt(self, mav_Cand_LookOffset, i, COL_Sub(origin, position));
    SetAt(self, mai_Cand_Priority, i, priority);
}

void ClearCandidates(AI_Instance* self)
{
    for (std::int32_t i = 0; i < kCandidates; ++i)
    {
        Candidate(self, i, {}, {}, 0);
    }
}

void fn_Place_BuildCandidates(ObjRef camera, std::int32_t* out, std::int32_t kind, ObjRef target, ObjRef excluded)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = 0;
    if (kind >= 31 && kind <= 69)
    {
        fn_Place_SpecialCandidates(me, out, kind, target, excluded);
        return;
    }
    if (!self || !ObjectOf(target) ||
        (kind != kPlaceCandidatesActorShot && kind != kFramePoint && kind != kFramePointExcluding))
    {
        return;
    }
    // Must come before the layout, or spots of an earlier request would compete with the new ones.
    ClearCandidates(self);
    const Choice c = kind == kPlaceCandidatesActorShot ? ActorShot(me, self, target) : FramePoint(self, kind);
    Set(self, mf_Cand_Roll, c.roll);
    fn_Place_ChooseCandidate(me, out, kind, excluded, c.count, c.checkView, 0, c.skipIndex);
}

void fnv_SpecialCut_ActorPoint(ObjRef camera, MATH_Vector* out, std::int32_t index, ObjRef target)
{
    *out = {};
    Combat_Manager::fnv_GetActorInfoVector(camera::Resolved(camera::Key::CombatManager), out, target);
    // The indices are those of the actor shot's spot table; reordering that table means changing
    // these too. For index 5, a reference height of 1.7 becomes 1.2.
    const float lower = index == 1 || index == 5 || index == 8    ? 0.5f
                        : index == 3 || index == 4 || index == 11 ? 0.2f
                                                                  : 0.0f;
    out->z -= lower;
}

} // namespace scripts::Camera
