/*
 * Implements the script operators: arithmetic, comparison, assignment, jumps, waits, parameters
 * and vectors. Most are templates over the store they work on, so one body serves both the value
 * stack, through OnStack and AI_OperatorRows, and the entries held in AI_StackCache, through Held
 * and AI_Op_HeldOf. The right operand lies on top and is taken first; assignments write through
 * the address in the left entry's tag. An operator returns the word of the node to run next, or a
 * small code that ends the run. A held form that cannot run refuses before it changes anything,
 * which leaves the value stack form free to run instead.
 */
#include "engine/ai/aioperators.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aiopmath.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aistackcache.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/liveobjects.h"
#include "platform/addr32.h"

#include <bit>
#include <cstring>

namespace
{
using namespace AI_Math;

// The word that a reference to nothing loaded resolves to.
constexpr std::uint32_t kNoneWord = 0xFFFFFFFFu;

// The value is copied out because it leaves the stack with the take; its type then tells NumOf how
// to read it.
template <class S> [[gnu::always_inline]] inline Num TakeNum(S& s)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = s.Take(value);
    return NumOf(tag.type, value);
}

// The left entry of an assignment: its tag (whose address is written) and its value.
struct Left
{
    AI_Tag tag;
    Num num;
};

// As TakeNum, but keeps the tag, whose address names the variable to be written rather than this
// local copy.
template <class S> [[gnu::always_inline]] inline Left TakeLeft(S& s)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = s.Take(value);
    return {tag, NumOf(tag.type, value)};
}

// Held entries are read in place: a number is the first word of the value, whatever its size.
[[gnu::always_inline]] inline Num TakeNum(AI_StackCache& s)
{
    // No test for an empty cache here: Held has checked the count before an operator runs. Being
    // no template, this overload is preferred for the cache.
    const AI_Tag tag = s.tags[--s.count];
    return NumOf(tag.type, tag.address);
}

[[gnu::always_inline]] inline Left TakeLeft(AI_StackCache& s)
{
    const AI_Tag tag = s.tags[--s.count];
    return {tag, NumOf(tag.type, tag.address)};
}

// The number's own kind picks the type of the pushed entry.
template <class S> [[gnu::always_inline]] inline void PushNum(S& s, const Num& n)
{
    if (n.isFloat)
    {
        s.PushScalar(&n.f, AI_kTypeFloat);
    }
    else
    {
        s.PushScalar(&n.i, AI_kTypeInt);
    }
}

template <class S> void PushInt(S& s, std::int32_t value)
{
    s.PushScalar(&value, AI_kTypeInt);
}

// A new value: a float when either operand is one.
template <Op op, class S> AI_Word Binary(S& s, AI_Node* node)
{
    // An integer 7 plus a float 0.5 is worked out in floats and pushes 7.5.
    const Num right = TakeNum(s);
    const Num left = TakeNum(s);
    PushNum(s, Apply(op, left.isFloat || right.isFloat, left, right));
    return AI_Next(node);
}

// Compound assignment in the left's type.
template <Op op, class S> AI_Word Compound(S& s, AI_Node* node)
{
    const Num right = TakeNum(s);
    const Left left = TakeLeft(s);
    // The result goes to the variable only. Nothing is pushed, which is why the held form is
    // declared with 2 taken and 0 left.
    WriteNum(left.tag.address, Apply(op, left.num.isFloat, left.num, right));
    return AI_Next(node);
}

template <class S> AI_Word Assign(S& s, AI_Node* node)
{
    const Num right = TakeNum(s);
    const Left left = TakeLeft(s);
    // The left's old number is passed along with the right one, as the number to be stored depends
    // on both.
    WriteNum(left.tag.address, AssignedNum(left.num, right));
    return AI_Next(node);
}

// Takes the one entry and writes it back in place with delta added: 1 for operator 2203 and -1 for
// 2204. Nothing is pushed.
template <int delta, class S> AI_Word Step(S& s, AI_Node* node)
{
    const Left entry = TakeLeft(s);
    WriteNum(entry.tag.address, SteppedNum(entry.num, delta));
    return AI_Next(node);
}

