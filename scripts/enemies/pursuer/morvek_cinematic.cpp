/*
 * Binds the Morvek's cinematic link variables to the common link test and action merge, which the
 * link's stop and its behaviour call to learn when to play the end action.
 */
#include "scripts/enemies/pursuer/morvek_cinematic.h"

#include "scripts/enemies/common/common_cinematic.h"
#include "scripts/enemies/pursuer/morvek_rows.h"

namespace scripts::Morvek
{
namespace
{
// The restore variable is read here as an object reference, while the link code tests it as an
// integer.
constexpr common::CinematicCopy kCinematicCinematic = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_CineLink_Partner"),
                                                       VarOf<std::int32_t>(kStatedRows, "mb_CineLink_Immediate"),
                                                       VarOf<std::int32_t>(kStatedRows, "mi_CineLink_EndAction"),
                                                       VarOf<ObjRef>(kStatedRows, "mb_CineLink_RestoreAction")};
} // namespace

void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out)
{
    common::Cinematic_IsLinkEnded(kCinematicCinematic, actor, out);
}

void fn_Actions_Merge(ObjRef actor)
{
    common::Actions_Merge(kCinematicCinematic, actor);
}

} // namespace scripts::Morvek
