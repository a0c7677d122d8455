// The interpreter's stores: the value stack (64-byte slots with tags {type index, address}), the
// parameter stack, the locals area and the script context with its stack. All of them have fixed
// capacities; a push past one ends the running function with code 1 (AI_Fault), a take from an empty
// stack gives a zeroed value, and an address outside its area becomes the scratch value.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"
#include "engine/base/fasttables.h"
#include "engine/base/mathtypes.h"

#include <cstdint>
#include <cstring>

// Nearest integer, ties to even, through the rounding constant: defined for every float, NaN and huge
// values included (they give the low word of the sum).
inline std::int32_t AI_RoundToInt(float value)
{
    const double sum = static_cast<double>(value) + MATH_RoundingConstant;
    std::uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

struct AI_Tag
{
    std::uint16_t type;
    void* address;
};

struct alignas(16) AI_Slot
{
    std::uint8_t bytes[64];
};

inline constexpr std::uint32_t AI_kStackSlots = 512;
inline constexpr std::uint32_t AI_kParamBytes = 1024;
inline constexpr std::uint32_t AI_kParamTags = 256;
inline constexpr std::uint32_t AI_kLocalsBytes = 15360;
inline constexpr std::uint32_t AI_kFirstDynFrame = 7168;
inline constexpr std::uint32_t AI_kContextEntries = 1040;

extern AI_Slot AI_StackSlots[AI_kStackSlots];
extern AI_Tag AI_StackTags[AI_kStackSlots];
alignas(16) extern std::uint8_t AI_Locals[AI_kLocalsBytes];

// The script context. The target pair is what variable nodes and natives act on; it equals the current
// pair except right after a member access.
extern AI_Instance* AI_CurInstance;
extern AI_Instance* AI_CallInstance;
extern OBJ_GameObject* AI_CurObject;
extern OBJ_GameObject* AI_CallObject;
extern AI_Function* AI_CurFunction;
extern AI_Word* AI_CursorAddress;
extern std::int32_t AI_RunningTrack;
extern std::uint32_t AI_FrameBase;
extern std::uint32_t AI_StackOffset; // slots
extern std::uint32_t AI_StackCount;  // tags
extern std::uint32_t AI_ParamOffset; // bytes
extern std::uint32_t AI_ParamCount;
extern std::uint32_t AI_DynDepth;
extern std::uint32_t AI_FrameExtent;
// Set by a store that overflowed; the run loop ends the function with code 1 and clears it.
extern bool AI_Fault;

// One line on the debugger output ("AI: ..."); every refused access writes one.
void AI_Diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A zeroed value that reads give and writes go nowhere into (it is zeroed again on every use).
void* AI_Scratch();

// The target pair back to the current pair. Forced in line: gcc keeps it as a call inside the run loops'
// large function, which costs more than its four moves.
[[gnu::always_inline]] inline void AI_ResetTarget()
{
    AI_CallInstance = AI_CurInstance;
    AI_CallObject = AI_CurObject;
}

// The target object a native acts on; the target pair goes back to the current pair.
inline OBJ_GameObject* AI_TakeTarget()
{
    OBJ_GameObject* object = AI_CallObject;
    AI_ResetTarget();
    return object;
}

// Type copy functions.
void AI_Copy4(const void* source, void* destination);
void AI_Copy8(const void* source, void* destination);
void AI_Copy12(const void* source, void* destination);
void AI_CopyMessage(const void* source, void* destination);
// Object references 1 and 2 become the objects of global slots 0 and 1.
void AI_CopyObjectRef(const void* source, void* destination);

// A value copy by the type's size; the object reference keeps its mapping of 1 and 2. The same as the
// type table's copy functions, without the call through the table (every push and take copies).
inline void AI_CopyValue(int type, const void* source, void* destination)
{
    if (type == AI_kTypeObject)
    {
        AI_CopyObjectRef(source, destination);
        return;
    }
    // The common sizes are read whole before they are written (the two may be one slot), in plain moves
    // rather than a library call.
    std::uint8_t value[12];
    switch (AI_TypeSize(type))
    {
    case 4:
        std::memcpy(destination, source, 4);
        break;
    case 8:
        std::memcpy(value, source, 8);
        std::memcpy(destination, value, 8);
        break;
    case 12:
        std::memcpy(value, source, 12);
        std::memcpy(destination, value, 12);
        break;
    default:
        std::memmove(destination, source, 52);
        break;
    }
}

// The slow paths of the stack operations below.
void AI_StackOverflow();
AI_Tag AI_StackUnderflow(void* buffer);

// Copies the value into the next slot; the tag points at the slot.
inline void AI_Stack_PushTyped(const void* address, int type)
{
    if (AI_StackOffset >= AI_kStackSlots || AI_StackCount >= AI_kStackSlots) [[unlikely]]
    {
        AI_StackOverflow();
        return;
    }
    AI_Slot& slot = AI_StackSlots[AI_StackOffset];
    AI_CopyValue(type, address, slot.bytes);
    AI_StackTags[AI_StackCount] = {static_cast<std::uint16_t>(type), slot.bytes};
    ++AI_StackOffset;
    ++AI_StackCount;
}

// Copies the value into the next slot; the tag keeps the given address, so the entry stays assignable.
inline void AI_Stack_PushValue(const AI_Tag& tag)
{
    if (AI_StackOffset >= AI_kStackSlots || AI_StackCount >= AI_kStackSlots) [[unlikely]]
    {
        AI_StackOverflow();
        return;
    }
    AI_CopyValue(tag.type, tag.address, AI_StackSlots[AI_StackOffset].bytes);
    AI_StackTags[AI_StackCount] = tag;
    ++AI_StackOffset;
    ++AI_StackCount;
}
void AI_Stack_PushInt(std::int32_t value);
void AI_Stack_PushFloat(float value);
// A vector entry pushed with its slot left for the caller to fill (a native's result written there at
// once, without a copy); null, with nothing pushed, when the stack is full.
inline MATH_Vector* AI_Stack_PushVectorSlot()
{
    if (AI_StackOffset >= AI_kStackSlots || AI_StackCount >= AI_kStackSlots) [[unlikely]]
    {
        AI_StackOverflow();
        return nullptr;
    }
    AI_Slot& slot = AI_StackSlots[AI_StackOffset];
    AI_StackTags[AI_StackCount] = {static_cast<std::uint16_t>(AI_kTypeVector), slot.bytes};
    ++AI_StackOffset;
    ++AI_StackCount;
    return reinterpret_cast<MATH_Vector*>(slot.bytes);
}

// A vector into the next slot by a fixed-size copy: natives push their results here, and the type's
// general copy would cost a library call.
inline void AI_Stack_PushVector(const MATH_Vector& value)
{
    if (MATH_Vector* slot = AI_Stack_PushVectorSlot())
    {
        std::memcpy(slot, &value, sizeof value);
    }
}
void AI_Stack_PushObject(OBJ_GameObject* object);
// The entries below this count belong to the caller of the running dynamic call, and the body may take
// them: the first time it reaches one (a take, a drop or the top entry), the entry with its slot is saved
// so that the call gives them back as they were when it restores the stack's extent.
extern std::uint32_t AI_StackFloor;
// Saves the caller's entries from the floor down to the count (the slow path of the operations below,
// which also reports an empty stack).
void AI_StackReachFloor(std::uint32_t count);

// The number of saved entries, and the slow path that puts those above a number back.
extern std::uint32_t AI_StackSaved;
void AI_StackGiveBack(std::uint32_t saved);

// A dynamic call's hold on its caller's entries: the floor and the saved entries before the call.
struct AI_CallerEntries
{
    std::uint32_t floor;
    std::uint32_t saved;
};

// Starts a call: the entries there are now are its caller's.
inline AI_CallerEntries AI_Stack_HoldCaller()
{
    const AI_CallerEntries held = {AI_StackFloor, AI_StackSaved};
    AI_StackFloor = AI_StackCount;
    return held;
}

// Ends a call: the entries its body reached are back as they were (the extent is the caller's to
// restore), and the floor is the one before the call.
inline void AI_Stack_ReleaseCaller(const AI_CallerEntries& held)
{
    if (AI_StackSaved > held.saved) [[unlikely]]
    {
        AI_StackGiveBack(held.saved);
    }
    AI_StackFloor = held.floor;
}

// Takes the top entry: its value copied into the buffer (AI_kLargestValue bytes) through its type's
// copy, zeros after it up to 12 bytes (the bytes past that are left as they are); the tag is returned.
// An empty stack gives a zeroed value with the integer type and the scratch address.
inline AI_Tag AI_Stack_Take(void* buffer)
{
    if (AI_StackCount <= AI_StackFloor || AI_StackOffset == 0) [[unlikely]]
    {
        if (AI_StackCount == 0 || AI_StackOffset == 0)
        {
            return AI_StackUnderflow(buffer);
        }
        AI_StackReachFloor(AI_StackCount - 1);
    }
    const AI_Tag tag = AI_StackTags[--AI_StackCount];
    --AI_StackOffset;
    AI_CopyValue(tag.type, tag.address, buffer);
    if (AI_TypeSize(tag.type) == 4)
    {
        std::memset(static_cast<std::uint8_t*>(buffer) + 4, 0, 8);
    }
    return tag;
}
std::int32_t AI_Stack_TakeInt();
float AI_Stack_TakeFloat();
MATH_Vector AI_Stack_TakeVector();
OBJ_GameObject* AI_Stack_TakeObject();
// The one empty text, static so string values can point to it.
extern const char AI_EmptyText[1];
void AI_Stack_Drop(std::uint32_t n);
// The top entry, without taking it (null when the stack is empty).
AI_Tag* AI_Stack_Top();
void* AI_Stack_TopSlot();

// The parameter stack: value bytes, entry tags and entry offsets; an entry occupies exactly its type's
// size. Inline like the value stack's operations: every argument and result of a dynamic call moves
// through them.
alignas(16) extern std::uint8_t AI_ParamBytes[AI_kParamBytes];
extern AI_Tag AI_ParamTags[AI_kParamTags];
extern std::uint32_t AI_ParamOffsets[AI_kParamTags];

// The slow paths of the parameter-stack operations below.
void AI_ParamOverflow();
void AI_ParamUnderflow();

[[gnu::always_inline]] inline void AI_Param_Push(const void* address, int type)
{
    const std::uint32_t size = AI_TypeSize(type);
    if (AI_ParamCount >= AI_kParamTags || AI_ParamOffset + size > AI_kParamBytes) [[unlikely]]
    {
        AI_ParamOverflow();
        return;
    }
    AI_CopyValue(type, address, AI_ParamBytes + AI_ParamOffset);
    AI_ParamTags[AI_ParamCount] = {static_cast<std::uint16_t>(type), const_cast<void*>(address)};
    AI_ParamOffsets[AI_ParamCount] = AI_ParamOffset;
    AI_ParamOffset += size;
    ++AI_ParamCount;
}

// Removes the top entry and copies its value into the buffer (AI_kLargestValue bytes, zeroed first);
// returns its type and the address it was pushed from. Empty: a zeroed integer.
[[gnu::always_inline]] inline AI_Tag AI_Param_Take(void* buffer)
{
    std::memset(buffer, 0, AI_kLargestValue);
    if (AI_ParamCount == 0) [[unlikely]]
    {
        AI_ParamUnderflow();
        return {AI_kTypeInt, AI_Scratch()};
    }
    --AI_ParamCount;
    const AI_Tag tag = AI_ParamTags[AI_ParamCount];
    AI_ParamOffset = AI_ParamOffsets[AI_ParamCount];
    std::memcpy(buffer, AI_ParamBytes + AI_ParamOffset, AI_TypeSize(tag.type));
    return tag;
}

// Removes n entries (all there are when fewer).
[[gnu::always_inline]] inline void AI_Param_Drop(std::uint32_t n)
{
    if (n > AI_ParamCount) [[unlikely]]
    {
        AI_ParamUnderflow();
        n = AI_ParamCount;
    }
    if (n > 0)
    {
        AI_ParamCount -= n;
        AI_ParamOffset = AI_ParamOffsets[AI_ParamCount];
    }
}

// The entry n places below the top (0 = top); false when there is none.
[[gnu::always_inline]] inline bool AI_Param_Peek(std::uint32_t n, AI_Tag* tag, const void** value)
{
    if (n >= AI_ParamCount)
    {
        return false;
    }
    const std::uint32_t i = AI_ParamCount - 1 - n;
    *tag = AI_ParamTags[i];
    *value = AI_ParamBytes + AI_ParamOffsets[i];
    return true;
}
// The parameter stack's storage: value bytes, entry tags and entry offsets (a run started inside another
// copies the pending entries out and back).
void AI_Param_Storage(std::uint8_t** bytes, AI_Tag** tags, std::uint32_t** offsets);

// While a dynamic call is active, a local access raises the frame extent to the end of what it reaches.
inline void AI_RaiseExtent(std::uint32_t end)
{
    if (AI_DynDepth > 0 && end > AI_FrameExtent)
    {
        AI_FrameExtent = end;
    }
}

// The address of size bytes at frame base + offset in the locals area, or the scratch value (with a
// diagnostic) when they pass the area.
void* AI_LocalAddress(std::uint32_t offset, std::uint32_t size);

struct AI_ContextEntry
{
    AI_Function* function;
    AI_Instance* curInstance;
    AI_Instance* callInstance;
    AI_Word* cursorAddress;
    OBJ_GameObject* curObject;
    OBJ_GameObject* callObject;
};
extern std::uint32_t AI_ContextDepth;
// False (with a diagnostic and AI_Fault) when the context stack is full.
bool AI_Ctx_Push();
void AI_Ctx_Take();
void AI_Ctx_Load();
void AI_Ctx_SwapTop();

// Clears frame base and both stacks.
void AI_ClearStacks();
// Clears frame base, both stacks, the context, the running track, extent, dynamic depth and the
// context stack.
void AI_ClearStores();
