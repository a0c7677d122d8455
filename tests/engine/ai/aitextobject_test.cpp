// The text-object natives on an object that shows a text visual, and on one without.
#include "engine/ai/natives/aitextobject.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/display/textvisual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "engine/world/textblocks.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/text_rig.h"
#include "tools/archive/bigwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

using namespace tvm_tools;

namespace aitextobject_test
{
// A loaded text block whose first text is the target of a letter copy. Static, so the loader's 32-bit
// address map can hold it.
constexpr std::uint32_t kBlockKey = 0x3F000040;
// Two texts lie back to back: "xxx" at offset 0 and "yyyyyy" at offset 4. A copy that ran past the
// first text would spoil its terminator or the y letters behind it.
char g_bytes[] = "xxx\0yyyyyy";
// Offsets into g_bytes. They must follow the string above: three letters and a terminator put the
// second text at 4.
std::uint32_t g_ids[2] = {0, 4};
TXT_TextTable g_table{2, g_ids, 1};
TXT_StringData g_strings{sizeof g_bytes, g_bytes, 1};
TXT_Block g_block{0, 2, &g_table, &g_strings, 1};

class TextNativeTest : public AiTest
{
protected:
    int Call(std::uint32_t id, const std::vector<Arg>& args, OBJ_GameObject* object = nullptr)
    {
        // A null object stands for the rig's object, which has the text visual. Tests of the case
        // without a visual pass their own object.
        return CallOn(object ? object : &rig.object, id, args);
    }

    TextRig rig;
};

TEST_F(TextNativeTest, StringsNumbersAndLetters)
{
    Call(8350, {0, "ab9Z\xE9q"});
    // The bounds 0 and -1 take in the whole text. The byte 0xE9 stays as it is, because letters
    // outside a to z are not converted.
    Call(8387, {0, 0, -1});
    EXPECT_EQ(TextOf(rig.text, 0), "AB9Z\xE9Q") << "only a to z change";
    EXPECT_EQ(Call(8357, {0}), 6);
    EXPECT_EQ(Call(8381, {0, 1}), 'B');
    Call(8374, {1, 3.14159f, 2});
    EXPECT_EQ(TextOf(rig.text, 1), "3.14");
    // Twelve decimals are asked for and nine come out, so the number of decimals is capped.
    Call(8374, {1, 1.5f, 12});
    EXPECT_EQ(TextOf(rig.text, 1), "1.500000000");
    Call(8355, {1, 1, "xy"});
    EXPECT_EQ(TextOf(rig.text, 1), "1xy.500000000");
    Call(8397, {1, 0, -7});
    EXPECT_EQ(TextOf(rig.text, 1).substr(0, 3), "-71");
    // The count may run past the end: from index 2 the rest of the text goes, which leaves "-7".
    Call(8353, {1, 2, 100});
    EXPECT_EQ(TextOf(rig.text, 1), "-7");
    Call(8352, {0, 0, 2, 0x11223344});
    EXPECT_EQ(Call(8388, {0, 1}), 0x11223344);
    // Replaces the top byte of the colour alone: 0x11223344 becomes 0x80223344. That sets the sign
    // bit, hence the unsigned comparison below.
    Call(8386, {0, 0, 1, 0x80});
    EXPECT_EQ(static_cast<std::uint32_t>(Call(8388, {0, 0})), 0x80223344u);
    Call(8384, {0, 0, 1, 5});
    EXPECT_EQ(Call(8385, {0, 0}), 5);
    Call(8367, {0, 0x104});
    EXPECT_EQ(Call(8368, {0}), 0x104);
    Call(8365, {0, MATH_Vector{0.25f, 0.5f, 1.0f}});
    EXPECT_EQ(rig.text->strings[0].position.y, 0.5f);
    Call(8396, {});
    EXPECT_EQ(Call(8357, {0}), 0);
}

TEST_F(TextNativeTest, WithoutATextVisualGettersGiveTheirDefaults)
{
    OBJ_GameObject plain{};
    EXPECT_EQ(Call(8357, {0}, &plain), -1);
    EXPECT_EQ(Call(8368, {0}, &plain), 0);
    EXPECT_EQ(Call(8379, {0, 0, -1}, &plain), 0);
    EXPECT_EQ(Call(8364, {0, -1}, &plain), -1);
    EXPECT_EQ(Call(8390, {1, 0, 0, -1}, &plain), -1);
    Call(8350, {0, "x"}, &plain);
    // The rig's object has a visual, but text index 64 gets the same -1 as an object without one.
    EXPECT_EQ(Call(8357, {64}), -1);
}

TEST_F(TextNativeTest, GlobalSlotsActOnNoObject)
{
    // Script strings lie below 4 GB: static storage.
    static const char longText[] = "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq";
    Call(8394, {longText, 2});
    // The longer text is cut to 31 characters, and the expansion at the end of this test relies on
    // that length.
    EXPECT_EQ(DISP_TextSlot_Length(2), 31);
    // Slot 8 is one past the last slot. The loop shows that the text landed in none of the eight,
    // so this index does not wrap to slot 0.
    Call(8394, {"zz", 8});
    for (int slot = 0; slot < 8; ++slot)
    {
        EXPECT_STRNE(DISP_TextSlot_Get(slot), "zz");
    }
    Call(8395, {0x102, 0, 'A'});
    EXPECT_EQ(DISP_TextSlot_Get(2)[0], 'A') << "slot and index are taken modulo 256";
    // The code in the text is replaced by the content of slot 2: 31 characters between two angle
    // brackets make 33.
    Call(8350, {0, "<\\d2>"});
    EXPECT_EQ(TextOf(rig.text, 0).size(), 33u);
}

TEST_F(TextNativeTest, EffectsAndCounts)
{
    Call(8350, {0, "a\nb\nc"});
    EXPECT_EQ(Call(8379, {0, 0, -1}), 3);
    EXPECT_EQ(Call(8364, {0, -1}), 1);
    const int key = Call(8390, {4, 0, 0, -1});
    EXPECT_GE(key, 0);
    // Parameters are kept as raw 32-bit words. The float 2.0 is stored by its bits, 0x40000000,
    // while the integer 0x7F below is stored as it is.
    Call(8393, {key, 450, 2.0f});
    Call(8392, {key, 400, 0x7F});
    EXPECT_EQ(rig.text->effects[0].p[0], 0x40000000u);
    EXPECT_EQ(rig.text->effects[0].p[2], 0x7Fu);
    // The key -1 removes the effects without naming one.
    Call(8391, {-1});
    EXPECT_EQ(rig.text->effectCount, 0);
    Call(8452, {});
    EXPECT_GE(DISP_TextObjects_Count(), 1);
    DISP_TextObjects_Clear();
}
// The letters are copied over the target text, never past its end.
TEST_F(TextNativeTest, LettersAreCopiedIntoATextUpToItsLength)
{
    BigArchive archive;
    archive.items = {{{1}, false}};
    archive.fatBlocks = {{{kBlockKey, ItemTarget(0)}}};
    ASSERT_TRUE(Open(archive));
    // Registers the static block as already loaded under its key, so that the text reference in
    // the calls below can be resolved to it.
    LOA_AddLoadedAddress(BIG_GetFilePos(kBlockKey), &g_block, TXT_LoadDescriptor);
    struct Row
    {
        std::int32_t a;
        std::int32_t b;
        std::string target;
    };
    // The first number is the start and the second a count, where 0 and -1 both mean the rest.
    // From 2, two letters give "cd" and leave one x; from 6, nine are asked for but "gh" is all
    // there is.
    const Row rows[] = {{0, -1, "abc"}, {2, 2, "cdx"}, {6, 9, "ghx"}, {0, 0, "abc"}};
    Call(8350, {0, "abcdefgh"});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.a) + ", " + std::to_string(row.b));
        // The target must start as "xxx" in each row, or letters left by the row before would pass
        // for copied ones.
        std::memcpy(g_bytes, "xxx", 3);
        Call(8383, {0, row.a, row.b, AI_TextRef{kBlockKey, 0}});
        EXPECT_EQ(std::string(g_bytes, 3), row.target);
        EXPECT_EQ(g_bytes[3], '\0');
        EXPECT_STREQ(g_bytes + 4, "yyyyyy");
    }
    std::memcpy(g_bytes, "xxx", 3);
    Call(8383, {0, 0, -1, AI_TextRef{0xFFFFFFFFu, 0}});
    // The table holds two texts, so index 2 is the first one out of range.
    Call(8383, {0, 0, -1, AI_TextRef{kBlockKey, 2}});
    EXPECT_EQ(std::string(g_bytes, 3), "xxx") << "no text: nothing copied";
}