// The truth value depends on the operand: an integer 0 gives 255 and another integer 0, while a
// float 0.0 gives 1.0 and another float 0.0.
template <class S> AI_Word Not(S& s, AI_Node* node)
{
    const Num n = TakeNum(s);
    if (n.isFloat)
    {
        PushNum(s, {true, 0, n.f == 0.0f ? 1.0f : 0.0f});
    }
    else
    {
        PushInt(s, n.i == 0 ? 255 : 0);
    }
    return AI_Next(node);
}

template <class S> AI_Word Negate(S& s, AI_Node* node)
{
    const Num n = TakeNum(s);
    // An integer is negated as 0 minus n through IntOp, a float by its sign.
    PushNum(s, n.isFloat ? Num{true, 0, -n.f} : Num{false, IntOp(Op::Sub, 0, n.i), 0.0f});
    return AI_Next(node);
}

template <class S> AI_Word Complement(S& s, AI_Node* node)
{
    // A float is first made an integer; the result is an integer, so 5 gives -6.
    PushInt(s, ~TakeNum(s).AsInt());
    return AI_Next(node);
}

// Compared in the left's type: a float left converts the right, an integer left rounds it.
template <Cmp cmp, class S> AI_Word Comparison(S& s, AI_Node* node)
{
    const Num right = TakeNum(s);
    const Num left = TakeNum(s);
    // The result is 1 or 0 with the bool type, unlike the vector and object comparisons, which
    // push an int.
    const std::int32_t value = CompareNums(cmp, left, right) ? 1 : 0;
    s.PushScalar(&value, AI_kTypeBool);
    return AI_Next(node);
}

// Stands in the table for operators that do no work of their own; the run simply moves on.
AI_Word Nothing(AI_Node* node)
{
    return AI_Next(node);
}

// The operand is a signed distance in nodes from the jump itself: 0xFFFFFFFE goes two nodes back.
// AI_CheckNodes has made sure that the target lies inside the array.
AI_Node* Target(AI_Node* node)
{
    return node + static_cast<std::int32_t>(node->operand);
}

// Stores where the script goes on at its next run. Without a cursor address there is nowhere to
// store it and the call does nothing.
void SetCursor(AI_Word word)
{
    if (AI_CursorAddress)
    {
        *AI_CursorAddress = word;
    }
}

// Jumps across runs: the target becomes the stored position, and the 0 returned in place of a node
// word ends the present run.
AI_Word JumpYield(AI_Node* node)
{
    SetCursor(AI_NodeWord(Target(node)));
    return 0;
}

// The store is not used; the parameter is there so that Held and OnStack can call it like the
// others.
template <class S> AI_Word Jump(S&, AI_Node* node)
{
    return AI_NodeWord(Target(node));
}

// Looks at the first word without taking the entry. An empty store gives 0, so a test on it counts
// as not set.
template <class S> std::uint32_t TopWord(S& s)
{
    const AI_Tag* top = s.Top();
    std::uint32_t word = 0;
    if (top)
    {
        std::memcpy(&word, top->address, 4);
    }
    return word;
}

// Takes the first 4 bytes of the value as they are, whatever its type.
template <class S> std::uint32_t TakeWord(S& s)
{
    std::uint8_t value[AI_kLargestValue];
    s.Take(value);
    std::uint32_t word;
    std::memcpy(&word, value, 4);
    return word;
}

std::uint32_t TakeWord(AI_StackCache& s)
{
    std::uint32_t word;
    std::memcpy(&word, s.tags[--s.count].address, 4);
    return word;
}

// The test behind a short-circuit "and" (2301, jumps when clear) or "or" (2302, jumps when set):
// the value stays in place as the result of the expression.
template <bool jumpWhenSet, class S> AI_Word KeepTest(S& s, AI_Node* node)
{
    const bool set = TopWord(s) != 0;
    if (AI_Tag* top = s.Top())
    {
        // Done on both paths, so that the entry has the same type whether or not the right side is
        // run.
        top->type = AI_kTypeInt;
    }
    return set == jumpWhenSet ? Jump(s, node) : AI_Next(node);
}

// Uses the value up, as a condition does: 2304 jumps when the word is zero, 2305 when it is not.
template <bool jumpWhenSet, class S> AI_Word TakeTest(S& s, AI_Node* node)
{
    const bool set = TakeWord(s) != 0;
    return set == jumpWhenSet ? Jump(s, node) : AI_Next(node);
}

