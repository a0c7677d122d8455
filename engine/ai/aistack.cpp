/*
 * Holds the interpreter's stores and the slower paths of the operations on them. A pushed value
 * takes a tag and a slot, counted apart, and the typed takes convert or reinterpret its bytes.
 * When a dynamic body reaches below the floor, its caller's entries are first copied to a side
 * array, and the end of the call copies them back. An overflow sets the fault flag for the run
 * loop, while an underflow is reported and the function goes on.
 */
#include "engine/ai/aistack.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "platform/addr32.h"
#include "platform/dialog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

AI_Slot AI_StackSlots[AI_kStackSlots];
AI_Tag AI_StackTags[AI_kStackSlots];
alignas(16) std::uint8_t AI_Locals[AI_kLocalsBytes];

AI_Instance* AI_CurInstance = nullptr;
AI_Instance* AI_CallInstance = nullptr;
OBJ_GameObject* AI_CurObject = nullptr;
OBJ_GameObject* AI_CallObject = nullptr;
AI_Function* AI_CurFunction = nullptr;
AI_Word* AI_CursorAddress = nullptr;
std::int32_t AI_RunningTrack = 0;
std::uint32_t AI_FrameBase = 0;
std::uint32_t AI_StackOffset = 0;
std::uint32_t AI_StackCount = 0;
std::uint32_t AI_StackFloor = 0;
std::uint32_t AI_StackSaved = 0;
std::uint32_t AI_ParamOffset = 0;
std::uint32_t AI_ParamCount = 0;
std::uint32_t AI_DynDepth = 0;
std::uint32_t AI_FrameExtent = 0;
bool AI_Fault = false;
alignas(16) std::uint8_t AI_ParamBytes[AI_kParamBytes];
AI_Tag AI_ParamTags[AI_kParamTags];
// Entries differ in size, so each one's start is kept: sizes 4, 12 and 4 give offsets 0, 4 and 16.
std::uint32_t AI_ParamOffsets[AI_kParamTags];
const char AI_EmptyText[1] = {0};
std::uint32_t AI_ContextDepth = 0;

namespace
{
AI_ContextEntry g_contexts[AI_kContextEntries];

// A caller's entry that a dynamic body reached: its tag and slot, where they were.
struct SavedEntry
{
    std::uint32_t tag;
    std::uint32_t slot;
    AI_Tag value;
    AI_Slot bytes;
};
constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;
// Nested dynamic calls share this array; each remembers the count at its start and gives back what
// lies above it.
SavedEntry g_saved[AI_kStackSlots];
AI_Slot g_scratch;

void Overflow(const char* what)
{
    // Until the flag is cleared, only the first overflow writes a line, however often the function
    // pushes again.
    if (!AI_Fault)
    {
        AI_Diagnostic("%s overflow", what);
    }
    AI_Fault = true;
}
} // namespace

void AI_Diagnostic(const char* format, ...)
{
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Room for the longest text: 4 characters of prefix, 199 of text, the newline and the
    // terminator make 205.
    char line[220];
    std::snprintf(line, sizeof line, "AI: %s\n", text);
    OutputDebugStringA(line);
}

// Callers all get the same buffer, so a value put there lasts only until the next call.
void* AI_Scratch()
{
    std::memset(&g_scratch, 0, sizeof g_scratch);
    return g_scratch.bytes;
}

// These copies use memmove because source and destination may be the same slot.
void AI_Copy4(const void* source, void* destination)
{
    std::memmove(destination, source, 4);
}

void AI_Copy8(const void* source, void* destination)
{
    std::memmove(destination, source, 8);
}

void AI_Copy12(const void* source, void* destination)
{
    std::memmove(destination, source, 12);
}

void AI_CopyMessage(const void* source, void* destination)
{
    std::memmove(destination, source, 52);
}

// The reference is resolved at the time of the copy, so a later change of the global slot does not
// reach the copied value.
void AI_CopyObjectRef(const void* source, void* destination)
{
    std::uint32_t word;
    std::memcpy(&word, source, 4);
    if (word == 1 || word == 2)
    {
        word = ADDR32_FromPtr(AI_GlobalObjects[word - 1]);
    }
    std::memcpy(destination, &word, 4);
}

