// Per-instance records: lookup, commit and revert, the table sizes of a save, the detach of every
// holder at a reset, the saved variables' bounds and the record natives.
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aisaveblock.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tvm_tools;

namespace aiinstrec_test
{
class RecordTest : public AiRunTest
{
protected:
    void TearDown() override
    {
        AI_InstRec_Reset(true);
        ENG_UniverseInstance = nullptr;
        AiRunTest::TearDown();
    }

    // Runs the nodes with the instance as both pairs.
    AI_Word RunOn(AI_Instance* instance, AiAssembler& a)
    {
        AI_Function* f = Function(a.Finish());
        AI_ResetInterpreter();
        return Run(f, instance);
    }
};

TEST_F(RecordTest, LookupTable)
{
    AI_InstRecord* record = nullptr;
    EXPECT_EQ(AI_InstRec_Lookup(7, &record, false, false), 0) << "unknown key, no create";
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(AI_InstRec_Lookup(7, &record, false, false), 0) << "no map entry was left";

    EXPECT_EQ(AI_InstRec_Lookup(8, &record, true, true), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, AI_kRecExtended);
    EXPECT_EQ(ADDR32_ToPtr(record->link), AI_SaveBlock + AI_kSaveExtendedSlots);
    EXPECT_EQ(AI_InstRec_ExtendedCount(), 1u);
    AI_InstRecord* again = nullptr;
    EXPECT_EQ(AI_InstRec_Lookup(8, &again, false, false), 1);
    EXPECT_EQ(again, record);

    AI_Rec_SetValue(record, 5);
    AI_InstRec_CommitRecord(record);
    AI_InstRec_Reset(false);
    EXPECT_EQ(AI_InstRec_Lookup(8, &record, false, false), 1) << "the slot alone brings the record back";
    EXPECT_EQ(record->value, 5);
    EXPECT_TRUE(record->flags & AI_kRecExtended);
}

TEST_F(RecordTest, AFullTableLeavesTheRecordUnlinked)
{
    AI_InstRecord* record = nullptr;
    for (std::uint32_t key = 1; key <= AI_kExtendedSlotCount; ++key)
    {
        AI_InstRec_Lookup(key, &record, true, true);
    }
    EXPECT_EQ(AI_InstRec_Lookup(1000, &record, true, true), 0);
    EXPECT_EQ(record->link, 0u);
    AI_Rec_SetValue(record, 3);
    EXPECT_EQ(AI_InstRec_CommitRecord(record), nullptr);
    EXPECT_EQ(record->value, 3) << "it works until the next reset";
    EXPECT_EQ(AI_InstRec_ExtendedCount(), AI_kExtendedSlotCount);
}

TEST_F(RecordTest, CommitCopiesTheFormsSizeAndKeepsTheKeyAndRevertReloadsOrClears)
{
    AI_InstRecord* shortRecord = nullptr;
    AI_InstRec_Lookup(21, &shortRecord, true, false);
    AI_InstRecord* committed = nullptr;
    AI_InstRec_Lookup(22, &committed, true, true);
    AI_Rec_SetByte(shortRecord, 9);
    AI_Rec_SetVector(committed, 1, {1.0f, 2.0f, 3.0f});
    std::uint8_t* shortSlot = AI_SaveBlock + AI_kSaveShortSlots;
    std::memset(shortSlot + AI_kShortRecordSize, 0xEE, 4);
    AI_InstRec_CommitRecord(shortRecord);
    EXPECT_EQ(shortSlot[AI_kShortRecordSize], 0xEE) << "12 bytes, no more";
    EXPECT_EQ(AI_Save_ReadWord(AI_kSaveShortSlots), 21u);
    AI_InstRec_CommitRecord(committed);
    EXPECT_EQ(AI_Save_ReadWord(AI_kSaveExtendedSlots), 22u);

    AI_Rec_SetByte(shortRecord, 10);
    AI_Rec_SetVector(committed, 1, {4.0f, 5.0f, 6.0f});
    AI_InstRecord* fresh = nullptr;
    AI_InstRec_Lookup(23, &fresh, true, false);
    AI_Rec_SetValue(fresh, 4);
    AI_InstRec_RevertAll();
    EXPECT_EQ(shortRecord->byteValue, 9);
    EXPECT_EQ(committed->vec2.x, 1.0f);
    EXPECT_EQ(fresh->value, 0) << "never committed: cleared";
    EXPECT_EQ(fresh->flags, 0);
    EXPECT_NE(fresh->link, 0u) << "the link is kept";
}

TEST_F(RecordTest, SizesFromASave)
{
    struct Row
    {
        std::uint32_t shortSize, extendedSize, shortCount, extendedCount;
    };
    const Row rows[] = {{13, 36, 0, 1}, {48000, 3600, 4000, 100}, {48012, 3636, 0, 0}, {12, 35, 1, 0}, {0, 0, 0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.shortSize);
        AI_Save_WriteWord(AI_kSaveShortSize, row.shortSize);
        AI_Save_WriteWord(AI_kSaveExtendedSize, row.extendedSize);
        AI_InstRec_ResetFromSave();
        EXPECT_EQ(AI_InstRec_ShortCount(), row.shortCount);
        EXPECT_EQ(AI_InstRec_ExtendedCount(), row.extendedCount);
    }
}

TEST_F(RecordTest, ASlotWhoseFlagsContradictItsTableIsCorrected)
{
    AI_Save_WriteWord(AI_kSaveShortSize, 24);
    AI_Save_WriteWord(AI_kSaveExtendedSize, 36);
    AI_Save_WriteWord(AI_kSaveShortSlots, 5);
    AI_SaveBlock[AI_kSaveShortSlots + 4] = AI_kRecExtended | AI_kRecCommitted;
    AI_Save_WriteWord(AI_kSaveExtendedSlots, 6);
    AI_SaveBlock[AI_kSaveExtendedSlots + 4] = AI_kRecCommitted;
    const std::uint32_t neighbour = 0xA5A5A5A5;
    AI_Save_WriteWord(AI_kSaveShortSlots + 12, neighbour);
    AI_InstRec_ResetFromSave();
    EXPECT_EQ(AI_SaveBlock[AI_kSaveShortSlots + 4], AI_kRecCommitted);
    EXPECT_EQ(AI_SaveBlock[AI_kSaveExtendedSlots + 4], AI_kRecExtended | AI_kRecCommitted);
    EXPECT_TRUE(Logged("corrected"));
    AI_InstRecord* record = nullptr;
    ASSERT_EQ(AI_InstRec_Lookup(5, &record, false, false), 1);
    AI_InstRec_CommitRecord(record);
    AI_InstRec_RevertAll();
    EXPECT_EQ(AI_Save_ReadWord(AI_kSaveShortSlots + 12), neighbour) << "the next slot is untouched";
}

TEST_F(RecordTest, ResetDetachesEveryHolderAcrossWorldsAndTheUniverse)
{
    AI_Instance* universe = Tracks({});
    AI_Instance* first = Tracks({});
    AI_Instance* second = Tracks({});
    ENG_UniverseInstance = universe;
    for (AI_Instance* instance : {universe, first, second})
    {
        AI_CurInstance = AI_CallInstance = instance;
        AI_InstRec_Attach(40);
    }
    ASSERT_NE(universe->record, nullptr);
    EXPECT_EQ(first->record, universe->record) << "one record, three holders";
    AI_ResetInstance(second, false);
    EXPECT_EQ(second->record, nullptr);
    AI_InstRec_Reset(false);
    EXPECT_EQ(universe->record, nullptr);
    EXPECT_EQ(first->record, nullptr);
    AI_CurInstance = AI_CallInstance = first;
    EXPECT_EQ(AI_InstRec_GetValue(), 0) << "no freed record is read";
}

TEST_F(RecordTest, SavedVariablesArePackedWithTheirDimensionsAndStayInTheirBytes)
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("a", 33, {7}, 0x10),
                      AiScalar("skip", 33, {8}),
                      AiArray("list", 33, {3}, {1, 2, 3}),
                      AiScalar("who", 40, {0x1234}, 0x10),
                      AiArray("big", 33, {30}, std::vector<std::uint32_t>(30, 9)),
                      AiScalar("b", 33, {11}, 0x10)};
    vars.variables[2].flags = 0x10;
    vars.variables[4].flags = 0x10;
    AI_Instance* universe = Instance(vars);
    ENG_UniverseInstance = universe;
    std::memset(AI_SaveBlock + AI_kSaveVariables, 0xCC, 100);
    AI_SaveUniverseVariables();
    const std::uint32_t expected[] = {7, 3, 1, 2, 3, 0, 11};
    for (std::uint32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(AI_Save_ReadWord(AI_kSaveVariables + 4 * i), expected[i]) << i;
    }
    EXPECT_TRUE(Logged("does not fit")) << "the 124-byte array is skipped";
    EXPECT_TRUE(Logged("holds addresses"));
    EXPECT_EQ(AI_Save_ReadWord(AI_kSaveShortSize), 0u);

    // Loading restores numbers and leaves the object reference as it is.
    std::memset(universe->live, 0, 4);
    AI_Save_WriteWord(AI_kSaveVariables + 20, 0xDEAD);
    AI_LoadUniverseVariables();
    std::uint32_t a, who;
    std::memcpy(&a, universe->live, 4);
    std::memcpy(&who, universe->live + universe->model->variables->descs[3].offset, 4);
    EXPECT_EQ(a, 7u);
    EXPECT_NE(who, 0xDEADu);
}

