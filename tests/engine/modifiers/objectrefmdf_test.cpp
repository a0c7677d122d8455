#include "engine/modifiers/objectrefmdf.h"

#include "engine/modifiers/modifier.h"

#include <gtest/gtest.h>

namespace objectrefmdf_test
{
// The target goes only into the record of an object-reference modifier: the type id's low 24 bits name
// the type, its high bits are flags; another type's record has another layout and is never written.
TEST(ObjectReferenceModifier, TheTargetGoesOnlyIntoATypeElevenRecord)
{
    struct Row
    {
        std::uint32_t typeId;
        bool withRecord;
        bool written;
    };
    int target = 0;
    auto* object = reinterpret_cast<OBJ_GameObject*>(&target);
    for (const Row& row : {Row{11, true, true}, Row{0x0500000B, true, true}, Row{25, true, false},
                           Row{0x0B000000, true, false}, Row{11, false, false}})
    {
        SCOPED_TRACE(row.typeId);
        MDF_TypeEntry type{};
        type.id = row.typeId;
        MDF_Type11Data data{};
        MDF_Modifier modifier{};
        modifier.type = &type;
        modifier.data = row.withRecord ? &data : nullptr;
        MDF_SetModifierTarget(&modifier, object);
        EXPECT_EQ(data.object, row.written ? object : nullptr);
        if (row.written)
        {
            MDF_SetModifierTarget(&modifier, nullptr);
            EXPECT_EQ(data.object, nullptr) << "a null target clears it";
        }
    }
    MDF_SetModifierTarget(nullptr, object);
}

} // namespace objectrefmdf_test
