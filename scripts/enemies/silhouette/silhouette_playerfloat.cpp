// The Silhouette's per-player float table.
#include "scripts/enemies/silhouette/silhouette_body.h"

#include "scripts/enemies/common/common_playerfloat.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
// The five functions below share this description, so an entry written through one of them is the
// entry the others work on.
constexpr common::PlayerFloatCopy kTable = common::PlayerFloatCopyOf(kModelKey, kStatedRows);
}

// Nothing is checked here: key, step and duration reach the shared code as they come.
void fn_Player_Float_Set(ObjRef actor, std::int32_t key, std::int32_t step, float start, float end, float duration)
{
    common::PlayerFloat_Set(kTable, actor, key, step, start, end, duration);
}
void fn_Player_Float_Copy(ObjRef actor, std::int32_t from, std::int32_t to)
{
    common::PlayerFloat_Copy(kTable, actor, from, to);
}
void fn_Player_Float_Update(ObjRef actor)
{
    common::PlayerFloat_Update(kTable, actor);
}
void fn_Player_Float_Clear(ObjRef actor)
{
    common::PlayerFloat_Clear(kTable, actor);
}
// Takes out the entry of one key, where fn_Player_Float_Clear takes no key at all.
void fn_Player_Float_Remove(ObjRef actor, std::int32_t key)
{
    common::PlayerFloat_Remove(kTable, actor, key);
}

} // namespace scripts::Silhouette
