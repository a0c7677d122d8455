/*
 * Implements colour packing, byte extraction and blending as handlers on the script stack. Each
 * handler takes what arguments it has, pushes one integer and continues with the next node.
 * Packing and blending are done by public functions that need no stack, so they can also be called
 * directly from C++.
 */
#include "engine/ai/natives/aicolour.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/display/colour.h"

#include <cmath>

namespace
{
// Going through unsigned keeps the shifts below free of sign extension and of overflow into the
// sign bit.
std::uint32_t U(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// The handler of a colour native: takes the arguments (last first), pushes the integer result, and never
// touches the call context.
template <int Shift> AI_Word GetColorByte(AI_Node* node)
{
    const std::uint32_t colour = U(AI_Stack_TakeInt());
    AI_Stack_PushInt(static_cast<std::int32_t>((colour >> Shift) & 0xFF));
    return AI_Next(node);
}

// The stack gives the last argument first, so the bytes are taken from b3 down to b0; changing the
// order of these lines would reorder the colour.
AI_Word MakeColor(AI_Node* node)
{
    const std::int32_t b3 = AI_Stack_TakeInt();
    const std::int32_t b2 = AI_Stack_TakeInt();
    const std::int32_t b1 = AI_Stack_TakeInt();
    const std::int32_t b0 = AI_Stack_TakeInt();
    AI_Stack_PushInt(AI_Vis_MakeColor(nullptr, b0, b1, b2, b3));
    return AI_Next(node);
}

AI_Word BlendColors(AI_Node* node)
{
    // The blend factor was pushed last and must come off first, as a float, before the two
    // colours.
    const float t = AI_Stack_TakeFloat();
    const std::uint32_t b = U(AI_Stack_TakeInt());
    const std::uint32_t a = U(AI_Stack_TakeInt());
    AI_Stack_PushInt(static_cast<std::int32_t>(AI_Vis_BlendColors(a, b, t)));
    return AI_Next(node);
}

AI_Word GetOpaqueBlack(AI_Node* node)
{
    AI_Stack_PushInt(static_cast<std::int32_t>(0xFF000000u));
    return AI_Next(node);
}
} // namespace

// Masking keeps an oversized or negative argument from spilling into its neighbours: 1, 2, 3, 4
// give 0x04030201, while 256 counts as 0 and -1 as 0xFF.
std::int32_t AI_Vis_MakeColor(OBJ_GameObject*, std::int32_t b0, std::int32_t b1, std::int32_t b2, std::int32_t b3)
{
    return static_cast<std::int32_t>((U(b0) & 0xFF) | (U(b1) & 0xFF) << 8 | (U(b2) & 0xFF) << 16 |
                                     (U(b3) & 0xFF) << 24);
}

std::uint32_t AI_Vis_BlendColors(std::uint32_t a, std::uint32_t b, float t)
{
    // NaN fails both clamps; it would reach the blend's conversions unchecked.
    const float clamped = std::isnan(t) ? 0.0f : std::fmin(std::fmax(t, 0.0f), 1.0f);
    return DISP_ColorLerp(a, b, clamped);
}

const AI_NativeRow AI_ColourRows[] = {
    {15100, MakeColor},        {15101, GetColorByte<0>}, {15102, GetColorByte<8>},
    {15103, GetColorByte<16>}, {15105, BlendColors},     {15107, GetOpaqueBlack},
};
const std::size_t AI_ColourRowCount = sizeof AI_ColourRows / sizeof AI_ColourRows[0];
