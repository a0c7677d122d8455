/*
 * Reads and changes the light an object carries, and switches one display option. Object natives
 * pass through AI_Lgt_LightOf, which returns null unless the object really holds a light; the
 * range functions add a test of the light's kind through RangedLightOf. Getters turn null into 0
 * and setters into no change. The kind shares the flags word with the other flag bits, so setting
 * flags can also change which lights have ranges.
 */
#include "engine/ai/natives/ailight.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/world/gameobject.h"

namespace
{
constexpr std::uint32_t kKindMask = 0xF;
constexpr std::uint32_t kDirectional = 1;

// Omni, spot and attenuated directional lights have ranges; a directional light does not.
DISP_Light* RangedLightOf(const OBJ_GameObject* object)
{
    DISP_Light* light = AI_Lgt_LightOf(object);
    // Kinds 0, 2 and 3 pass. Flags 0x12 give kind 2 and are accepted; 0x11 gives kind 1,
    // directional, and is refused, as is a kind of 4 or more.
    return light && (light->flags & kKindMask) != kDirectional && (light->flags & kKindMask) <= 3 ? light : nullptr;
}

std::int32_t GetColor(OBJ_GameObject* object)
{
    const DISP_Light* light = AI_Lgt_LightOf(object);
    return light ? static_cast<std::int32_t>(light->colour) : 0;
}

float GetNear(OBJ_GameObject* object)
{
    const DISP_Light* light = RangedLightOf(object);
    return light ? light->nearRadius : 0.0f;
}

float GetFar(OBJ_GameObject* object)
{
    const DISP_Light* light = RangedLightOf(object);
    return light ? light->farRadius : 0.0f;
}

std::int32_t TestFlag(OBJ_GameObject* object, std::int32_t bit)
{
    const DISP_Light* light = AI_Lgt_LightOf(object);
    // The shift binds tighter than the AND, so this isolates one bit. The bit number wraps at 32,
    // which keeps the shift in range: 33 tests bit 1.
    return light && (light->flags >> (static_cast<std::uint32_t>(bit) & 31) & 1) ? 1 : 0;
}

// Acts on no object: the call context stays as it is.
AI_Word SwitchDisplayOption(AI_Node* node)
{
    // Taken before the context test, so both paths remove one argument and push one result.
    const std::int32_t state = AI_Stack_TakeInt();
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context)
    {
        AI_Stack_PushInt(0);
        return AI_Next(node);
    }
    // Pushed before the change, so the script gets the previous state. A state other than 0 or 1
    // only queries the option.
    AI_Stack_PushInt((context->displayModes & AI_LGT_DISPLAY_OPTION) ? 1 : 0);
    if (state == 1)
    {
        context->displayModes |= AI_LGT_DISPLAY_OPTION;
    }
    else if (state == 0)
    {
        context->displayModes &= ~AI_LGT_DISPLAY_OPTION;
    }
    return AI_Next(node);
}
} // namespace

DISP_Light* AI_Lgt_LightOf(const OBJ_GameObject* object)
{
    if (!object || !(object->identityFlags & OBJ_ID_GRAPHIC_OBJECT) || !object->extended)
    {
        return nullptr;
    }
    DISP_GraphicObject* graphic = object->extended->graphicObject;
    // The type is identified by its address in the type table. The cast below depends on this
    // test, since other graphic objects have a different layout.
    if (!graphic || graphic->type != &DISP_GraphicObjectTypes[DISP_TYPE_LIGHT])
    {
        return nullptr;
    }
    return reinterpret_cast<DISP_Light*>(graphic);
}

void AI_Lgt_SetColor(OBJ_GameObject* object, std::int32_t colour)
{
    if (DISP_Light* light = AI_Lgt_LightOf(object))
    {
        light->colour = static_cast<std::uint32_t>(colour);
    }
}

void AI_Lgt_SetRanges(OBJ_GameObject* object, float nearDistance, float farDistance)
{
    DISP_Light* light = RangedLightOf(object);
    if (!light)
    {
        return;
    }
    // Each range is tested on its own: near -1 with far 50 changes the far radius alone.
    if (nearDistance >= 0.0f)
    {
        light->nearRadius = nearDistance;
    }
    if (farDistance >= 0.0f)
    {
        light->farRadius = farDistance;
    }
}

void AI_Lgt_SetFlag(OBJ_GameObject* object, std::int32_t bit, std::int32_t on)
{
    if (DISP_Light* light = AI_Lgt_LightOf(object))
    {
        // An unsigned 1 keeps the shift to bit 31 well defined. Bits 0-3 overwrite part of the
        // kind.
        const std::uint32_t mask = 1u << (static_cast<std::uint32_t>(bit) & 31);
        light->flags = on ? (light->flags | mask) : (light->flags & ~mask);
    }
}

const AI_NativeRow AI_LightRows[] = {
    {8500, AI_Obj_Native<GetColor>},         {8501, AI_Obj_Native<AI_Lgt_SetColor>},
    {8502, AI_Obj_Native<AI_Lgt_SetRanges>}, {8503, AI_Obj_Native<GetNear>},
    {8504, AI_Obj_Native<GetFar>},           {8507, AI_Obj_Native<AI_Lgt_SetFlag>},
    {8508, AI_Obj_Native<TestFlag>},         {8514, SwitchDisplayOption},
};
const std::size_t AI_LightRowCount = sizeof AI_LightRows / sizeof AI_LightRows[0];
