// The Silhouette's look-at: its head channel (mo_Channel30) within 60 degrees of yaw and 50 of pitch, stopped
// in actions 21 to 30, the channel set with its hierarchy recomputed.
#include "scripts/enemies/silhouette/silhouette_body.h"

#include "scripts/enemies/common/common_lookat.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
consteval common::LookAtCopy LookatMakeCopy()
{
    common::LookAtCopy c = common::LookAtCopyOf(kModelKey, kStatedRows, "mo_Channel30");
    c.quietFirst = 21;
    c.quietLast = 30;
    return c;
}
constexpr common::LookAtCopy kLookAt = LookatMakeCopy();
} // namespace

void fn_LookAt_Update(ObjRef actor)
{
    common::LookAt_Update(kLookAt, actor, 0, kNoObject, common::kLookAtFixedLimits);
}

} // namespace scripts::Silhouette
