#include "engine/gfx/compound.h"
#include "engine/gfx/effectscript.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
constexpr std::int32_t kFlashKind = 17;
constexpr std::int32_t kFlashId = 112;
// The effect the object drives, whatever its model.
constexpr Var<std::int32_t> kEffectId{400};
constexpr std::int32_t kFirstBurst = 7;
constexpr std::int32_t kLastBurst = 13;
} // namespace

void fn_CreateFxFlash(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = frame.object() ? GFX_CreateEffectForObjectWithId(frame.object(), kFlashKind, kFlashId) : -1;
}

void fn_RestartFxBurst(ObjRef object)
{
    Procedure frame(object);
    OBJ_GameObject* me = frame.object();
    if (!me)
    {
        return;
    }
    const std::int32_t effect = Get(frame.instance(), kEffectId);
    GFX_SetComponentBytes(me, effect, kFirstBurst, -1.0f, 255.0f, 3.0f);
    for (std::int32_t c = kFirstBurst; c <= kLastBurst; ++c)
    {
        GFX_RestartComponent(me, effect, c);
    }
}

} // namespace scripts::objects
