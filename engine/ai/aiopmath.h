// The arithmetic of the AI operators on numbers: the type rules, wrapping integer operations and the
// comparisons, shared by the operators on the value stack, on held entries and in pre-decoded steps.
#pragma once

#include "engine/ai/aistack.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace AI_Math
{
// A numeric operand: floats stay floats, every other 4-byte type counts as an integer.
struct Num
{
    bool isFloat;
    std::int32_t i;
    float f;

    [[gnu::always_inline]] float AsFloat() const { return isFloat ? f : static_cast<float>(i); }
    [[gnu::always_inline]] std::int32_t AsInt() const { return isFloat ? AI_RoundToInt(f) : i; }
};

[[gnu::always_inline]] inline Num NumOf(int type, const void* value)
{
    // Built from one word read, so that the record stays in registers.
    std::uint32_t bits;
    std::memcpy(&bits, value, 4);
    const bool isFloat = type == AI_kTypeFloat;
    return {isFloat, isFloat ? 0 : std::bit_cast<std::int32_t>(bits), isFloat ? std::bit_cast<float>(bits) : 0.0f};
}

inline void WriteNum(void* address, const Num& n)
{
    std::memcpy(address, n.isFloat ? static_cast<const void*>(&n.f) : static_cast<const void*>(&n.i), 4);
}

enum class Op
{
    Sub,
    Add,
    Mul,
    Div,
    Or,
    And,
    Xor,
    Shl,
    Shr,
};

// Integer arithmetic wraps; division by 0 and INT_MIN / -1 give 0; shift counts keep their low five
// bits.
[[gnu::always_inline]] inline std::int32_t IntOp(Op op, std::int32_t a, std::int32_t b)
{
    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    switch (op)
    {
    case Op::Sub:
        return static_cast<std::int32_t>(ua - ub);
    case Op::Add:
        return static_cast<std::int32_t>(ua + ub);
    case Op::Mul:
        return static_cast<std::int32_t>(ua * ub);
    case Op::Div:
        return b == 0 || (a == INT32_MIN && b == -1) ? 0 : a / b;
    case Op::Or:
        return a | b;
    case Op::And:
        return a & b;
    case Op::Xor:
        return a ^ b;
    case Op::Shl:
        return static_cast<std::int32_t>(ua << (ub & 31));
    case Op::Shr:
        return a >> (ub & 31);
    }
    return 0;
}

inline bool IsBitwise(Op op)
{
    return op >= Op::Or;
}

// The operation in the float or the integer domain; bitwise operations on floats go through rounded
// integers and back.
[[gnu::always_inline]] inline Num Apply(Op op, bool asFloat, const Num& a, const Num& b)
{
    if (!asFloat)
    {
        return {false, IntOp(op, a.AsInt(), b.AsInt()), 0.0f};
    }
    if (IsBitwise(op))
    {
        return {true, 0, static_cast<float>(IntOp(op, a.AsInt(), b.AsInt()))};
    }
    const float x = a.AsFloat();
    const float y = b.AsFloat();
    float r = 0.0f;
    switch (op)
    {
    case Op::Sub:
        r = x - y;
        break;
    case Op::Add:
        r = x + y;
        break;
    case Op::Mul:
        r = x * y;
        break;
    case Op::Div:
        r = x / y;
        break;
    default:
        break;
    }
    return {true, 0, r};
}

enum class Cmp
{
    Eq,
    Ge,
    Le,
    Gt,
    Lt,
    Ne,
};

template <class T> [[gnu::always_inline]] inline bool Compare(Cmp cmp, T a, T b)
{
    switch (cmp)
    {
    case Cmp::Eq:
        return a == b;
    case Cmp::Ge:
        return a >= b;
    case Cmp::Le:
        return a <= b;
    case Cmp::Gt:
        return a > b;
    case Cmp::Lt:
        return a < b;
    case Cmp::Ne:
        return a != b;
    }
    return false;
}

// Compared in the left's type: a float left converts the right, an integer left rounds it.
[[gnu::always_inline]] inline bool CompareNums(Cmp cmp, const Num& left, const Num& right)
{
    return left.isFloat ? Compare(cmp, left.f, right.AsFloat()) : Compare(cmp, left.i, right.AsInt());
}

// The value an assignment writes: the right converted to the left's numeric type.
[[gnu::always_inline]] inline Num AssignedNum(const Num& left, const Num& right)
{
    return left.isFloat ? Num{true, 0, right.AsFloat()} : Num{false, right.AsInt(), 0.0f};
}

// An increment or decrement in the entry's type.
[[gnu::always_inline]] inline Num SteppedNum(Num n, int delta)
{
    if (n.isFloat)
    {
        n.f += static_cast<float>(delta);
    }
    else
    {
        n.i = IntOp(Op::Add, n.i, delta);
    }
    return n;
}
} // namespace AI_Math
