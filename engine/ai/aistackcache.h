// The top of the value stack held in the run loop's own registers. While a run goes through operand
// nodes and operators that only move numbers and vectors, their entries stay here instead of being
// copied into 64-byte slots and taken back out; before any other node runs they reach the real stack in
// order, with the tags each node would have pushed. Every other node, native and caller therefore sees
// the stack exactly as the node-by-node run leaves it.
#pragma once

#include "engine/ai/aistack.h"

#include <cstdint>
#include <cstring>

// The value stack itself, for operators written once over either store.
struct AI_ValueStack
{
    AI_Tag Take(void* buffer) { return AI_Stack_Take(buffer); }
    void Push(const void* value, int type) { AI_Stack_PushTyped(value, type); }
    void PushScalar(const void* value, int type) { AI_Stack_PushTyped(value, type); }
    AI_Tag* Top() { return AI_Stack_Top(); }
    void Drop() { AI_Stack_Drop(1); }
};

struct AI_StackCache
{
    static constexpr std::uint32_t kEntries = 4;

    // The tags the held entries would have on the value stack: a made value already lies in the slot it
    // would occupy, so every address is the one the node-by-node run gives.
    AI_Tag tags[kEntries];
    std::uint32_t count = 0;

    // Only 4- and 12-byte values that copy as plain bytes are held (object references map 1 and 2 when
    // copied, wider values are rare).
    static bool Holds(int type)
    {
        const std::uint32_t size = AI_TypeSize(type);
        return (size == 4 || size == 12) && type != AI_kTypeObject;
    }

    // Whether total entries fit here and, once spilled, on the value stack. This and the other small
    // helpers of the run loops are forced in line: inside the loops' one large function gcc keeps them
    // as calls, which cost more than their bodies.
    [[gnu::always_inline]] static bool Fits(std::uint32_t total)
    {
        return total <= kEntries && AI_StackOffset + total <= AI_kStackSlots && AI_StackCount + total <= AI_kStackSlots;
    }

    // As AI_Stack_Take: the value copied by its type's size, zeros after a 4-byte value up to 12 bytes.
    [[gnu::always_inline]] AI_Tag Take(void* buffer)
    {
        const AI_Tag tag = tags[--count];
        // Fixed sizes, so that the copies are plain moves.
        if (AI_TypeSize(tag.type) == 4)
        {
            std::memcpy(buffer, tag.address, 4);
            std::memset(static_cast<std::uint8_t*>(buffer) + 4, 0, 8);
        }
        else
        {
            std::memcpy(buffer, tag.address, 12);
        }
        return tag;
    }

    [[gnu::always_inline]] void Push(const void* value, int type)
    {
        if (AI_TypeSize(type) == 4)
        {
            PushScalar(value, type);
            return;
        }
        std::uint8_t* slot = AI_StackSlots[AI_StackOffset + count].bytes;
        std::memcpy(slot, value, 12);
        tags[count++] = {static_cast<std::uint16_t>(type), slot};
    }
    // A value of a 4-byte type (an int, a float, a bool): the copy never reads past it.
    [[gnu::always_inline]] void PushScalar(const void* value, int type)
    {
        std::uint8_t* slot = AI_StackSlots[AI_StackOffset + count].bytes;
        std::memcpy(slot, value, 4);
        tags[count++] = {static_cast<std::uint16_t>(type), slot};
    }

    void PushVariable(int type, void* address) { tags[count++] = {static_cast<std::uint16_t>(type), address}; }

    // Holds again the top n entries of the value stack, when nothing is held, they lie above the floor
    // and their types are held ones: a made value stays in its slot, a variable keeps its address, so
    // a spill gives back the same entries. False leaves everything as it was.
    bool Adopt(std::uint32_t n)
    {
        if (count != 0 || n > kEntries || AI_StackCount < AI_StackFloor + n || AI_StackOffset < n)
        {
            return false;
        }
        const AI_Tag* first = AI_StackTags + (AI_StackCount - n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            if (!Holds(first[i].type))
            {
                return false;
            }
        }
        for (std::uint32_t i = 0; i < n; ++i)
        {
            tags[i] = first[i];
        }
        AI_StackCount -= n;
        AI_StackOffset -= n;
        count = n;
        return true;
    }

    AI_Tag* Top() { return count ? &tags[count - 1] : nullptr; }
    void Drop() { --count; }

