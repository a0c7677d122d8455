// Saved games through a fake shell: the header words and the kind passed on, the status words, the apply
// order and flag rules, the profile flags, a capture-write-read-apply round trip and bad saves.
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aisaveblock.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aisave.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/worldinfo.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace aisave_test
{
// The shell's side: saved games in memory, a failure switch, the profile and the status words.
struct FakeShell
{
    // While this is set, both game hooks return 0 before they record or copy anything, so the file
    // and the saved arguments stay as the last good call left them.
    bool fail = false;
    int savedKind = 0, savedStage = 0, savedSlot = 0;
    // The exact bytes of the last successful save. Tests read header words out of it by byte
    // offset, or fill it themselves to feed a load.
    std::vector<std::uint8_t> file;
    int profileSaves = 0;
    std::string savedProfile;
    std::uint32_t profileWords[4] = {};
    std::uint32_t status[4] = {};
};
// A global because the hooks are lambdas without captures and have no other way to reach their
// state. SetUp replaces it before each test.
FakeShell g_shell;

AI_ShellHooks FakeHooks()
{
    AI_ShellHooks hooks{};
    // Copies the bytes instead of keeping the pointer, so a test can wipe AI_SaveBlock after a
    // save and still load from the file.
    hooks.saveGame = [](int slot, int kind, int stage, const void* data, std::uint32_t size)
    {
        if (g_shell.fail)
        {
            return 0;
        }
        g_shell.savedSlot = slot;
        g_shell.savedKind = kind;
        g_shell.savedStage = stage;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        g_shell.file.assign(bytes, bytes + size);
        return 1;
    };
    hooks.loadGame = [](int, void* data, std::uint32_t size)
    {
        // The size check comes before the copy, so a refused load leaves the caller's buffer
        // untouched. The slot is ignored: whatever was saved last is what loads.
        if (g_shell.fail || g_shell.file.size() != size)
        {
            return 0;
        }
        std::memcpy(data, g_shell.file.data(), size);
        return 1;
    };
    hooks.saveProfile = [](const char* name, int)
    {
        ++g_shell.profileSaves;
        // A std::string must not be assigned from a null pointer, hence the empty text instead.
        g_shell.savedProfile = name ? name : "";
        return 1;
    };
    hooks.profileName = [] { return "Player"; };
    // Hands out the address of the word itself, so a write through it lands in
    // g_shell.profileWords. Any index outside 0 to 3 gives null.
    hooks.profileFlagWord = [](int word) { return word >= 0 && word < 4 ? &g_shell.profileWords[word] : nullptr; };
    hooks.statusWord = [](int index) { return index >= 0 && index < 4 ? &g_shell.status[index] : nullptr; };
    return hooks;
}

class SaveTest : public AiRunTest
{
protected:
    void SetUp() override
    {
        AiRunTest::SetUp();
        g_shell = FakeShell{};
        AI_SetShellHooks(FakeHooks());
        // The flag words and the save block belong to the engine, not to the fake shell, so
        // resetting g_shell alone would let them leak in from an earlier test.
        ClearFlags();
        std::memset(AI_SaveBlock, 0, sizeof AI_SaveBlock);
    }

    void TearDown() override
    {
        // The hooks, stage, location, records and universe pointer are all global and outlive the
        // fixture, so each is put back before the base class tears down.
        AI_SetShellHooks({});
        ClearFlags();
        WOR_SetProgressStage(0);
        WOR_SetMapLocation(0);
        AI_InstRec_Reset(true);
        ENG_UniverseInstance = nullptr;
        AiRunTest::TearDown();
    }

    static void ClearFlags()
    {
        for (int i = 0; i < AI_kFlagWords; ++i)
        {
            AI_Save_ClearFlagWord(i);
        }
    }

    // The offset counts bytes, and the file must hold four bytes from there; there is no check
    // here, so callers assert the file size first.
    std::uint32_t FileWord(std::uint32_t offset) const
    {
        std::uint32_t word;
        std::memcpy(&word, g_shell.file.data() + offset, 4);
        return word;
    }

    // Index 0 is the bottom of the value stack, so results are numbered in the order in which the
    // program pushed them.
    std::int32_t IntAt(int index) const
    {
        std::int32_t value;
        std::memcpy(&value, AI_StackTags[index].address, 4);
        return value;
    }
};

TEST_F(SaveTest, HeaderWordsAndTheKindPassedOn)
{
    struct Row
    {
        int kind, shellKind;
    };
    // Kinds 0 and 54 reach the shell as -1, 65 arrives as 1 (65 - 64), and 5 and 53 pass
    // unchanged.
    const Row rows[] = {{0, -1}, {54, -1}, {65, 1}, {5, 5}, {53, 53}};
    WOR_SetProgressStage(11);
    AI_Save_OrFlagWord(0, 0x11);
    AI_Save_OrFlagWord(3, 0x80000000u);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        AI_Save_WriteGame(-1, row.kind, 42);
        ASSERT_EQ(g_shell.file.size(), AI_kSaveBlockSize);
        EXPECT_EQ(g_shell.savedKind, row.shellKind);
        EXPECT_EQ(g_shell.savedStage, 11);
        EXPECT_EQ(g_shell.savedSlot, -1);
        EXPECT_EQ(FileWord(0), static_cast<std::uint32_t>(row.kind) | 11u << 6) << "the kind is not masked";
        EXPECT_EQ(FileWord(4), TIM_GetPlayTimeSeconds());
        EXPECT_EQ(FileWord(8), 42u);
        EXPECT_EQ(FileWord(12), 0x00080064u);
        EXPECT_EQ(FileWord(16), 0x11u);
        // Flag words start at byte 16 with four bytes each, so word 3 lies at 16 + 3 * 4 = 28.
        EXPECT_EQ(FileWord(28), 0x80000000u);
    }
}

