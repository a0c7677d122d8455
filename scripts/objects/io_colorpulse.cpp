/*
 * Makes an object's material colour swing in brightness over time. bhv_Init stores the start time
 * and a white base colour and puts bhv_Pulse on track 2. Each pulse run splits the base colour
 * into four bytes in the instance's variables, scales them by one sine factor, joins them again
 * and sets the result on the material.
 */
#include "scripts/objects/io_colorpulse.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::IO_ColorPulse
{
namespace
{
constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime");
constexpr auto mi_Byte0 = VarOf<std::int32_t>(kVars, "mi_Byte0");
constexpr auto mi_Byte3 = VarOf<std::int32_t>(kVars, "mi_Byte3");
constexpr auto mi_Byte2 = VarOf<std::int32_t>(kVars, "mi_Byte2");
constexpr auto mi_Color = VarOf<std::int32_t>(kVars, "mi_Color");
constexpr auto mi_Byte1 = VarOf<std::int32_t>(kVars, "mi_Byte1");

constexpr std::int32_t kWhite = 0x00FFFFFF;

// The shift is done on an unsigned value so that bits may move into or past the sign bit without
// trouble from signed overflow.
std::int32_t ShiftLeft(std::int32_t value, int bits)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << bits);
}

void Split(ObjRef object, AI_Instance* self)
{
    const std::int32_t colour = Get(self, mi_Color);
    std::int32_t byte = 0;
    fn_GetByte0(object, &byte, colour);
    Set(self, mi_Byte0, byte);
    fn_GetByte1(object, &byte, colour);
    Set(self, mi_Byte1, byte);
    fn_GetByte2(object, &byte, colour);
    Set(self, mi_Byte2, byte);
    fn_GetByte3(object, &byte, colour);
    Set(self, mi_Byte3, byte);
}
} // namespace

int bhv_Init()
{
    static KeyCache pulse({KeySpec{type::Function, kPulseKey}});
    pulse.Refresh();
    AI_Instance* self = AI_CurInstance;
    AI_Flow_SwitchTrack(2, pulse.Function(0));
    Set(self, mf_StartTime, AI_Time_GetCurrent());
    // White here has a top byte of 0, so mi_Byte3 is 0 and stays 0 under any scale.
    Set(self, mi_Color, kWhite);
    Split(RefOf(AI_CurObject), self);
    return kGoOn;
}

int bhv_Pulse()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // The bytes are taken afresh from mi_Color, which the pulse does not write, so the scaling
    // does not build up from run to run.
    Split(me, self);
    const float t = AI_Time_GetCurrent() - Get(self, mf_StartTime);
    // The sine runs from -1 to 1, so k runs from 0.2 to 1.0 and repeats each time t grows by about
    // 3.14. At t = 0, k is 0.6 and a byte of 255 becomes 153.
    const float k = std::sin(2.0f * t) * 0.4f + 0.6f;
    const auto scaled = [&](Var<std::int32_t> byte) { return AI_RoundToInt(static_cast<float>(Get(self, byte)) * k); };
    std::int32_t colour = 0;
    fn_MakeColor(me, &colour, scaled(mi_Byte0), scaled(mi_Byte1), scaled(mi_Byte2), scaled(mi_Byte3));
    AI_Vis_SetMaterialColor(object, colour, 0);
    return kGoOn;
}

void fn_GetByte0(ObjRef object, std::int32_t* out, std::int32_t colour)
{
    Procedure frame(object);
    *out = colour & 0xFF;
}

void fn_GetByte1(ObjRef object, std::int32_t* out, std::int32_t colour)
{
    Procedure frame(object);
    *out = (colour >> 8) & 0xFF;
}

void fn_GetByte2(ObjRef object, std::int32_t* out, std::int32_t colour)
{
    Procedure frame(object);
    *out = (colour >> 16) & 0xFF;
}

void fn_GetByte3(ObjRef object, std::int32_t* out, std::int32_t colour)
{
    // The shift is on a signed value and is not masked: a colour with a top byte of 0xFF gives -1,
    // not 255.
    Procedure frame(object);
    *out = colour >> 24;
}

// The parts are added, not masked, so a part above 255 carries into the next byte. For 153, 153,
// 153 and 0 the sum is 153 + 39168 + 10027008 = 0x00999999.
void fn_MakeColor(ObjRef object, std::int32_t* out, std::int32_t b0, std::int32_t b1, std::int32_t b2, std::int32_t b3)
{
    Procedure frame(object);
    std::int32_t colour = WrappingSum(b0, WrappingProduct(b1 & 0xFFFFFF, 256));
    colour = WrappingSum(colour, ShiftLeft(b2, 16));
    *out = WrappingSum(colour, ShiftLeft(b3, 24));
}

} // namespace scripts::IO_ColorPulse
