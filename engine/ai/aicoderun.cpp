// The run loop over pre-decoded forms. It runs the same held entries, handlers and checks as the
// node-by-node loop in the same order, so a run leaves exactly what that loop leaves; what it saves is
// the per-node decision (kind, operator, stack needs) and, for dynamic calls, the argument scan and the
// context stack.
#include "engine/ai/aicode.h"

#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aioperators.h"
#include "engine/ai/aiopmath.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/aistack.h"

#include <cstring>
#include <iterator>

namespace
{
bool Holds(const AI_Code* code, const AI_Node* node)
{
    return reinterpret_cast<std::uintptr_t>(node) - reinterpret_cast<std::uintptr_t>(code->nodes) <
           std::uintptr_t{code->count} * sizeof(AI_Node);
}

// The pre-decoded form of a call's body, looked up once and kept in the call's step.
AI_Code* BodyCode(AI_Step& step, const AI_DynFunction* callee)
{
    if (step.call.callee != callee || step.call.body != callee->body || step.generation != AI_Code_Generation())
    {
        step.call.callee = callee;
        step.call.body = callee->body;
        step.call.bodyCode = AI_Code_Find(callee->body + 1);
        step.generation = AI_Code_Generation();
    }
    return step.call.bodyCode;
}

[[gnu::always_inline]] inline AI_Math::Num Calculated(std::uint8_t calc, const AI_Math::Num& left,
                                                      const AI_Math::Num& right)
{
    using namespace AI_Math;
    if (calc >= AI_kCalcCompare)
    {
        return {false, CompareNums(static_cast<Cmp>(calc - AI_kCalcCompare), left, right) ? 1 : 0, 0.0f};
    }
    const auto op = static_cast<Op>(calc);
    return Apply(op, left.isFloat || right.isFloat, left, right);
}

[[gnu::always_inline]] inline AI_Math::Num Written(std::uint8_t write, const AI_Math::Num& left,
                                                   const AI_Math::Num& right)
{
    using namespace AI_Math;
    return write == 0 ? AssignedNum(left, right) : Apply(static_cast<Op>(write - 1), left.isFloat, left, right);
}

// The addresses of a statement's operands, with the frame extent raised as their nodes raise it: false,
// with nothing done, when a node would go to its own handler. The furthest local and variable stand for
// all of them: the area and the block hold every operand when they hold those.
template <std::uint32_t operands>
[[gnu::always_inline]] inline bool OperandAddresses(const AI_StatementForm& s, AI_Node* node, std::uint8_t** a)
{
    std::uint8_t* live = nullptr;
    if (s.instanceEnd)
    {
        // With the target already the current pair, each variable node's reset of the target is no change.
        if (AI_CallInstance != AI_CurInstance || AI_CallObject != AI_CurObject || !AI_CallInstance ||
            !AI_CallInstance->live || s.instanceEnd > AI_LiveSize(AI_CallInstance))
        {
            return false;
        }
        live = AI_CallInstance->live;
    }
    if (s.localEnd && std::uint64_t{AI_FrameBase} + s.localEnd > AI_kLocalsBytes)
    {
        return false;
    }
    std::uint8_t* const locals = AI_Locals + AI_FrameBase;
    for (std::uint32_t k = 0; k < operands; ++k)
    {
        const AI_StatementOperand& o = s.operand[k];
        std::uint8_t* const base = o.where == 0 ? reinterpret_cast<std::uint8_t*>(node) : o.where == 1 ? locals : live;
        a[k] = base + o.offset;
    }
    if (s.localEnd > AI_FrameExtent && AI_DynDepth > 0)
    {
        AI_FrameExtent = s.localEnd;
    }
    return true;
}

// The type of the entry a calculation pushes.
int CalculatedType(std::uint8_t calc, const AI_Math::Num& value)
{
    return calc >= AI_kCalcCompare ? AI_kTypeBool : value.isFloat ? AI_kTypeFloat : AI_kTypeInt;
}

// A value as a held push leaves it in its slot: a constant's four bytes and zeros up to its type's size,
// a made number's four bytes.
[[gnu::always_inline]] inline void PutConstant(std::uint32_t slot, const AI_StatementOperand& o, const AI_Node* node)
{
    // Held types are 4 or 12 bytes: fixed sizes, so that the copies are plain moves.
    std::uint8_t* bytes = AI_StackSlots[slot].bytes;
    std::memcpy(bytes, &node->operand, 4);
    if (AI_TypeSize(o.type) != 4)
    {
        std::memset(bytes + 4, 0, 8);
    }
}

[[gnu::always_inline]] inline void PutConstantIf(std::uint32_t slot, const AI_StatementOperand& o, const AI_Node* node)
{
    if (o.where == 0)
    {
        PutConstant(slot, o, node);
    }
}

// Runs a statement over the held entries as they would run its nodes one by one (each operand pushed,
// the operators taking and writing, the values they make left in the slots above the top): false, with
// nothing done, when a node would need its own handler or the stacks have no room for what it holds on
// the way.
template <AI_Statement form>
[[gnu::always_inline]] inline bool RunStatement(const AI_StatementForm& s, AI_StackCache& cache, AI_Node* node,
                                                std::uint32_t* next)
{
    using namespace AI_Math;
    // Each form's operand count (and so the entries it holds) is fixed: the decoder makes it so.
    constexpr std::uint32_t operands = form == AI_Statement::AssignResult ? 3
                                       : form == AI_Statement::Assign || form == AI_Statement::Branch ||
                                               form == AI_Statement::PushParamResult || form == AI_Statement::CalcParams
                                           ? 2
                                           : 1;
    constexpr std::uint32_t entries = form == AI_Statement::AssignParam ? 2 : operands;
    // The forms on the parameter stack take constants only.
    constexpr bool constants = form == AI_Statement::PeekParam || form == AI_Statement::DropParams ||
                               form == AI_Statement::PushParam || form == AI_Statement::ResultParam;
    std::uint8_t* a[3];
    if (!AI_StackCache::Fits(cache.count + entries))
    {
        return false;
    }
    if (form == AI_Statement::CalcParams)
    {
        // Its constants are the first and third nodes.
        a[0] = reinterpret_cast<std::uint8_t*>(&node[0].operand);
        a[1] = reinterpret_cast<std::uint8_t*>(&node[2].operand);
    }
    else if (constants)
    {
        a[0] = reinterpret_cast<std::uint8_t*>(&node->operand);
    }
    else if (!OperandAddresses<operands>(s, node, a))
    {
        return false;
    }
    const std::uint32_t base = AI_StackOffset + cache.count;
    switch (form)
    {
    case AI_Statement::Step:
        WriteNum(a[0], SteppedNum(NumOf(s.operand[0].type, a[0]), s.delta));
        break;
    case AI_Statement::Assign:
    {
        PutConstantIf(base + 1, s.operand[1], node + 1);
        const Num right = NumOf(s.operand[1].type, a[1]);
        WriteNum(a[0], Written(s.write, NumOf(s.operand[0].type, a[0]), right));
        break;
    }
    case AI_Statement::AssignResult:
    {
        PutConstantIf(base + 2, s.operand[2], node + 2);
        const Num right = Calculated(s.calc, NumOf(s.operand[1].type, a[1]), NumOf(s.operand[2].type, a[2]));
        WriteNum(AI_StackSlots[base + 1].bytes, right);
        WriteNum(a[0], Written(s.write, NumOf(s.operand[0].type, a[0]), right));
        break;
    }
    case AI_Statement::Branch:
    {
        PutConstantIf(base + 1, s.operand[1], node + 1);
        const Num value = Calculated(s.calc, NumOf(s.operand[0].type, a[0]), NumOf(s.operand[1].type, a[1]));
        WriteNum(AI_StackSlots[base].bytes, value);
        const std::uint32_t bits =
            value.isFloat ? std::bit_cast<std::uint32_t>(value.f) : static_cast<std::uint32_t>(value.i);
        *next = (bits != 0) == (s.jumpWhenSet != 0) ? s.jump : s.next;
        return true;
    }
    case AI_Statement::PushParam:
        // The parameter entry points at the slot where the value was pushed or made.
        PutConstant(base, s.operand[0], node);
        AI_Param_PushHeld(AI_StackSlots[base].bytes, s.operand[0].type);
        break;
    case AI_Statement::PushParamResult:
    {
        PutConstantIf(base + 1, s.operand[1], node + 1);
        const Num value = Calculated(s.calc, NumOf(s.operand[0].type, a[0]), NumOf(s.operand[1].type, a[1]));
        WriteNum(AI_StackSlots[base].bytes, value);
        AI_Param_PushHeld(AI_StackSlots[base].bytes, CalculatedType(s.calc, value));
        break;
    }
    case AI_Statement::AssignParam:
    {
        AI_Tag tag;
        const void* value;
        if (!AI_Param_Peek(0, &tag, &value) || tag.type > AI_kTypeFloat)
        {
            return false;
        }
        // The top is a 4-byte number: its bytes are what a take would give.
        std::uint8_t right[4];
        std::memcpy(right, value, 4);
        AI_Param_Drop(1);
        std::memcpy(AI_StackSlots[base + 1].bytes, right, 4);
        WriteNum(a[0], Written(s.write, NumOf(s.operand[0].type, a[0]), NumOf(tag.type, right)));
        break;
    }
    case AI_Statement::DropParams:
    case AI_Statement::PeekParam:
    {
        const std::int32_t n = NumOf(s.operand[0].type, a[0]).AsInt();
        AI_Tag tag;
        const void* value;
        if (form == AI_Statement::PeekParam &&
            (n < 0 || !AI_Param_Peek(static_cast<std::uint32_t>(n), &tag, &value) || !AI_StackCache::Holds(tag.type)))
        {
            return false;
        }
        PutConstant(base, s.operand[0], node);
        if (form == AI_Statement::DropParams)
        {
            AI_Param_Drop(n < 0 ? 0 : static_cast<std::uint32_t>(n));
        }
        else
        {
            cache.Push(value, tag.type);
        }
        break;
    }
    case AI_Statement::CalcParams:
    {
        // Each position is pushed where its parameter's value then lies, and the result is made in the
        // first one's slot.
        const std::int32_t n[2] = {NumOf(s.operand[0].type, a[0]).AsInt(), NumOf(s.operand[1].type, a[1]).AsInt()};
        AI_Tag tag[2];
        const void* value[2];
        for (int k = 0; k < 2; ++k)
        {
            if (n[k] < 0 || !AI_Param_Peek(static_cast<std::uint32_t>(n[k]), &tag[k], &value[k]) ||
                tag[k].type > AI_kTypeFloat)
            {
                return false;
            }
        }
        const Num right = NumOf(tag[1].type, value[1]);
        const Num result = Calculated(s.calc, NumOf(tag[0].type, value[0]), right);
        std::memcpy(AI_StackSlots[base + 1].bytes, value[1], 4);
        WriteNum(AI_StackSlots[base].bytes, result);
        cache.tags[cache.count++] = {static_cast<std::uint16_t>(CalculatedType(s.calc, result)),
                                     AI_StackSlots[base].bytes};
        break;
    }
    case AI_Statement::ResultParam:
    {
        if (cache.count == 0)
        {
            return false;
        }
        const std::int32_t n = NumOf(s.operand[0].type, a[0]).AsInt();
        PutConstant(base, s.operand[0], node);
        AI_Param_Drop(n < 0 ? 0 : static_cast<std::uint32_t>(n));
        const AI_Tag& top = cache.tags[--cache.count];
        AI_Param_PushHeld(top.address, top.type);
        break;
    }
    case AI_Statement::None:
        return false;
    }
    *next = s.next;
    return true;
}

// Runs a held step's nodes on the held entries: the node they lead to (the next one, or a jump's target,
// or the next one after a fault), or null with own set to the node that needs its own handler.
[[gnu::always_inline]] inline AI_Node* RunHeldStep(const AI_Step& step, AI_StackCache& cache, AI_Node* node,
                                                   AI_Node** own)
{
    std::uint32_t k = 0;
    while (k < step.operands && AI_PushHeldOperand(cache, node + k))
    {
        ++k;
    }
    *own = node + k;
    if (k < step.operands)
    {
        return nullptr;
    }
    for (k = 0; k < step.operators; ++k, ++*own)
    {
        AI_Word next;
        if (!step.held[k](cache, *own, &next))
        {
            return nullptr;
        }
        // A parameter move may overflow the parameter stack.
        if (AI_Fault || next != AI_Next(*own))
        {
            return AI_WordNode(next);
        }
    }
    return *own;
}

// A run that faulted ends with code 1; a function-level run clears the fault and its cursor.
template <bool top> AI_Word Faulted(AI_Word* cursorAddress)
{
    if (top)
    {
        AI_Fault = false;
        if (cursorAddress)
        {
            *cursorAddress = 0;
        }
    }
    return 1;
}

// A dynamic call as AI_Node_CallDynFunction makes it, run inside the caller's run instead of through two
// nested runs: its arguments and then its body go on in the same loop, with the argument end found at
// decoding and the caller's context kept here instead of on the context stack (which nothing else
// reads). The frames, call stack, target switch and restored state are the handler's.
struct CallFrame
{
    AI_Code* code; // the caller's form, and the node after the argument end in it
    std::uint32_t next;
    AI_DynFunction* callee;
    AI_Code* body; // the body's form, or null when the body runs through the node-by-node loop
    AI_ContextEntry caller;
    std::uint32_t savedOffset;
    std::uint32_t savedCount;
    AI_CallerEntries held;
    std::uint32_t savedExtent;
    std::uint32_t savedBase;
    bool inBody;
};

// Calls nested deeper than this inside one run go to the call handler (and so to a run of their own).
constexpr std::uint32_t kCallFrames = 8;

// The caller's function and cursor address back, with both pairs set to the instance and object.
inline void Resume(const AI_ContextEntry& caller, AI_Instance* instance, OBJ_GameObject* object)
{
    AI_CurFunction = caller.function;
    AI_CursorAddress = caller.cursorAddress;
    AI_CurInstance = instance;
    AI_CallInstance = instance;
    AI_CurObject = object;
    AI_CallObject = object;
}

struct Calls
{
    CallFrame frames[kCallFrames];
    std::uint32_t depth = 0;
    // The node kind that ends the run's own nodes, and the one that ends the innermost call's arguments
    // or body (the run's own outside calls).
    std::uint8_t runStop;
    std::uint8_t stop;

