/*
 * Gives scripts scalar maths, bit operations and random draws in two layers. Handlers in the
 * unnamed namespace take operands from the value stack, last argument first, push a result where
 * there is one, and return AI_Next(node). Much of the arithmetic sits in the plain functions below
 * them, so compiled code and stack code share one result. The zero test depends on
 * MATH_EngineTolerance, which a script can replace, and the random functions advance crt_rand, so
 * the number and order of draws matter. AI_MathRows ties native numbers to the handlers.
 */
#include "engine/ai/natives/aimath.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/base/tolerance.h"
#include "platform/crtrand.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Dividing a draw by this maps the largest one to exactly 1.0, so the far end of a range can be
// reached.
constexpr float kRandScale = static_cast<float>(CRT_RAND_MAX);

// Float-to-int conversions that give the nearest bound instead of undefined behaviour; NaN gives 0.
std::int32_t SaturateToInt(float value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // The bound is 2^31 because 2147483647 has no exact float. The next float below it,
    // 2147483520, still fits an int.
    if (value >= 2147483648.0f)
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    // This test is strict because -2^31 is itself a valid int and converts exactly.
    if (value < -2147483648.0f)
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// The mask keeps the shift in 0 to 31, since a shift by 32 or more is undefined. Bit 33 therefore
// acts as bit 1, and -1 as bit 31.
std::uint32_t BitOf(std::int32_t bit)
{
    return 1u << (static_cast<std::uint32_t>(bit) & 31u);
}

template <typename Fn> AI_Word UnaryFloat(AI_Node* node, Fn fn)
{
    AI_Stack_PushFloat(fn(AI_Stack_TakeFloat()));
    return AI_Next(node);
}

// b was pushed last, so it comes off first. The two takes are separate statements because C++
// leaves the evaluation order of call arguments open, and a swap would break pow, the remainders
// and the random ranges.
template <typename Fn> AI_Word BinaryFloat(AI_Node* node, Fn fn)
{
    const float b = AI_Stack_TakeFloat();
    const float a = AI_Stack_TakeFloat();
    AI_Stack_PushFloat(fn(a, b));
    return AI_Next(node);
}

template <typename Fn> AI_Word UnaryInt(AI_Node* node, Fn fn)
{
    AI_Stack_PushInt(fn(AI_Stack_TakeInt()));
    return AI_Next(node);
}

template <typename Fn> AI_Word BinaryInt(AI_Node* node, Fn fn)
{
    const std::int32_t b = AI_Stack_TakeInt();
    const std::int32_t a = AI_Stack_TakeInt();
    AI_Stack_PushInt(fn(a, b));
    return AI_Next(node);
}

AI_Word AI_Math_SetBit_Native(AI_Node* node)
{
    return BinaryInt(node, [](std::int32_t v, std::int32_t bit)
                     { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) | BitOf(bit)); });
}

AI_Word AI_Math_ClearBit_Native(AI_Node* node)
{
    return BinaryInt(node, [](std::int32_t v, std::int32_t bit)
                     { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) & ~BitOf(bit)); });
}

AI_Word AI_Math_TestBit_Native(AI_Node* node)
{
    return BinaryInt(node, [](std::int32_t v, std::int32_t bit)
                     { return (static_cast<std::uint32_t>(v) & BitOf(bit)) != 0 ? 1 : 0; });
}

AI_Word AI_Math_ToggleBit_Native(AI_Node* node)
{
    return BinaryInt(node, [](std::int32_t v, std::int32_t bit)
                     { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ BitOf(bit)); });
}

AI_Word AI_Math_Sin_Native(AI_Node* node)
{
    return UnaryFloat(node, AI_Math_Sin);
}

AI_Word AI_Math_Cos_Native(AI_Node* node)
{
    return UnaryFloat(node, AI_Math_Cos);
}

AI_Word AI_Math_ACos_Native(AI_Node* node)
{
    return UnaryFloat(node, AI_Math_ACos);
}

AI_Word AI_Math_Sqrt_Native(AI_Node* node)
{
    return UnaryFloat(node, AI_Math_Sqrt);
}

AI_Word AI_Math_Log_Native(AI_Node* node)
{
    return UnaryFloat(node, [](float x) { return std::log(x); });
}