// Leaves a bool 0 as the result of an expression whose remainder is skipped.
template <class S> AI_Word PushFalseAndJump(S& s, AI_Node* node)
{
    const std::int32_t zero = 0;
    s.PushScalar(&zero, AI_kTypeBool);
    return Jump(s, node);
}

// The wait belongs to the running track of the call's instance, so tracks wait independently.
// Without an instance or with a track out of range it gives null, and both callers cope with that.
float* RunningWait()
{
    if (!AI_CallInstance || AI_RunningTrack < 0 || AI_RunningTrack >= AI_kTrackCount)
    {
        AI_Diagnostic("wait of no instance");
        return nullptr;
    }
    return &AI_CallInstance->tracks[AI_RunningTrack].wait;
}

// The wait counts up from a negative number to 0. A wait of 0.5 with frames of 0.2 goes to -0.3,
// -0.1 and then past 0, where it is set to 0; the script sees 1, 1 and 0. Each test adds a frame,
// so a script should reach it once a frame.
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
    // Without a wait record this is 0, so the script goes on instead of waiting forever.
    AI_Stack_PushInt(waiting);
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word WaitStart(AI_Node* node)
{
    // Taken before the record is looked up, so the stack is the same when there is none.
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
    // Inside a dynamic function only that function ends: the run goes on at the body's end node.
    // The search stops at the latest at the end node that AI_CheckNodes requires as the last one.
    if (AI_DynDepth > 0)
    {
        while (node->kind != AI_kPosBodyEnd && node->kind != AI_kPosEnd)
        {
            ++node;
        }
        return AI_NodeWord(node);
    }
    // Outside of one the whole run ends: the stored position is cleared and code 2 is returned.
    SetCursor(0);
    return 2;
}

template <class S> AI_Word ToParams(S& s, AI_Node* node)
{
    if (const AI_Tag* top = s.Top())
    {
        // Pushed before the drop, because the address points at the entry being dropped.
        AI_Param_Push(top->address, top->type);
        s.Drop();
    }
    else
    {
        AI_Diagnostic("value stack underflow");
        // A zero takes the place of the missing value, so the number of parameters stays what the
        // callee expects.
        const std::int32_t zero = 0;
        AI_Param_Push(&zero, AI_kTypeInt);
    }
    return AI_Next(node);
}

// The type travels with the value, so a parameter comes back as the type it was pushed with.
template <class S> AI_Word FromParams(S& s, AI_Node* node)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Param_Take(value);
    s.Push(value, tag.type);
    return AI_Next(node);
}

template <class S> AI_Word PeekParam(S& s, AI_Node* node)
{
    // Counted from the parameter that would be taken next, which is number 0. The parameter itself
    // stays where it is.
    const std::int32_t n = TakeNum(s).AsInt();
    AI_Tag tag;
    const void* value;
    if (n >= 0 && AI_Param_Peek(static_cast<std::uint32_t>(n), &tag, &value))
    {
        s.Push(value, tag.type);
    }
    else
    {
        AI_Diagnostic("parameter %d past the parameter stack", n);
        // One value is pushed on this path too, so the nodes that follow find the stack as they
        // expect it.
        PushInt(s, 0);
    }
    return AI_Next(node);
}

template <class S> AI_Word DropParams(S& s, AI_Node* node)
{
    const std::int32_t n = TakeNum(s).AsInt();
    // A negative count drops nothing; cast as it is, it would become a huge one.
    AI_Param_Drop(n < 0 ? 0 : static_cast<std::uint32_t>(n));
    return AI_Next(node);
}

// Clears the stored position and ends the run with the given code: 1 for operator 2106, 4 for
// 2107.
template <int code> AI_Word EndRun(AI_Node*)
{
    SetCursor(0);
    return code;
}

// Gives the three floats and, for callers that write the result back, the tag with the variable's
// address.
template <class S> MATH_Vector TakeVec(S& s, AI_Tag* tag)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag taken = s.Take(value);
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

template <class S> void PushVec(S& s, const MATH_Vector& v)
{
    s.Push(&v, AI_kTypeVector);
}

