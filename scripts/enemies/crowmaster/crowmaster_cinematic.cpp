#include "scripts/enemies/crowmaster/crowmaster_cinematic.h"

#include "scripts/enemies/common/common_cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr common::CinematicCopy kCinematic = {kModelKey, common::kNone<ObjRef>, common::kNone<std::int32_t>,
                                              VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Action"),
                                              VarOf<ObjRef>(kStatedRows, "mo_Cinematic_ActionSource")};
} // namespace

void fn_Actions_Merge(ObjRef actor)
{
    common::Actions_Merge(kCinematic, actor);
}

} // namespace scripts::CrowMaster