    explicit Calls(std::uint8_t stopKind) : runStop(stopKind), stop(stopKind) {}

    // The node-by-node loop keeps the cursor address in the context at every node but the end: a run at
    // function level, outside calls, sets it again before every handler and after one.
    template <bool top> [[gnu::always_inline]] void KeepCursor(AI_Word* cursorAddress) const
    {
        if (top && depth == 0 && cursorAddress)
        {
            AI_CursorAddress = cursorAddress;
        }
    }

    // The node-by-node loop from a node outside the form, as this run or the innermost call's run goes
    // on: inside a call not at function level.
    template <bool top> AI_Word RunNodesFrom(AI_Node* node, AI_Word* cursorAddress) const
    {
        return depth == 0 ? AI_RunNodesFrom(node, cursorAddress, runStop, top)
                          : AI_RunNodesFrom(node, nullptr, stop, false);
    }

    // Starts the call at node i of code (its arguments run next); false leaves it to the handler (an
    // entry without a body, a depth limit reached).
    [[gnu::always_inline]] bool Enter(AI_Code* code, std::uint32_t i)
    {
        AI_Step& step = code->steps[i];
        AI_DynFunction* callee = AI_DynFunctionAt(static_cast<std::uint16_t>(code->nodes[i].field));
        if (depth == kCallFrames || !callee || !callee->body || AI_DynDepth >= AI_kMaxDynFunctions ||
            AI_RunDepth >= AI_kMaxRunDepth || AI_ContextDepth + 2 > AI_kContextEntries)
        {
            return false;
        }
        ++AI_RunDepth;
        CallFrame& f = frames[depth++];
        f.code = code;
        f.next = step.target;
        f.callee = callee;
        f.body = BodyCode(step, callee);
        f.caller = {AI_CurFunction, AI_CurInstance, AI_CallInstance, AI_CursorAddress, AI_CurObject, AI_CallObject};
        f.savedOffset = AI_StackOffset;
        f.savedCount = AI_StackCount;
        f.held = AI_Stack_HoldCaller();
        f.inBody = false;
        stop = AI_kPosArgsEnd;
        AI_ResetTarget();
        return true;
    }