// A variable node checks its address for its own type's size only, so an assignment that writes more
// than the left entry's type holds would pass its variable: such a pair comes from damaged script data
// and is refused, ending the run.
bool Writable(const AI_Tag& left, std::uint32_t width)
{
    // A vector is 12 bytes, so a left of a 4-byte type is refused while a vector or a wider type
    // passes.
    if (AI_TypeSize(left.type) >= width)
    {
        return true;
    }
    AI_Diagnostic("assignment of %u bytes to a value of type %u", width, static_cast<unsigned>(left.type));
    AI_Fault = true;
    return false;
}

// Writes the vector to the left entry's address, or refuses a left too narrow for it.
AI_Word AssignVec(const AI_Tag& left, const MATH_Vector& v, AI_Node* node)
{
    if (!Writable(left, sizeof v))
    {
        // The same node is returned, not the next one; the fault flag set by Writable is what
        // stops the run.
        return AI_NodeWord(node);
    }
    WriteVec(left.address, v);
    return AI_Next(node);
}

template <class S> AI_Word VecAssign(S& s, AI_Node* node)
{
    const MATH_Vector right = TakeVec(s, nullptr);
    AI_Tag left;
    // The old value is not needed, only the tag that comes with it.
    TakeVec(s, &left);
    return AssignVec(left, right, node);
}

// The sign, 1 or -1, lets one body serve both adding and subtracting.
template <int sign, class S> AI_Word VecAddAssign(S& s, AI_Node* node)
{
    const MATH_Vector r = TakeVec(s, nullptr);
    AI_Tag tag;
    const MATH_Vector l = TakeVec(s, &tag);
    return AssignVec(tag, {l.x + sign * r.x, l.y + sign * r.y, l.z + sign * r.z}, node);
}

template <bool divide, class S> AI_Word VecScaleAssign(S& s, AI_Node* node)
{
    const float f = TakeNum(s).AsFloat();
    AI_Tag tag;
    const MATH_Vector l = TakeVec(s, &tag);
    // Dividing multiplies by the reciprocal, so (2, 4, 6) divided by 2 is scaled by 0.5 to (1, 2,
    // 3).
    return AssignVec(tag, Scale(l, divide ? 1.0f / f : f), node);
}

template <int sign, class S> AI_Word VecAdd(S& s, AI_Node* node)
{
    const MATH_Vector r = TakeVec(s, nullptr);
    const MATH_Vector l = TakeVec(s, nullptr);
    PushVec(s, {l.x + sign * r.x, l.y + sign * r.y, l.z + sign * r.z});
    return AI_Next(node);
}

// The vector and the scalar of a mixed pair, whichever order they came in; true when the left was the
// vector.
template <class S> bool TakeMixed(S& s, MATH_Vector* v, float* f)
{
    std::uint8_t right[AI_kLargestValue];
    std::uint8_t left[AI_kLargestValue];
    // Both entries are taken before their types are looked at, since only the tags tell which one
    // is the vector.
    const AI_Tag rt = s.Take(right);
    const AI_Tag lt = s.Take(left);
    const bool leftIsVector = lt.type == AI_kTypeVector;
    const std::uint8_t* vector = leftIsVector ? left : right;
    std::memcpy(v, vector, sizeof *v);
    *f = leftIsVector ? NumOf(rt.type, right).AsFloat() : NumOf(lt.type, left).AsFloat();
    return leftIsVector;
}

template <class S> AI_Word VecMul(S& s, AI_Node* node)
{
    MATH_Vector v;
    float f;
    TakeMixed(s, &v, &f);
    // The order of the pair does not matter for a product, so the result of TakeMixed is ignored.
    PushVec(s, Scale(v, f));
    return AI_Next(node);
}

template <class S> AI_Word VecDiv(S& s, AI_Node* node)
{
    MATH_Vector v;
    float f;
    TakeMixed(s, &v, &f);
    PushVec(s, Scale(v, 1.0f / f));
    return AI_Next(node);
}

template <class S> AI_Word VecNegate(S& s, AI_Node* node)
{
    const MATH_Vector v = TakeVec(s, nullptr);
    PushVec(s, {-v.x, -v.y, -v.z});
    return AI_Next(node);
}

