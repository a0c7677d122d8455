// The Silhouette's own visual, its optional extra channels and shape selections, and the two shape
// modifiers of its head or of its double's.
#include "scripts/enemies/silhouette/silhouette_body.h"

#include "scripts/enemies/common/common_body.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
consteval common::BodyCopy MakeCopy()
{
    common::BodyCopy c = common::BodyCopyOf(kModelKey, kStatedRows);
    c.selections = Array2Of<std::int32_t>(kStatedRows, "mai_Shape_Selections");
    return c;
}
constexpr common::BodyCopy kBody = MakeCopy();
} // namespace

void fn_Setup_Pelvis(ObjRef actor)
{
    common::Setup_Pelvis(kBody, actor);
}
void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual)
{
    common::Visual_ShareChannels(kBody, actor, source, visual);
}
void fn_ExtraVisualChannels_RandomHide(ObjRef actor)
{
    common::ExtraVisualChannels_RandomHide(kBody, actor);
}
void fn_ShapeChannels_Hide(ObjRef actor)
{
    common::ShapeChannels_Hide(kBody, actor);
}
void fn_ShapeSelection_Apply(ObjRef actor, std::int32_t selection, ObjRef source)
{
    common::ShapeSelection_Apply(kBody, actor, selection, source);
}
void fn_Shape_Mdf46_Toggle(ObjRef actor, ObjRef object, std::int32_t firstOn, std::int32_t secondOn)
{
    common::Shape_Mdf46_Toggle(kBody, actor, object, firstOn, secondOn);
}

} // namespace scripts::Silhouette
