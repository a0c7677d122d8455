/*
 * Binds the shared cinematic and float-table routines to this model. Two constant bundles pair the
 * model key with the variables those routines work on, and each function here only passes one of
 * them to its counterpart in common. The link test and the action merge share the first bundle;
 * the gravity pair and the two float queries share the second, so they see the same keys and
 * values.
 */
#include "scripts/enemies/silhouette/silhouette_cinematic.h"

#include "scripts/enemies/common/common_cinematic.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
constexpr common::CinematicCopy kCinematic = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Cinematic_Link"),
                                              VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Immediate"),
                                              VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Action"),
                                              VarOf<ObjRef>(kStatedRows, "mo_Cinematic_ActionSource")};
constexpr common::FloatKeys kFloats = {kModelKey, RunOf<std::int32_t>(kStatedRows, "mai_PlayerFloat_Key"),
                                       ArrayOf<float>(kStatedRows, "maf_PlayerFloat_Value")};
} // namespace

void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out)
{
    common::Cinematic_IsLinkEnded(kCinematic, actor, out);
}

void fn_Actions_Merge(ObjRef actor)
{
    common::Actions_Merge(kCinematic, actor);
}

void fn_Gravity_Disable(ObjRef actor)
{
    // The shared routine gets this model's own remove function as a callback; the restore below
    // needs none.
    common::Gravity_Disable(kFloats, actor, fn_Player_Float_Remove);
}

void fn_Gravity_Restore(ObjRef actor)
{
    common::Gravity_Restore(kFloats, actor);
}

void fn_Player_Float_Get(ObjRef actor, float* out, std::int32_t key)
{
    common::Player_Float_Get(kFloats, actor, out, key);
}

void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key)
{
    common::Player_Float_Exists(kFloats, actor, out, key);
}

} // namespace scripts::Silhouette
