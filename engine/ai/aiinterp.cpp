#include "engine/ai/aiinterp.h"

#include "engine/ai/aicode.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aistackcache.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"

#include <cstring>

std::uint32_t AI_RunDepth = 0;
bool AI_StackCacheOn = true;
std::uint32_t* AI_PlayingEventValue = nullptr;

namespace
{
// The element of an array variable that starts at offset within an area of size bytes, or the scratch
// value when the dimension words, an index or the element fall outside.
void* ElementIn(std::uint8_t* area, std::uint64_t size, std::uint64_t offset, int dims, int type,
                const std::uint32_t* indices)
{
    const std::uint64_t s = AI_TypeSize(type);
    if (offset + 4u * dims > size)
    {
        AI_Diagnostic("array at %llu passes its area", static_cast<unsigned long long>(offset));
        return AI_Scratch();
    }
    std::uint32_t words[3];
    std::memcpy(words, area + offset, 4u * dims);
    // indices[0] is the innermost index i; the dimension words run outermost first.
    std::uint64_t position = 0;
    for (int d = dims - 1; d >= 0; --d)
    {
        const std::uint32_t extent = words[dims - 1 - d];
        if (indices[d] >= extent)
        {
            AI_Diagnostic("array index %u outside its dimension %u", indices[d], extent);
            return AI_Scratch();
        }
        position = position * extent + indices[d];
    }
    const std::uint64_t element = offset + 4u * dims + s * position;
    if (element + s > size)
    {
        AI_Diagnostic("array element passes its area");
        return AI_Scratch();
    }
    return area + element;
}

// Indices as the script pushes them (i first): taken last first.
void TakeIndices(int dims, std::uint32_t* indices)
{
    for (int d = dims - 1; d >= 0; --d)
    {
        indices[d] = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    }
}

AI_Word PushLocalArray(AI_Node* node, int dims)
{
    std::uint32_t indices[3];
    TakeIndices(dims, indices);
    const int type = node->field;
    void* address =
        ElementIn(AI_Locals, AI_kLocalsBytes, std::uint64_t{AI_FrameBase} + node->operand, dims, type, indices);
    AI_RaiseExtent(node->operand + AI_TypeSize(type));
    AI_Stack_PushValue({static_cast<std::uint16_t>(type), address});
    return AI_Next(node);
}

AI_Word PushInstArray(AI_Node* node, int dims)
{
    std::uint32_t indices[3];
    TakeIndices(dims, indices);
    const int type = node->field;
    void* address;
    if (!AI_CallInstance || !AI_CallInstance->live)
    {
        AI_Diagnostic("array variable of no instance");
        address = AI_Scratch();
    }
    else
    {
        address = ElementIn(AI_CallInstance->live, AI_LiveSize(AI_CallInstance), node->operand, dims, type, indices);
    }
    AI_Stack_PushValue({static_cast<std::uint16_t>(type), address});
    AI_ResetTarget();
    return AI_Next(node);
}

// An operand or operator node run on the held entries; false when the node needs the value stack (its
// own handler then runs, and reports what went wrong).
bool RunHeld(AI_StackCache& cache, AI_Node* node, AI_Word* next)
{
    if (node->kind == AI_kPosOperator)
    {
        return AI_Op_RunCached(cache, node, next);
    }
    if (!AI_HeldOperand(cache, node))
    {
        return false;
    }
    *next = AI_Next(node);
    return true;
}

// Runs handlers from the node until the end node or a node of the stop kind, whose word is returned, or
// until a handler returns a code. The top run of a function keeps the cursor address, passes over
// function bodies and ends on a fault with code 1, clearing it; a run without a cursor (event tracks'
// snippets) leaves the context's cursor address alone.
template <bool top> AI_Word RunNodes(AI_Node* node, AI_Word* cursorAddress, std::uint8_t stopKind)
{
    AI_StackCache cache;
    while (node->kind != AI_kPosEnd && node->kind != stopKind)
    {
        if (top)
        {
            if (cursorAddress)
            {
                AI_CursorAddress = cursorAddress;
            }
            if (node->kind == AI_kPosBodyStart)
            {
                while (node->kind != AI_kPosBodyEnd)
                {
                    ++node;
                }
                ++node;
                continue;
            }
        }
        AI_Word result;
        if (!AI_StackCacheOn || !RunHeld(cache, node, &result))
        {
            cache.Spill();
            result = AI_RunHandler(node);
        }
        if (AI_Fault)
        {
            cache.Spill();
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
        if (result < AI_kCodeLimit)
        {
            return result;
        }
        node = AI_WordNode(result);
    }
    cache.Spill();
    return AI_NodeWord(node);
}

// A function-level run from the node, through the pre-decoded form of the nodes when they have one.
AI_Word RunLoop(AI_Node* node, AI_Word* cursorAddress, AI_Function* function)
{
    if (AI_CodeOn)
    {
        AI_Code* code =
            function && function->code && function->nodes <= node && node < function->nodes + function->code->count
                ? function->code
                : AI_Code_Find(node);
        if (code)
        {
            return AI_Code_Run(code, node, cursorAddress, AI_kPosEnd, true);
        }
    }
    return RunNodes<true>(node, cursorAddress, AI_kPosEnd);
}

bool EnterRun()
{
    if (AI_RunDepth >= AI_kMaxRunDepth)
    {
        AI_Diagnostic("runs nested deeper than %u", AI_kMaxRunDepth);
        return false;
    }
    ++AI_RunDepth;
    return true;
}
} // namespace

bool AI_HeldOperand(AI_StackCache& cache, AI_Node* node)
{
    return AI_IsHeldOperand(*node) && AI_PushHeldOperand(cache, node);
}

AI_Word AI_RunHandler(AI_Node* node)
{
    // Operators go straight to their table: the commonest node skips the kind's handler.
    return node->kind == AI_kPosOperator ? AI_Operators[node->field].fn.handler(node)
                                         : AI_ControlNodes[node->kind].fn.handler(node);
}

AI_Word AI_Node_Constant(AI_Node* node)
{
    // Only the operand's four bytes exist: a wider type gets them and zeros.
    std::uint8_t value[AI_kLargestValue] = {};
    std::memcpy(value, &node->operand, 4);
    AI_Stack_PushTyped(value, node->field);
    return AI_Next(node);
}

AI_Word AI_Node_Operator(AI_Node* node)
{
    return AI_Operators[node->field].fn.handler(node);
}

AI_Word AI_Node_Native(AI_Node* node)
{
    return AI_NativeTable[node->field].fn.handler(node);
}

AI_Word AI_Node_Field(AI_Node* node)
{
    return AI_FieldNatives[node->field].fn.handler(node);
}

AI_Word AI_Node_LocalVar(AI_Node* node)
{
    const int type = node->field;
    const std::uint32_t size = AI_TypeSize(type);
    AI_RaiseExtent(node->operand + size);
    AI_Stack_PushValue({static_cast<std::uint16_t>(type), AI_LocalAddress(node->operand, size)});
    return AI_Next(node);
}

AI_Word AI_Node_LocalArray1(AI_Node* node)
{
    return PushLocalArray(node, 1);
}

AI_Word AI_Node_LocalArray2(AI_Node* node)
{
    return PushLocalArray(node, 2);
}

AI_Word AI_Node_LocalArray3(AI_Node* node)
{
    return PushLocalArray(node, 3);
}

AI_Word AI_Node_InstVar(AI_Node* node)
{
    const int type = node->field;
    void* address;
    if (!AI_CallInstance || !AI_CallInstance->live)
    {
        AI_Diagnostic("variable of no instance");
        address = AI_Scratch();
    }
    else if (std::uint64_t{node->operand} + AI_TypeSize(type) > AI_LiveSize(AI_CallInstance))
    {
        AI_Diagnostic("variable at %u passes its block", node->operand);
        address = AI_Scratch();
    }
    else
    {
        address = AI_CallInstance->live + node->operand;
    }
    AI_Stack_PushValue({static_cast<std::uint16_t>(type), address});
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word AI_Node_InstArray1(AI_Node* node)
{
    return PushInstArray(node, 1);
}

AI_Word AI_Node_InstArray2(AI_Node* node)
{
    return PushInstArray(node, 2);
}

AI_Word AI_Node_InstArray3(AI_Node* node)
{
    return PushInstArray(node, 3);
}

AI_Word AI_Node_TextConstant(AI_Node* node)
{
    const std::uint32_t value[2] = {node->operand, static_cast<std::uint32_t>(node->field)};
    AI_Stack_PushTyped(value, AI_kTypeTextRef);
    return AI_Next(node);
}

AI_Word AI_Node_TakeList(AI_Node* node)
{
    const std::int32_t n = AI_Stack_TakeInt();
    const std::uint64_t end = std::uint64_t{AI_FrameBase} + node->operand + 4ull * static_cast<std::uint32_t>(n);
    std::uint8_t value[AI_kLargestValue];
    if (n < 0 || end > AI_kLocalsBytes)
    {
        AI_Diagnostic("list of %d values passes the locals area", n);
        const std::uint32_t values = n < 0 ? 0 : static_cast<std::uint32_t>(n);
        AI_Stack_Drop(values < AI_StackCount ? values : AI_StackCount);
        return AI_Next(node);
    }
    AI_RaiseExtent(node->operand + 4u * n);
    for (std::int32_t k = 0; k < n; ++k)
    {
        AI_Stack_Take(value);
        std::memcpy(AI_Locals + AI_FrameBase + node->operand + 4u * k, value, 4);
    }
    return AI_Next(node);
}

AI_Word AI_Node_EventValue(AI_Node* node)
{
    std::uint8_t value[AI_kLargestValue] = {};
    if (AI_PlayingEventValue)
    {
        std::memcpy(value, AI_PlayingEventValue, 4);
    }
    else
    {
        AI_Diagnostic("event value without a playing event");
    }
    AI_Stack_PushTyped(value, node->field);
    return AI_Next(node);
}

AI_Word AI_Node_Stay(AI_Node* node)
{
    // The ends of a call's arguments and body and the start of a body are consumed by the call and the run
    // loop; reaching one here means a damaged array, which would otherwise keep the run on this node for ever.
    AI_Diagnostic("node of kind %u outside its dynamic call", static_cast<unsigned>(node->kind));
    AI_Fault = true;
    return AI_NodeWord(node);
}

AI_Word AI_Node_Skip(AI_Node* node)
{
    return AI_Next(node);
}

AI_Word AI_RunUntilKind(AI_Node* node, std::uint8_t kindPosition)
{
    if (AI_CodeOn)
    {
        if (AI_Code* code = AI_Code_Find(node))
        {
            return AI_Code_Run(code, node, nullptr, kindPosition, false);
        }
    }
    return RunNodes<false>(node, nullptr, kindPosition);
}

AI_Word AI_RunNodesFrom(AI_Node* node, AI_Word* cursorAddress, std::uint8_t stopKind, bool top)
{
    return top ? RunNodes<true>(node, cursorAddress, stopKind) : RunNodes<false>(node, cursorAddress, stopKind);
}

AI_Word AI_RunFunction(AI_Function* function, AI_Word* cursorAddress, std::uint32_t frameBase,
                       std::uint32_t stackOffset, bool nested)
{
    const std::uint32_t savedBase = AI_FrameBase;
    const std::uint32_t savedParamOffset = AI_ParamOffset;
    const std::uint32_t savedParamCount = AI_ParamCount;
    const std::uint32_t savedExtent = AI_FrameExtent;
    if (!nested)
    {
        AI_ParamOffset = 0;
        AI_ParamCount = 0;
        AI_FrameBase = frameBase;
        AI_StackOffset = stackOffset;
        AI_FrameExtent = 0;
    }
    else
    {
        AI_FrameBase += 128;
        AI_StackOffset += 4;
    }
    AI_CurFunction = function;
    AI_CursorAddress = cursorAddress;
    if (AI_CompiledMode && function && function->compiled)
    {
        return static_cast<AI_Word>(function->compiled());
    }
    AI_Word result = cursorAddress ? *cursorAddress : 0;
    if (result == AI_kCompiledStart)
    {
        result = 0;
    }
    else if (result >= AI_kCodeLimit)
    {
        if (EnterRun())
        {
            result = RunLoop(AI_WordNode(result), cursorAddress, function);
            --AI_RunDepth;
        }
        else
        {
            result = 1;
        }
    }
    if (!nested)
    {
        AI_FrameBase = 0;
    }
    else
    {
        AI_FrameBase = savedBase;
        AI_ParamOffset = savedParamOffset;
        AI_ParamCount = savedParamCount;
        AI_FrameExtent = savedExtent;
    }
    AI_StackOffset = stackOffset;
    return result;
}

void AI_RunNodes(AI_Node* node)
{
    if (node->operand == 0 && node[0].kind != AI_kPosEnd && node[1].kind == 1 &&
        AI_Operators[node[1].field].key == 2054)
    {
        node += 2;
    }
    // The nodes keep no cursor: a yield, stop or return among them ends them without writing the cursor
    // of whatever function ran last, which may be gone by the time an event plays.
    AI_Word* const cursorAddress = AI_CursorAddress;
    AI_CursorAddress = nullptr;
    if (EnterRun())
    {
        RunLoop(node, nullptr, nullptr);
        --AI_RunDepth;
    }
    AI_CursorAddress = cursorAddress;
}

void AI_ResetInterpreter()
{
    AI_ClearStores();
    AI_RunDepth = 0;
}

void AI_ResetUniverse()
{
    AI_ClearStacks();
    AI_Cine_ClearSeenMask();
    if (ENG_UniverseInstance)
    {
        AI_ResetInstance(ENG_UniverseInstance, true);
    }
}

void* AI_Array_GetElement1(int typeIndex, void* array, std::int32_t i)
{
    return static_cast<std::uint8_t*>(array) + 4 + std::int64_t{AI_TypeSize(typeIndex)} * i;
}

void* AI_Array_GetElement2(int typeIndex, void* array, std::int32_t i, std::int32_t j)
{
    std::int32_t d1;
    std::memcpy(&d1, static_cast<std::uint8_t*>(array) + 4, 4);
    return static_cast<std::uint8_t*>(array) + 8 + std::int64_t{AI_TypeSize(typeIndex)} * (i + std::int64_t{d1} * j);
}

void* AI_Array_GetElement3(int typeIndex, void* array, std::int32_t i, std::int32_t j, std::int32_t k)
{
    std::int32_t d[2];
    std::memcpy(d, static_cast<std::uint8_t*>(array) + 4, 8);
    return static_cast<std::uint8_t*>(array) + 12 +
           std::int64_t{AI_TypeSize(typeIndex)} * (i + std::int64_t{d[1]} * (j + std::int64_t{d[0]} * k));
}

int AI_GetTypeCode(std::uint32_t word)
{
    const int code = static_cast<int>(word & 0x3F);
    return code >= 1 && code <= 53 ? code : -1;
}

bool AI_IsObjectOrModelType(int typeIndex)
{
    return typeIndex == AI_kTypeObject || typeIndex == AI_kTypeModel;
}
