/*
 * Turns an array address taken from the script's value stack into a reference that natives can
 * work on within bounds. The address is matched against the locals area, then the call instance's
 * and the current instance's variable blocks. The capacity is the smaller of the array's dimension
 * word and the room left in the matching area.
 */
#include "engine/ai/natives/aiarrayref.h"

#include "engine/ai/aistack.h"

#include <algorithm>
#include <cstring>

namespace
{
// The reference when the address lies in [begin + 4, end), else an empty one.
AI_ArrayRef Within(std::uint8_t* address, std::uint8_t* begin, std::uint32_t size, AI_Instance* owner,
                   std::uint32_t elementWords)
{
    // The first 4 bytes are excluded because the dimension word is read from just before the
    // address.
    if (!begin || address < begin + 4 || address >= begin + size)
    {
        return {nullptr, 0, nullptr};
    }
    // Rounds down to whole elements: 24 bytes left with 3-word elements give room for 2.
    const auto room = static_cast<std::int32_t>((begin + size - address) / (4 * elementWords));
    auto* words = reinterpret_cast<std::uint32_t*>(address);
    return {words, std::min(AI_ArrayCapacity(words), room), owner};
}

// A size of 0 makes Within reject every address.
std::uint32_t BlockSize(const AI_Instance* instance)
{
    const AI_Model* model = instance ? instance->model : nullptr;
    return model && model->variables ? model->variables->blockSize : 0;
}
} // namespace

std::int32_t AI_ArrayCapacity(const void* elements)
{
    if (!elements)
    {
        return 0;
    }
    std::uint32_t dimension;
    std::memcpy(&dimension, static_cast<const std::uint8_t*>(elements) - 4, 4);
    return dimension > 0x7FFFFFFFu ? 0 : static_cast<std::int32_t>(dimension);
}

std::int32_t AI_ArrayClampCount(const void* elements, std::int32_t count)
{
    // With capacity 8, a count of 20 gives 8 and -3 gives 0.
    return std::max(0, std::min(count, AI_ArrayCapacity(elements)));
}

AI_ArrayRef AI_Stack_TakeArray()
{
    return AI_Stack_TakeArrayOf(1);
}

AI_ArrayRef AI_Stack_TakeArrayOf(std::uint32_t elementWords)
{
    // Only the tag's address is used; the buffer just receives the value.
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    auto* address = static_cast<std::uint8_t*>(tag.address);
    AI_ArrayRef ref = Within(address, AI_Locals, AI_kLocalsBytes, nullptr, elementWords);
    for (AI_Instance* instance : {AI_CallInstance, AI_CurInstance})
    {
        // The first area that matches wins.
        if (!ref.words && instance)
        {
            ref = Within(address, instance->live, BlockSize(instance), instance, elementWords);
        }
    }
    return ref;
}