AI_Word AI_Math_Log10_Native(AI_Node* node)
{
    return UnaryFloat(node, AI_Math_Log10);
}

AI_Word AI_Math_Pow_Native(AI_Node* node)
{
    return BinaryFloat(node, AI_Math_Pow);
}

AI_Word AI_Math_AbsFloat_Native(AI_Node* node)
{
    return UnaryFloat(node, [](float x) { return std::fabs(x); });
}

AI_Word AI_Math_AbsInt_Native(AI_Node* node)
{
    return UnaryInt(node, AI_Math_AbsInt);
}

AI_Word AI_Math_SignFloat_Native(AI_Node* node)
{
    return UnaryFloat(node, AI_Math_SignFloat);
}

AI_Word AI_Math_SignInt_Native(AI_Node* node)
{
    return UnaryInt(node, AI_Math_SignInt);
}

AI_Word AI_Math_MinFloat_Native(AI_Node* node)
{
    // A comparison with NaN is false, so b is the result when either operand is NaN: (NaN, 1)
    // gives 1 and (1, NaN) gives NaN. The maximum below behaves the same way.
    return BinaryFloat(node, [](float a, float b) { return a <= b ? a : b; });
}

AI_Word AI_Math_MaxFloat_Native(AI_Node* node)
{
    return BinaryFloat(node, [](float a, float b) { return a >= b ? a : b; });
}

AI_Word AI_Math_MinInt_Native(AI_Node* node)
{
    return BinaryInt(node, AI_Math_MinInt);
}

AI_Word AI_Math_MaxInt_Native(AI_Node* node)
{
    return BinaryInt(node, AI_Math_MaxInt);
}

AI_Word AI_Math_Clamp_Native(AI_Node* node)
{
    const float maximum = AI_Stack_TakeFloat();
    const float minimum = AI_Stack_TakeFloat();
    const float value = AI_Stack_TakeFloat();
    AI_Stack_PushFloat(AI_Math_Clamp(value, minimum, maximum));
    return AI_Next(node);
}

AI_Word AI_Math_Lerp_Native(AI_Node* node)
{
    const float t = AI_Stack_TakeFloat();
    const float b = AI_Stack_TakeFloat();
    const float a = AI_Stack_TakeFloat();
    AI_Stack_PushFloat(AI_Math_Lerp(a, b, t));
    return AI_Next(node);
}

AI_Word AI_Math_RoundToStep_Native(AI_Node* node)
{
    return BinaryFloat(node, AI_Math_RoundToStep);
}

AI_Word AI_Math_ModInt_Native(AI_Node* node)
{
    return BinaryInt(node, AI_Math_ModInt);
}

AI_Word AI_Math_ModFloat_Native(AI_Node* node)
{
    return BinaryFloat(node, AI_Math_ModFloat);
}

AI_Word AI_Math_IsZero_Native(AI_Node* node)
{
    AI_Stack_PushInt(AI_Math_IsZero(AI_Stack_TakeFloat()));
    return AI_Next(node);
}

AI_Word AI_Math_IsNearZero_Native(AI_Node* node)
{
    const float tolerance = AI_Stack_TakeFloat();
    const float x = AI_Stack_TakeFloat();
    AI_Stack_PushInt(AI_Math_IsNear(x, 0.0f, tolerance));
    return AI_Next(node);
}

AI_Word AI_Math_IsNear_Native(AI_Node* node)
{
    const float tolerance = AI_Stack_TakeFloat();
    const float b = AI_Stack_TakeFloat();
    const float a = AI_Stack_TakeFloat();
    AI_Stack_PushInt(AI_Math_IsNear(a, b, tolerance));
    return AI_Next(node);
}

// Replaces the tolerance for the whole engine, not just for this script, and pushes nothing. After
// a value of 0 or less, AI_Math_IsZero answers 0 for every x, because its test is strict.
AI_Word AI_Math_SetEpsilon_Native(AI_Node* node)
{
    MATH_EngineTolerance = AI_Stack_TakeFloat();
    return AI_Next(node);
}

AI_Word AI_Math_GetEpsilon_Native(AI_Node* node)
{
    AI_Stack_PushFloat(MATH_EngineTolerance);
    return AI_Next(node);
}