template <bool equal, class S> AI_Word VecEqual(S& s, AI_Node* node)
{
    const MATH_Vector r = TakeVec(s, nullptr);
    const MATH_Vector l = TakeVec(s, nullptr);
    // Exact comparison of the components without a tolerance. A NaN on either side makes the
    // vectors differ.
    const bool same = l.x == r.x && l.y == r.y && l.z == r.z;
    PushInt(s, same == equal ? 1 : 0);
    return AI_Next(node);
}

template <class S> AI_Word ScalarTimesVec(S& s, AI_Node* node)
{
    // Here the order is fixed, with the vector on top and the scalar below it, so no type is
    // looked at.
    const MATH_Vector v = TakeVec(s, nullptr);
    const float f = TakeNum(s).AsFloat();
    PushVec(s, Scale(v, f));
    return AI_Next(node);
}

// Copies the top's value bytes to the left's address.
template <std::uint32_t size> AI_Word BytesAssign(AI_Node* node)
{
    // Zeroed first: a value shorter than size then writes zeros after its own bytes instead of
    // whatever the buffer held.
    std::uint8_t right[AI_kLargestValue] = {};
    std::uint8_t left[AI_kLargestValue];
    AI_Stack_Take(right);
    const AI_Tag tag = AI_Stack_Take(left);
    if (!Writable(tag, size))
    {
        return AI_NodeWord(node);
    }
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
    // Only the second word moves. The unsigned sum also steps back: 10 with n of -3 gives 7. The
    // variable behind the reference is left alone, as the result is pushed as a new value.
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
    // The left's type picks the copy function, so the right value is read as that type.
    AI_Types[tag.type].fn.copy(right, tag.address);
    return AI_Next(node);
}

// Words 1 and 2 stand for the two global objects and are replaced by their current addresses;
// other words pass through.
std::uint32_t MapGlobal(std::uint32_t word)
{
    return word == 1 || word == 2 ? ADDR32_FromPtr(AI_GlobalObjects[word - 1]) : word;
}

// The object a word names for a member access: none for the none word, and none, with a diagnostic, for a
// word that names no live object (it came from damaged script data).
OBJ_GameObject* LiveObject(std::uint32_t word, AI_LiveWord* seen)
{
    OBJ_GameObject* object = word == kNoneWord ? nullptr : ADDR32_ToPtrAs<OBJ_GameObject>(word);
    // Read before the check below. An object that goes away in the meantime raises the count, so
    // the number stored in seen no longer matches and the next access checks again.
    const std::uint32_t gone = OBJ_GoneCount.load(std::memory_order_acquire);
    // A word that passed once is not checked again until the count of gone objects changes. Only a
    // success is remembered.
    if (object && (seen->word != word || seen->goneCount != gone))
    {
        if (!OBJ_IsLive(object))
        {
            AI_Diagnostic("member access on %08x, which names no object", word);
            return nullptr;
        }
        *seen = {word, gone};
    }
    return object;
}

// Both sides are mapped first, so the word 1 equals a direct reference to the same global object.
AI_Word ObjectEqual(AI_Node* node)
{
    AI_ValueStack s;
    const std::uint32_t right = MapGlobal(TakeWord(s));
    const std::uint32_t left = MapGlobal(TakeWord(s));
    AI_Stack_PushInt(left == right ? 1 : 0);
    return AI_Next(node);
}

using VS = AI_ValueStack;

// An operator written over either store, run on the value stack.
template <AI_Word (*op)(VS&, AI_Node*)> AI_Word OnStack(AI_Node* node)
{
    // The local VS works on the shared value stack, so making a new one for each operator loses
    // nothing.
    VS s;
    return op(s, node);
}
} // namespace

AI_Word AI_Op_CallOnObject(AI_Node* node)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    // Only an object reference is an address: any other value in front of a member access comes from
    // damaged script data, and following it would read wherever its word points.
    if (tag.type != AI_kTypeObject)
    {
        AI_Diagnostic("member access on a value of type %u", static_cast<unsigned>(tag.type));
        AI_Fault = true;
        return AI_NodeWord(node);
    }
    std::uint32_t word;
    std::memcpy(&word, value, sizeof word);
    // Nothing is pushed: the object becomes the target that the member's native reads from
    // AI_CallObject and AI_CallInstance.
    AI_SetCallTargetWord(word);
    return AI_Next(node);
}

