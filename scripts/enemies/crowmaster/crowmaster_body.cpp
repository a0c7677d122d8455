// The CrowMaster's body: its own visual shared with its listed channels, its shape selections, the shape
// modifiers of its head (no double) and the cloth its type-18 modifiers drive; and the fall.
#include "scripts/enemies/crowmaster/crowmaster_body.h"

#include "scripts/enemies/common/common_body.h"
#include "scripts/enemies/common/common_slide.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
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

// The cinematic's lent action given back and the robe smoke shown at the pelvis.
void PrepareFall(ObjRef actor)
{
    fn_Cinematic_RestoreInit(actor);
    fn_RobeSmoke_Toggle(actor, 1);
}
constexpr common::FallCopy kFall = {kModelKey, PrepareFall, VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_State"),
                                    -50.0f, nullptr};
} // namespace

void fn_Setup_Pelvis(ObjRef actor)
{
    common::Setup_Pelvis(kBody, actor);
}
void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual)
{
    common::Visual_ShareChannels(kBody, actor, source, visual);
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
void fn_Cloth_Reset(ObjRef actor)
{
    common::Cloth_Reset(kBody, actor);
}
void fn_Cloth_Toggle(ObjRef actor, std::int32_t off)
{
    common::Cloth_Toggle(kBody, actor, off);
}

void fn_Fall_Start(ObjRef actor, std::int32_t setMode)
{
    common::Fall_Start(kFall, actor, setMode);
}

} // namespace scripts::CrowMaster