    // The arguments are done: the body's frame and context. True with code and i at the body's first
    // node when it runs in this loop; false when it has no form here and ran to its end, with r its
    // result.
    bool EnterBody(AI_Code*& code, std::uint32_t& i, AI_Word& r)
    {
        CallFrame& f = frames[depth - 1];
        f.savedExtent = AI_FrameExtent;
        f.savedBase = AI_FrameBase;
        f.inBody = true;
        stop = AI_kPosBodyEnd;
        AI_DynEnterFrame(f.callee);
        // The body runs on the caller's target.
        Resume(f.caller, f.caller.callInstance, f.caller.callObject);
        AI_Node* first = f.callee->body + 1;
        if (f.body && Holds(f.body, first))
        {
            code = f.body;
            i = static_cast<std::uint32_t>(first - f.body->nodes);
            return true;
        }
        r = AI_RunUntilKind(first, AI_kPosBodyEnd);
        return false;
    }

    // Ends the innermost call whose arguments or body ended with r: the caller's state back, code set
    // to the caller's form and r to the caller's next node (or the code that ended the call).
    void Leave(AI_Code*& code, AI_Word& r)
    {
        CallFrame& f = frames[--depth];
        stop = depth == 0 ? runStop : frames[depth - 1].inBody ? AI_kPosBodyEnd : AI_kPosArgsEnd;
        if (f.inBody)
        {
            AI_DynLeaveFrame();
            AI_FrameExtent = f.savedExtent;
            AI_FrameBase = f.savedBase;
        }
        Resume(f.caller, f.caller.curInstance, f.caller.curObject);
        AI_Stack_ReleaseCaller(f.held);
        AI_StackOffset = f.savedOffset;
        AI_StackCount = f.savedCount;
        --AI_RunDepth;
        code = f.code;
        if (r >= AI_kCodeLimit)
        {
            r = AI_NodeWord(code->nodes + f.next);
        }
    }
};

// The run loop. A step goes on to the next one through the table of step labels (in AI_StepKind's
// order), without a loop head, a range check or flags that say what a step left to do: the steps that go
// on through a handler, or that end a run or a call, go to the shared stretches after them.
template <bool top> AI_Word Run(AI_Code* code, std::uint32_t i, AI_Word* cursorAddress, std::uint8_t stopKind)
{
    static const void* const kSteps[] = {&&Handler,
                                         &&Held,
                                         &&End,
                                         &&Stop,
                                         &&BodyStart,
                                         &&Call,
                                         &&Return,
                                         &&Jump,
                                         &&CallOnConstant,
                                         &&Native,
                                         &&NativeAssign,
                                         &&VectorAssign,
                                         &&HeldStep,
                                         &&HeldAssign,
                                         &&HeldAssignResult,
                                         &&HeldBranch,
                                         &&HeldPeekParam,
                                         &&HeldDropParams,
                                         &&HeldPushParam,
                                         &&HeldPushParamResult,
                                         &&HeldAssignParam,
                                         &&HeldCalcParams,
                                         &&HeldResultParam};
    static_assert(std::size(kSteps) == static_cast<std::size_t>(AI_StepKind::HeldResultParam) + 1);
    AI_StackCache cache;
    Calls calls(stopKind);
    // The form's steps and nodes (the run goes into a call's form and back), and the step at i.
    AI_Step* steps = code->steps;
    AI_Node* nodes = code->nodes;
    AI_Step* step;
    AI_Node* node;
    // The node that runs through its own handler; the node where a step led; the handler's result, and
    // whether the handler was a native's; the result that ends this level's run or the innermost call.
    AI_Node* own;
    AI_Node* to;
    AI_Word next;
    bool native;
    AI_Word r;
    std::uint32_t after;
#define AI_NEXT_STEP()                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        step = &steps[i];                                                                                              \
        node = nodes + i;                                                                                              \
        goto* kSteps[static_cast<std::size_t>(step->kind)];                                                            \
    } while (false)