TEST_F(RecordTest, RecordNatives)
{
    AI_Instance* instance = Tracks({});
    {
        AiAssembler a;
        a.Int(100)
            .Native(16007)
            .Int(41)
            .Native(16002)
            .Float(1)
            .Float(2)
            .Float(3)
            .Native(6000)
            .Native(16000)
            .Native(16005)
            .Int(1)
            .Native(16012)
            .Native(16003);
        RunOn(instance, a);
        ASSERT_EQ(AI_StackCount, 3u);
        float v[3];
        std::memcpy(v, AI_StackTags[2].address, 12);
        EXPECT_EQ(v[0], 0.0f) << "a short record gives the zero vector";
        std::int32_t word, value;
        std::memcpy(&word, AI_StackTags[1].address, 4);
        std::memcpy(&value, AI_StackTags[0].address, 4);
        EXPECT_EQ(value, 41);
        EXPECT_EQ(word, 0);
    }
    {
        AiAssembler a;
        a.Int(101)
            .Native(16023)
            .Float(1)
            .Float(2)
            .Float(3)
            .Native(6000)
            .Native(16000)
            .Int(1)
            .Native(16012)
            .Int(2)
            .Native(16014);
        RunOn(instance, a);
        std::uint32_t bits;
        float z;
        std::memcpy(&bits, AI_StackTags[0].address, 4);
        std::memcpy(&z, AI_StackTags[1].address, 4);
        EXPECT_EQ(bits, FloatWord(2.0f));
        EXPECT_EQ(z, 3.0f);
    }
    {
        AiAssembler a;
        a.Int(300)
            .Native(16021)
            .Int(70000)
            .Native(16022)
            .Native(16019)
            .Native(16020)
            .Int(0x120)
            .Native(16006)
            .Int(0x108)
            .Native(16006);
        RunOn(instance, a);
        const std::int32_t expected[] = {44, 4464, 0, 1};
        for (int i = 0; i < 4; ++i)
        {
            std::int32_t got;
            std::memcpy(&got, AI_StackTags[i].address, 4);
            EXPECT_EQ(got, expected[i]) << i;
        }
    }
    {
        AiAssembler a;
        a.Int(999).Native(16009);
        RunOn(instance, a);
        EXPECT_EQ(TopInt(), 0);
        EXPECT_EQ(instance->record, nullptr);
        OBJ_GameObject* object = Object(instance);
        AI_InstRec_Commit(object);
    }
    EXPECT_EQ(AI_Gui_GetTitleTextIndex(), 1);
}

} // namespace aiinstrec_test