TEST_F(SaveTest, StatusWords)
{
    g_shell.fail = true;
    AI_Save_WriteGame(0, 1, 0);
    AI_Save_ReadGame(0);
    EXPECT_EQ(AI_Save_GetStatus(AI_kSaveStatus), 2u);
    EXPECT_EQ(AI_Save_GetStatus(AI_kLoadStatus), 2u);
    g_shell.fail = false;
    AI_Save_WriteGame(0, 1, 0);
    // This load succeeds only because the save just before it left a file of the full block size.
    AI_Save_ReadGame(0);
    EXPECT_EQ(AI_Save_GetStatus(AI_kSaveStatus), 1u);
    EXPECT_EQ(AI_Save_GetStatus(AI_kLoadStatus), 1u);
    EXPECT_EQ(AI_Save_GetStatus(9), 0u) << "out of the shell's range";

    // The save status was 1 a moment ago, so the 0 below shows that the status is read through the
    // hook and not from a copy kept by the engine.
    AI_SetShellHooks({});
    AI_Save_WriteGame(0, 1, 0);
    EXPECT_EQ(AI_Save_GetStatus(AI_kSaveStatus), 0u) << "without a shell nothing is written and reads 0";
}

TEST_F(SaveTest, ApplySetsStageLocationPlayTimeAndNeverClearsAFlag)
{
    // The location and the flag word start out non-zero, so the checks can tell a reset from a
    // value that was never touched.
    WOR_SetMapLocation(5);
    AI_Save_OrFlagWord(1, 0x0F);
    AI_Time_Pause();
    // 0x2C5 is 709 = 11 * 64 + 5: the stage 11 sits above the low six bits, which hold kind 5.
    AI_Save_WriteWord(0, 0x2C5);
    AI_Save_WriteWord(4, 77);
    // The second flag word of the block. Its 0xF0 joins the live 0x0F to give 0xFF; a plain copy
    // would leave 0xF0.
    AI_Save_WriteWord(AI_kSaveFlags + 4, 0xF0);
    // A short record takes 12 bytes and an extended one 36, so these sizes stand for two records
    // and one.
    AI_Save_WriteWord(AI_kSaveShortSize, 24);
    AI_Save_WriteWord(AI_kSaveExtendedSize, 36);
    AI_Save_ApplyBuffer();
    EXPECT_EQ(WOR_GetProgressStage(), 11);
    EXPECT_EQ(WOR_GetMapLocation(), 0);
    EXPECT_EQ(AI_Time.pauseCount, 0) << "the pause ends before the play time is set";
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 77u);
    EXPECT_EQ(AI_Save_GetFlagWord(1), 0xFFu);
    EXPECT_EQ(AI_InstRec_ShortCount(), 2u);
    EXPECT_EQ(AI_InstRec_ExtendedCount(), 1u);
}

