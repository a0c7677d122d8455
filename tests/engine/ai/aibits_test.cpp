// Bit sets and int lists of scripts: the C-level functions over arrays with their dimension word, and
// the natives over array variables of an instance, the global bit set among them.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aibits.h"
#include "engine/ai/natives/ailist.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace tvm_tools;

namespace aibits_test
{
using Array = ScriptArray;
using Words = std::vector<std::uint32_t>;

// Both ends of a range are included, and bit n is bit n % 32 of word n / 32, so 30 to 33 sets the
// top two bits of word 0 and the low two of word 1. A range that does not fit is dropped whole and
// not cut: 30 to 64 leaves bits 30 to 63 alone.
TEST(AiBitsTest, RangesChangeOnlyTheirBits)
{
    struct Case
    {
        bool set;
        Words before;
        std::int32_t first, last;
        Words after;
    };
    const Case cases[] = {
        {true, {0, 0}, 30, 33, {0xC0000000u, 0x3u}},
        {true, {0, 0, 0}, 31, 64, {0x80000000u, 0xFFFFFFFFu, 0x1u}},
        {true, {0x1u, 0}, 4, 7, {0xF1u, 0}},
        {true, {0, 0}, 0, 63, {0xFFFFFFFFu, 0xFFFFFFFFu}},
        {false, {0xFFFFFFFFu, 0xFFFFFFFFu}, 31, 32, {0x7FFFFFFFu, 0xFFFFFFFEu}},
        // Past the set, reversed or negative: nothing changes.
        {true, {0, 0}, 30, 64, {0, 0}},
        {true, {0, 0}, 5, 4, {0, 0}},
        {true, {0, 0}, -1, 4, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        // The array puts its dimension word in front, which gives the functions the size of the
        // set; elements() leaves it out again.
        Array set(c.before);
        (c.set ? AI_Bits_SetRange : AI_Bits_ClearRange)(set.words(), c.first, c.last);
        EXPECT_EQ(set.elements(), c.after);
    }
}

// Bit 33 is bit 1 of word 1, hence 0x2. Bit 64 is the first one past two words: setting or
// clearing it does nothing, and testing it gives 0.
TEST(AiBitsTest, SingleBitsStayInsideTheSet)
{
    Array set({0, 0});
    AI_Bits_Set(set.words(), 33);
    AI_Bits_Set(set.words(), 64);
    AI_Bits_Set(set.words(), -1);
    EXPECT_EQ(set.elements(), (Words{0, 0x2u}));
    EXPECT_EQ(AI_Bits_Test(set.words(), 33), 1);
    EXPECT_EQ(AI_Bits_Test(set.words(), 1), 0);
    EXPECT_EQ(AI_Bits_Test(set.words(), 64), 0);
    AI_Bits_Toggle(set.words(), 0);
    AI_Bits_Toggle(set.words(), 33);
    AI_Bits_Clear(set.words(), 64);
    EXPECT_EQ(set.elements(), (Words{0x1u, 0}));
    AI_Bits_Clear(set.words(), 0);
    EXPECT_EQ(set.elements(), (Words{0, 0}));
    EXPECT_EQ(AI_Bits_Test(nullptr, 0), 0);
}

// Entry i compares bit indices[i] with expected[i]. The skip value names a bit and not a position:
// skip 2 leaves out the entry for bit 2, which sits at position 1. When nothing is compared,
// AllMatch gives 0 as well, not 1.
TEST(AiBitsTest, ExpectedStateLists)
{
    Array set({0x0Au}); // bits 1 and 3
    Array indices({1, 2, 3});
    Array expected({1, 0, 1});
    Array wrong({1, 1, 1});
    struct Case
    {
        Array* expected;
        std::int32_t count, skip, all, any;
    };
    Case cases[] = {
        {&expected, 3, -1, 1, 1},  {&wrong, 3, -1, 0, 1},    {&wrong, 3, 2, 1, 1}, // the failing entry is skipped
        {&expected, 0, -1, 0, 0},                                                  // nothing compared
        {&expected, -4, -1, 0, 0}, {&expected, 9, -1, 1, 1},                       // cut to the lists
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " skip " + std::to_string(c.skip));
        EXPECT_EQ(AI_Bits_AllMatch(set.words(), indices.ints(), c.expected->ints(), c.count, c.skip), c.all);
        EXPECT_EQ(AI_Bits_AnyMatch(set.words(), indices.ints(), c.expected->ints(), c.count, c.skip), c.any);
    }
    // Both entries name the skipped bit, so nothing is left to compare.
    Array same({2, 2});
    EXPECT_EQ(AI_Bits_AllMatch(set.words(), same.ints(), wrong.ints(), 2, 2), 0);
    // The count of 1 leaves only bit 1, which is set where 0 is expected.
    Array none({0, 0, 0});
    EXPECT_EQ(AI_Bits_AnyMatch(set.words(), indices.ints(), none.ints(), 1, -1), 0);
}

// A code n wants bit n set and 10000 + n wants it clear, while 0 asks for nothing; all four must
// hold. With just bit 1 set, 1, 10003 and 10000 pass together. Bit 40 is past the single word and
// counts as clear, so 40 fails and 10040 passes.
TEST(AiBitsTest, Codes)
{
    Array set({0x2u}); // bit 1
    struct Case
    {
        std::int32_t c1, c2, c3, c4, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1}, {10003, 0, 0, 0, 1}, {1, 10003, 10000, 0, 1}, {3, 0, 0, 0, 0},     {10001, 0, 0, 0, 0},
        {0, 0, 0, 1, 1}, {0, 0, 0, 10001, 0}, {40, 0, 0, 0, 0},        {10040, 0, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AI_Bits_TestCodes(set.words(), c.c1, c.c2, c.c3, c.c4), c.expected)
            << c.c1 << " " << c.c2 << " " << c.c3 << " " << c.c4;
    }
    AI_Bits_Set(set.words(), 3);
    EXPECT_EQ(AI_Bits_TestCodes(set.words(), 10003, 0, 0, 0), 0);
}

