/*
 * Walks a node array once and returns the reason for the first failure, or null when each node
 * passes. For each node it tests the kind first, then the id, and then whatever that kind needs: a
 * jump target, a body end, an argument end or a string in the data block.
 */
#include "engine/ai/ainodecheck.h"

#include "engine/ai/airegistry.h"

#include <cstring>

namespace
{
// The matching argument end of the call node at i, nested calls passed over; false when none.
bool HasArgumentsEnd(const AI_Node* nodes, std::uint32_t count, std::uint32_t i)
{
    // For an outer call holding an inner one, the inner 27 raises depth to 1, the inner 16 brings
    // it back to 0, and the next 16 is the match.
    int depth = 0;
    for (std::uint32_t j = i + 1; j < count; ++j)
    {
        if (nodes[j].kind == 27)
        {
            ++depth;
        }
        else if (nodes[j].kind == 16 && depth-- == 0)
        {
            return true;
        }
    }
    return false;
}

// The operators that move by their operand.
bool IsJump(std::uint32_t op)
{
    return op == 2053 || (op >= 2300 && op <= 2306);
}
} // namespace

const char* AI_CheckNodes(const AI_Node* nodes, std::uint32_t count, const std::uint8_t* data, std::uint32_t dataSize)
{
    // The count is tested first, since count - 1 would wrap for an empty array.
    if (count == 0 || nodes[count - 1].kind != 31)
    {
        return "the nodes do not end with an end node";
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const AI_Node& node = nodes[i];
        // Linking stops at the first end node: nodes after it would run with their ids unmapped.
        if (node.kind == 31 && i + 1 < count)
        {
            return "an end node stands before the last node";
        }
        if (AI_ControlPositionOf(node.kind) < 0)
        {
            return "a node kind is not a control node";
        }
        const std::uint32_t field = static_cast<std::uint16_t>(node.field);
        const AI_FieldTable table = AI_FieldTableOfKind(node.kind);
        if (table != AI_FieldTable::None && !AI_IsRegisteredIn(table, field))
        {
            return "a node names an id that is not registered";
        }
        if (node.kind == 2 && IsJump(field))
        {
            // Added in 64 bits so that it cannot wrap: node 5 with operand 0xFFFFFFFD, which is
            // -3, lands on node 2.
            const std::int64_t target = std::int64_t{i} + static_cast<std::int32_t>(node.operand);
            if (target < 0 || target >= count)
            {
                return "a jump lands outside the nodes";
            }
        }
        if (node.kind == 28)
        {
            std::uint32_t j = i + 1;
            while (j < count && nodes[j].kind != 29)
            {
                ++j;
            }
            if (j >= count)
            {
                return "a function body has no end";
            }
        }
        if (node.kind == 27 && !HasArgumentsEnd(nodes, count, i))
        {
            return "a call has no end of arguments";
        }
        // The text needs its closing zero inside the block. An offset past the end stops the test
        // before the length can wrap or a null block is read.
        if (node.kind == 1 && field == 38 &&
            (node.operand >= dataSize || !std::memchr(data + node.operand, 0, dataSize - node.operand)))
        {
            return "a string constant lies outside the data block";
        }
    }
    return nullptr;
}
