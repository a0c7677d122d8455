/*
 * Works out the point a fight shot looks at and lays the candidate spots for events 91 and 93. The
 * sight point depends on the event and is kept in the instance, where a later call can blend it
 * with its new value to smooth the movement. The candidate procedure empties the table, computes
 * the point afresh, lays spots in falling priority and leaves the pick to the chooser. Other
 * events get a sight point and a roll but no spots, so out stays 0.
 */
#include "scripts/camera/camera_place_fight.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{
// 15 degrees in radians; three steps reach 45 degrees on either side.
constexpr float kFanStep = 0.261799f;
constexpr std::int32_t kFans = 3;

// Length is measured along the shot's direction and height is added on top, both from the actor's
// position.
struct Spot
{
    float length;
    float height;
};
// Per event, the three spots of each direction: straight ahead first, then each angle to the positive
// side, then to the negative side.
constexpr Spot kSpots91[3] = {{4.0f, 3.0f}, {3.0f, 5.0f}, {4.0f, 1.0f}};
// The order within each row is an order of preference, because priorities fall as the spots are
// laid.
constexpr Spot kSpots93[3] = {{4.0f, 1.5f}, {4.0f, 3.5f}, {3.0f, 5.5f}};

MATH_Vector PlaceFightPositionOf(ObjRef object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(ObjectOf(object), &at);
    return at;
}

MATH_Vector Midpoint(const MATH_Vector& a, const MATH_Vector& b)
{
    return COL_Mul(COL_Add(a, b), 0.5f);
}

// Stores the ray origin as well as the offset, so the chooser casts from the look point itself to
// the spot.
void Lay(AI_Instance* self, std::int32_t i, const MATH_Vector& t, const MATH_Vector& d, const Spot& spot,
         const MATH_Vector& look, std::int32_t priority)
{
    const MATH_Vector p = COL_Add(COL_Add(t, ScaledTo(d, spot.length)), {0.0f, 0.0f, spot.height});
    SetAt(self, mav_Cand_Position, i, p);
    SetAt(self, mav_Cand_RayOrigin, i, look);
    SetAt(self, mav_Cand_LookOffset, i, COL_Sub(look, p));
    SetAt(self, mai_Cand_Priority, i, priority);
}
} // namespace

void fn_Place_ComputeSightPoint(ObjRef camera, MATH_Vector* out, std::int32_t event, ObjRef target, std::int32_t fresh)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef manager = camera::Resolved(camera::Key::CombatManager);
    // Read before the point is overwritten at the end. A fresh of 0 makes sense only after an
    // earlier call for the same shot, or the blend pulls in an unrelated point.
    const MATH_Vector previous = Get(self, mv_Place_SightPoint);
    const MATH_Vector t = PlaceFightPositionOf(target);
    MATH_Vector point{};
    if (event == 91 || event == 93)
    {
        MATH_Vector a{};
        MATH_Vector b{};
        // The target's aim point is the pursuer family's: the object its aim-point variable names, the zero
        // vector when that is empty (and for an actor of another model, which has no such variable). Only the
        // pursuer's kills ask for these two cuts, with itself as the event's actor.
        Morvek::fnv_GetHeadPosition(target, &a);
        Combat_Manager::fnv_GetActorInfoVector(manager, &b, Get(self, mo_MainActor));
        if (event == 91)
        {
            point = Midpoint(a, b);
            if (fresh == 0)
            {
                point.z = (point.z + previous.z) * 0.5f;
            }
            // Clamping comes after the blend, so an old height can't carry the point out of range.
            // With a.z 1.5 and b.z 2.0 the middle is 1.75; a previous 5.75 blends to 3.75, and the
            // clamp brings it to 3.0.
            point.z = vec::Clamped(point.z, a.z, a.z + 1.5f);
        }
        else
        {
            point = {a.x, a.y, a.z + 0.5f};
        }
    }
    else if (event == 33)
    {
        point = t;
    }
    else if (event == 77 || event == 72)
    {
        point = Get(self, mv_TargetPoint);
        point.z += event == 77 ? 1.2f : 1.4f;
    }
    else
    {
        const MATH_Vector main = Get(self, mv_MainActorPosition);
        // Parameter 14 looks at the event's actor alone; otherwise the point lies between both
        // actors, 1.0 above the lower one.
        point = Get(self, mi_Fight_EventParam) == 14
                    ? MATH_Vector{t.x, t.y, t.z + 1.0f}
                    : MATH_Vector{(t.x + main.x) * 0.5f, (t.y + main.y) * 0.5f, std::fmin(t.z, main.z) + 1.0f};
        if (event == 61)
        {
            MATH_Vector mainPoint{};
            MATH_Vector targetPoint{};
            Combat_Manager::fnv_GetActorInfoVector(manager, &mainPoint, Get(self, mo_MainActor));
            Combat_Manager::fnv_GetActorInfoVector(manager, &targetPoint, target);
            const MATH_Vector middle = Midpoint(mainPoint, targetPoint);
            // Replaces the point computed above, even for parameter 14. The height follows the
            // main actor's position, not the two reference points.
            point = {middle.x, middle.y, main.z + 1.3f};
            if (fresh == 0)
            {
                // Three parts old to one part new: a previous 8 and a new 4 give 7, so repeated
                // calls close in on the target step by step.
                point = COL_Mul(COL_Add(COL_Mul(previous, 3.0f), point), 0.25f);
            }
        }
    }
    Set(self, mv_Place_SightPoint, point);
    *out = point;
}