// The field is shifted down without sign: 0x80000000 from bit 28 gives 0x8 although eight bits
// were asked for. A width of 32 or more takes all bits; a width of 0 or a shift of -1 or 32 gives
// 0.
TEST(AiListTest, IntsAndBitFields)
{
    struct Case
    {
        std::int32_t value, shift, width, expected;
    };
    const Case cases[] = {
        {0x12345678, 8, 8, 0x56}, {static_cast<std::int32_t>(0x80000000u), 28, 8, 0x8},
        {-1, 0, 32, -1},          {-1, 0, 40, -1},
        {0x12345678, 32, 1, 0},   {0x12345678, -1, 4, 0},
        {0x12345678, 4, 0, 0},    {0x12345678, 0, 4, 0x8},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AI_List_GetBitField(c.value, c.shift, c.width), c.expected) << c.shift << " " << c.width;
    }

    Array list({5, 7, 9, 7});
    // The first match wins, so position 1 is returned although 7 is also at 3.
    EXPECT_EQ(AI_List_FindInt(list.ints(), 4, 7), 1);
    EXPECT_EQ(AI_List_FindInt(list.ints(), 1, 7), -1);
    EXPECT_EQ(AI_List_FindInt(list.ints(), 0, 5), -1);
    EXPECT_EQ(AI_List_FindInt(list.ints(), 99, 8), -1);
    Array shorter({5, 7});
    shorter.storage.push_back(8); // past the dimension word
    EXPECT_EQ(AI_List_FindInt(shorter.ints(), 3, 8), -1);

    Array destination({0, 0});
    AI_List_CopyInts(destination.ints(), list.ints(), 4);
    EXPECT_EQ(destination.elements(), (Words{5, 7}));
    AI_List_CopyInts(list.ints(), destination.ints(), -1);
    EXPECT_EQ(list.elements(), (Words{5, 7, 9, 7}));
}

