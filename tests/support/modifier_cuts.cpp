/*
 * Builds modifier lists as byte streams and checks how the loader treats them when they end early.
 * One object serves all the loads of a check, so each refused cut must leave its modifier list
 * null for the next to start clean; the full list is loaded last.
 */
#include "tests/support/modifier_cuts.h"

#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <cstring>

std::vector<std::uint8_t> TEST_ModifierList(std::uint32_t type, const std::vector<std::vector<std::uint32_t>>& blocks)
{
    std::vector<std::uint8_t> list;
    for (const std::vector<std::uint32_t>& words : blocks)
    {
        std::vector<std::uint8_t> block(words.size() * 4);
        std::memcpy(block.data(), words.data(), block.size());
        const std::vector<std::uint8_t> record = tvm_tools::ModifierRecord(type, 0, block);
        list.insert(list.end(), record.begin(), record.end());
    }
    list.insert(list.end(), 4, 0xFF);
    return list;
}

void TEST_ExpectEveryCutRefused(const std::vector<std::uint8_t>& list)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    // Adding 4 on the left keeps the unsigned comparison from wrapping for a list shorter than the
    // terminator.
    for (std::size_t bytes = 0; bytes + 4 < list.size(); ++bytes)
    {
        LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(bytes));
        ASSERT_EQ(MDF_LoadModifierList(&object->extended->modifiers, &cursor, 1, object), -1) << bytes;
        ASSERT_EQ(object->extended->modifiers, nullptr) << bytes;
    }
    LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(list.size()));
    // The result counts the bytes before the terminator: a list of only the terminator gives 0.
    EXPECT_EQ(MDF_LoadModifierList(&object->extended->modifiers, &cursor, 1, object),
              static_cast<std::int64_t>(list.size() - 4));
    OBJ_GameObject_Remove(object, 0);
}
