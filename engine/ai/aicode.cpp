/*
 * Prepares script nodes for running: each node of a list closed by an end node gets one step that
 * says what can be done from there, often for several nodes at once. AI_Code_Build decodes the
 * steps, then leads statements past the jumps that follow them. The finished form joins a list
 * sorted by node address, where AI_Code_Find looks up the form that holds a given node. A form
 * points at the nodes without copying them, so they must outlive it and stay unchanged.
 */
#include "engine/ai/aicode.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aiload.h"
#include "engine/ai/aiopmath.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/aistack.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

bool AI_CodeOn = true;

namespace
{
// The linked kind position of function natives (the third control node).
constexpr std::uint8_t kPosNative = 2;

// Every built form, by the address of its nodes.
std::vector<AI_Code*> g_codes PLAT_STATIC_STEP(PLAT_kStepAiCodeList);
PLAT_STATIC_MARK(g_codesMark, PLAT_kStepAiCodeList);
std::uint32_t g_generation = 0;

AI_HeldOp HeldOperator(const AI_Node& node)
{
    return node.kind == AI_kPosOperator ? AI_Op_HeldOf(AI_Operators[node.field].key) : nullptr;
}

// 0 stands for a node that isn't an operator, so callers can compare with a key without looking at
// the kind.
std::uint32_t OperatorKey(const AI_Node& node)
{
    return node.kind == AI_kPosOperator ? AI_Operators[node.field].key : 0;
}

// The first node at or after i of the given kind, or of the end kind; count when none.
std::uint32_t NextOfKind(const AI_Code& code, std::uint32_t i, std::uint8_t kind)
{
    while (i < code.count && code.nodes[i].kind != kind && code.nodes[i].kind != AI_kPosEnd)
    {
        ++i;
    }
    return i;
}

// A number operand of a statement: a constant, local or instance variable of type bool, int or float.
bool StatementOperand(const AI_Node& node, AI_StatementOperand* operand)
{
    // The position in this array becomes operand->where, which Statement relies on: 0 is a
    // constant, 1 a local variable, 2 an instance variable.
    const std::uint8_t where[] = {AI_kPosConstant, AI_kPosLocalVar, AI_kPosInstVar};
    if (node.field < AI_kTypeBool || node.field > AI_kTypeFloat)
    {
        return false;
    }
    for (std::uint8_t w = 0; w < 3; ++w)
    {
        if (node.kind == where[w])
        {
            *operand = {node.operand, w, static_cast<std::uint8_t>(node.field)};
            return true;
        }
    }
    return false;
}

struct KeyCode
{
    std::uint16_t key;
    std::uint8_t code;
};

constexpr std::uint8_t Arith(AI_Math::Op op)
{
    return static_cast<std::uint8_t>(op);
}

constexpr std::uint8_t Comparing(AI_Math::Cmp cmp)
{
    return static_cast<std::uint8_t>(AI_kCalcCompare + static_cast<int>(cmp));
}

// Moved up by one, because 0 in the write code means plain assignment.
constexpr std::uint8_t Compound(AI_Math::Op op)
{
    return static_cast<std::uint8_t>(1 + static_cast<int>(op));
}

// The binary and comparison operators, by what they calculate, and the assignments, by what they write
// (0 the right itself).
constexpr KeyCode kCalcs[] = {
    {2215, Arith(AI_Math::Op::Sub)},     {2216, Arith(AI_Math::Op::Add)},     {2217, Arith(AI_Math::Op::Mul)},
    {2218, Arith(AI_Math::Op::Div)},     {2222, Arith(AI_Math::Op::Or)},      {2223, Arith(AI_Math::Op::And)},
    {2224, Arith(AI_Math::Op::Xor)},     {2225, Arith(AI_Math::Op::Shl)},     {2226, Arith(AI_Math::Op::Shr)},
    {2209, Comparing(AI_Math::Cmp::Eq)}, {2210, Comparing(AI_Math::Cmp::Ge)}, {2211, Comparing(AI_Math::Cmp::Le)},
    {2212, Comparing(AI_Math::Cmp::Gt)}, {2213, Comparing(AI_Math::Cmp::Lt)}, {2214, Comparing(AI_Math::Cmp::Ne)},
};
constexpr KeyCode kWrites[] = {
    {2200, 0},
    {2201, Compound(AI_Math::Op::Add)},
    {2202, Compound(AI_Math::Op::Sub)},
    {2205, Compound(AI_Math::Op::Mul)},
    {2206, Compound(AI_Math::Op::Div)},
    {2219, Compound(AI_Math::Op::Or)},
    {2220, Compound(AI_Math::Op::And)},
    {2221, Compound(AI_Math::Op::Xor)},
    {2227, Compound(AI_Math::Op::Shl)},
    {2228, Compound(AI_Math::Op::Shr)},
};

template <std::size_t n> bool Lookup(const KeyCode (&table)[n], std::uint32_t key, std::uint8_t* code)
{
    for (const KeyCode& row : table)
    {
        if (row.key == key)
        {
            *code = row.code;
            return true;
        }
    }
    return false;
}

bool Calc(std::uint32_t key, std::uint8_t* calc)
{
    return Lookup(kCalcs, key, calc);
}

bool Write(std::uint32_t key, std::uint8_t* write)
{
    return Lookup(kWrites, key, write);
}

// The statement that the nodes from i make, if any.
AI_StatementForm Statement(const AI_Code& code, std::uint32_t i)
{
    // The patterns are tried in order and the first match wins. A failed try can leave operands
    // behind, so only the first s.operands entries count.
    AI_StatementForm s{};
    // Past the last node this gives 0, so a pattern cut off by the end fails instead of reading
    // beyond the nodes.
    const auto key = [&](std::uint32_t k) { return k < code.count ? OperatorKey(code.nodes[k]) : 0u; };
    const auto operand = [&](std::uint32_t k, int n)
    { return k < code.count && StatementOperand(code.nodes[k], &s.operand[n]); };
    const auto variable = [&](std::uint32_t k) { return operand(k, 0) && s.operand[0].where != 0; };
    if (variable(i) && (key(i + 1) == 2203 || key(i + 1) == 2204))
    {
        s.form = AI_Statement::Step;
        s.operands = 1;
        s.delta = static_cast<std::int8_t>(key(i + 1) == 2203 ? 1 : -1);
        s.next = i + 2;
    }
    else if (variable(i) && operand(i + 1, 1) && Write(key(i + 2), &s.write))
    {
        s.form = AI_Statement::Assign;
        s.operands = 2;
        s.next = i + 3;
    }
    else if (variable(i) && operand(i + 1, 1) && operand(i + 2, 2) && Calc(key(i + 3), &s.calc) &&
             Write(key(i + 4), &s.write))
    {
        // Five nodes in postfix order, for x = a + b: variable, a, b, 2216, 2200. calc then holds
        // the code of Add, write is 0 and the run goes on at i + 5.
        s.form = AI_Statement::AssignResult;
        s.operands = 3;
        s.next = i + 5;
    }
    else if (operand(i, 0) && operand(i + 1, 1) && Calc(key(i + 2), &s.calc) &&
             (key(i + 3) == 2304 || key(i + 3) == 2305))
    {
        // The jump's operand is a signed distance from the jump node itself: with i = 10 and
        // operand -5 the target is 13 - 5 = 8. The 64-bit sum can't wrap, and a target outside the
        // nodes gives no statement.
        const std::int64_t target = std::int64_t{i + 3} + static_cast<std::int32_t>(code.nodes[i + 3].operand);
        if (target < 0 || target >= code.count)
        {
            return {};
        }
        s.form = AI_Statement::Branch;
        s.operands = 2;
        s.jumpWhenSet = key(i + 3) == 2305;
        s.next = i + 4;
        s.jump = static_cast<std::uint32_t>(target);
    }
    else if (operand(i, 0) && operand(i + 1, 1) && Calc(key(i + 2), &s.calc) &&
             (key(i + 3) == 2102 || key(i + 3) == 2108))
    {
        s.form = AI_Statement::PushParamResult;
        s.operands = 2;
        s.next = i + 4;
    }
    else if (variable(i) && key(i + 1) == 2103 && Write(key(i + 2), &s.write))
    {
        s.form = AI_Statement::AssignParam;
        s.operands = 1;
        s.next = i + 3;
    }
    else if (operand(i, 0) && s.operand[0].where == 0 && key(i + 1) == 2104 && operand(i + 2, 1) &&
             s.operand[1].where == 0 && key(i + 3) == 2104 && Calc(key(i + 4), &s.calc))
    {
        s.form = AI_Statement::CalcParams;
        s.operands = 2;
        s.next = i + 5;
    }
    else if (operand(i, 0) && s.operand[0].where == 0 && key(i + 1) == 2105 &&
             (key(i + 2) == 2102 || key(i + 2) == 2108))
    {
        s.form = AI_Statement::ResultParam;
        s.operands = 1;
        s.next = i + 3;
    }
    else if (code.nodes[i].kind == AI_kPosConstant && AI_StackCache::Holds(code.nodes[i].field) &&
             (key(i + 1) == 2104 || key(i + 1) == 2105 || key(i + 1) == 2102 || key(i + 1) == 2108))
    {
        // This form takes any constant type that the stack cache holds, not just bool, int or
        // float, so the operand is filled in here instead of by StatementOperand.
        const std::uint32_t k = key(i + 1);
        s.form = k == 2104 ? AI_Statement::PeekParam : k == 2105 ? AI_Statement::DropParams : AI_Statement::PushParam;
        s.operands = 1;
        s.operand[0] = {0, 0, static_cast<std::uint8_t>(code.nodes[i].field)};
        s.next = i + 2;
    }
    else
    {
        return {};
    }
    // Every form's operator takes its operands only once they are all pushed, but for the parameter ones,
    // whose value from the parameter stack is pushed over the variable.
    s.entries = static_cast<std::uint8_t>(s.form == AI_Statement::AssignParam ? 2 : s.operands);
    for (std::uint8_t k = 0; k < s.operands; ++k)
    {
        if (s.operand[k].where == 0)
        {
            // A constant lives in the nodes, so its offset becomes a byte distance from the
            // statement's first node; for k = 1 that is one node plus the place of the operand
            // field.
            s.operand[k].offset = k * sizeof(AI_Node) + offsetof(AI_Node, operand);
        }
        const AI_StatementOperand& o = s.operand[k];
        // A variable that no locals area or block can hold is left to its node's own handler.
        if (o.where != 0 && std::uint64_t{o.offset} + 4 > (o.where == 1 ? AI_kLocalsBytes : UINT32_MAX))
        {
            return {};
        }
        // The end of the furthest access in each area, so that one bound per area covers the whole
        // statement: locals at 8 and 20 give localEnd 24.
        std::uint32_t& end = o.where == 1 ? s.localEnd : s.instanceEnd;
        if (o.where != 0 && o.offset + 4 > end)
        {
            end = o.offset + 4;
        }
    }
    return s;
}

// The assignments, which take a value and the variable below it and leave nothing.
bool IsAssignment(std::uint32_t key)
{
    std::uint8_t write;
    return Write(key, &write) || (key >= 2400 && key <= 2404);
}

// Makes the step of the variable at i the step of x = o.Native() (or x = Native()) when the nodes from i
// make that statement.
void NativeAssignment(const AI_Code& code, std::uint32_t i, AI_Step* step)
{
    const std::uint8_t kind = code.nodes[i].kind;
    if (kind != AI_kPosLocalVar && kind != AI_kPosInstVar)
    {
        return;
    }
    std::uint32_t k = i + 1;
    // An object constant with 2054 in front of the native is passed over: for a variable at 4 the
    // native is then at 7 and becomes the target; without the pair it is at 5.
    if (k + 1 < code.count && code.nodes[k].kind == AI_kPosConstant && code.nodes[k].field == AI_kTypeObject &&
        OperatorKey(code.nodes[k + 1]) == 2054)
    {
        k += 2;
    }
    if (k + 1 < code.count && code.nodes[k].kind == kPosNative && IsAssignment(OperatorKey(code.nodes[k + 1])))
    {
        step->kind = AI_StepKind::NativeAssign;
        step->target = k;
        // A vector getter's result assigned whole to a variable of a 12-byte type (so the assignment's
        // width check always passes).
        const auto native = static_cast<std::uint16_t>(code.nodes[k].field);
        if (native < AI_kFunctionNativeCount && AI_NativeVectors[native] && OperatorKey(code.nodes[k + 1]) == 2400 &&
            AI_TypeSize(code.nodes[i].field) == 12)
        {
            step->kind = AI_StepKind::VectorAssign;
        }
    }
}

// Decodes the step for a run that arrives at node i, since a jump may land in the middle of a
// statement. Special kinds are settled first, then runs of held operands and operators. A step
// whose kind is never set is left to the node-by-node loop.
AI_Step Decode(const AI_Code& code, std::uint32_t i)
{
    AI_Step step{};
    const AI_Node& node = code.nodes[i];
    switch (node.kind)
    {
    case AI_kPosEnd:
        step.kind = AI_StepKind::End;
        return step;
    case AI_kPosArgsEnd:
    case AI_kPosBodyEnd:
        step.kind = AI_StepKind::Stop;
        return step;
    case AI_kPosBodyStart:
    {
        // The node-by-node loop passes to the first body end; a body without one is left to it.
        const std::uint32_t end = NextOfKind(code, i + 1, AI_kPosBodyEnd);
        if (end < code.count && code.nodes[end].kind == AI_kPosBodyEnd)
        {
            step.kind = AI_StepKind::BodyStart;
            step.target = end + 1;
        }
        return step;
    }
    case AI_kPosCall:
        step.kind = AI_StepKind::Call;
        step.target = static_cast<std::uint32_t>(AI_ArgumentsEnd(code.nodes + i) - code.nodes) + 1;
        return step;
    default:
        break;
    }
    if (OperatorKey(node) == 2300)
    {
        // Held or not, a jump changes nothing but the next node.
        const std::int64_t target = std::int64_t{i} + static_cast<std::int32_t>(node.operand);
        if (target >= 0 && target < code.count)
        {
            step.kind = AI_StepKind::Jump;
            step.target = static_cast<std::uint32_t>(target);
            return step;
        }
    }
    // Must come before the operand scan below, which would otherwise look at this constant first.
    if (node.kind == AI_kPosConstant && node.field == AI_kTypeObject && i + 1 < code.count &&
        OperatorKey(code.nodes[i + 1]) == 2054)
    {
        step.kind = AI_StepKind::CallOnConstant;
        return step;
    }
    if (node.kind == kPosNative)
    {
        step.kind = AI_StepKind::Native;
        return step;
    }
    if (OperatorKey(node) == 2100)
    {
        step.kind = AI_StepKind::Return;
        // The last node is of the end kind, so this is a valid index: the next body end, or the
        // end node if there is none.
        step.target = NextOfKind(code, i + 1, AI_kPosBodyEnd);
        return step;
    }
    std::uint32_t k = i;
    // Takes operands first, then operators, the order in which postfix code has them. A run longer
    // than the limits is cut; what is left starts from the step of its own first node.
    while (k < code.count && step.operands < AI_kStepOperands && AI_IsHeldOperand(code.nodes[k]))
    {
        ++step.operands;
        ++k;
    }
    while (k < code.count && step.operators < AI_kStepOperators)
    {
        const AI_HeldOp held = HeldOperator(code.nodes[k]);
        if (!held)
        {
            break;
        }
        step.held[step.operators++] = held;
        ++k;
    }
    if (step.operands + step.operators > 0)
    {
        step.kind = AI_StepKind::Held;
        step.statement = Statement(code, i);
        if (step.statement.form != AI_Statement::None)
        {
            // Maps the form to a kind by distance, so the kinds from HeldStep on must stand in the
            // same order as the forms from Step on; a new form needs a kind at the same place.
            step.kind =
                static_cast<AI_StepKind>(static_cast<int>(AI_StepKind::HeldStep) +
                                         static_cast<int>(step.statement.form) - static_cast<int>(AI_Statement::Step));
        }
        else if (step.operands == 1 && step.operators == 0)
        {
            NativeAssignment(code, i, &step);
        }
    }
    return step;
}

bool ByNodes(const AI_Code* a, const AI_Code* b)
{
    return a->nodes < b->nodes;
}
} // namespace