void AI_StackOverflow()
{
    Overflow("value stack");
}

AI_Tag AI_StackUnderflow(void* buffer)
{
    std::memset(buffer, 0, AI_kLargestValue);
    AI_Diagnostic("value stack underflow");
    return {AI_kTypeInt, AI_Scratch()};
}

void AI_Stack_PushInt(std::int32_t value)
{
    AI_Stack_PushTyped(&value, AI_kTypeInt);
}

void AI_Stack_PushFloat(float value)
{
    AI_Stack_PushTyped(&value, AI_kTypeFloat);
}

void AI_Stack_PushObject(OBJ_GameObject* object)
{
    const std::uint32_t word = ADDR32_FromPtr(object);
    AI_Stack_PushTyped(&word, AI_kTypeObject);
}

AI_Tag* AI_Stack_Top()
{
    if (AI_StackCount == 0)
    {
        return nullptr;
    }
    // The top entry may be changed in place.
    if (AI_StackCount <= AI_StackFloor)
    {
        AI_StackReachFloor(AI_StackCount - 1);
    }
    return &AI_StackTags[AI_StackCount - 1];
}

// Gives the pushed copy, whereas the tag's address may be the variable that the value came from.
void* AI_Stack_TopSlot()
{
    return AI_StackOffset ? AI_StackSlots[AI_StackOffset - 1].bytes : nullptr;
}

// A float is rounded with ties to even (2.5 gives 2, 3.5 gives 4); other types give their first
// four bytes unconverted.
std::int32_t AI_Stack_TakeInt()
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    if (tag.type == AI_kTypeFloat)
    {
        float f;
        std::memcpy(&f, value, 4);
        return AI_RoundToInt(f);
    }
    std::int32_t i;
    std::memcpy(&i, value, 4);
    return i;
}

float AI_Stack_TakeFloat()
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    if (tag.type == AI_kTypeInt)
    {
        std::int32_t i;
        std::memcpy(&i, value, 4);
        return static_cast<float>(i);
    }
    float f;
    std::memcpy(&f, value, 4);
    return f;
}

