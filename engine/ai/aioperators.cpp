#include "engine/ai/aioperators.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"

#include <cstring>

namespace
{
// A numeric operand: floats stay floats, every other 4-byte type counts as an integer.
struct Num
{
    bool isFloat;
    std::int32_t i;
    float f;

    float AsFloat() const { return isFloat ? f : static_cast<float>(i); }
    std::int32_t AsInt() const { return isFloat ? AI_RoundToInt(f) : i; }
};

Num NumOf(int type, const void* value)
{
    Num n{type == AI_kTypeFloat, 0, 0.0f};
    std::memcpy(n.isFloat ? static_cast<void*>(&n.f) : static_cast<void*>(&n.i), value, 4);
    return n;
}

Num TakeNum()
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    return NumOf(tag.type, value);
}

// The left entry of an assignment: its tag (whose address is written) and its value.
struct Left
{
    AI_Tag tag;
    Num num;
};

Left TakeLeft()
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    return {tag, NumOf(tag.type, value)};
}

void WriteNum(void* address, const Num& n)
{
    std::memcpy(address, n.isFloat ? static_cast<const void*>(&n.f) : static_cast<const void*>(&n.i), 4);
}

void PushNum(const Num& n)
{
    if (n.isFloat)
    {
        AI_Stack_PushFloat(n.f);
    }
    else
    {
        AI_Stack_PushInt(n.i);
    }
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
std::int32_t IntOp(Op op, std::int32_t a, std::int32_t b)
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

bool IsBitwise(Op op)
{
    return op >= Op::Or;
}

// The operation in the float or the integer domain; bitwise operations on floats go through rounded
// integers and back.
Num Apply(Op op, bool asFloat, const Num& a, const Num& b)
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

// A new value: a float when either operand is one.
template <Op op> AI_Word Binary(AI_Node* node)
{
    const Num right = TakeNum();
    const Num left = TakeNum();
    PushNum(Apply(op, left.isFloat || right.isFloat, left, right));
    return AI_Next(node);
}

// Compound assignment in the left's type.
template <Op op> AI_Word Compound(AI_Node* node)
{
    const Num right = TakeNum();
    const Left left = TakeLeft();
    WriteNum(left.tag.address, Apply(op, left.num.isFloat, left.num, right));
    return AI_Next(node);
}

AI_Word Assign(AI_Node* node)
{
    const Num right = TakeNum();
    const Left left = TakeLeft();
    if (left.num.isFloat)
    {
        const float f = right.AsFloat();
        std::memcpy(left.tag.address, &f, 4);
    }
    else
    {
        const std::int32_t i = right.isFloat ? right.AsInt() : right.i;
        std::memcpy(left.tag.address, &i, 4);
    }
    return AI_Next(node);
}

template <int delta> AI_Word Step(AI_Node* node)
{
    const Left entry = TakeLeft();
    Num n = entry.num;
    if (n.isFloat)
    {
        n.f += static_cast<float>(delta);
    }
    else
    {
        n.i = IntOp(Op::Add, n.i, delta);
    }
    WriteNum(entry.tag.address, n);
    return AI_Next(node);
}

AI_Word Not(AI_Node* node)
{
    const Num n = TakeNum();
    if (n.isFloat)
    {
        AI_Stack_PushFloat(n.f == 0.0f ? 1.0f : 0.0f);
    }
    else
    {
        AI_Stack_PushInt(n.i == 0 ? 255 : 0);
    }
    return AI_Next(node);
}

AI_Word Negate(AI_Node* node)
{
    const Num n = TakeNum();
    PushNum(n.isFloat ? Num{true, 0, -n.f} : Num{false, IntOp(Op::Sub, 0, n.i), 0.0f});
    return AI_Next(node);
}

AI_Word Complement(AI_Node* node)
{
    AI_Stack_PushInt(~TakeNum().AsInt());
    return AI_Next(node);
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

template <class T> bool Compare(Cmp cmp, T a, T b)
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
template <Cmp cmp> AI_Word Comparison(AI_Node* node)
{
    const Num right = TakeNum();
    const Num left = TakeNum();
    const bool result =
        left.isFloat ? Compare(cmp, left.f, right.AsFloat()) : Compare(cmp, left.i, right.AsInt());
    const std::int32_t value = result ? 1 : 0;
    AI_Stack_PushTyped(&value, AI_kTypeBool);
    return AI_Next(node);
}

AI_Word Nothing(AI_Node* node)
{
    return AI_Next(node);
}

AI_Node* Target(AI_Node* node)
{
    return node + static_cast<std::int32_t>(node->operand);
}

void SetCursor(AI_Word word)
{
    if (AI_CursorAddress)
    {
        *AI_CursorAddress = word;
    }
}

AI_Word JumpYield(AI_Node* node)
{
    SetCursor(AI_NodeWord(Target(node)));
    return 0;
}

AI_Word Jump(AI_Node* node)
{
    return AI_NodeWord(Target(node));
}

std::uint32_t TopWord()
{
    const AI_Tag* top = AI_Stack_Top();
    std::uint32_t word = 0;
    if (top)
    {
        std::memcpy(&word, top->address, 4);
    }
    return word;
}

std::uint32_t TakeWord()
{
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    std::uint32_t word;
    std::memcpy(&word, value, 4);
    return word;
}

template <bool jumpWhenSet> AI_Word KeepTest(AI_Node* node)
{
    const bool set = TopWord() != 0;
    if (AI_Tag* top = AI_Stack_Top())
    {
        top->type = AI_kTypeInt;
    }
    return set == jumpWhenSet ? Jump(node) : AI_Next(node);
}

template <bool jumpWhenSet> AI_Word TakeTest(AI_Node* node)
{
    const bool set = TakeWord() != 0;
    return set == jumpWhenSet ? Jump(node) : AI_Next(node);
}

AI_Word PushFalseAndJump(AI_Node* node)
{
    const std::int32_t zero = 0;
    AI_Stack_PushTyped(&zero, AI_kTypeBool);
    return Jump(node);
}

float* RunningWait()
{
    if (!AI_CallInstance || AI_RunningTrack < 0 || AI_RunningTrack >= AI_kTrackCount)
    {
        AI_Diagnostic("wait of no instance");
        return nullptr;
    }
    return &AI_CallInstance->tracks[AI_RunningTrack].wait;
}

AI_Word WaitTest(AI_Node* node)
{
    float* wait = RunningWait();
    std::int32_t waiting = 0;
    if (wait)
    {
        *wait += TIM_Clock.frameTime;
        if (*wait >= 0.0f)
        {
            *wait = 0.0f;
        }
        else
        {
            waiting = 1;
        }
    }
    AI_Stack_PushInt(waiting);
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word WaitStart(AI_Node* node)
{
    const float seconds = AI_Stack_TakeFloat();
    if (float* wait = RunningWait())
    {
        *wait = -seconds;
    }
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word Return(AI_Node* node)
{
    if (AI_DynDepth > 0)
    {
        while (node->kind != AI_kPosBodyEnd && node->kind != AI_kPosEnd)
        {
            ++node;
        }
        return AI_NodeWord(node);
    }
    SetCursor(0);
    return 2;
}

AI_Word ToParams(AI_Node* node)
{
    if (const AI_Tag* top = AI_Stack_Top())
    {
        AI_Param_Push(top->address, top->type);
        AI_Stack_Drop(1);
    }
    else
    {
        AI_Diagnostic("value stack underflow");
        const std::int32_t zero = 0;
        AI_Param_Push(&zero, AI_kTypeInt);
    }
    return AI_Next(node);
}

AI_Word FromParams(AI_Node* node)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Param_Take(value);
    AI_Stack_PushTyped(value, tag.type);
    return AI_Next(node);
}

AI_Word PeekParam(AI_Node* node)
{
    const std::int32_t n = AI_Stack_TakeInt();
    AI_Tag tag;
    const void* value;
    if (n >= 0 && AI_Param_Peek(static_cast<std::uint32_t>(n), &tag, &value))
    {
        AI_Stack_PushTyped(value, tag.type);
    }
    else
    {
        AI_Diagnostic("parameter %d past the parameter stack", n);
        AI_Stack_PushInt(0);
    }
    return AI_Next(node);
}

AI_Word DropParams(AI_Node* node)
{
    const std::int32_t n = AI_Stack_TakeInt();
    AI_Param_Drop(n < 0 ? 0 : static_cast<std::uint32_t>(n));
    return AI_Next(node);
}

template <int code> AI_Word EndRun(AI_Node*)
{
    SetCursor(0);
    return code;
}

MATH_Vector TakeVec(AI_Tag* tag)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag taken = AI_Stack_Take(value);
    if (tag)
    {
        *tag = taken;
    }
    MATH_Vector v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

MATH_Vector Scale(const MATH_Vector& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

void WriteVec(void* address, const MATH_Vector& v)
{
    std::memcpy(address, &v, sizeof v);
}

AI_Word VecAssign(AI_Node* node)
{
    const MATH_Vector right = TakeVec(nullptr);
    AI_Tag left;
    TakeVec(&left);
    WriteVec(left.address, right);
    return AI_Next(node);
}

template <int sign> AI_Word VecAddAssign(AI_Node* node)
{
    const MATH_Vector r = TakeVec(nullptr);
    AI_Tag tag;
    const MATH_Vector l = TakeVec(&tag);
    WriteVec(tag.address, {l.x + sign * r.x, l.y + sign * r.y, l.z + sign * r.z});
    return AI_Next(node);
}

template <bool divide> AI_Word VecScaleAssign(AI_Node* node)
{
    const float s = TakeNum().AsFloat();
    AI_Tag tag;
    const MATH_Vector l = TakeVec(&tag);
    WriteVec(tag.address, Scale(l, divide ? 1.0f / s : s));
    return AI_Next(node);
}

template <int sign> AI_Word VecAdd(AI_Node* node)
{
    const MATH_Vector r = TakeVec(nullptr);
    const MATH_Vector l = TakeVec(nullptr);
    AI_Stack_PushVector({l.x + sign * r.x, l.y + sign * r.y, l.z + sign * r.z});
    return AI_Next(node);
}

// The vector and the scalar of a mixed pair, whichever order they came in; true when the left was the
// vector.
bool TakeMixed(MATH_Vector* v, float* s)
{
    std::uint8_t right[AI_kLargestValue];
    std::uint8_t left[AI_kLargestValue];
    const AI_Tag rt = AI_Stack_Take(right);
    const AI_Tag lt = AI_Stack_Take(left);
    const bool leftIsVector = lt.type == AI_kTypeVector;
    const std::uint8_t* vector = leftIsVector ? left : right;
    std::memcpy(v, vector, sizeof *v);
    *s = leftIsVector ? NumOf(rt.type, right).AsFloat() : NumOf(lt.type, left).AsFloat();
    return leftIsVector;
}

AI_Word VecMul(AI_Node* node)
{
    MATH_Vector v;
    float s;
    TakeMixed(&v, &s);
    AI_Stack_PushVector(Scale(v, s));
    return AI_Next(node);
}

AI_Word VecDiv(AI_Node* node)
{
    MATH_Vector v;
    float s;
    TakeMixed(&v, &s);
    AI_Stack_PushVector(Scale(v, 1.0f / s));
    return AI_Next(node);
}

AI_Word VecNegate(AI_Node* node)
{
    const MATH_Vector v = TakeVec(nullptr);
    AI_Stack_PushVector({-v.x, -v.y, -v.z});
    return AI_Next(node);
}

template <bool equal> AI_Word VecEqual(AI_Node* node)
{
    const MATH_Vector r = TakeVec(nullptr);
    const MATH_Vector l = TakeVec(nullptr);
    const bool same = l.x == r.x && l.y == r.y && l.z == r.z;
    AI_Stack_PushInt(same == equal ? 1 : 0);
    return AI_Next(node);
}

AI_Word ScalarTimesVec(AI_Node* node)
{
    const MATH_Vector v = TakeVec(nullptr);
    const float s = TakeNum().AsFloat();
    AI_Stack_PushVector(Scale(v, s));
    return AI_Next(node);
}

// Copies the top's value bytes to the left's address.
template <std::uint32_t size> AI_Word BytesAssign(AI_Node* node)
{
    std::uint8_t right[AI_kLargestValue] = {};
    std::uint8_t left[AI_kLargestValue];
    AI_Stack_Take(right);
    const AI_Tag tag = AI_Stack_Take(left);
    std::memcpy(tag.address, right, size);
    return AI_Next(node);
}

AI_Word TextPlus(AI_Node* node)
{
    const std::int32_t n = AI_Stack_TakeInt();
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    std::uint32_t ref[2];
    std::memcpy(ref, value, sizeof ref);
    ref[1] += static_cast<std::uint32_t>(n);
    AI_Stack_PushTyped(ref, AI_kTypeTextRef);
    return AI_Next(node);
}

AI_Word RefAssign(AI_Node* node)
{
    std::uint8_t right[AI_kLargestValue] = {};
    std::uint8_t left[AI_kLargestValue];
    AI_Stack_Take(right);
    const AI_Tag tag = AI_Stack_Take(left);
    AI_Types[tag.type].fn.copy(right, tag.address);
    return AI_Next(node);
}

std::uint32_t MapGlobal(std::uint32_t word)
{
    return word == 1 || word == 2 ? ADDR32_FromPtr(AI_GlobalObjects[word - 1]) : word;
}

AI_Word ObjectEqual(AI_Node* node)
{
    const std::uint32_t right = MapGlobal(TakeWord());
    const std::uint32_t left = MapGlobal(TakeWord());
    AI_Stack_PushInt(left == right ? 1 : 0);
    return AI_Next(node);
}
} // namespace

AI_Word AI_Op_CallOnObject(AI_Node* node)
{
    const std::uint32_t word = MapGlobal(TakeWord());
    if (ENG_UniverseInstance && word == ADDR32_FromPtr(ENG_UniverseInstance))
    {
        AI_CallInstance = ENG_UniverseInstance;
        AI_CallObject = nullptr;
    }
    else
    {
        AI_CallObject = ADDR32_ToPtrAs<OBJ_GameObject>(word);
        AI_CallInstance = AI_InstanceOfObject(AI_CallObject);
    }
    return AI_Next(node);
}

const AI_NativeRow AI_OperatorRows[AI_kOperatorCount] = {
    {2048, Nothing},
    {2049, Nothing},
    {2050, Nothing},
    {2051, Nothing},
    {2052, Nothing},
    {2053, JumpYield},
    {2054, AI_Op_CallOnObject},
    {2055, WaitTest},
    {2056, WaitStart},
    {2057, Nothing},
    {2100, Return},
    {2101, Nothing},
    {2102, ToParams},
    {2103, FromParams},
    {2104, PeekParam},
    {2105, DropParams},
    {2106, EndRun<1>},
    {2107, EndRun<4>},
    {2108, ToParams},
    {2109, Nothing},
    {2110, Nothing},
    {2200, Assign},
    {2201, Compound<Op::Add>},
    {2202, Compound<Op::Sub>},
    {2203, Step<1>},
    {2204, Step<-1>},
    {2205, Compound<Op::Mul>},
    {2206, Compound<Op::Div>},
    {2207, Not},
    {2208, Negate},
    {2209, Comparison<Cmp::Eq>},
    {2210, Comparison<Cmp::Ge>},
    {2211, Comparison<Cmp::Le>},
    {2212, Comparison<Cmp::Gt>},
    {2213, Comparison<Cmp::Lt>},
    {2214, Comparison<Cmp::Ne>},
    {2215, Binary<Op::Sub>},
    {2216, Binary<Op::Add>},
    {2217, Binary<Op::Mul>},
    {2218, Binary<Op::Div>},
    {2219, Compound<Op::Or>},
    {2220, Compound<Op::And>},
    {2221, Compound<Op::Xor>},
    {2222, Binary<Op::Or>},
    {2223, Binary<Op::And>},
    {2224, Binary<Op::Xor>},
    {2225, Binary<Op::Shl>},
    {2226, Binary<Op::Shr>},
    {2227, Compound<Op::Shl>},
    {2228, Compound<Op::Shr>},
    {2229, Complement},
    {2230, ObjectEqual},
    {2300, Jump},
    {2301, KeepTest<false>},
    {2302, KeepTest<true>},
    {2304, TakeTest<false>},
    {2305, TakeTest<true>},
    {2306, PushFalseAndJump},
    {2400, VecAssign},
    {2401, VecAddAssign<1>},
    {2402, VecAddAssign<-1>},
    {2403, VecScaleAssign<false>},
    {2404, VecScaleAssign<true>},
    {2405, VecAdd<-1>},
    {2406, VecAdd<1>},
    {2407, VecMul},
    {2408, VecDiv},
    {2409, VecNegate},
    {2410, VecEqual<true>},
    {2411, VecEqual<false>},
    {2412, ScalarTimesVec},
    {2500, BytesAssign<52>},
    {2550, BytesAssign<8>},
    {2551, TextPlus},
    {2600, RefAssign},
};