void AI_SetCallTargetWord(std::uint32_t reference)
{
    // A blank record matches no object's word, so the check for a live object is made on each
    // call.
    AI_LiveWord none{};
    AI_SetCallTargetWord(reference, &none);
}

void AI_SetCallTargetWord(std::uint32_t reference, AI_LiveWord* seen)
{
    const std::uint32_t word = MapGlobal(reference);
    // The universe is an instance without an object, so it has to be recognised before LiveObject,
    // which would look for an object at its address.
    if (ENG_UniverseInstance && word == ADDR32_FromPtr(ENG_UniverseInstance))
    {
        AI_CallInstance = ENG_UniverseInstance;
        AI_CallObject = nullptr;
    }
    else
    {
        AI_CallObject = LiveObject(word, seen);
        // With no live object this still runs, on null, so that no instance of an earlier target
        // stays set.
        AI_CallInstance = AI_InstanceOfObject(AI_CallObject);
    }
}

// Resolves a reference by the same rules as AI_SetCallTargetWord but leaves the call target alone.
// The universe gives null, as it has no object.
OBJ_GameObject* AI_CallTargetObjectSlow(std::uint32_t reference, AI_LiveWord* seen)
{
    const std::uint32_t word = MapGlobal(reference);
    return ENG_UniverseInstance && word == ADDR32_FromPtr(ENG_UniverseInstance) ? nullptr : LiveObject(word, seen);
}

// The value stack form of each operator, by its script number. A template listed here and in
// AI_Op_HeldOf must have the same arguments in both, or a script's result would depend on where
// its operands lie. The array has a fixed size: a row too many does not compile, and a missing one
// leaves a zeroed row at the end.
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
    {2102, OnStack<ToParams<VS>>},
    {2103, OnStack<FromParams<VS>>},
    {2104, OnStack<PeekParam<VS>>},
    {2105, OnStack<DropParams<VS>>},
    {2106, EndRun<1>},
    {2107, EndRun<4>},
    {2108, OnStack<ToParams<VS>>},
    {2109, Nothing},
    {2110, Nothing},
    {2200, OnStack<Assign<VS>>},
    {2201, OnStack<Compound<Op::Add, VS>>},
    {2202, OnStack<Compound<Op::Sub, VS>>},
    {2203, OnStack<Step<1, VS>>},
    {2204, OnStack<Step<-1, VS>>},
    {2205, OnStack<Compound<Op::Mul, VS>>},
    {2206, OnStack<Compound<Op::Div, VS>>},
    {2207, OnStack<Not<VS>>},
    {2208, OnStack<Negate<VS>>},
    {2209, OnStack<Comparison<Cmp::Eq, VS>>},
    {2210, OnStack<Comparison<Cmp::Ge, VS>>},
    {2211, OnStack<Comparison<Cmp::Le, VS>>},
    {2212, OnStack<Comparison<Cmp::Gt, VS>>},
    {2213, OnStack<Comparison<Cmp::Lt, VS>>},
    {2214, OnStack<Comparison<Cmp::Ne, VS>>},
    {2215, OnStack<Binary<Op::Sub, VS>>},
    {2216, OnStack<Binary<Op::Add, VS>>},
    {2217, OnStack<Binary<Op::Mul, VS>>},
    {2218, OnStack<Binary<Op::Div, VS>>},
    {2219, OnStack<Compound<Op::Or, VS>>},
    {2220, OnStack<Compound<Op::And, VS>>},
    {2221, OnStack<Compound<Op::Xor, VS>>},
    {2222, OnStack<Binary<Op::Or, VS>>},
    {2223, OnStack<Binary<Op::And, VS>>},
    {2224, OnStack<Binary<Op::Xor, VS>>},
    {2225, OnStack<Binary<Op::Shl, VS>>},
    {2226, OnStack<Binary<Op::Shr, VS>>},
    {2227, OnStack<Compound<Op::Shl, VS>>},
    {2228, OnStack<Compound<Op::Shr, VS>>},
    {2229, OnStack<Complement<VS>>},
    {2230, ObjectEqual},
    {2300, OnStack<Jump<VS>>},
    {2301, OnStack<KeepTest<false, VS>>},
    {2302, OnStack<KeepTest<true, VS>>},
    {2304, OnStack<TakeTest<false, VS>>},
    {2305, OnStack<TakeTest<true, VS>>},
    {2306, OnStack<PushFalseAndJump<VS>>},
    {2400, OnStack<VecAssign<VS>>},
    {2401, OnStack<VecAddAssign<1, VS>>},
    {2402, OnStack<VecAddAssign<-1, VS>>},
    {2403, OnStack<VecScaleAssign<false, VS>>},
    {2404, OnStack<VecScaleAssign<true, VS>>},
    {2405, OnStack<VecAdd<-1, VS>>},
    {2406, OnStack<VecAdd<1, VS>>},
    {2407, OnStack<VecMul<VS>>},
    {2408, OnStack<VecDiv<VS>>},
    {2409, OnStack<VecNegate<VS>>},
    {2410, OnStack<VecEqual<true, VS>>},
    {2411, OnStack<VecEqual<false, VS>>},
    {2412, OnStack<ScalarTimesVec<VS>>},
    {2500, BytesAssign<52>},
    {2550, BytesAssign<8>},
    {2551, TextPlus},
    {2600, RefAssign},
};