// The type is not checked: a four-byte entry gives its raw bits as the first component and zeros
// after it.
MATH_Vector AI_Stack_TakeVector()
{
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    MATH_Vector v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

OBJ_GameObject* AI_Stack_TakeObject()
{
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    std::uint32_t word;
    std::memcpy(&word, value, 4);
    return ADDR32_ToPtrAs<OBJ_GameObject>(word);
}

void AI_Stack_Drop(std::uint32_t n)
{
    if (n > AI_StackCount || n > AI_StackOffset)
    {
        AI_Diagnostic("value stack underflow");
        // Both counters must stay at or above zero, so the smaller one limits the drop: 3 tags
        // over 2 slots lose 2.
        n = AI_StackCount < AI_StackOffset ? AI_StackCount : AI_StackOffset;
    }
    // This comes before the counters move: the slot of a saved entry is worked out from their
    // present values.
    if (AI_StackCount - n < AI_StackFloor)
    {
        AI_StackReachFloor(AI_StackCount - n);
    }
    AI_StackCount -= n;
    AI_StackOffset -= n;
}

// With floor and count both 5, a drop of 2 saves entries 3 and 4 and lowers the floor to 3. A
// further take then saves entry 2 alone, so values the body has since written are not saved over
// the caller's.
void AI_StackReachFloor(std::uint32_t count)
{
    for (std::uint32_t k = count; k < AI_StackFloor && k < AI_StackCount; ++k)
    {
        if (AI_StackSaved == AI_kStackSlots)
        {
            Overflow("value stack");
            break;
        }
        // The entry's slot lies as far below the offset as the entry lies below the count (none when
        // the offset was set below the count).
        const std::int64_t slot = std::int64_t{k} + AI_StackOffset - AI_StackCount;
        // With count 5 and offset 4, entry 3 lies in slot 2 and entry 0 has no slot.
        SavedEntry& e = g_saved[AI_StackSaved++];
        e.tag = k;
        e.slot = slot >= 0 ? static_cast<std::uint32_t>(slot) : kNoSlot;
        e.value = AI_StackTags[k];
        if (slot >= 0)
        {
            e.bytes = AI_StackSlots[slot];
        }
    }
    AI_StackFloor = count < AI_StackFloor ? count : AI_StackFloor;
}

void AI_StackGiveBack(std::uint32_t saved)
{
    while (AI_StackSaved > saved)
    {
        const SavedEntry& e = g_saved[--AI_StackSaved];
        // Entries return to their recorded indexes, so the height at which the body left the stack
        // does not matter.
        AI_StackTags[e.tag] = e.value;
        if (e.slot != kNoSlot)
        {
            AI_StackSlots[e.slot] = e.bytes;
        }
    }
}

void AI_ParamOverflow()
{
    Overflow("parameter stack");
}

void AI_ParamUnderflow()
{
    AI_Diagnostic("parameter stack underflow");
}

void AI_Param_Storage(std::uint8_t** bytes, AI_Tag** tags, std::uint32_t** offsets)
{
    *bytes = AI_ParamBytes;
    *tags = AI_ParamTags;
    *offsets = AI_ParamOffsets;
}

void* AI_LocalAddress(std::uint32_t offset, std::uint32_t size)
{
    // The sum is 64 bits wide: in 32 bits, offset 0xFFFFFFFC plus size 8 would wrap to 4 and pass
    // the check.
    const std::uint64_t end = std::uint64_t{AI_FrameBase} + offset + size;
    if (end > AI_kLocalsBytes)
    {
        AI_Diagnostic("local at %u + %u passes the locals area", AI_FrameBase, offset);
        return AI_Scratch();
    }
    return AI_Locals + AI_FrameBase + offset;
}

bool AI_Ctx_Push()
{
    if (AI_ContextDepth >= AI_kContextEntries)
    {
        Overflow("context stack");
        return false;
    }
    g_contexts[AI_ContextDepth++] = {AI_CurFunction,   AI_CurInstance, AI_CallInstance,
                                     AI_CursorAddress, AI_CurObject,   AI_CallObject};
    return true;
}

// The entry stays on the stack and can be loaded again; with none, the context is left as it is.
void AI_Ctx_Load()
{
    if (AI_ContextDepth == 0)
    {
        return;
    }
    const AI_ContextEntry& e = g_contexts[AI_ContextDepth - 1];
    AI_CurFunction = e.function;
    AI_CurInstance = e.curInstance;
    AI_CallInstance = e.callInstance;
    AI_CursorAddress = e.cursorAddress;
    AI_CurObject = e.curObject;
    AI_CallObject = e.callObject;
}

void AI_Ctx_Take()
{
    if (AI_ContextDepth == 0)
    {
        AI_Diagnostic("context stack underflow");
        return;
    }
    AI_Ctx_Load();
    --AI_ContextDepth;
}

void AI_Ctx_SwapTop()
{
    if (AI_ContextDepth >= 2)
    {
        const AI_ContextEntry top = g_contexts[AI_ContextDepth - 1];
        g_contexts[AI_ContextDepth - 1] = g_contexts[AI_ContextDepth - 2];
        g_contexts[AI_ContextDepth - 2] = top;
    }
}

// The floor must fall with the count, or new entries would lie below it and be saved as a
// caller's.
void AI_ClearStacks()
{
    AI_FrameBase = 0;
    AI_StackOffset = 0;
    AI_StackCount = 0;
    AI_StackFloor = 0;
    AI_StackSaved = 0;
    AI_ParamOffset = 0;
    AI_ParamCount = 0;
}

void AI_ClearStores()
{
    AI_ClearStacks();
    AI_CurFunction = nullptr;
    AI_CursorAddress = nullptr;
    AI_CurInstance = nullptr;
    AI_CallInstance = nullptr;
    AI_CurObject = nullptr;
    AI_CallObject = nullptr;
    AI_RunningTrack = 0;
    AI_FrameExtent = 0;
    AI_DynDepth = 0;
    AI_ContextDepth = 0;
    AI_Fault = false;
}
