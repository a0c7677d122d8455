// Text references into loaded text blocks, the "(%i,%i)" prefix and body, and the text natives.
#include "engine/ai/aimessages.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aitext.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"
#include "engine/world/shellhooks.h"
#include "engine/world/textblocks.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace tvm_tools;

namespace aitext_test
{
// Exercises text references, which pair a block key with a string index, from direct calls up to
// interpreted script natives. The fixture opens a small archive with four keys and registers two
// static blocks as loaded, one well formed and one with bad offsets, leaving the other two keys
// unloaded. Tests then resolve references against those blocks, or assemble a script, run it and
// read the results from the AI stack. Interpreter, shell hook and text state are global, so tests
// reset what they use.
constexpr std::uint32_t kBlockKey = 0x3F000010;
constexpr std::uint32_t kBadBlockKey = 0x3F000011;
constexpr std::uint32_t kUnloadedKey = 0x3F000012;
constexpr std::uint32_t kLoadedTextObject = 0x2F00872C;

// Static, so the string values pointing into them stay in low memory.
char g_bytes[] = "(12,0x20)Door\0(5)\0Door\0(1,2)\0ab\0\x80x\0(-7,010)\0(99999999999,3)\0x\0y";
// Filled by SetUp before each test, because the offsets are measured from g_bytes; until then
// every entry is 0.
std::uint32_t g_ids[10];
TXT_TextTable g_table{10, g_ids, 1};
// The size includes the literal's implicit final NUL, which terminates the last string: "y" starts
// at offset 62 of 64 bytes.
TXT_StringData g_strings{sizeof g_bytes, g_bytes, 1};
TXT_Block g_block{0, 10, &g_table, &g_strings, 1};
// An offset past the data and a text without its terminator.
char g_badBytes[4] = {'a', 'b', 'c', 'd'};
std::uint32_t g_badIds[2] = {100, 0};
TXT_TextTable g_badTable{2, g_badIds, 1};
TXT_StringData g_badStrings{sizeof g_badBytes, g_badBytes, 1};
TXT_Block g_badBlock{0, 2, &g_badTable, &g_badStrings, 1};

class TextTest : public AiRunTest
{
protected:
    void SetUp() override
    {
        AiRunTest::SetUp();
        std::uint32_t at = 0;
        // Each offset is the previous one plus string length and terminator: 0, then 13 + 1 = 14,
        // then 14 + 4 = 18. The count of 10 must match the strings packed in g_bytes, or strlen
        // runs past the array.
        for (std::uint32_t i = 0; i < 10; ++i)
        {
            g_ids[i] = at;
            at += static_cast<std::uint32_t>(std::strlen(g_bytes + at)) + 1;
        }
        BigArchive archive;
        archive.items = {{{1}, false}, {{2}, false}, {{3}, false}, {{4}, false}};
        archive.fatBlocks = {{{kBlockKey, ItemTarget(0)},
                              {kBadBlockKey, ItemTarget(1)},
                              {kUnloadedKey, ItemTarget(2)},
                              {kLoadedTextObject, ItemTarget(3)}}};
        ASSERT_TRUE(Open(archive));
        // Registration needs the archive open first, since the file position comes from looking up
        // the key. kUnloadedKey and kLoadedTextObject are deliberately in the archive but not
        // registered, which the failure cases rely on.
        LOA_AddLoadedAddress(BIG_GetFilePos(kBlockKey), &g_block, TXT_LoadDescriptor);
        LOA_AddLoadedAddress(BIG_GetFilePos(kBadBlockKey), &g_badBlock, TXT_LoadDescriptor);
    }

    void TearDown() override
    {
        // The Natives test installs lambdas here, so they are cleared to keep them from reaching
        // later tests.
        AI_SetShellHooks({});
        AiRunTest::TearDown();
    }

    static AI_TextRef Ref(std::uint32_t index) { return {kBlockKey, index}; }

    std::int32_t IntAt(int index) const
    {
        std::int32_t value;
        std::memcpy(&value, AI_StackTags[index].address, 4);
        return value;
    }

