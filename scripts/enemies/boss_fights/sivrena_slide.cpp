// The boss model's short movements: the slide reaction (its attacks 37 to 66 aim it at the target), the
// timed push, the side from which it uses an interactive object and the end of a reaction state.
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"

#include "engine/collision/colvec.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_slide.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

namespace scripts::Sivrena
{
namespace
{
constexpr auto kSlideNavPosition = VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position");
// Used by fn_Reaction_EndWhenActionDone, and looked up as mi_Alert2_State, not under the
// constant's own name.
constexpr auto mi_Reaction_State = VarOf<std::int32_t>(kStatedRows, "mi_Alert2_State");

// Runs at compile time. SlideCopyOf fills the description from the model key and the rows; the
// boss's own attack range, 37 to 66, and its two distance procedures are set afterwards so that
// they replace whatever it put there.
consteval common::SlideCopy MakeSlide()
{
    common::SlideCopy c = common::SlideCopyOf(kModelKey, kStatedRows);
    c.attackFirst = 37;
    c.attackLast = 66;
    c.attackRange = fnf_Attack_GetRange;
    c.targetDistanceSq = fnf_GetTargetDistanceSq;
    return c;
}
constexpr common::SlideCopy kSlideSlide = MakeSlide();
// The members are given by position, so their order has to follow PushCopy: key, active flag,
// time, direction, speed and ramp.
constexpr common::PushCopy kPush = {kModelKey,
                                    VarOf<std::int32_t>(kStatedRows, "mb_Push_Active"),
                                    VarOf<float>(kStatedRows, "mf_Push_Time"),
                                    VarOf<MATH_Vector>(kStatedRows, "mv_Push_Dir"),
                                    VarOf<float>(kStatedRows, "mf_Push_Speed"),
                                    VarOf<float>(kStatedRows, "mf_Push_Ramp")};
} // namespace

void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& dir, float strength,
                           float speedA, float speedB, float limit)
{
    common::Slide_Set(kSlideSlide, actor, on, type, dir, strength, speedA, speedB, limit);
}

// Unlike fn_Reaction_Slide_Set, this form takes neither a direction nor a limit from the caller.
void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                             float speedB)
{
    common::Slide_Start(kSlideSlide, actor, on, type, strength, speedA, speedB);
}

void fn_Push_Update(ObjRef actor)
{
    common::Push_Update(kPush, actor);
}

void fni_InteractiveObject_GetApproachAction(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    const ObjRef object = RefOf(ObjectOf(Get(self, mo_SightObject)));
    if (object == kNoObject)
    {
        Diag_Hook("AI Error: NO Interactive Object used");
    }
    const MATH_Vector from = Get(self, kSlideNavPosition);
    const MATH_Vector at = PositionOf(object);
    // The sign of the dot product with the sight tells whether the object lies ahead or behind.
    // With sight (1, 0, 0) and the object 3 along x and 4 along y, the unit direction is (0.6,
    // 0.8, 0) and the dot 0.6, which gives 76; at -3 along x it is -0.6, which gives 75. An object
    // exactly to the side gives 0 and counts as ahead.
    const MATH_Vector d = FlatUnit(COL_Sub(at, from));
    const MATH_Vector sight = Get(self, mv_Nav_Sight);
    *out = d.x * sight.x + d.y * sight.y + d.z * sight.z >= 0.0f ? 76 : 75;
}

void fn_Reaction_EndWhenActionDone(ObjRef actor)
{
    common::Reaction_EndWhenActionDone(kModelKey, mi_Reaction_State, actor);
}

} // namespace scripts::Sivrena
