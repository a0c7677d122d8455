/*
 * Compares a loaded instance with its description in three passes: variable rows, tracks, then
 * events. Rows are matched by name id, so the order of descriptors in the file does not matter.
 * Descriptor fields are checked against the model, while dimension and element words are read from
 * the instance's live block. The fatal assertions guard the pointers and counts that later steps
 * index with, and the other expectations let the remaining rows still be checked.
 */
#include "tests/support/loaded_description.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/airegistry.h"
#include "platform/addr32.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace scripts;

void ExpectLoadedAsDescribed(const AI_Instance* instance, const ModelDescription& description)
{
    ASSERT_NE(instance, nullptr);
    const AI_Variables* v = instance->model->variables;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->blockSize, description.blockSize);
    const tvm_tools::AiVariablesFile file = tvm_tools::AiVariablesFromDescription(description);
    ASSERT_EQ(v->descCount, file.variables.size());
    ASSERT_EQ(v->nameCount, file.variables.size());
    std::map<std::uint32_t, std::uint32_t> described; // name id to descriptor
    for (std::uint32_t i = 0; i < v->descCount; ++i)
    {
        // The two counts were asserted equal to the file's, so one index serves both the name and
        // descriptor arrays.
        described[v->nameIds[i]] = i;
    }
    for (const VarRow& row : description.vars)
    {
        SCOPED_TRACE(row.name);
        if (row.alias)
        {
            EXPECT_EQ(described.count(tvm_tools::AiNameId(row.name)), 0u) << "an alias row in the file";
            continue;
        }
        // Fatal, because the subscript below would insert a missing name with descriptor 0 and
        // compare the wrong one.
        ASSERT_EQ(described.count(tvm_tools::AiNameId(row.name)), 1u);
        const AI_VarDesc& desc = v->descs[described[tvm_tools::AiNameId(row.name)]];
        EXPECT_EQ(AI_TypeId(desc.type), row.type);
        EXPECT_EQ(desc.offset, row.offset);
        EXPECT_EQ(AI_ShapeCount(desc.shape), row.count);
        EXPECT_EQ(AI_ShapeDims(desc.shape), Dimensions(row));
        EXPECT_EQ(desc.flags, row.flags);
        for (std::uint32_t d = 0; d < Dimensions(row); ++d)
        {
            std::uint32_t word = 0;
            // The dimension words stand in front of the elements in reverse order: with two
            // dimensions, the first is at offset + 4 and the second at offset + 0. A single
            // dimension holds the row's count.
            std::memcpy(&word, instance->live + row.offset + 4 * (Dimensions(row) - 1 - d), 4);
            EXPECT_EQ(word, Dimensions(row) == 1 ? row.count : row.dims[d]) << "dimension " << d;
        }
        // The elements follow the dimension words, so a row at offset 16 with two dimensions has
        // its first element at 24.
        const std::uint32_t elements = row.offset + 4 * Dimensions(row);
        std::uint32_t first = 0;
        std::memcpy(&first, instance->live + elements, 4);
        // The description holds a script key here but the live block holds a 32-bit function
        // address, so the words cannot be compared directly.
        if (row.type == type::Function && FirstWord(row) != 0)
        {
            // A function reference is loaded as the function the key names.
            const AI_Function* f = ADDR32_ToPtrAs<AI_Function>(first);
            EXPECT_TRUE(f && f->compiled == AI_FindScript(FirstWord(row))) << "the function of its key";
        }
        else
        {
            EXPECT_EQ(first, FirstWord(row));
        }
        // Word 0 was checked above, where a function reference needs its own comparison.
        for (std::size_t w = 1; w < row.words.size(); ++w)
        {
            std::uint32_t word = 0;
            std::memcpy(&word, instance->live + elements + 4 * w, 4);
            EXPECT_EQ(word, row.words[w]) << "word " << w;
        }
    }
    for (int t = 0; t < 5; ++t)
    {
        const AI_Function* f = v->tracks[t];
        EXPECT_EQ(f ? f->compiled : nullptr,
                  description.data.tracks[t] ? AI_FindScript(description.data.tracks[t]) : nullptr)
            << "track " << t;
    }
    for (int e = 0; e < kEventSlots; ++e)
    {
        // Slots past the model's event count are read as empty, which avoids indexing beyond its
        // array.
        const AI_Function* f = static_cast<std::uint32_t>(e) < v->eventCount ? v->events[e] : nullptr;
        EXPECT_EQ(f ? f->compiled : nullptr,
                  description.data.events[e] ? AI_FindScript(description.data.events[e]) : nullptr)
            << "event " << e;
    }
}