void fn_Place_FightCandidates(ObjRef camera, std::int32_t* out, AI_Message* event)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const AI_Message asked = *event;
    for (std::int32_t i = 0; i < kCandidates; ++i)
    {
        SetAt(self, mav_Cand_Position, i, MATH_Vector{});
        SetAt(self, mav_Cand_RayOrigin, i, MATH_Vector{});
        SetAt(self, mav_Cand_LookOffset, i, MATH_Vector{});
        SetAt(self, mai_Cand_Priority, i, 0);
    }
    const ObjRef actor = asked.sender;
    const MATH_Vector t = PlaceFightPositionOf(actor);
    MATH_Vector s{};
    AI_Obj_GetSight(ObjectOf(actor), &s);
    MATH_Vector look{};
    fn_Place_ComputeSightPoint(frame.self(), &look, asked.id, actor, 1);
    if (asked.id == 91 || asked.id == 93)
    {
        const bool wide = asked.id == 91;
        const Spot(&spots)[3] = wide ? kSpots91 : kSpots93;
        std::int32_t priority = 30;
        // Event 93 lays only its first spot straight ahead, leaving entries 1 and 2 empty; its fan
        // then starts at priority 29 instead of 27.
        for (std::int32_t j = 0; j < (wide ? 3 : 1); ++j)
        {
            Lay(self, j, t, s, spots[j], look, priority--);
        }
        for (std::int32_t k = 1; k <= kFans; ++k)
        {
            const float angle = kFanStep * static_cast<float>(k);
            for (std::int32_t side = 0; side < 2; ++side)
            {
                const MATH_Vector d = TurnedAbout(s, vec::kUp, side == 0 ? angle : -angle);
                for (std::int32_t j = 0; j < 3; ++j)
                {
                    // Three entries are reserved for straight ahead, then six per angle, three to
                    // a side: k 2, side 1, j 2 is entry 14, and the last is 20. No two spots share
                    // a priority, so nearness to the camera never decides.
                    Lay(self, 3 + 6 * (k - 1) + 3 * side + j, t, d, spots[j], look, priority--);
                }
            }
        }
    }
    Set(self, mf_Cand_Roll, asked.f2);
    // The actor is passed as the excluded object, so its own body doesn't block the rays. Testing
    // all 30 entries is fine because the unlaid ones are empty.
    fn_Place_ChooseCandidate(frame.self(), out, kPlaceFight, actor, kCandidates, 0, 0, -1);
}

} // namespace scripts::Camera