    AI_NEXT_STEP();

#define AI_STATEMENT_STEP(form)                                                                                        \
    Held##form : if (RunStatement<AI_Statement::form>(step->statement, cache, node, &after))                           \
    {                                                                                                                  \
        i = after;                                                                                                     \
        if (AI_Fault)                                                                                                  \
        {                                                                                                              \
            r = 1;                                                                                                     \
            goto Ended;                                                                                                \
        }                                                                                                              \
        AI_NEXT_STEP();                                                                                                \
    }                                                                                                                  \
    to = RunHeldStep(*step, cache, node, &own);                                                                        \
    goto HeldRan;
    AI_STATEMENT_STEP(Step)
    AI_STATEMENT_STEP(Assign)
    AI_STATEMENT_STEP(AssignResult)
    AI_STATEMENT_STEP(Branch)
    AI_STATEMENT_STEP(PeekParam)
    AI_STATEMENT_STEP(DropParams)
    AI_STATEMENT_STEP(PushParam)
    AI_STATEMENT_STEP(PushParamResult)
    AI_STATEMENT_STEP(AssignParam)
    AI_STATEMENT_STEP(CalcParams)
    AI_STATEMENT_STEP(ResultParam)
#undef AI_STATEMENT_STEP

Held:
    to = RunHeldStep(*step, cache, node, &own);
    goto HeldRan;

End:
    r = AI_NodeWord(node);
    goto Ended;

Stop:
    if (node->kind != calls.stop)
    {
        goto Handler;
    }
    r = AI_NodeWord(node);
    goto Ended;

Jump:
    i = step->target;
    AI_NEXT_STEP();

CallOnConstant:
    // The constant would be pushed and taken again at once: nothing held needs to reach the stack.
    AI_SetCallTargetWord(node->operand, &step->seen);
    i += 2;
    AI_NEXT_STEP();

BodyStart:
    if (top && calls.depth == 0)
    {
        i = step->target;
        AI_NEXT_STEP();
    }
    goto Handler;

Return:
    if (AI_DynDepth > 0)
    {
        i = step->target;
        AI_NEXT_STEP();
    }
    goto Handler;

Call:
    cache.Spill();
    calls.KeepCursor<top>(cursorAddress);
    if (calls.Enter(code, i))
    {
        ++i;
        AI_NEXT_STEP();
    }
    goto Handler;

VectorAssign:
    // The vector getter writes into the variable: the variable's push, the native's push of its result
    // and the assignment's two takes would leave the stack as it was (the getters read none of the
    // interpreter's stores), and the assignment's width check holds for the decoded types. The
    // variable's, the target's and the stacks' room checks run as their nodes run them.
    cache.Spill();
    if (std::uint8_t* variable = AI_StackCache::Fits(2) ? AI_HeldVariable(node) : nullptr)
    {
        // The target the native takes: the object constant's, or the one the variable's push left.
        OBJ_GameObject* object =
            step->target != i + 1 ? AI_CallTargetObject(node[1].operand, &step->seen) : AI_CallObject;
        AI_ResetTarget();
        MATH_Vector value;
        AI_NativeVectors[code->nodes[step->target].field](object, &value);
        std::memcpy(variable, &value, sizeof value);
        calls.KeepCursor<top>(cursorAddress);
        i = step->target + 2;
        AI_NEXT_STEP();
    }
NativeAssign:
{
    // The steps of the variable, the object constant, the native and the assignment taking its result,
    // without a jump between them: the variable pushed as the spill before the native pushes it, the
    // assignment run by its own handler.
    cache.Spill();
    std::uint8_t* variable = AI_StackCache::Fits(1) ? AI_HeldVariable(node) : nullptr;
    if (!variable)
    {
        goto Handler;
    }
    AI_Stack_PushValue({static_cast<std::uint16_t>(node->field), variable});
    if (step->target != i + 1)
    {
        AI_SetCallTargetWord(node[1].operand, &step->seen);
    }
    own = code->nodes + step->target;
    calls.KeepCursor<top>(cursorAddress);
    next = AI_NativeTable[own->field].fn.handler(own);
    native = AI_Fault || next != AI_Next(own);
    if (!native)
    {
        ++own;
        next = AI_Operators[own->field].fn.handler(own);
        if (!AI_Fault && next == AI_Next(own))
        {
            // As the node after a native finds it: the native may have run a function, which moves the
            // cursor address.
            calls.KeepCursor<top>(cursorAddress);
            i = step->target + 2;
            AI_NEXT_STEP();
        }
    }
    goto Ran;
}

Native:
    // A native goes straight to its handler, without the kind's handler in between.
    cache.Spill();
    calls.KeepCursor<top>(cursorAddress);
    own = node;
    next = AI_NativeTable[own->field].fn.handler(own);
    native = true;
    goto Ran;

Handler:
    own = node;
Own:
    cache.Spill();
    calls.KeepCursor<top>(cursorAddress);
    next = AI_RunHandler(own);
    native = false;
    goto Ran;

HeldRan:
    // Where the held nodes led, or null with own the node that needs its own handler.
    if (!to)
    {
        goto Own;
    }
    if (AI_Fault)
    {
        r = 1;
        goto Ended;
    }
    if (!Holds(code, to))
    {
        cache.Spill();
        r = calls.RunNodesFrom<top>(to, cursorAddress);
        goto Ended;
    }
    i = static_cast<std::uint32_t>(to - code->nodes);
    AI_NEXT_STEP();

Ran:
    // own's handler ran with next its result.
    if (AI_Fault || next < AI_kCodeLimit)
    {
        r = next;
        goto Ended;
    }
    to = AI_WordNode(next);
    if (!Holds(code, to))
    {
        r = calls.RunNodesFrom<top>(to, cursorAddress);
        goto Ended;
    }
    if (native)
    {
        // An operator that takes the native's result (and commonly the entry below it, as an assignment
        // does) runs on them held instead of through the value stack.
        const AI_Step& following = code->steps[to - code->nodes];
        if (following.kind == AI_StepKind::Held && following.operands == 0 && !cache.Adopt(2))
        {
            cache.Adopt(1);
        }
    }
    goto Led;

Ended:
    // A fault ends every level with code 1; a call whose arguments ran to their end goes on with its
    // body; a call whose body ended gives its caller the node after its arguments, or the code that
    // ended it.
    cache.Spill();
    for (;;)
    {
        if (AI_Fault)
        {
            r = 1;
        }
        if (calls.depth == 0)
        {
            return AI_Fault ? Faulted<top>(cursorAddress) : r;
        }
        if (r >= AI_kCodeLimit && !calls.frames[calls.depth - 1].inBody && calls.EnterBody(code, i, r))
        {
            to = code->nodes + i;
            break;
        }
        calls.Leave(code, r);
        if (r >= AI_kCodeLimit)
        {
            to = AI_WordNode(r);
            break;
        }
    }
    steps = code->steps;
    nodes = code->nodes;
Led:
    // A handler may have changed the cursor address.
    if (to->kind != AI_kPosEnd)
    {
        calls.KeepCursor<top>(cursorAddress);
    }
    i = static_cast<std::uint32_t>(to - code->nodes);
    AI_NEXT_STEP();
#undef AI_NEXT_STEP
}
} // namespace

AI_Word AI_Code_Run(AI_Code* code, AI_Node* node, AI_Word* cursorAddress, std::uint8_t stopKind, bool top)
{
    const auto i = static_cast<std::uint32_t>(node - code->nodes);
    return top ? Run<true>(code, i, cursorAddress, stopKind) : Run<false>(code, i, cursorAddress, stopKind);
}
