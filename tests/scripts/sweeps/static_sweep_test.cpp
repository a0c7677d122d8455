// The first sweep: every registry table and every model description against the rules they share, then
// each description through the writer and the real loader.
#include "engine/ai/aiinstance.h"
#include "engine/ai/airegistry.h"
#include "scripts/all/models.h"
#include "scripts/all/tables.h"
#include "scripts/levels/enemyreads.h"
#include "tests/support/loaded_description.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"
#include "tests/support/stated_models.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <span>

using namespace scripts;

namespace static_sweep_test
{
// The model that registers the key; null when none, and a failure when two do.
const ModelDescription* OwnerOf(std::uint32_t key)
{
    const ModelDescription* owner = nullptr;
    for (const ModelDescription* model : kAllModels)
    {
        for (const KeyRow& row : model->keys)
        {
            if (row.key == key)
            {
                // The search goes on after a match so that a second owner is noticed; in that case
                // the later one is returned.
                EXPECT_EQ(owner, nullptr) << "key 0x" << std::hex << key << " registered by two models";
                owner = model;
            }
        }
    }
    return owner;
}

bool Registers(const ModelDescription& model, std::uint32_t key)
{
    for (const KeyRow& row : model.keys)
    {
        if (row.key == key)
        {
            return true;
        }
    }
    return false;
}

// Compares the text of the names, as they may come from different tables. Callers take null to
// mean that the model is still pending, not that the test failed.
const ModelDescription* Described(const char* name)
{
    for (const ModelDescription* model : kAllModels)
    {
        if (std::strcmp(model->name, name) == 0)
        {
            return model;
        }
    }
    return nullptr;
}

// Both ends of the range belong to it.
bool IsOwnKey(std::uint32_t key)
{
    return key >= kOwnKeyFirst && key <= kOwnKeyLast;
}

// Checks the match in both directions: the first pass counts rows per key and asks for an owner of
// each, and the last goes from the models' keys back to the rows.
TEST(StaticSweep, TheTablesGiveEachDescribedKeyOneRowAndFitTheRegistry)
{
    std::set<std::uint32_t> positions;
    std::map<std::uint32_t, int> rowsPerKey;
    std::size_t rows = 0;
    for (const Table& table : AllTables())
    {
        for (const Row& row : table)
        {
            ++rows;
            SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << row.key);
            // Neither value can serve as a key: 0 stands for no function in the models' data, and
            // 0xFFFFFFFF is the resolver's miss.
            EXPECT_NE(row.key, 0u);
            EXPECT_NE(row.key, 0xFFFFFFFFu);
            EXPECT_NE(row.function, nullptr);
            // Only rows with a fixed position can collide or fall out of range; the others share
            // the one marker value and would fail the uniqueness check.
            if (row.position != kAnyPosition)
            {
                EXPECT_LT(row.position, static_cast<std::uint32_t>(AI_kScriptPositions));
                EXPECT_TRUE(positions.insert(row.position).second) << "position given twice";
            }
            ++rowsPerKey[row.key];
            EXPECT_NE(OwnerOf(row.key), nullptr) << "a row for a key no described model registers";
        }
    }
    // Rows are counted across all tables together, because they share the registry's script slots.
    EXPECT_LE(rows, static_cast<std::size_t>(AI_kScriptSlots));
    for (const auto& [key, count] : rowsPerKey)
    {
        EXPECT_EQ(count, 1) << "key 0x" << std::hex << key;
    }
    for (const ModelDescription* model : kAllModels)
    {
        for (const KeyRow& row : model->keys)
        {
            // This count is 1 when the key is in the map at all; how many rows it has was checked
            // in the loop above.
            EXPECT_EQ(rowsPerKey.count(row.key), 1u)
                << model->name << " key 0x" << std::hex << row.key << " has no row";
        }
    }
}

// The level scripts' fixed positions: 11 (the life upgrade display), the progress gates from 12 and the contact
// controller up to 152, each filled once (the table test above refuses a second).
TEST(StaticSweep, TheLevelsFixedPositionsAreFilled)
{
    std::set<std::uint32_t> positions;
    for (const Table& table : AllTables())
    {
        for (const Row& row : table)
        {
            positions.insert(row.position);
        }
    }
    // Both ends are included, which makes 142 positions.
    for (std::uint32_t position = 11; position <= 152; ++position)
    {
        EXPECT_EQ(positions.count(position), 1u) << "position " << position;
    }
}

// Each row reaches a scalar of its size in the target's description, or an element of a plain run of that
// size; a target not described yet is pending.
void CheckCrossRows(std::span<const CrossRow> rows)
{
    for (const CrossRow& write : rows)
    {
        // A missing target is printed and passed over, so such rows begin to be checked as soon as
        // their model joins kAllModels.
        const ModelDescription* target = Described(write.targetModel);
        if (!target)
        {
            std::cout << "pending: " << write.writer << " reaches " << write.targetModel << " at " << write.offset
                      << '\n';
            continue;
        }
        bool found = false;
        for (const VarRow& v : target->vars)
        {
            const std::uint32_t size = TypeSize(v.type);
            // The offset must fall on the start of an element. In a run of four 4-byte elements at
            // 16, offset 20 is element 1, 18 lies inside an element and 32 is past the end.
            const bool inRun = v.storage == Storage::PlainRun && write.offset >= v.offset &&
                               write.offset < v.offset + v.count * size && (write.offset - v.offset) % size == 0;
            // Types are compared by size only, so two different types of the same width match. A
            // scalar must be hit at its exact offset, and one fitting variable is enough.
            found |=
                size == TypeSize(write.type) && ((v.offset == write.offset && v.storage == Storage::Scalar) || inRun);
        }
        EXPECT_TRUE(found) << write.writer << " writes " << write.targetModel << " at " << write.offset;
    }
}