namespace
{
using CS = AI_StackCache;

// The operator on the held entries when they hold every value it takes and the entries it leaves fit.
template <std::uint32_t takes, std::uint32_t pushes, AI_Word (*op)(CS&, AI_Node*)>
bool Held(CS& cache, AI_Node* node, AI_Word* next)
{
    // The operators take from the cache without a test of their own, so this must come first.
    // Comparing the count with takes also keeps the subtraction from wrapping. With 3 entries
    // held, an operator that takes 2 and leaves 1 needs room for 2.
    if (cache.count < takes || !cache.Fits(cache.count - takes + pushes))
    {
        return false;
    }
    *next = op(cache, node);
    return true;
}

// Held only when the parameter it takes is a value the entries hold.
bool HeldFromParams(CS& cache, AI_Node* node, AI_Word* next)
{
    AI_Tag tag;
    const void* value;
    // Parameter 0 is the one that FromParams will take, so its type is known while a refusal can
    // still leave both stores unchanged.
    if (!AI_Param_Peek(0, &tag, &value) || !CS::Holds(tag.type))
    {
        return false;
    }
    return Held<0, 1, FromParams<CS>>(cache, node, next);
}

// Held only when the held count names a parameter whose value the entries hold.
bool HeldPeekParam(CS& cache, AI_Node* node, AI_Word* next)
{
    AI_Tag tag;
    const void* value;
    // One entry is taken and one pushed, so the count that has to fit is the present one.
    if (cache.count < 1 || !CS::Fits(cache.count))
    {
        return false;
    }
    const AI_Tag& top = cache.tags[cache.count - 1];
    // Read without taking it, so that a refusal leaves the parameter number in place for the value
    // stack form.
    const std::int32_t n = NumOf(top.type, top.address).AsInt();
    if (n < 0 || !AI_Param_Peek(static_cast<std::uint32_t>(n), &tag, &value) || !CS::Holds(tag.type))
    {
        return false;
    }
    *next = PeekParam(cache, node);
    return true;
}
} // namespace