AI_Word AI_Rand_Float_Native(AI_Node* node)
{
    return BinaryFloat(node, AI_Rand_Float);
}

AI_Word AI_Rand_Int_Native(AI_Node* node)
{
    return BinaryInt(node, AI_Rand_Int);
}

// Scripts push mean, step, maximum, minimum. The maximum comes before the minimum here, the
// reverse of the clamp handler.
AI_Word AI_Rand_StepBinomial_Native(AI_Node* node)
{
    const float minimum = AI_Stack_TakeFloat();
    const float maximum = AI_Stack_TakeFloat();
    const float step = AI_Stack_TakeFloat();
    const float mean = AI_Stack_TakeFloat();
    AI_Stack_PushFloat(AI_Rand_StepBinomial(mean, step, maximum, minimum));
    return AI_Next(node);
}
} // namespace

float AI_Math_Sin(float angle)
{
    return std::sin(angle);
}

float AI_Math_Cos(float angle)
{
    return std::cos(angle);
}

float AI_Math_ACos(float x)
{
    return std::acos(x);
}

float AI_Math_Sqrt(float x)
{
    return std::sqrt(x);
}

float AI_Math_Log10(float x)
{
    return std::log10(x);
}

float AI_Math_Pow(float base, float exponent)
{
    return std::pow(base, exponent);
}

std::int32_t AI_Math_MaxInt(std::int32_t a, std::int32_t b)
{
    return a < b ? b : a;
}

std::int32_t AI_Math_MinInt(std::int32_t a, std::int32_t b)
{
    return a < b ? a : b;
}

std::int32_t AI_Math_AbsInt(std::int32_t x)
{
    // The negation is done unsigned because -x overflows for -2^31; 0 - 0x80000000 wraps to the
    // same bits.
    return x < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(x)) : x;
}

std::int32_t AI_Math_SignInt(std::int32_t x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

float AI_Math_SignFloat(float x)
{
    // Both zeros give 1.0, so this has no zero result, unlike AI_Math_SignInt.
    return x != 0.0f && std::signbit(x) ? -1.0f : 1.0f;
}

std::int32_t AI_Math_ModInt(std::int32_t a, std::int32_t b)
{
    // Dividing -2^31 by -1 overflows, and every remainder by -1 is 0 anyway, so the early return
    // loses nothing. Otherwise the result takes the sign of a: -7 and 3 give -1.
    if (b == 0 || b == -1)
    {
        return 0;
    }
    return a % b;
}

float AI_Math_ModFloat(float a, float b)
{
    // Truncation goes towards zero, so -7.5 and 2 give t = -3 and a result of -1.5. With b = 0 the
    // quotient is infinite or NaN; the saturated t stays finite, b * t is 0, and a finite a comes
    // back unchanged.
    const std::int32_t t = SaturateToInt(a / b);
    return a - b * static_cast<float>(t);
}

std::int32_t AI_Math_IsZero(float x)
{
    return std::fabs(x) < MATH_EngineTolerance ? 1 : 0;
}

std::int32_t AI_Math_IsNear(float a, float b, float tolerance)
{
    return std::fabs(a - b) < tolerance ? 1 : 0;
}

float AI_Math_Clamp(float value, float minimum, float maximum)
{
    // The maximum is tested first, so it wins for a value above both bounds when they are
    // reversed: value 12, minimum 10, maximum 3 gives 3. A NaN value fails both tests and is
    // returned.
    if (value > maximum)
    {
        return maximum;
    }
    if (value < minimum)
    {
        return minimum;
    }
    return value;
}

float AI_Math_Lerp(float a, float b, float t)
{
    if (t < 0.0f)
    {
        t = 0.0f;
    }
    else if (t > 1.0f)
    {
        t = 1.0f;
    }
    // Weighting both ends makes t = 1 give exactly b for finite inputs, where a + t * (b - a)
    // could miss it by rounding.
    return (1.0f - t) * a + t * b;
}

float AI_Math_RoundToStep(float value, float step)
{
    if (step == 0.0f)
    {
        return value;
    }
    // For value 7.3 and step 0.5 the reciprocal is 2, 14.6 rounds to 15 and the result is 7.5. The
    // sign of the step cancels out, so -0.5 gives 7.5 too.
    const float reciprocal = 1.0f / step;
    const std::int32_t n = SaturateToInt(std::nearbyint(value * reciprocal));
    return step * static_cast<float>(n);
}

float AI_Rand_Float(float a, float b)
{
    // Returning before the draw leaves the shared generator where it was, so later draws elsewhere
    // keep their sequence.
    if (a == b)
    {
        return a;
    }
    const float r = static_cast<float>(crt_rand());
    return a + (b - a) * (r / kRandScale);
}

std::int32_t AI_Rand_Int(std::int32_t a, std::int32_t b)
{
    // Equal ends must not reach AI_Rand_Index: a span of 0 gives v == b there, and the result
    // would be b - 1.
    if (a == b)
    {
        return a;
    }
    return AI_Rand_Index(a, b);
}

std::int32_t AI_Rand_Index(std::int32_t a, std::int32_t b)
{
    // The 32-bit original wraps the difference and the product; the same bits without overflow here.
    const std::int32_t r = crt_rand();
    const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a));
    // For a = 10 and b = 13, a draw of 16000 gives 48000 / 32767 = 1, so v is 11. Spans above
    // 65538 can wrap the product, and the quotient then stays within 65538 of 0.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(span) * r));
    const std::int32_t quotient = product / CRT_RAND_MAX;
    auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(quotient));
    // In a small rising range only the largest draw lands on b. Folding it into b - 1 keeps b
    // exclusive.
    if (v == b)
    {
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - 1u);
    }
    return v;
}

