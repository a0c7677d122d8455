/*
 * Lays the special shots into the candidate table and lets the chooser pick one. The entry
 * procedure empties the table, hands it to one of four layouts according to the kind, stores the
 * roll and starts the choice with the view check on. Two of the layouts describe their shot as a
 * fan of ranges, from which a shared routine draws four spots; the other two write their entries
 * directly. Spots of a fan have equal priority, so the clear one nearest the camera wins.
 */
#include "scripts/camera/camera_place_cutshots.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_candidates.h"
#include "scripts/camera/camera_place_fight.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/objectvectors.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Camera
{
using vec::Raised;

namespace
{
constexpr std::int32_t kHighFromFocus = 51;
constexpr std::int32_t kHighBehindFocus = 52;
constexpr std::int32_t kShots = 4;
constexpr MATH_Vector kPlaceCutshotsAround{0.0f, 0.0f, -1.0f};

constexpr float Radians(float degrees)
{
    return degrees * 0.017453292f;
}

// Equal ends give a fixed value, which is how the layouts pin a distance, height or angle.
struct Range
{
    float lo;
    float hi;
    float Draw() const { return AI_Rand_Float(lo, hi); }
};

// The four-candidate fan: two shots turned one way round the base, two the other, each the second of
// its side turned further by the extra angle; every shot looks at the same point.
struct Fan
{
    MATH_Vector base;
    MATH_Vector direction;
    Range distance;
    Range height;
    Range first;
    Range extra;
};

// The drawn height replaces whatever height the scaled direction had. With a sloping direction the
// horizontal reach is therefore shorter than the drawn distance: (3, 0, 4) scaled to 3 reaches
// only 1.8 sideways.
void LayFan(AI_Instance* self, const Fan& fan, const MATH_Vector& look)
{
    float side = 0.0f;
    for (std::int32_t i = 0; i < kShots; ++i)
    {
        MATH_Vector v = ScaledTo(fan.direction, fan.distance.Draw());
        v.z = fan.height.Draw();
        // The side angle has to outlive the iteration, since each odd spot builds on the even one
        // before it. Draws of 70 and 25 give 70 and 95 degrees; the next pair, 80 and 20, gives
        // -80 and -100.
        side = i % 2 == 0 ? fan.first.Draw() : side + fan.extra.Draw();
        const float angle = i < 2 ? side : -side;
        Candidate(self, i, COL_Add(fan.base, TurnedAbout(v, kPlaceCutshotsAround, angle)), look, 0);
    }
}

// Kind 31: the fan round the middle of the event's actor and the main actor, shaped by the event's
// parameter first, then by the event; the event-33 shot of parameter 1 is one spot behind the actor.
float FightEventShot(ObjRef me, AI_Instance* self, const MATH_Vector& t, ObjRef target)
{
    const std::int32_t event = Get(self, mi_Fight_EventKind);
    const std::int32_t parameter = Get(self, mi_Fight_EventParam);
    MATH_Vector direction{};
    if (event == 33)
    {
        camera::fnv_GetEventDirection(Get(self, mo_Fight_EventObject), &direction);
    }
    if (event == 33 && parameter == 1)
    {
        // The other entries stay empty, so this spot is either chosen or the request fails. The
        // stored sight point isn't updated on this path.
        Candidate(self, 0, Raised(COL_Sub(t, COL_Mul(direction, 2.0f)), 1.0f), t, 0);
        return 0.0f;
    }
    // One draw serves both parameter 15 and event 77, so their branches compare the same value
    // against different thresholds.
    const float r = AI_Rand_Float(0.0f, 1.0f);
    MATH_Vector look{};
    // Passing 1 for fresh keeps the previous shot's point out of the result. The call also stores
    // the point in the instance, besides returning it.
    fn_Place_ComputeSightPoint(me, &look, event, target, 1);
    const MATH_Vector main = Get(self, mv_MainActorPosition);
    // The base takes the lower of the two heights, so the drawn height counts from the lower
    // actor. The values here are the default shot, and the branches below replace only what
    // differs.
    Fan fan{.base = {(t.x + main.x) * 0.5f, (t.y + main.y) * 0.5f, std::min(t.z, main.z)},
            .direction = Flat(Unit(COL_Sub(Get(self, mv_TargetPoint), t))),
            .distance = {2.3f, 2.5f},
            .height = {0.5f, 3.0f},
            .first = {Radians(60.0f), Radians(90.0f)},
            .extra = {Radians(20.0f), Radians(30.0f)}};
    const Range behind{Radians(160.0f), Radians(180.0f)};
    const Range narrow{Radians(10.0f), Radians(20.0f)};
    const Range square{Radians(90.0f), Radians(90.0f)};
    float roll = 0.0f;
    if (parameter == 12 || parameter == 15 || parameter == 14)
    {
        roll = AI_Rand_Float(-0.5f, 0.6f);
        // Parameter 12 makes its own draw, 14 always takes the shot from behind, and 15 takes it
        // for r above 0.6. For 15, an r of 0.5 falls through to the steep shot below, and 0.2
        // keeps the default fan.
        if (parameter == 12 ? AI_Rand_Float(0.0f, 1.0f) > 0.5f : parameter == 14 || r > 0.6f)
        {
            fan.first = behind;
            fan.extra = narrow;
            fan.height = parameter == 14 ? Range{0.5f, 1.0f} : fan.height;
        }
        else if (parameter == 15 && r > 0.3f)
        {
            // With fixed ranges and no extra angle, spots 0 and 1 coincide, as do 2 and 3, leaving
            // one spot on each side. The roll drawn above is discarded to keep this shot level.
            fan = {.base = fan.base,
                   .direction = fan.direction,
                   .distance = {0.5f, 0.5f},
                   .height = {3.5f, 3.5f},
                   .first = square,
                   .extra = {0.0f, 0.0f}};
            roll = 0.0f;
        }
    }
    else if (event == 61)
    {
        roll = AI_Rand_Float(-0.2f, 0.2f);
        fan.distance = {1.0f, 1.0f};
        fan.height = {1.5f, 1.5f};
        fan.first = square;
        fan.extra = {0.0f, 0.0f};
    }
    else if (event == 66)
    {
        // This fan stands round the event's actor alone, not round the middle between the two
        // actors.
        fan.base = t;
        fan.distance = {4.0f, 4.0f};
        fan.height = {3.0f, 3.0f};
        fan.first = {Radians(120.0f), Radians(140.0f)};
        fan.extra = {Radians(80.0f), Radians(100.0f)};
    }
    else if (event == 77)
    {
        roll = AI_Rand_Float(-0.2f, 0.2f);
        if (r > 0.5f)
        {
            // The range as the shot gives it, its ends the other way round.
            fan.distance = {2.5f, 2.5f};
            fan.height = {1.6f, 1.5f};
            fan.first = square;
            fan.extra = {0.0f, 0.0f};
        }
        else
        {
            fan.height = {1.5f, 3.0f};
        }
    }
    else if (event == 72)
    {
        roll = AI_Rand_Float(-0.2f, 0.2f);
        // The fan starts from the main actor's line of sight and turns at most 40 degrees away: up
        // to 20 for the first spot and 20 more for the second.
        fan.direction = Get(self, mv_MainActorSight);
        fan.distance = {2.2f, 2.2f};
        fan.height = {2.4f, 2.4f};
        fan.first = {0.0f, Radians(20.0f)};
        fan.extra = narrow;
    }
    else if (event == 33)
    {
        // Reached only with a parameter other than 1, 12, 14 or 15. The spots lie against the
        // event's direction, 30 degrees to either side.
        fan.direction = COL_Mul(direction, -1.0f);
        fan.distance = {1.0f, 1.0f};
        fan.height = {1.8f, 1.8f};
        fan.first = {Radians(30.0f), Radians(30.0f)};
        fan.extra = {0.0f, 0.0f};
    }
    LayFan(self, fan, look);
    return roll;
}

// Kind 51: four spots 7 above the focus object, the two 15 degrees to either side of its facing preferred
// over the two from behind.
void HighFromFocus(AI_Instance* self, const MATH_Vector& t)
{
    MATH_Vector facing{};
    camera::fnv_GetFacing(Get(self, mo_Focus_Object), &facing);
    facing = Flat(facing);
    const MATH_Vector look = Get(self, mv_TargetPoint);
    const MATH_Vector base = Raised(t, 7.0f);
    constexpr struct
    {
        float degrees;
        std::int32_t priority;
    } kSpots[kShots] = {{15.0f, 1}, {-15.0f, 1}, {-165.0f, 0}, {165.0f, 0}};
    for (std::int32_t i = 0; i < kShots; ++i)
    {
        const MATH_Vector v =
            ScaledTo(TurnedAbout(facing, vec::kUp, Radians(kSpots[i].degrees)), AI_Rand_Float(3.4f, 3.7f));
        const MATH_Vector at = COL_Add(base, v);
        Candidate(self, i, at, {}, kSpots[i].priority);
        // Must follow the call above, which derived an offset from the zero origin. With this
        // offset the chooser starts its ray at the look point.
        SetAt(self, mav_Cand_LookOffset, i, COL_Sub(look, at));
    }
}

// Kind 52: one spot high behind the focus object along the asked direction, looking down it.
void HighBehindFocus(AI_Instance* self, const MATH_Vector& t)
{
    // The asked direction is read from the variable in which the chooser later stores its own
    // result, so the caller has to set it before each request of this kind.
    const MATH_Vector g = Unit(Flat(Get(self, mv_Cand_ChosenSight)));
    Candidate(self, 0, COL_Sub(Raised(t, 7.2f), COL_Mul(g, 3.0f)), {}, 1);
    // The offset is a direction of about 1.08 in length, not the way to a target. The chooser's
    // ray therefore covers only about 1.58, the stretch just in front of the spot and 0.5 behind
    // it.
    SetAt(self, mav_Cand_LookOffset, 0, MATH_Vector{g.x, g.y, -0.4f});
}

// The other kinds: the fan round the target, looking between it and the camera's target point.
void NearTarget(AI_Instance* self, const MATH_Vector& t)
{
    const MATH_Vector point = Get(self, mv_TargetPoint);
    // Reads the static flag as it stands when the request comes in. With the lower height at 0,
    // the look point lies at 1.0 when the flag is set and at 0.5 otherwise.
    const float raise = Get(self, mb_Place_Static) != 0 ? 1.0f : 0.5f;
    const MATH_Vector look{(t.x + point.x) * 0.5f, (t.y + point.y) * 0.5f, std::min(t.z, point.z) + raise};
    LayFan(self,
           {.base = t,
            .direction = COL_Sub(point, t),
            .distance = {3.0f, 3.5f},
            .height = {0.2f, 1.4f},
            .first = {Radians(50.0f), Radians(90.0f)},
            .extra = {Radians(30.0f), Radians(40.0f)}},
           look);
}
} // namespace

void fn_Place_SpecialCandidates(ObjRef camera, std::int32_t* out, std::int32_t kind, ObjRef target, ObjRef excluded)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = 0;
    if (!self || target == kNoObject)
    {
        return;
    }
    // Has to wait for the check above, which also guarantees that a request without a target
    // leaves the table untouched.
    const MATH_Vector t = PositionOf(target);
    ClearCandidates(self);
    float roll = 0.0f;
    if (kind == kPlaceFight)
    {
        roll = FightEventShot(me, self, t, target);
    }
    else if (kind == kHighFromFocus)
    {
        HighFromFocus(self, t);
    }
    else if (kind == kHighBehindFocus)
    {
        HighBehindFocus(self, t);
    }
    else
    {
        NearTarget(self, t);
    }
    // Stored even when the choice then fails, so the roll is meaningful only together with an out
    // of 1.
    Set(self, mf_Cand_Roll, roll);
    fn_Place_ChooseCandidate(me, out, kind, excluded, kShots, 1, 0, -1);
}

} // namespace scripts::Camera