// The caller keeps the nodes and frees the result with AI_Code_Free. A null list gives null.
AI_Code* AI_Code_Build(AI_Node* nodes)
{
    if (!nodes)
    {
        return nullptr;
    }
    std::uint32_t count = 1;
    // The end node is the loop's only stop, so the list must have one; it is counted too.
    while (nodes[count - 1].kind != AI_kPosEnd)
    {
        ++count;
    }
    auto* code = static_cast<AI_Code*>(AI_Alloc(sizeof(AI_Code)));
    code->nodes = nodes;
    code->count = count;
    code->steps = static_cast<AI_Step*>(AI_Alloc(sizeof(AI_Step) * std::size_t{count}));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        code->steps[i] = Decode(*code, i);
    }
    // A whole statement that leads to a jump of the form leads to the jump's target: the jump's step only
    // moves the run on (one step, so that a jump to itself stays where it is).
    const auto through = [code](std::uint32_t k)
    { return k < code->count && code->steps[k].kind == AI_StepKind::Jump ? code->steps[k].target : k; };
    // Needs the steps decoded, hence a second pass. A Branch with jump 12, where node 12 jumps to
    // 3, now goes to 3 directly. The jump steps' own targets stay as they are, so the order of i
    // doesn't matter.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        AI_StatementForm& s = code->steps[i].statement;
        if (s.form != AI_Statement::None)
        {
            s.next = through(s.next);
            if (s.form == AI_Statement::Branch)
            {
                s.jump = through(s.jump);
            }
        }
    }
    // Inserting at the upper bound keeps the list sorted by node address, which the binary search
    // in AI_Code_Find needs.
    g_codes.insert(std::upper_bound(g_codes.begin(), g_codes.end(), code, ByNodes), code);
    ++g_generation;
    return code;
}