    const char* StringAt(int index) const
    {
        // Stack strings are 32-bit addresses, so the word is widened back to a host pointer rather
        // than read as one.
        std::uint32_t word;
        std::memcpy(&word, AI_StackTags[index].address, 4);
        return ADDR32_ToPtrAs<const char>(word);
    }
};

TEST_F(TextTest, PrefixAndBody)
{
    struct Row
    {
        std::uint32_t index;
        std::int32_t first, second;
        const char* body;
    };
    // Numbers follow C notation: 0x20 is 32 and 010 is octal 8. A missing second number reads as
    // 0. Text without a prefix, such as "Door" at index 2, yields an empty body rather than the
    // whole text, as does index 7, whose first number overflows.
    const Row rows[] = {{0, 12, 32, "Door"}, {1, 5, 0, ""}, {2, 0, 0, ""}, {3, 1, 2, ""},
                        {6, -7, 8, ""},      {7, 0, 0, ""}, {8, 0, 0, ""}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(AI_Txt_ParseFirstInt(Ref(row.index)), row.first);
        EXPECT_EQ(AI_Txt_ParseSecondInt(Ref(row.index)), row.second);
        EXPECT_STREQ(AI_Txt_GetBody(Ref(row.index)), row.body);
    }
    // Index 10 is one past the ten-entry table: the body is null, not empty, while the number
    // still falls back to 0.
    EXPECT_EQ(AI_Txt_GetBody(Ref(10)), nullptr);
    EXPECT_EQ(AI_Txt_ParseFirstInt(Ref(10)), 0);
}

TEST_F(TextTest, ParserOfTheNumberNotation)
{
    struct Row
    {
        const char* text;
        std::int32_t first, second;
    };
    // Parsing stops at the first malformed part and keeps what came before. In "(3 ,4)" the space
    // before the comma ends it, leaving 3 and 0, while spaces and a plus sign ahead of a number
    // are accepted. 2147483648 is one above the int32 maximum, so both results are 0, and in
    // "(09,5)" the 9 is not an octal digit.
    const Row rows[] = {{"(0x7fffffff,-0x80000000)", 0x7fffffff, INT32_MIN},
                        {"(2147483648,1)", 0, 0},
                        {"( +15, 017)", 15, 15},
                        {"(3 ,4)", 3, 0},
                        {"(0x,5)", 0, 0},
                        {"(09,5)", 0, 0},
                        {"(,5)", 0, 0},
                        {"x(1,2)", 0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // Starting at -1 proves that the parser writes both outputs even when it fails.
        std::int32_t first = -1, second = -1;
        AI_Txt_ParsePrefix(row.text, &first, &second);
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(second, row.second);
    }
}

TEST_F(TextTest, References)
{
    // Key 0xFFFFFFFF is the empty reference and gives a real empty string, whereas a reference
    // that cannot be resolved gives null.
    EXPECT_STREQ(AI_Txt_GetString({0xFFFFFFFFu, 0}), "");
    EXPECT_EQ(AI_Txt_GetLength({0xFFFFFFFFu, 0}), 0);
    EXPECT_STREQ(AI_Txt_GetString(Ref(4)), "ab");
    EXPECT_EQ(AI_Txt_GetLength(Ref(0)), 13);
    EXPECT_EQ(AI_Txt_GetString(Ref(10)), nullptr);
    EXPECT_EQ(AI_Txt_GetString({kUnloadedKey, 0}), nullptr);
    EXPECT_EQ(AI_Txt_GetString({kBadBlockKey, 0}), nullptr) << "offset past the data";
    EXPECT_EQ(AI_Txt_GetString({kBadBlockKey, 1}), nullptr) << "no terminator inside the data";
    AI_TextRef ref;
    // A failed build returns -1 and leaves the empty reference in the output; success returns the
    // index.
    EXPECT_EQ(AI_Txt_MakeRef(kUnloadedKey, 3, &ref), -1);
    EXPECT_EQ(ref.key, 0xFFFFFFFFu);
    EXPECT_EQ(ref.index, 0u);
    EXPECT_EQ(AI_Txt_MakeRef(kBlockKey, 3, &ref), 3);
    EXPECT_EQ(ref.key, kBlockKey);
}

TEST_F(TextTest, Natives)
{
    AI_ShellHooks hooks{};
    hooks.editionLanguage = [] { return 0; };
    hooks.languageCount = [] { return 3; };
    AI_SetShellHooks(hooks);
    AI_Instance* instance = Tracks({});
    AiAssembler a;
    // Results stay on the stack in call order, so each native's value is checked by position. For
    // 13602, character 1 of "ab" is 98, byte 0x80 comes back sign-extended as -128, and position
    // 2, the terminator, gives 0. The last two natives are chained: 13505 takes an unloaded key,
    // and 13603 turns its result into the single final 0.
    a.Text(kBlockKey, 7)
        .Native(13502)
        .Text(kBlockKey, 10)
        .Native(13502)
        .Text(kBlockKey, 10)
        .Native(13501)
        .Text(0xFFFFFFFF, 0)
        .Native(13503)
        .Text(0, 0)
        .Native(13503)
        .Text(kBlockKey, 4)
        .Int(1)
        .Native(13602)
        .Text(kBlockKey, 5)
        .Int(0)
        .Native(13602)
        .Text(kBlockKey, 4)
        .Int(2)
        .Native(13602)
        .String("ab")
        .Text(kBlockKey, 4)
        .Native(13600)
        .String("ab")
        .Text(kBlockKey, 2)
        .Native(13600)
        .String("Door")
        .Native(13601)
        .Native(13506)
        .Native(13507)
        .Text(kBlockKey, 0)
        .Native(13650)
        .Int(kUnloadedKey)
        .Int(2)
        .Native(13505)
        .Native(13603);
    // Clears earlier stack contents so that the count and positions below belong to this run
    // alone.
    AI_ResetInterpreter();
    Run(Function(a.Finish()), instance);
    ASSERT_EQ(AI_StackCount, 15u);
    // Entry 2 is the string of index 10 of 10, entry 13 the body of "(12,0x20)Door".
    const std::int32_t ints[] = {3, 0, 0, 1, 1, 98, -128, 0, 1, 0, 4, 0, 3, 0, 0};
    for (int i = 0; i < 15; ++i)
    {
        // Entry 13 holds a string address, which has no fixed value, so its text is compared
        // separately.
        if (i != 13)
        {
            EXPECT_EQ(IntAt(i), ints[i]) << i;
        }
    }
    EXPECT_STREQ(StringAt(13), "Door");
}

// At namespace scope because the captureless hook lambdas must reach it.
int g_shellLanguage = 0;

TEST_F(TextTest, ChangeLanguageNativeSwitchesTheTextLanguage)
{
    ENG_ShellHooks hooks{};
    hooks.textLanguage = [] { return g_shellLanguage; };
    hooks.setTextLanguage = [](int language) { g_shellLanguage = language; };
    ENG_SetShellHooks(hooks);
    // Drops any change mark left earlier, so the first case can expect 0.
    TXT_ClearTextBlockState();
    AI_Instance* instance = Tracks({});
    struct Case
    {
        int language;
        int changed;
    };
    // The current language changes nothing; another one goes to the shell and marks the change.
    for (const Case& c : {Case{0, 0}, Case{2, 1}})
    {
        SCOPED_TRACE(c.language);
        AI_ResetInterpreter();
        Run(Function(AiAssembler().Int(c.language).Native(13504).Finish()), instance);
        EXPECT_EQ(AI_StackCount, 0u);
        EXPECT_EQ(g_shellLanguage, c.language);
        EXPECT_EQ(TXT_LanguageChanged(), c.changed);
    }
    // TearDown resets only the AI hooks, so the engine hooks, text state and language are restored
    // here.
    ENG_SetShellHooks({});
    TXT_ClearTextBlockState();
    g_shellLanguage = 0;
}

TEST_F(TextTest, SendToTextObject)
{
    OBJ_GameObject* object = Object(Tracks({}), OBJ_ID_MESSAGE_QUEUE | OBJ_ID_AI);
    // Registering the object under the key makes it the loaded text object that the send looks up.
    LOA_AddLoadedAddress(BIG_GetFilePos(kLoadedTextObject), object, OBJ_LoadGameObject);
    AI_Txt_SendToTextObject(5);
    ASSERT_EQ(AI_Msg_GetCount(object), 1u);
    const AI_Message* message = AI_Msg_GetAt(object, 0);
    // The message names its own receiver as a 32-bit address and carries the sent value in i1.
    EXPECT_EQ(message->object, ADDR32_FromPtr(object));
    EXPECT_EQ(message->i1, 5);
    EXPECT_EQ(message->i2, 0);
    EXPECT_EQ(message->id, 1);
}

TEST_F(TextTest, SendToTextObjectDoesNothingWhenTheObjectIsNotLoaded)
{
    AI_Txt_SendToTextObject(5);
    AI_Instance* instance = Tracks({});
    AI_ResetInterpreter();
    Run(Function(AiAssembler().Int(5).Native(13653).Finish()), instance);
    // An empty stack shows that the native consumed its argument and pushed nothing, even with no
    // object to receive the message.
    EXPECT_EQ(AI_StackCount, 0u);
}

} // namespace aitext_test