TEST_F(SaveTest, ProfileFlags)
{
    // Bit numbers from 32 on carry into the next word: word 0, bit 33 is word 1, bit 1, whose mask
    // is 2.
    AI_Save_SetProfileFlag(0, 33);
    EXPECT_EQ(AI_Save_GetFlagWord(1), 2u);
    EXPECT_EQ(g_shell.profileWords[1], 2u);
    EXPECT_EQ(g_shell.profileSaves, 1);
    EXPECT_EQ(g_shell.savedProfile, "Player");
    EXPECT_EQ(AI_Save_GetProfileFlag(0, 33), 2u) << "the masked word, not 1";
    EXPECT_EQ(AI_Save_GetProfileFlag(1, 1), 2u);
    EXPECT_EQ(AI_Save_GetProfileFlag(1, 2), 0u);

    struct Row
    {
        int word, bit;
    };
    // Both the word after the carry and the bit itself are limited. {3, 32} would carry into word
    // 4, while {0, 64} is refused although word 2 exists.
    const Row outOfRange[] = {{3, 32}, {4, 0}, {-1, 0}, {0, 64}, {0, -1}};
    for (const Row& row : outOfRange)
    {
        SCOPED_TRACE(row.word * 100 + row.bit);
        AI_Save_SetProfileFlag(row.word, row.bit);
        EXPECT_EQ(AI_Save_GetProfileFlag(row.word, row.bit), 0u);
    }
    for (int word : {4, -1})
    {
        AI_Save_OrFlagWord(word, 1);
        EXPECT_EQ(AI_Save_GetFlagWord(word), 0u) << word;
    }
    EXPECT_EQ(g_shell.profileSaves, 1) << "no profile save for a flag out of range";
    // Word 1 is left out because it still holds the flag set at the start. Zero in the others
    // shows that no refused write landed in a neighbour.
    EXPECT_EQ(AI_Save_GetFlagWord(0) | AI_Save_GetFlagWord(2) | AI_Save_GetFlagWord(3), 0u);
}

TEST_F(SaveTest, Natives)
{
    AI_Instance* instance = Tracks({});
    AiAssembler a;
    a.Int(0)
        .Int(6)
        .Native(6504)
        .Int(0)
        .Int(8)
        .Native(6504)
        .Int(0)
        .Int(7)
        .Native(6504)
        .Int(0)
        .Int(0)
        .Native(6505)
        .Int(9)
        .Native(6508)
        .Int(2)
        .Int(0x30)
        .Native(6511)
        .Int(2)
        .Native(6512)
        .Int(1)
        .Int(35)
        .Native(6513)
        .Int(1)
        .Int(35)
        .Native(6514);
    AI_ResetInterpreter();
    Run(Function(a.Finish()), instance);
    // Seven results come from nine native calls: 6511 and 6513 only write and push nothing. The
    // reads below need all seven entries, hence the assert.
    ASSERT_EQ(AI_StackCount, 7u);
    const std::int32_t ints[] = {1, 1, 0};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(IntAt(i), ints[i]) << i;
    }
    std::uint32_t text;
    std::memcpy(&text, AI_StackTags[3].address, 4);
    ASSERT_NE(text, 0u);
    EXPECT_STREQ(ADDR32_ToPtrAs<const char>(text), "");
    EXPECT_EQ(IntAt(4), 1);
    EXPECT_EQ(IntAt(5), 0x30);
    EXPECT_EQ(IntAt(6), 8) << "bit 35 of word 1 is bit 3 of word 2";
    // 0x30 from native 6511 and 8 from native 6513 are both in the profile's word.
    EXPECT_EQ(g_shell.profileWords[2], 0x38u);
}