// The form must be one from AI_Code_Build that hasn't been freed yet, because erase needs an
// element that find has found. The nodes aren't touched.
void AI_Code_Free(AI_Code* code)
{
    if (!code)
    {
        return;
    }
    g_codes.erase(std::find(g_codes.begin(), g_codes.end(), code));
    ++g_generation;
    MEM_Free(code->steps);
    MEM_Free(code);
}

// Also accepts a node in the middle of a list. With forms starting at 1000 and 5000 and a node at
// 1040, upper_bound stops at 5000 and the form before it is the only candidate; it is a hit if
// offset 40 lies within its nodes.
AI_Code* AI_Code_Find(const AI_Node* node)
{
    const auto at = reinterpret_cast<std::uintptr_t>(node);
    auto it = std::upper_bound(g_codes.begin(), g_codes.end(), at,
                               [](std::uintptr_t a, const AI_Code* code)
                               { return a < reinterpret_cast<std::uintptr_t>(code->nodes); });
    if (it == g_codes.begin())
    {
        return nullptr;
    }
    AI_Code* code = *(it - 1);
    const auto first = reinterpret_cast<std::uintptr_t>(code->nodes);
    return at - first < std::uintptr_t{code->count} * sizeof(AI_Node) ? code : nullptr;
}

// While this number stays the same, no form was built or freed, so an earlier result of
// AI_Code_Find still holds.
std::uint32_t AI_Code_Generation()
{
    return g_generation;
}