// Gives the held form for an operator number. The two numbers of each Held must match what the
// operator takes and pushes, because its test for room rests on them alone.
AI_HeldOp AI_Op_HeldOf(std::uint32_t key)
{
    switch (key)
    {
    case 2102:
    case 2108:
        return Held<1, 0, ToParams<CS>>;
    case 2103:
        return HeldFromParams;
    case 2104:
        return HeldPeekParam;
    case 2105:
        return Held<1, 0, DropParams<CS>>;
    case 2200:
        return Held<2, 0, Assign<CS>>;
    case 2201:
        return Held<2, 0, Compound<Op::Add, CS>>;
    case 2202:
        return Held<2, 0, Compound<Op::Sub, CS>>;
    case 2203:
        return Held<1, 0, Step<1, CS>>;
    case 2204:
        return Held<1, 0, Step<-1, CS>>;
    case 2205:
        return Held<2, 0, Compound<Op::Mul, CS>>;
    case 2206:
        return Held<2, 0, Compound<Op::Div, CS>>;
    case 2207:
        return Held<1, 1, Not<CS>>;
    case 2208:
        return Held<1, 1, Negate<CS>>;
    case 2209:
        return Held<2, 1, Comparison<Cmp::Eq, CS>>;
    case 2210:
        return Held<2, 1, Comparison<Cmp::Ge, CS>>;
    case 2211:
        return Held<2, 1, Comparison<Cmp::Le, CS>>;
    case 2212:
        return Held<2, 1, Comparison<Cmp::Gt, CS>>;
    case 2213:
        return Held<2, 1, Comparison<Cmp::Lt, CS>>;
    case 2214:
        return Held<2, 1, Comparison<Cmp::Ne, CS>>;
    case 2215:
        return Held<2, 1, Binary<Op::Sub, CS>>;
    case 2216:
        return Held<2, 1, Binary<Op::Add, CS>>;
    case 2217:
        return Held<2, 1, Binary<Op::Mul, CS>>;
    case 2218:
        return Held<2, 1, Binary<Op::Div, CS>>;
    case 2219:
        return Held<2, 0, Compound<Op::Or, CS>>;
    case 2220:
        return Held<2, 0, Compound<Op::And, CS>>;
    case 2221:
        return Held<2, 0, Compound<Op::Xor, CS>>;
    case 2222:
        return Held<2, 1, Binary<Op::Or, CS>>;
    case 2223:
        return Held<2, 1, Binary<Op::And, CS>>;
    case 2224:
        return Held<2, 1, Binary<Op::Xor, CS>>;
    case 2225:
        return Held<2, 1, Binary<Op::Shl, CS>>;
    case 2226:
        return Held<2, 1, Binary<Op::Shr, CS>>;
    case 2227:
        return Held<2, 0, Compound<Op::Shl, CS>>;
    case 2228:
        return Held<2, 0, Compound<Op::Shr, CS>>;
    case 2229:
        return Held<1, 1, Complement<CS>>;
    case 2300:
        return Held<0, 0, Jump<CS>>;
    case 2301:
        // Nothing is really taken or pushed, but the 1 taken makes sure that the tested value is
        // held and not still on the value stack.
        return Held<1, 1, KeepTest<false, CS>>;
    case 2302:
        return Held<1, 1, KeepTest<true, CS>>;
    case 2304:
        return Held<1, 0, TakeTest<false, CS>>;
    case 2305:
        return Held<1, 0, TakeTest<true, CS>>;
    case 2306:
        return Held<0, 1, PushFalseAndJump<CS>>;
    case 2400:
        return Held<2, 0, VecAssign<CS>>;
    case 2401:
        return Held<2, 0, VecAddAssign<1, CS>>;
    case 2402:
        return Held<2, 0, VecAddAssign<-1, CS>>;
    case 2403:
        return Held<2, 0, VecScaleAssign<false, CS>>;
    case 2404:
        return Held<2, 0, VecScaleAssign<true, CS>>;
    case 2405:
        return Held<2, 1, VecAdd<-1, CS>>;
    case 2406:
        return Held<2, 1, VecAdd<1, CS>>;
    case 2407:
        return Held<2, 1, VecMul<CS>>;
    case 2408:
        return Held<2, 1, VecDiv<CS>>;
    case 2409:
        return Held<1, 1, VecNegate<CS>>;
    case 2410:
        return Held<2, 1, VecEqual<true, CS>>;
    case 2411:
        return Held<2, 1, VecEqual<false, CS>>;
    case 2412:
        return Held<2, 1, ScalarTimesVec<CS>>;
    // Waits, returns, ends of a run, byte and reference assignments and object comparison have no
    // held form and run on the value stack.
    default:
        return nullptr;
    }
}

bool AI_Op_RunCached(AI_StackCache& cache, AI_Node* node, AI_Word* next)
{
    // The node's field is an index into AI_Operators here, and the key found there is the script
    // number. False means that nothing was taken or pushed, so the caller has to run the operator
    // in its value stack form.
    const AI_HeldOp held = AI_Op_HeldOf(AI_Operators[node->field].key);
    return held && held(cache, node, next);
}