TEST_F(SaveTest, CaptureWriteReadApplyRoundTrip)
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("a", 33, {7}, 0x10), AiArray("list", 33, {3}, {1, 2, 3})};
    vars.variables[1].flags = 0x10;
    AI_Instance* universe = Instance(vars);
    ENG_UniverseInstance = universe;
    AI_InstRecord* record = nullptr;
    AI_InstRec_Lookup(40, &record, true, false);
    ASSERT_NE(record, nullptr);
    // The value is set and the record committed before the save runs, so that 99 is part of what
    // gets captured.
    AI_Rec_SetValue(record, 99);
    AI_InstRec_CommitRecord(record);
    AI_Save_OrFlagWord(2, 4);
    WOR_SetProgressStage(3);

    AI_ResetInterpreter();
    // Native 6500 fills the block from the live state and 6501 hands the block to the shell, so
    // the capture has to come first.
    Run(Function(AiAssembler().Native(6500).Int(-1).Int(12).Int(5).Native(6501).Finish()), universe);
    ASSERT_EQ(AI_Save_GetStatus(AI_kSaveStatus), 1u);

    // Everything changes after the save.
    const std::uint32_t liveSize = universe->model->variables->blockSize;
    const std::vector<std::uint8_t> before(universe->live, universe->live + liveSize);
    std::memset(universe->live, 0, liveSize);
    AI_InstRec_Reset(true);
    // With the block wiped too, the apply can only get its data from the shell's file by way of
    // the load.
    std::memset(AI_SaveBlock, 0, sizeof AI_SaveBlock);
    ClearFlags();
    WOR_SetProgressStage(0);

    AI_ResetInterpreter();
    // The reverse order of the save: 6502 brings the file into the block, then 6503 spreads the
    // block over the live state.
    Run(Function(AiAssembler().Int(0).Native(6502).Native(6503).Finish()), universe);
    ASSERT_EQ(AI_Save_GetStatus(AI_kLoadStatus), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(universe->live, universe->live + liveSize), before);
    EXPECT_EQ(WOR_GetProgressStage(), 3);
    EXPECT_EQ(AI_Save_GetFlagWord(2), 4u);
    ASSERT_EQ(AI_InstRec_Lookup(40, &record, false, false), 1);
    EXPECT_EQ(record->value, 99);
}

TEST_F(SaveTest, BadSavesLoadEmptyTablesAndTouchNothingOutside)
{
    struct Row
    {
        const char* name;
        std::uint32_t shortSize, extendedSize, shortCount, extendedCount;
    };
    // Each table is judged on its own, so a bad short size still lets one extended record load.
    // 48012 is 4001 * 12 and 3636 is 101 * 36, and both huge sizes are exact multiples as well, so
    // those rows are refused for their size and not for a remainder.
    const Row rows[] = {
        {"short not a multiple", 13, 0, 0, 0},     {"short too large", 48012, 36, 0, 1},
        {"extended not a multiple", 12, 35, 1, 0}, {"extended too large", 0, 3636, 0, 0},
        {"huge", 0xFFFFFFF0u, 0xFFFFFFFCu, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The file has the full block size, so the shell accepts it and the bad sizes get as far
        // as the apply.
        g_shell.file.assign(AI_kSaveBlockSize, 0);
        std::memcpy(g_shell.file.data() + AI_kSaveShortSize, &row.shortSize, 4);
        std::memcpy(g_shell.file.data() + AI_kSaveExtendedSize, &row.extendedSize, 4);
        AI_Save_ReadGame(0);
        AI_Save_ApplyBuffer();
        EXPECT_EQ(AI_InstRec_ShortCount(), row.shortCount);
        EXPECT_EQ(AI_InstRec_ExtendedCount(), row.extendedCount);
    }

    // A saved game of another size is refused by the shell and leaves the block as it was.
    AI_Save_WriteWord(8, 0x1234);
    // The 0xFF filling would show up in word 8 if any part of the short file reached the start of
    // the block.
    g_shell.file.assign(100, 0xFF);
    AI_Save_ReadGame(0);
    EXPECT_EQ(AI_Save_GetStatus(AI_kLoadStatus), 2u);
    EXPECT_EQ(AI_Save_ReadWord(8), 0x1234u);
}

} // namespace aisave_test