// Makes n independent trials, each adding one step with a chance of about limit / n, so the
// average result is close to the mean. With mean 5, step 1 and range 0 to 10, n is 10, limit is 5
// and each trial succeeds about half the time. A call uses n draws, so its cost and its effect on
// the generator grow with the range over the step.
float AI_Rand_StepBinomial(float mean, float step, float maximum, float minimum)
{
    const std::int32_t n = SaturateToInt((maximum - minimum) / step);
    if (n < 1)
    {
        return minimum;
    }
    const float limit = (mean - minimum) / step;
    float sum = 0.0f;
    for (std::int32_t i = 0; i < n; ++i)
    {
        const float r = static_cast<float>(crt_rand());
        if (static_cast<float>(n) * (r / kRandScale) < limit)
        {
            sum += step;
        }
    }
    return minimum + sum;
}

// Rows stand in ascending order of native number, with gaps. The count below is taken from the
// array, so a new row needs no second edit.
const AI_NativeRow AI_MathRows[] = {
    {6040, AI_Math_SetBit_Native},       {6041, AI_Math_ClearBit_Native},   {6042, AI_Math_TestBit_Native},
    {6043, AI_Math_Sin_Native},          {6044, AI_Math_Cos_Native},        {6045, AI_Rand_Float_Native},
    {6046, AI_Rand_Int_Native},          {6107, AI_Math_AbsFloat_Native},   {6108, AI_Math_AbsInt_Native},
    {6117, AI_Math_Clamp_Native},        {6118, AI_Math_MinFloat_Native},   {6119, AI_Math_MaxFloat_Native},
    {6120, AI_Math_IsZero_Native},       {6121, AI_Math_SetEpsilon_Native}, {6122, AI_Math_GetEpsilon_Native},
    {6126, AI_Math_RoundToStep_Native},  {6133, AI_Math_Lerp_Native},       {6135, AI_Math_IsNearZero_Native},
    {6136, AI_Math_SignFloat_Native},    {6137, AI_Math_SignInt_Native},    {6138, AI_Math_Sqrt_Native},
    {6139, AI_Math_Log_Native},          {6140, AI_Math_Log10_Native},      {6141, AI_Math_ModInt_Native},
    {6143, AI_Rand_StepBinomial_Native}, {6145, AI_Math_ToggleBit_Native},  {6148, AI_Math_ModFloat_Native},
    {6153, AI_Math_IsNear_Native},       {6162, AI_Math_ACos_Native},       {6163, AI_Math_Pow_Native},
    {6167, AI_Math_MinInt_Native},       {6168, AI_Math_MaxInt_Native},
};

const std::size_t AI_MathRowCount = sizeof AI_MathRows / sizeof AI_MathRows[0];
