// The pre-decoded form of a linked node array: one step per node, built once when the function is
// linked and freed with it, which the run loop follows instead of deciding each node's kind, operator
// and stack needs again on every visit. The node array stays the source of truth: a step says which of
// the held runs (aistackcache.h) its nodes take, in order, and any node that the step does not cover, or
// whose held run declines at run time, runs through its own handler exactly as the node-by-node loop
// runs it. Operands that the link leaves open to later patching (reference constants, call fields) are
// read from the nodes when they run.
#pragma once

#include "engine/ai/aioperators.h"
#include "engine/ai/aistackcache.h"
#include "engine/ai/aitypes.h"

#include <cstdint>

enum class AI_StepKind : std::uint8_t
{
    Handler,        // the node's own handler
    Held,           // operand pushes, then operators, on the held entries
    End,            // the end node
    Stop,           // an argument end or a body end: the end of a call's arguments or body
    BodyStart,      // a body start: a function-level run passes over the body
    Call,           // a dynamic call
    Return,         // operator 2100
    Jump,           // operator 2300 to a node of the form
    CallOnConstant, // an object constant and operator 2054: the call target set, the stack untouched
    Native,         // a function native: its handler straight from the native table
    // x = o.Native(): a variable, an object constant with operator 2054 (or none), a function native and
    // an assignment that takes its result, run as one step; the variable's own handler when the held
    // entries would refuse its push.
    NativeAssign,
    // The same for a native with a vector getter (AI_NativeVectors) and operator 2400 into a variable of
    // a 12-byte type: the getter writes into the variable, without the entries that the statement would
    // push and take again at once. NativeAssign's run when the variable's push would not be held.
    VectorAssign,
    // Held steps whose nodes make a statement (AI_StatementForm) of that form, one kind per form so that
    // the run loop reaches its code in one dispatch.
    HeldStep,
    HeldAssign,
    HeldAssignResult,
    HeldBranch,
    HeldPeekParam,
    HeldDropParams,
    HeldPushParam,
    HeldPushParamResult,
    HeldAssignParam,
    HeldCalcParams,
    HeldResultParam,
};

// Nodes that one held step runs at most.
inline constexpr std::uint32_t AI_kStepOperands = 4;
inline constexpr std::uint32_t AI_kStepOperators = 3;

// A whole statement of number operands that a held step may run at once, when nothing is held before
// it and every operand is open: x++, x op= y, x op= (y op z), and a test of (x op y) with its jump; and
// a constant with the parameter-stack operator that takes it.
enum class AI_Statement : std::uint8_t
{
    None,
    Step,
    Assign,
    AssignResult,
    Branch,
    // A constant count for a parameter-stack operator, or a constant pushed onto it: these work on top of
    // whatever is held.
    PeekParam,
    DropParams,
    PushParam,
    // (x op y) pushed onto the parameter stack, and x op= (the parameter stack's top), likewise on top of
    // whatever is held.
    PushParamResult,
    AssignParam,
    // Two parameters by constant positions and an operation on them, (param a) op (param b), left held;
    // and a constant count of parameters dropped before the held top moves onto the parameter stack (a
    // dynamic body's result).
    CalcParams,
    ResultParam,
};

// An operand of a statement: a constant, a local or a variable of the target instance, of type bool,
// int or float.
struct AI_StatementOperand
{
    // Local or variable offset; a constant's is that of its node's operand from the statement's first node
    // (its value is read from the node when it runs).
    std::uint32_t offset;
    std::uint8_t where; // 0 constant, 1 local, 2 instance variable
    std::uint8_t type;
};

// A statement's calc below this is an AI_Math::Op; from it on, this + an AI_Math::Cmp.
inline constexpr std::uint8_t AI_kCalcCompare = 16;

struct AI_StatementForm
{
    AI_Statement form;
    std::uint8_t operands;
    std::uint8_t entries; // the most entries its nodes hold at once
    std::uint8_t calc;    // the operation on y and z (Assign: on x and y): AI_Math::Op, or 16 + AI_Math::Cmp
    std::uint8_t write;   // assignments: 0 plain, else 1 + AI_Math::Op of a compound assignment
    std::int8_t delta;    // Step: +1 or -1
    std::uint8_t jumpWhenSet;
    // The ends of the furthest local and instance variable operands (0 for none): the frame extent the
    // locals need and the bytes the target's block must have, checked once for all the operands.
    std::uint32_t localEnd;
    std::uint32_t instanceEnd;
    std::uint32_t next; // the node after the statement
    std::uint32_t jump; // Branch: the jump's target
    AI_StatementOperand operand[3];
};

struct AI_Step
{
    AI_StepKind kind;
    std::uint8_t operands;  // Held: operand nodes first
    std::uint8_t operators; // Held: then operator nodes, each run by its entry of held
    // BodyStart: the node past the body; Call: the node past the argument end; Return: the body end (or
    // end node) that a return inside a call goes to; Jump: its target; NativeAssign: the native.
    std::uint32_t target;
    union
    {
        AI_HeldOp held[AI_kStepOperators];
        // Call: the body's pre-decoded form as last found, valid while the table entry, its body and the
        // generation of pre-decoded forms are the ones it was found with.
        struct
        {
            const AI_DynFunction* callee;
            const AI_Node* body;
            AI_Code* bodyCode;
        } call;
        // CallOnConstant, NativeAssign: the object constant last found live.
        AI_LiveWord seen;
    };
    std::uint32_t generation;
    AI_StatementForm statement; // Held: the statement its nodes make, if any
};

struct AI_Code
{
    AI_Node* nodes;
    std::uint32_t count; // up to and with the first end node
    AI_Step* steps;
};

// Builds the form of a linked array (null for none); it is found by node address from then on.
AI_Code* AI_Code_Build(AI_Node* nodes);
void AI_Code_Free(AI_Code* code);
// The form whose nodes hold the node; null when none does.
AI_Code* AI_Code_Find(const AI_Node* node);
// Changes whenever a form is built or freed (a call's cached body form is checked against it).
std::uint32_t AI_Code_Generation();

// Runs the nodes from node (which lies in code) as the node-by-node loop runs them: until the end node
// or a node of the stop kind (returned), or a handler's code. A function-level run (top) passes over
// bodies, keeps the cursor address in the context and ends a faulted run with code 1, clearing it.
AI_Word AI_Code_Run(AI_Code* code, AI_Node* node, AI_Word* cursorAddress, std::uint8_t stopKind, bool top);

// Whether runs follow the pre-decoded forms (on; the differential tests turn it off to compare).
extern bool AI_CodeOn;
