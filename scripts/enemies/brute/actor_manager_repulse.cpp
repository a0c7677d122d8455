/*
 * Pushes the enemies around a point away from it by starting the slide reaction of each one's
 * model. The walk over the active type-1 list filters by height and horizontal distance, works out
 * the direction, and looks up the slide in a table keyed by model, so a new kind of fighter needs
 * a row and not a change to the walk.
 */
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Actor_Manager
{
namespace
{
constexpr std::int32_t kEnemies = 1;

// A Disciple slides away toward the direction (kind 2) by the distance, both limits the one given.
void DiscipleSlide(ObjRef actor, const MATH_Vector& direction, float distance, float limit)
{
    Disciple::fn_Reaction_Slide(actor, 1, 2, direction, distance, limit, limit);
}

// The Horde's and Sivrena's rows follow the Disciple's, in that order.
constexpr DispatchRow<SlideFn> kSlideRows[] = {
    {model_keys::kDisciple, DiscipleSlide},
};
} // namespace

DispatchTable<SlideFn>& SlideTable()
{
    // Built on the first call, so the table is ready whenever another file first asks for it.
    static DispatchTable<SlideFn> table("SlideTable", kSlideRows);
    return table;
}

void fn_Repulse_At(ObjRef manager, ObjRef excluded, const MATH_Vector& point, float radius, float distance, float limit,
                   float lowest, float highest)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t count = CountOf(self, mai_ActiveCount, kEnemies);
    const OBJ_GameObject* main = AI_Glob_GetObject(0);
    for (std::int32_t s = 0; s < count; ++s)
    {
        const ObjRef entry = GetAt(self, mao_ActiveActors, {s, kEnemies});
        OBJ_GameObject* actor = ObjectOf(entry);
        if (!actor || !(AI_Obj_GetControlFlags(actor) & kControlActive) || entry == excluded || actor == main)
        {
            continue;
        }
        MATH_Vector d{};
        AI_Obj_GetPosition(actor, &d);
        d = {d.x - point.x, d.y - point.y, d.z - point.z};
        // The heights are relative to the point: with limits -1 and 2 and the point at height 9,
        // an actor at 10 passes and one at 11 does not. Written as a negated test, it also drops a
        // NaN.
        if (!(lowest < d.z && d.z < highest))
        {
            continue;
        }
        const float sq = d.x * d.x + d.y * d.y;
        if (!(sq < radius * radius))
        {
            continue;
        }
        const float length = std::sqrt(sq);
        // An offset of (3, 4) has length 5 and gives (0.6, 0.8, 0). An actor exactly above or
        // below the point has no horizontal direction and gets a zero vector instead of a division
        // by zero.
        const MATH_Vector away = length > 0.0f ? MATH_Vector{d.x / length, d.y / length, 0.0f} : MATH_Vector{};
        if (const auto* row = SlideTable().Find(actor))
        {
            row->call(entry, away, distance, limit);
        }
        else
        {
            Diag_Hook("AI Error: {fn_Repulse_At} Unsupported Actor. ", {static_cast<float>(entry)});
        }
    }
}

} // namespace scripts::Actor_Manager