TEST(StaticSweep, TheLevelProceduresReachTheEnemiesWordsTheirDescriptionsGive)
{
    CheckCrossRows(levels::kEnemyReads);
}

// The rows the copies of a model not described yet state: each name once and no two rows sharing bytes;
// once the model is described, each row is a variable of its description with its offset, type, storage
// and count.
TEST(StaticSweep, TheStatedRowsAreSoundAndMatchTheirModelsOnceDescribed)
{
    // The layout rules apply to every stated model, described or not; the comparison with the
    // description comes after them.
    for (const ModelDescription* stated : stated_models::kAll)
    {
        SCOPED_TRACE(stated->name);
        std::set<std::string> names;
        for (const VarRow& v : stated->vars)
        {
            EXPECT_TRUE(names.insert(v.name).second) << v.name << " stated twice";
        }
        EXPECT_TRUE(LayoutIsSound(stated->vars, stated->blockSize));
        const ModelDescription* target = Described(stated->name);
        if (!target)
        {
            std::cout << "pending: " << stated->vars.size() << " stated rows of " << stated->name << '\n';
            continue;
        }
        EXPECT_EQ(target->key, stated->key);
        for (const VarRow& v : stated->vars)
        {
            bool found = false;
            for (const VarRow& t : target->vars)
            {
                // The stated rows may be a subset and in another order: each is looked for among
                // all the variables of the description, and all five properties must agree on the
                // same one.
                found |= std::string(t.name) == v.name && t.offset == v.offset && t.type == v.type &&
                         t.storage == v.storage && t.count == v.count;
            }
            EXPECT_TRUE(found) << v.name << " at " << v.offset;
        }
    }
}

TEST(StaticSweep, DescriptionsKeepTheirLayoutKeysAndData)
{
    std::set<std::uint32_t> modelKeys;
    std::set<std::uint32_t> namedKeys;
    // All registered keys are gathered before any model is checked, so that a model's key is also
    // compared with those registered by models later in the list.
    for (const ModelDescription* model : kAllModels)
    {
        for (const KeyRow& row : model->keys)
        {
            namedKeys.insert(row.key);
        }
    }
    for (const ModelDescription* model : kAllModels)
    {
        SCOPED_TRACE(model->name);
        EXPECT_TRUE(modelKeys.insert(model->key).second) << "model key used twice";
        // Model keys and variables keys go into one set, so a model key equal to another model's
        // variables key fails too.
        EXPECT_TRUE(modelKeys.insert(model->variablesKey).second) << "variables key used twice";
        for (std::uint32_t key : {model->key, model->variablesKey})
        {
            EXPECT_EQ(namedKeys.count(key), 0u) << "a model's key is also a registered key";
        }
        // Checked in one direction only: an own variables key under a model key outside the range
        // is not reported.
        if (IsOwnKey(model->key))
        {
            EXPECT_TRUE(IsOwnKey(model->variablesKey));
        }
        EXPECT_TRUE(LayoutIsSound(model->vars, model->blockSize));
        std::set<std::string> names;
        for (const VarRow& v : model->vars)
        {
            SCOPED_TRACE(v.name);
            EXPECT_TRUE(names.insert(v.name).second) << "variable named twice";
            if (v.type == type::Bool)
            {
                EXPECT_LE(v.init, 1u);
            }
            if (v.type == type::Object || v.type == type::Function || v.type == type::Model)
            {
                EXPECT_NE(v.init, 0xFFFFFFFFu) << "a reference never starts as the resolver's miss";
            }
        }
        for (std::uint32_t key : model->data.tracks)
        {
            // 0 marks an entry without a function. Any other key must be registered by this same
            // model; one that belongs to another model fails.
            EXPECT_TRUE(key == 0 || Registers(*model, key)) << "track function 0x" << std::hex << key;
        }
        for (std::uint32_t key : model->data.events)
        {
            EXPECT_TRUE(key == 0 || Registers(*model, key)) << "event function 0x" << std::hex << key;
        }
        // The words a model writes in other models' blocks follow the same rule as the level
        // procedures' reads.
        CheckCrossRows(model->writes);
    }
}

TEST(StaticSweep, TheDescriptionsTypeSizesAreTheMachines)
{
    AI_RegisterNatives();
    for (int i = 0; i < AI_kTypeCount; ++i)
    {
        // The description's function takes a type id and the machine's takes a table index, hence
        // the conversion on one side only.
        EXPECT_EQ(TypeSize(AI_TypeId(i)), AI_TypeSize(i)) << "type id " << AI_TypeId(i);
    }
    AI_UnregisterNatives();
}

class LoadSweep : public ScriptTest
{
};

// The scene is opened once with all the swept models, then each instance is loaded by its key from
// that shared scene and compared with its description.
TEST_F(LoadSweep, EachDescriptionLoadsAsItIsDescribed)
{
    OpenScene(scene_models::kSweptModels);
    for (const ModelDescription* model : scene_models::kSweptModels)
    {
        SCOPED_TRACE(model->name);
        AI_Instance* instance = AI_LoadInstanceByKey(InstanceKeyOf(*model));
        // Stops the whole test, since the comparison needs an instance.
        ASSERT_NE(instance, nullptr);
        // Handed over before the comparison, so that the tear-down frees it even when a check
        // fails.
        m_instances.push_back(instance);
        ExpectLoadedAsDescribed(instance, *model);
    }
}

} // namespace static_sweep_test
