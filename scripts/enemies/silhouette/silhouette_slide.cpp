// The Silhouette's short movements: the slide reaction (its attacks 51 and 52 aim it at the target, the limit
// always 20), the fall from where it stands and the end of a reaction state.
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_body.h"

#include "scripts/enemies/common/common_slide.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
consteval common::SlideCopy MakeSlide()
{
    common::SlideCopy c = common::SlideCopyOf(kModelKey, kStatedRows);
    c.keepsLimit = false;
    c.attackFirst = 51;
    c.attackLast = 52;
    c.attackRange = fnf_GetAttackRange;
    c.targetDistanceSq = fnf_GetTargetDistanceSq;
    return c;
}
constexpr common::SlideCopy kSlideSlide = MakeSlide();
constexpr common::FallCopy kFall = {kModelKey, fn_Appear_RestoreInitAction,
                                    VarOf<std::int32_t>(kStatedRows, "mi_AppearPhase"), -25.0f, fn_ZoneA_Change};
} // namespace

void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& dir, float strength,
                           float speedA, float speedB)
{
    common::Slide_Set(kSlideSlide, actor, on, type, dir, strength, speedA, speedB, 20.0f);
}

void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                             float speedB)
{
    common::Slide_Start(kSlideSlide, actor, on, type, strength, speedA, speedB);
}

void fn_Fall_Start(ObjRef actor, std::int32_t setMode)
{
    common::Fall_Start(kFall, actor, setMode);
}

void fn_Reaction_EndWhenActionDone(ObjRef actor)
{
    common::Reaction_EndWhenActionDone(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Reaction_State"), actor);
}

} // namespace scripts::Silhouette