// Scripts and instances must agree on the variables: Snippet resolves names to offsets through
// m_vars, and the tests build their instances from the same member.
class AiBitsNativeTest : public AiTest
{
protected:
    AiBitsNativeTest()
    {
        m_vars.variables = {AiScalar("r", 33, {0}), AiArray("bits", 33, {2}, {0, 0}),
                            AiArray("list", 33, {3}, {4, 5, 6})};
    }
    AI_Function* Snippet(const std::function<void(AiAssembler&)>& body)
    {
        AiAssembler a(AiVariableMap(m_vars));
        body(a);
        return Function(a.Finish());
    }
    // Word i of a variable's storage (for an array, word 0 is its dimension).
    std::uint32_t Word(AI_Instance* instance, const char* name, int i) const
    {
        std::uint32_t w;
        std::memcpy(&w, instance->live + AiVariableMap(m_vars).at(name).offset + 4 * i, 4);
        return w;
    }
    AiVariablesFile m_vars;
};

TEST_F(AiBitsNativeTest, NativesWorkOnArrayVariablesWithinTheirDimension)
{
    AI_Function* f = Snippet(
        [](AiAssembler& a)
        {
            a.Int(0).VarArray("bits", 1).Int(30).Int(33).Native(10509);
            a.Int(0).VarArray("bits", 1).Int(70).Native(10507); // past the set: nothing
            // The index is pushed before its array, so this copies from element 0 to element 1 of
            // the same list.
            a.Int(1).VarArray("list", 1).Int(0).VarArray("list", 1).Int(5).Native(10501);
            a.Var("r").Int(0).VarArray("list", 1).Int(3).Int(5).Native(10523).Op("=");
        });
    AI_Instance* instance = Instance(m_vars, {f});
    Run(f, instance);
    EXPECT_EQ(Word(instance, "bits", 1), 0xC0000000u);
    EXPECT_EQ(Word(instance, "bits", 2), 0x3u);
    // The copy from element 0 to element 1 is cut to what follows element 1 in the block.
    EXPECT_EQ(Word(instance, "list", 1), 4u);
    // Source and destination overlap. The result 4, 4, 5 needs the source as it was before the
    // copy; a forward copy word by word would give 4, 4, 4.
    EXPECT_EQ(Word(instance, "list", 2), 4u);
    EXPECT_EQ(Word(instance, "list", 3), 5u);
    EXPECT_EQ(static_cast<std::int32_t>(Word(instance, "r", 0)), 2);
}

// One instance selects its array as the global set and another works on it, so the bits change in
// the owner's block. Bit 35 is bit 3 of the second word, 0x8; bit 0 is set and cleared again.
TEST_F(AiBitsNativeTest, TheGlobalSetIsForgottenWithItsInstance)
{
    AI_Function* select = Snippet([](AiAssembler& a) { a.Int(0).VarArray("bits", 1).Native(10517); });
    AI_Function* use = Snippet(
        [](AiAssembler& a)
        {
            a.Int(35).Native(10518).Int(0).Native(10518).Int(0).Native(10519);
            a.Var("r").Int(35).Native(10520).Op("=");
        });
    AI_Instance* owner = Instance(m_vars, {select});
    AI_Instance* user = Instance(m_vars, {use});
    EXPECT_EQ(AI_Bits_GetGlobal(), nullptr);
    Run(select, owner);
    ASSERT_NE(AI_Bits_GetGlobal(), nullptr);
    Run(use, user);
    EXPECT_EQ(Word(owner, "bits", 2), 0x8u);
    EXPECT_EQ(Word(owner, "bits", 1), 0u);
    EXPECT_EQ(Word(user, "r", 0), 1u);

    AI_FreeInstance(owner);
    // Takes the freed instance out of the fixture's list, which would otherwise keep a dangling
    // pointer.
    m_instances.erase(std::find(m_instances.begin(), m_instances.end(), owner));
    EXPECT_EQ(AI_Bits_GetGlobal(), nullptr);
    AI_ResetInterpreter();
    Run(use, user);
    // Without a global set the query gives 0, which replaces the 1 of the first run; the user's
    // own bits do not step in.
    EXPECT_EQ(Word(user, "r", 0), 0u);
    EXPECT_EQ(Word(user, "bits", 2), 0u);
}

} // namespace aibits_test
