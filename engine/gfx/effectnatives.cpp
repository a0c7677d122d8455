/*
 * Bridges script calls to the effect, screen and render-option functions of the engine. Each
 * native takes its arguments off the value stack, makes one engine call, pushes the result if
 * there is one, and returns AI_Next(node) so the interpreter can go on. Natives that work on an
 * object's effects pass AI_CurObject as the owner, so the script supplies an id but not the object
 * that holds it. The table at the end ties each function to its native number. A native has to
 * take and push just what callers of its number expect, or later natives would pick up the wrong
 * values.
 */
#include "engine/gfx/effectnatives.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aistubs.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/world.h"
#include "pc/render/renderoptions.h"

namespace
{
// The result is pushed whatever its value, because the calling script expects one integer back.
AI_Word CreateEffect(AI_Node* node)
{
    const std::int32_t kind = AI_Stack_TakeInt();
    AI_Stack_PushInt(GFX_CreateEffectForObject(AI_CurObject, kind));
    return AI_Next(node);
}

AI_Word DeleteEffect(AI_Node* node)
{
    GFX_DeleteEffectById(AI_CurObject, AI_Stack_TakeInt());
    return AI_Next(node);
}

AI_Word ShadeScreen(AI_Node* node)
{
    // The last argument pushed comes off first, so alpha is taken before the value that stands
    // ahead of it in the call.
    const std::int32_t alpha = AI_Stack_TakeInt();
    const std::int32_t ignored = AI_Stack_TakeInt();
    AI_Stack_PushInt(GFX_DrawScreenShade(ignored, alpha));
    return AI_Next(node);
}

AI_Word CreateEffectWithId(AI_Node* node)
{
    // If the script pushes kind 4 and then id 7, the first take gives 7 and the second gives 4.
    const std::int32_t id = AI_Stack_TakeInt();
    const std::int32_t kind = AI_Stack_TakeInt();
    AI_Stack_PushInt(GFX_CreateEffectForObjectWithId(AI_CurObject, kind, id));
    return AI_Next(node);
}

AI_Word SetEffectFlag(AI_Node* node)
{
    // The takes are separate statements because C++ does not fix the order in which call arguments
    // are evaluated. Nested inside the call, on, bit and id could be swapped.
    const std::int32_t on = AI_Stack_TakeInt();
    const std::int32_t bit = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    GFX_SetEffectFlagById(AI_CurObject, id, bit, on);
    return AI_Next(node);
}

AI_Word SetEffectMaterial(AI_Node* node)
{
    // The script order is id, object, n. Each take must also match the type pushed at that place.
    const std::int32_t n = AI_Stack_TakeInt();
    OBJ_GameObject* object = AI_Stack_TakeObject();
    const std::int32_t id = AI_Stack_TakeInt();
    GFX_SetEffectMaterialFromObject(AI_CurObject, id, object, n);
    return AI_Next(node);
}

// Four values come off and one goes back. GFX_Kind1Query answers 0 for every input, but the takes
// must stay to keep the stack level.
AI_Word Kind1Query(AI_Node* node)
{
    const std::int32_t c = AI_Stack_TakeInt();
    const std::int32_t b = AI_Stack_TakeInt();
    const std::int32_t a = AI_Stack_TakeInt();
    const std::int32_t number = AI_Stack_TakeInt();
    AI_Stack_PushInt(GFX_Kind1Query(number, a, b, c));
    return AI_Next(node);
}

AI_Word GetEffectFloat(AI_Node* node)
{
    // The parameter number is passed on as it came; no range check happens here.
    const std::int32_t number = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    AI_Stack_PushFloat(GFX_GetEffectFloat(AI_CurObject, id, number));
    return AI_Next(node);
}

AI_Word SetEffectFloat(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    const std::int32_t number = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    GFX_SetEffectFloat(AI_CurObject, id, number, value);
    return AI_Next(node);
}

AI_Word GetEffectInt(AI_Node* node)
{
    const std::int32_t number = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    AI_Stack_PushInt(GFX_GetEffectInt(AI_CurObject, id, number));
    return AI_Next(node);
}

AI_Word SetEffectInt(AI_Node* node)
{
    const std::int32_t value = AI_Stack_TakeInt();
    const std::int32_t number = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    GFX_SetEffectInt(AI_CurObject, id, number, value);
    return AI_Next(node);
}

AI_Word GetEffectVector(AI_Node* node)
{
    const std::int32_t number = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    AI_Stack_PushVector(GFX_GetEffectVector(AI_CurObject, id, number));
    return AI_Next(node);
}

AI_Word SetEffectVector(AI_Node* node)
{
    const MATH_Vector value = AI_Stack_TakeVector();
    const std::int32_t number = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    GFX_SetEffectVector(AI_CurObject, id, number, value);
    return AI_Next(node);
}

AI_Word SetEffectLifetime(AI_Node* node)
{
    // Script order is id, then seconds.
    const float seconds = AI_Stack_TakeFloat();
    const std::int32_t id = AI_Stack_TakeInt();
    GFX_SetEffectLifetime(AI_CurObject, id, seconds);
    return AI_Next(node);
}

AI_Word CreateEffectHighId(AI_Node* node)
{
    const std::int32_t kind = AI_Stack_TakeInt();
    AI_Stack_PushInt(GFX_CreateEffectHighIdForObject(AI_CurObject, kind));
    return AI_Next(node);
}

AI_Word SetEffectObject(AI_Node* node)
{
    OBJ_GameObject* object = AI_Stack_TakeObject();
    const std::int32_t number = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    GFX_SetEffectObject(AI_CurObject, id, number, object);
    return AI_Next(node);
}

AI_Word RemoveScreenEffects(AI_Node* node)
{
    GFX_RemoveScreenEffects();
    return AI_Next(node);
}

AI_Word SetGlobalSwitch(AI_Node* node)
{
    const std::int32_t hold = AI_Stack_TakeInt();
    const std::int32_t option = AI_Stack_TakeInt();
    GFX_SetGlobalSwitch(option, hold);
    return AI_Next(node);
}

AI_Word CreateExplosion(AI_Node* node)
{
    // The script pushes size, duration, position and object, so they are taken in reverse and
    // handed on in script order.
    OBJ_GameObject* object = AI_Stack_TakeObject();
    const MATH_Vector position = AI_Stack_TakeVector();
    const float duration = AI_Stack_TakeFloat();
    const float size = AI_Stack_TakeFloat();
    GFX_CreateExplosionForObject(AI_CurObject, size, duration, position, object);
    return AI_Next(node);
}

AI_Word StartScreenFade(AI_Node* node)
{
    const float fadeOut = AI_Stack_TakeFloat();
    const float hold = AI_Stack_TakeFloat();
    const float fadeIn = AI_Stack_TakeFloat();
    const std::int32_t colour = AI_Stack_TakeInt();
    // The four takes come before this test, so the stack ends up the same with or without a
    // current world.
    if (WOR_CurrentWorld)
    {
        // The stack holds signed integers; the cast keeps the 32 bits of the colour, so a negative
        // value becomes the matching unsigned word.
        GFX_StartScreenFade(static_cast<std::uint32_t>(colour), fadeIn, hold, fadeOut);
    }
    return AI_Next(node);
}

AI_Word SetPostEffect(AI_Node* node)
{
    // Script order is option, on, parameter, value.
    const float value = AI_Stack_TakeFloat();
    const std::int32_t parameter = AI_Stack_TakeInt();
    const std::int32_t on = AI_Stack_TakeInt();
    const std::int32_t option = AI_Stack_TakeInt();
    GFX_SetPostEffect(option, on, parameter, value);
    return AI_Next(node);
}

AI_Word GetPostEffectParam(AI_Node* node)
{
    const std::int32_t parameter = AI_Stack_TakeInt();
    const std::int32_t option = AI_Stack_TakeInt();
    AI_Stack_PushFloat(DISP_GetRenderOptionParam(option, parameter));
    return AI_Next(node);
}

AI_Word IsPostEffectOn(AI_Node* node)
{
    AI_Stack_PushInt(DISP_IsRenderOptionOn(AI_Stack_TakeInt()));
    return AI_Next(node);
}
} // namespace

// The rows run in ascending number order with gaps, such as 15411 and 15413. Scripts refer to
// natives by these numbers, so changing one redirects existing calls.
const AI_NativeRow AI_EffectRows[] = {
    {15400, CreateEffect},        {15401, DeleteEffect},       {15402, ShadeScreen},        {15403, CreateEffectWithId},
    {15410, SetEffectFlag},       {15412, SetEffectMaterial},  {15414, Kind1Query},         {15415, GetEffectFloat},
    {15416, SetEffectFloat},      {15417, GetEffectInt},       {15418, SetEffectInt},       {15419, GetEffectVector},
    {15420, SetEffectVector},     {15422, SetEffectLifetime},  {15423, CreateEffectHighId}, {15424, SetEffectObject},
    {15425, RemoveScreenEffects}, {15426, SetGlobalSwitch},    {15514, CreateExplosion},    {15516, StartScreenFade},
    {15600, SetPostEffect},       {15601, GetPostEffectParam}, {15602, IsPostEffectOn},
};
// Derived from the array, so a new row is counted without a second edit; it is 23 for the rows
// above.
const std::size_t AI_EffectRowCount = sizeof AI_EffectRows / sizeof AI_EffectRows[0];