TEST_F(TextNativeTest, TheTableRefusesASixtyFifthTextObject)
{
    // The table is shared between tests, so entries left in it would take places from the 65
    // objects.
    DISP_TextObjects_Clear();
    std::vector<OBJ_GameObject> objects(65);
    for (OBJ_GameObject& object : objects)
    {
        Call(8452, {}, &object);
    }
    EXPECT_EQ(DISP_TextObjects_Count(), 64);
    Call(8452, {}, &objects[3]);
    EXPECT_EQ(DISP_TextObjects_Count(), 64);
    // The table outlives this test but the objects do not, so it is emptied before they are
    // destroyed.
    DISP_TextObjects_Clear();
}

// Scripts read texts every frame.
TEST_F(TextNativeTest, GettersAllocateNothing)
{
    Call(8350, {0, "ab\ncd ef"});
    // Counting starts after the text is set, so an allocation made by the setter does not matter.
    const CountingAllocator counting;
    std::int64_t sink = 0;
    for (int i = 0; i < 3000; ++i)
    {
        // The text has eight characters including the line break and the space, so i % 8 visits
        // each valid index.
        sink += Call(8357, {0}) + Call(8381, {0, i % 8}) + Call(8388, {0, i % 8}) + Call(8385, {0, i % 8}) +
                Call(8368, {0}) + Call(8379, {0, 0, -1}) + Call(8364, {0, -1});
    }
    EXPECT_EQ(counting.Calls(), 0);
    EXPECT_GT(sink, 0);
}

} // namespace aitextobject_test