    // The entries onto the value stack, oldest first; a variable's value is copied into its slot as a
    // push does.
    [[gnu::always_inline]] void Spill()
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (tags[i].address == AI_StackSlots[AI_StackOffset].bytes)
            {
                AI_StackTags[AI_StackCount++] = tags[i];
                ++AI_StackOffset;
            }
            else
            {
                AI_Stack_PushValue(tags[i]);
            }
        }
        count = 0;
    }
};

// AI_Param_Push for a value of a held type: its 4 or 12 bytes copied as they are, in fixed-size moves.
[[gnu::always_inline]] inline void AI_Param_PushHeld(const void* address, int type)
{
    const std::uint32_t size = AI_TypeSize(type);
    if (AI_ParamCount >= AI_kParamTags || AI_ParamOffset + size > AI_kParamBytes) [[unlikely]]
    {
        AI_ParamOverflow();
        return;
    }
    std::uint8_t value[12];
    if (size == 4)
    {
        std::memcpy(AI_ParamBytes + AI_ParamOffset, address, 4);
    }
    else
    {
        std::memcpy(value, address, 12);
        std::memcpy(AI_ParamBytes + AI_ParamOffset, value, 12);
    }
    AI_ParamTags[AI_ParamCount] = {static_cast<std::uint16_t>(type), const_cast<void*>(address)};
    AI_ParamOffsets[AI_ParamCount] = AI_ParamOffset;
    AI_ParamOffset += size;
    ++AI_ParamCount;
}

// The size of an instance's live block (0 without a model or variables).
[[gnu::always_inline]] inline std::uint32_t AI_LiveSize(const AI_Instance* instance)
{
    const AI_Model* model = instance ? instance->model : nullptr;
    return model && model->variables ? model->variables->blockSize : 0;
}

// Whether the node is a constant, local or instance variable of a held type (kind positions 0, 4, 8).
inline bool AI_IsHeldOperand(const AI_Node& node)
{
    return (node.kind == 0 || node.kind == 4 || node.kind == 8) && AI_StackCache::Holds(node.field);
}

// The address a local or instance variable node of a held type pushes, with the frame extent raised or
// the target reset as its handler does; null, with nothing done, when the access is one its handler
// refuses (and reports).
[[gnu::always_inline]] inline std::uint8_t* AI_HeldVariable(const AI_Node* node)
{
    // The kind position of locals (anything else is an instance variable here).
    constexpr std::uint8_t kLocal = 4;
    const std::uint32_t size = AI_TypeSize(node->field);
    if (node->kind == kLocal)
    {
        if (std::uint64_t{AI_FrameBase} + node->operand + size > AI_kLocalsBytes)
        {
            return nullptr;
        }
        AI_RaiseExtent(node->operand + size);
        return AI_Locals + AI_FrameBase + node->operand;
    }
    if (!AI_CallInstance || !AI_CallInstance->live ||
        std::uint64_t{node->operand} + size > AI_LiveSize(AI_CallInstance))
    {
        return nullptr;
    }
    std::uint8_t* address = AI_CallInstance->live + node->operand;
    AI_ResetTarget();
    return address;
}

// AI_HeldOperand for a node known to be a constant, local or instance variable of a held type.
[[gnu::always_inline]] inline bool AI_PushHeldOperand(AI_StackCache& cache, AI_Node* node)
{
    // The kind position of constants.
    constexpr std::uint8_t kConstant = 0;
    const int type = node->field;
    if (!AI_StackCache::Fits(cache.count + 1))
    {
        return false;
    }
    if (node->kind == kConstant)
    {
        std::uint8_t value[12] = {};
        std::memcpy(value, &node->operand, 4);
        cache.Push(value, type);
        return true;
    }
    std::uint8_t* address = AI_HeldVariable(node);
    if (!address)
    {
        return false;
    }
    cache.PushVariable(type, address);
    return true;
}

// Runs an operator node on the held entries when it only moves numbers or vectors and they hold every
// value it takes; false leaves everything as it was.
bool AI_Op_RunCached(AI_StackCache& cache, AI_Node* node, AI_Word* next);
// One operator's run on the held entries (as AI_Op_RunCached), by operator id; null for an operator that
// always needs the value stack.
using AI_HeldOp = bool (*)(AI_StackCache& cache, AI_Node* node, AI_Word* next);
AI_HeldOp AI_Op_HeldOf(std::uint32_t key);
// Pushes an operand node (constant, local or instance variable of a held type) as a held entry; false
// when the node needs its own handler (another kind or type, no room, an access that its handler
// refuses), leaving everything as it was.
bool AI_HeldOperand(AI_StackCache& cache, AI_Node* node);

// Whether the run loops hold entries at all (on; the differential tests turn it off to compare).
extern bool AI_StackCacheOn;
