// Text objects: the block, the escape language, strings packed in the letter array, ranges, editing and
// layout.
#include "engine/display/textvisual.h"

#include "engine/display/displayhooks.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/teximage.h"
#include "engine/display/textlayout.h"
#include "engine/display/textmesh.h"
#include "engine/display/textparse.h"
#include "engine/display/texture.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tests/support/restore_on_exit.h"
#include "tests/support/text_rig.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace textvisual_test
{
using namespace tvm_tools;

class TextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        TextureTable_Set({});
    }
    void TearDown() override
    {
        // Takes back the hooks that a test may have installed, so that later tests start without a
        // key name function.
        DISP_SetShellHooks({});
        TEX_FreeFonts();
        TextureTable_Set({});
    }

    // All strings share one letter array, so letter i of string n lies at firstLetter + i. Nothing
    // is range checked, and after an edit that shifts the strings a reference kept from before
    // names a different letter.
    DISP_TextLetter& Letter(int n, int i) { return rig.text->letters[rig.text->strings[n].firstLetter + i]; }
    void Set(int n, const char* text) { DISP_Text_SetString(&rig.object, n, text); }

    // Members are built before SetUp runs, so this holds the global type table as it was before
    // DISP_InitTypeTable. It is declared ahead of the rig and is therefore destroyed after it: the
    // rig goes while the test's types are still registered.
    RestoreOnExit<decltype(DISP_GraphicObjectTypes)> typeTable{DISP_GraphicObjectTypes};
    TextRig rig;
};

// One text and the letters it should leave: chars gives both the stored characters and, by its
// length, the expected count.
struct ParseRow
{
    const char* text;
    const char* chars;
    std::vector<std::uint32_t> lineEnds; // letters with bit 22
};

TEST_F(TextTest, EscapesMakeTheLettersTheCountPredicts)
{
    // Fills the slot that \d3 inserts. Slot 8 does not exist, so \d8 adds no letters.
    DISP_TextSlot_Set(3, "xyz");
    // A line end is a flag on the letter before it and not a letter. Where the line has no letter
    // to carry it, a space is made: two line ends before A give two spaces, both flagged. An
    // unknown escape such as \q loses only its backslash, an unfinished \c12 yields nothing, and
    // without a key name hook 0xB3 becomes a space.
    const ParseRow rows[] = {
        {"A\nB", "AB", {0}},     {"\n\nA", "  A", {0, 1}}, {"A\n\\cFF00FF00\\\nB", "A B", {0, 1}},
        {"A\r\nB", "AB", {0}},   {"A\\nB", "AB", {0}},     {"\\a65\\b", "Ab", {}},
        {"<\\d3>", "<xyz>", {}}, {"<\\d8>", "<>", {}},     {"\\u3xyZ", "\xF7Z", {}},
        {"\\u0Z", "\xF7Z", {}},  {"\\u1xZ", "\xF7Z", {}},  {"\\qA", "qA", {}},
        {"A\\", "A", {}},        {"\\c12", "", {}},        {"\\m3\\A\\-B", "AB", {}},
        {"\xB3!", " !", {}},
    };
    for (const ParseRow& row : rows)
    {
        // The count and the stored letters are held against the same characters, so a parsing rule
        // changed for one of them but not for the other shows up here.
        const std::int32_t count = DISP_Text_CountLetters(row.text);
        EXPECT_EQ(count, static_cast<std::int32_t>(std::strlen(row.chars))) << row.text;
        Set(0, row.text);
        EXPECT_EQ(TextOf(rig.text, 0), row.chars) << row.text;
        for (int i = 0; i < DISP_Text_GetLetterCount(rig.text, 0); ++i)
        {
            const bool end = std::find(row.lineEnds.begin(), row.lineEnds.end(), static_cast<std::uint32_t>(i)) !=
                             row.lineEnds.end();
            EXPECT_EQ((Letter(0, i).code & DISP_TL_LINE_END) != 0, end) << row.text << " letter " << i;
        }
    }
}

TEST_F(TextTest, PerLetterAndLastingEscapes)
{
    // Letter 1 is the space that carries the second line end, so B is letter 2. Its colour shows
    // that \c outlasts a line end.
    Set(0, "A\n\\cFF00FF00\\\nB");
    EXPECT_EQ(Letter(0, 0).colour, 0xFFFFFFFFu);
    EXPECT_EQ(Letter(0, 2).colour, 0xFF00FF00u);
    // Lower-case \p sets the font of the next letter alone, upper-case \P that of the letters
    // after it too. The font number starts at bit 8 of the code, so font 2 reads as 0x200.
    Set(0, "\\p2\\AB");
    EXPECT_EQ(Letter(0, 0).code & DISP_TL_FONT, 0x200u);
    EXPECT_EQ(Letter(0, 1).code & DISP_TL_FONT, 0u);
    Set(0, "\\P2\\AB");
    EXPECT_EQ(Letter(0, 1).code & DISP_TL_FONT, 0x200u);
    Set(0, "\\m3\\A\\m3\\B");
    EXPECT_EQ(Letter(0, 0).code & DISP_TL_TAG, 0x30000u);
    EXPECT_EQ(Letter(0, 1).code & DISP_TL_TAG, 0x30000u);
    Set(0, "\\m3\\AB");
    EXPECT_EQ(Letter(0, 1).code & DISP_TL_TAG, 0u);
    // Values that would spill into other bits are masked: tag 99 is 3, font 258 is 2, character 321 is 65.
    Set(0, "\\m99\\\\p258\\\\a321\\");
    // The parts are 99 & 15 = 3 from bit 16, 258 & 255 = 2 from bit 8, and 321 & 255 = 65 = 0x41
    // in the low byte.
    EXPECT_EQ(Letter(0, 0).code & 0xFFFFFF, 0x030241u);
    Set(0, "\\-A");
    EXPECT_TRUE(Letter(0, 0).code & DISP_TL_HANGING);
    // Sizes and places in fractions of the 640 x 480 view; \x places every later letter absolutely.
    Set(0, "\\w0.1\\\\h0.25\\A\\x0.5\\\\y0.5\\B");
    // 0.1 x 640 = 64 pixels wide and 0.25 x 480 = 120 high.
    EXPECT_EQ(Letter(0, 0).width, 64);
    EXPECT_EQ(Letter(0, 0).height, 120);
    EXPECT_FALSE(Letter(0, 0).code & DISP_TL_ABSOLUTE);
    EXPECT_TRUE(Letter(0, 1).code & DISP_TL_ABSOLUTE);
    EXPECT_EQ(Letter(0, 1).x, 320);
    EXPECT_EQ(Letter(0, 1).y, 240);
    // Arguments saturate instead of overflowing.
    Set(0, "\\x99999999999999999999\\A\\cFFFFFFFFFFFF\\B");
    // Positions stop at the largest 16-bit signed value, colours at the largest 32-bit one.
    EXPECT_EQ(Letter(0, 0).x, 32767);
    EXPECT_EQ(Letter(0, 1).colour, 0xFFFFFFFFu);
}

TEST_F(TextTest, ActionGlyphsBecomeTheBoundKeyName)
{
    DISP_ShellHooks hooks{};
    hooks.actionKeyName = [](unsigned int character) { return character == 185 ? "Ctrl" : "B"; };
    DISP_SetShellHooks(hooks);
    // The count follows the names the hook returns and not the bytes: [Ctrl] gives 6 letters and
    // [B] gives 3. In the next string 0xB4 is no action glyph and is kept as it is.
    EXPECT_EQ(DISP_Text_CountLetters("[\xB9][\xB3]"), 9);
    Set(0, "[\xB9][\xB3][\xB4]");
    EXPECT_EQ(TextOf(rig.text, 0), "[Ctrl][B][\xB4]");
}

TEST_F(TextTest, NumbersAreFormattedWithinBounds)
{
    const struct
    {
        float value;
        int decimals;
        const char* text;
    } rows[] = {{3.14159f, 2, "3.14"}, {3.14159f, 0, "3"}, {3.14159f, -4, "3"}, {2.5f, 40, "2.500000000"}};
    // Decimals are held between 0 and 9: -4 acts as 0, and 40 acts as 9.
    for (const auto& row : rows)
    {
        DISP_Text_SetNumber(&rig.object, 0, row.value, row.decimals);
        EXPECT_EQ(TextOf(rig.text, 0), row.text) << row.decimals;
    }
    // The largest float with nine decimals needs 49 characters.
    DISP_Text_SetNumber(&rig.object, 0, FLT_MAX, 9);
    // 39 digits before the point, the point itself and 9 decimals make 49.
    EXPECT_EQ(DISP_Text_GetLetterCount(rig.text, 0), 49);
    DISP_Text_SetNumber(&rig.object, 0, std::numeric_limits<float>::quiet_NaN(), 2);
    EXPECT_EQ(TextOf(rig.text, 0), "nan");
    Set(1, "AB");
    DISP_Text_InsertInt(&rig.object, 1, 1, -42);
    EXPECT_EQ(TextOf(rig.text, 1), "A-42B");
    // An insertion point of -1 means the end of the string.
    DISP_Text_InsertNumber(&rig.object, 1, -1, 0.5f, 1);
    EXPECT_EQ(TextOf(rig.text, 1), "A-42B0.5");
}

TEST_F(TextTest, InsertingTakesTheColourAtTheInsertionPoint)
{
    Set(0, "ABCD");
    for (int i = 0; i < 4; ++i)
    {
        Letter(0, i).colour = 0xFF000000u + static_cast<std::uint32_t>(i);
    }
    // X goes in before C and takes the colour of C, 0xFF000002. C moves to letter 3 and keeps its
    // own, which is why two neighbours are expected to match.
    DISP_Text_InsertString(&rig.object, 0, 2, "X");
    EXPECT_EQ(TextOf(rig.text, 0), "ABXCD");
    EXPECT_EQ(Letter(0, 2).colour, 0xFF000002u);
    EXPECT_EQ(Letter(0, 3).colour, 0xFF000002u);
    Set(1, "AB");
    Letter(1, 1).colour = 0x11223344;
    // At the end there is no letter at the insertion point, so the colour comes from the last
    // letter, B.
    DISP_Text_InsertString(&rig.object, 1, -1, "C");
    EXPECT_EQ(TextOf(rig.text, 1), "ABC");
    EXPECT_EQ(Letter(1, 2).colour, 0x11223344u);
    DISP_Text_InsertString(&rig.object, 2, 0, "Q");
    EXPECT_EQ(Letter(2, 0).colour, 0xFFFFFFFFu) << "an empty string: white";
    DISP_Text_InsertString(&rig.object, 1, 0, "");
    EXPECT_EQ(TextOf(rig.text, 1), "ABC");
}

TEST_F(TextTest, StringsStayPackedWhenOneIsResized)
{
    Set(0, "ABCD");
    Set(1, "EFG");
    Set(2, "HI");
    EXPECT_EQ(rig.text->strings[1].firstLetter, 4);
    // Strings lie one behind the other, so they start at 0, 4 and 7. Two more letters in string 0
    // move the starts to 6 and 9, and the letters must move along with them.
    DISP_Text_ResizeString(rig.text, 0, 6);
    EXPECT_EQ(rig.text->strings[1].firstLetter, 6);
    EXPECT_EQ(rig.text->strings[2].firstLetter, 9);
    EXPECT_EQ(TextOf(rig.text, 1), "EFG");
    EXPECT_EQ(TextOf(rig.text, 2), "HI");
    // The lengths become 1, 3 and 2, so the packed part ends after six letters and letter 6 is the
    // first one left over.
    Set(0, "A");
    EXPECT_EQ(rig.text->strings[1].firstLetter, 1);
    EXPECT_EQ(TextOf(rig.text, 2), "HI");
    // The freed letters after the last string are cleared.
    EXPECT_EQ(rig.text->letters[6].code, 0u);
    // Removing F shortens string 1 to two letters, so string 2 now starts at 1 + 2 = 3.
    DISP_Text_DeleteLetters(&rig.object, 1, 1, 1);
    EXPECT_EQ(TextOf(rig.text, 1), "EG");
    EXPECT_EQ(TextOf(rig.text, 2), "HI");
    EXPECT_EQ(rig.text->strings[2].firstLetter, 3);
}

TEST_F(TextTest, AStringThatPassesTheCapacityIsCut)
{
    TextRig small(5);
    DISP_Text_SetString(&small.object, 0, "ABCDEFGH");
    EXPECT_EQ(TextOf(small.text, 0), "ABCDE");
    // String 0 already fills all five letters. String 1 ends up empty, with a start of 5, one past
    // the last letter of the array.
    DISP_Text_SetString(&small.object, 1, "XY");
    EXPECT_EQ(DISP_Text_GetLetterCount(small.text, 1), 0);
    EXPECT_EQ(small.text->strings[1].firstLetter, 5);
    DISP_Text_SetString(&small.object, 0, "AB");
    DISP_Text_SetString(&small.object, 1, "XYZW");
    EXPECT_EQ(TextOf(small.text, 1), "XYZ");
    // Growing string 0 cuts string 1 and empties the ones after it.
    DISP_Text_SetString(&small.object, 2, "");
    // Four letters for string 0 leave one of the five for string 1, so XYZ is cut to X, and string
    // 2 starts at the end of the array.
    DISP_Text_SetString(&small.object, 0, "ABCD");
    EXPECT_EQ(TextOf(small.text, 1), "X");
    EXPECT_EQ(small.text->strings[2].firstLetter, 5);
    // Only one letter is available to string 1. The inserted text goes in front, so Q takes that
    // place and X is pushed out.
    DISP_Text_InsertString(&small.object, 1, 0, "QRS");
    EXPECT_EQ(TextOf(small.text, 0), "ABCD");
    EXPECT_EQ(TextOf(small.text, 1), "Q");
}

TEST_F(TextTest, RangesResolveSelectionTagsAndEnds)
{
    Set(0, "AB\\m2\\CD\\m9\\EF");
    // The string holds ABCDEF, with tag 2 on C (letter 2) and tag 9 on E (letter 4). The selection
    // set below covers B and C.
    DISP_TextString& s = rig.text->strings[0];
    s.selStart = 1;
    s.selLength = 2;
    const struct
    {
        // The large negative values name a tag as (6 - value) & 15, so -12 gives 18 & 15 = 2. As a
        // start it resolves to the letter after the tagged one, here 3; as an end it stops before
        // it, so 0 to -12 covers just AB.
        int a, b, start, count;
    } rows[] = {
        {-2, -2, 1, 2},  // the selection
        {0, 2, 0, 2},    // a count that fits
        {0, 0, 0, 6},    // 0: to the end
        {4, 5, 4, 2},    // past the end: to the end
        {-1, 3, 6, 0},   // a negative start: the end
        {9, 1, 6, 0},    // past the end
        {-14, -1, 6, 0}, // no letter of tag (6 + 14) & 15 = 4: the end
        {0, -12, 0, 2},  // up to the letter of tag 2
        {3, -12, 3, 3},  // that letter lies before the start: to the end
        {-12, -1, 3, 3}, // just after the letter of tag 2
        {-19, -1, 5, 1}, // tag (6 + 19) & 15 = 9
    };
    for (const auto& row : rows)
    {
        std::int32_t start = 0;
        std::int32_t count = 0;
        DISP_Text_ResolveRange(rig.text, &s, row.a, row.b, &start, &count);
        EXPECT_EQ(start, row.start) << row.a << " " << row.b;
        EXPECT_EQ(count, row.count) << row.a << " " << row.b;
    }
    DISP_Text_SetLettersValue(rig.text, 0, -2, -2, 0x12345678);
    EXPECT_EQ(Letter(0, 0).colour, 0xFFFFFFFFu);
    EXPECT_EQ(Letter(0, 1).colour, 0x12345678u);
    EXPECT_EQ(Letter(0, 2).colour, 0x12345678u);
    EXPECT_EQ(Letter(0, 3).colour, 0xFFFFFFFFu);
}

TEST_F(TextTest, OperationsOnMissingStringsOrObjectsDoNothing)
{
    // A zeroed game object has a null base, so there is no text to reach through it.
    OBJ_GameObject plain{};
    DISP_Text_SetString(&plain, 0, "A");
    DISP_Text_SetString(nullptr, 0, "A");
    // The rig has 64 strings, so 64 is the first number past them. A missing string gives a count
    // of -1, which sets it apart from an empty one with 0.
    for (int n : {-1, 64, 1000})
    {
        Set(n, "A");
        EXPECT_EQ(DISP_Text_GetLetterCount(rig.text, n), -1);
        EXPECT_EQ(DISP_Text_GetString(rig.text, n), nullptr);
        DISP_Text_SetLettersValue(rig.text, n, 0, -1, 1);
        EXPECT_EQ(DISP_Text_GetLetterValue(rig.text, n, 0), 0u);
    }
    // With no room for letters there is no array at all, and even string 0 then reports -1 as a
    // missing string would.
    TextRig empty(0);
    EXPECT_EQ(empty.text->letters, nullptr);
    DISP_Text_SetString(&empty.object, 0, "A");
    EXPECT_EQ(DISP_Text_GetLetterCount(empty.text, 0), -1);
    Set(0, "AB");
    EXPECT_EQ(DISP_Text_GetLetterCode(rig.text, 0, 5), 0u);
    EXPECT_EQ(DISP_Text_GetLetterAttrByte(&rig.object, 0, 2), 0u);
}

TEST_F(TextTest, LetterCodesAttributesAndColours)
{
    Set(0, "abc\\P3\\d");
    // Five letters from letter 1 run past the end of abcd, so the range stops at the last letter;
    // the a before it stays in lower case.
    DISP_Text_UpperCase(&rig.object, 0, 1, 5);
    EXPECT_EQ(TextOf(rig.text, 0), "aBCD");
    DISP_Text_SetLetterCode(rig.text, 0, 0, 0x0141);
    EXPECT_EQ(DISP_Text_GetLetterCode(rig.text, 0, 0), 0x0141u);
    DISP_Text_SetLettersAttrByte(&rig.object, 0, 0, 2, 0x15);
    EXPECT_EQ(DISP_Text_GetLetterAttrByte(&rig.object, 0, 1), 0x15u);
    EXPECT_EQ(DISP_Text_GetLetterAttrByte(&rig.object, 0, 2), 0u);
    DISP_Text_SetLettersAlpha(rig.text, 0, 0, -1, 0x80);
    EXPECT_EQ(DISP_Text_GetLetterValue(rig.text, 0, 3), 0x80FFFFFFu);
    // Only the bits of the mask are replaced: 0x80FFFFFF loses its low byte and takes 0x12, which
    // gives 0x80FFFF12.
    DISP_Text_SetLettersMasked(rig.text, 0, 0, -1, 0x00000012, 0x000000FF);
    EXPECT_EQ(DISP_Text_GetLetterValue(rig.text, 0, 3), 0x80FFFF12u);
    // The font filter: all, one font, all but one font, none.
    const struct
    {
        // The letters start with fonts 1, 0, 0 and 3. Filter 3 changes only the d, 259 = 256 + 3
        // changes all but the d, and 512 changes none.
        int filter;
        std::uint32_t fonts[4];
    } rows[] = {{-1, {7, 7, 7, 7}}, {3, {1, 0, 0, 7}}, {259, {7, 7, 7, 3}}, {512, {1, 0, 0, 3}}};
    for (const auto& row : rows)
    {
        Set(0, "\\p1\\abc\\P3\\d");
        DISP_Text_SetLettersAttr(rig.text, 0, 0, -1, 7, row.filter);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ((Letter(0, i).code & DISP_TL_FONT) >> 8, row.fonts[i]) << row.filter << " " << i;
        }
    }
    char buffer[4] = {'.', '.', '.', '.'};
    // The buffer limit of 2 cuts bcd to bc. No terminator is written, so the two dots behind it
    // must survive.
    EXPECT_EQ(DISP_Text_CopyChars(&rig.object, 0, 1, -1, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 4), "bc..");
}

TEST_F(TextTest, LinesFieldsAndCounts)
{
    Set(0, "AB\nCDE\nF");
    EXPECT_EQ(DISP_Text_LineLength(rig.text, 0, -1), 3);
    EXPECT_EQ(DISP_Text_LineLength(rig.text, 0, 0), 2);
    EXPECT_EQ(DISP_Text_LineLength(rig.text, 0, 2), 1);
    EXPECT_EQ(DISP_Text_LineLength(rig.text, 0, 3), 0);
    EXPECT_EQ(DISP_Text_CountLines(&rig.object, 0, 0, -1), 3);
    DISP_Text_SelectLines(&rig.object, 0, 1, 1);
    EXPECT_EQ(rig.text->strings[0].selStart, 2);
    EXPECT_EQ(rig.text->strings[0].selLength, 3);
    // Five lines are asked for but only two follow, so the selection ends with the string: 3 + 1 =
    // 4 letters.
    DISP_Text_SelectLines(&rig.object, 0, 1, 5);
    EXPECT_EQ(rig.text->strings[0].selLength, 4);
    Set(1, "ab\\m15\\,cd\\m15\\,e");
    // Commas tagged 15 separate the fields ab, cd and e. The result counts the fields, so two
    // tagged letters give 3.
    EXPECT_EQ(DISP_Text_CountTagged(&rig.object, 1, 0, -1, 15), 3);
    // Field 1 is cd: it starts behind the first comma at letter 3 and is two letters long.
    DISP_Text_SelectFields(&rig.object, 1, 1, 1);
    EXPECT_EQ(rig.text->strings[1].selStart, 3);
    EXPECT_EQ(rig.text->strings[1].selLength, 2) << "the separator after the field is left out";
    DISP_Text_SetSelection(&rig.object, 1, 1, 3);
    EXPECT_EQ(rig.text->strings[1].selStart, 1);
    EXPECT_EQ(rig.text->strings[1].selLength, 3);
    DISP_Text_SetSelection(&rig.object, 1, 20, 3);
    EXPECT_EQ(rig.text->strings[1].selStart, 1) << "a start outside the string changes nothing";
}

TEST_F(TextTest, LayoutPlacesLettersOnLines)
{
    // 0.05 of the view: letters of 32 x 24 pixels.
    Set(0, "AB\nC\\-D");
    EXPECT_EQ(Letter(0, 1).x, 32);
    EXPECT_EQ(Letter(0, 2).x, 0);
    EXPECT_EQ(Letter(0, 2).y, 24);
    EXPECT_EQ(Letter(0, 3).x, -36) << "a hanging letter sits left of the line start";
    EXPECT_EQ(Letter(0, 3).y, 24);
    // Absolutely placed letters follow each other from the first of them and keep their y.
    Set(1, "\\x0.5\\\\y0.25\\AB");
    EXPECT_EQ(Letter(1, 0).x, 320);
    EXPECT_EQ(Letter(1, 1).x, 352);
    EXPECT_EQ(Letter(1, 1).y, 120);
    // Flag 0x200 keeps placements through edits.
    DISP_Text_SetStringValue(rig.text, 0, DISP_TS_NO_LAYOUT);
    const MATH_Vector size{0.1f, 0.1f, 0.0f};
    DISP_Text_SetLettersSize(&rig.object, 0, 0, -1, &size);
    EXPECT_EQ(Letter(0, 0).width, 64);
    EXPECT_EQ(Letter(0, 0).height, 48);
    // A fresh layout would have moved this letter to 64, behind the widened first one.
    EXPECT_EQ(Letter(0, 1).x, 32);
    DISP_Text_SetStringValue(rig.text, 0, 0);
    const MATH_Vector at{0.25f, 0.5f, 0.0f};
    DISP_Text_SetLetterScreenPos(&rig.object, 0, 0, -1, &at);
    // 0.25 x 640 = 160, and the next letter follows one width of 64 later. The second line starts
    // one letter height, 48, below 0.5 x 480 = 240.
    EXPECT_EQ(Letter(0, 0).x, 160);
    EXPECT_EQ(Letter(0, 1).x, 224);
    EXPECT_EQ(Letter(0, 2).y, 240 + 48);
    // Without a font, a size whose y is not positive gives square letters of the width.
    const MATH_Vector square{0.1f, 0.0f, 0.0f};
    DISP_Text_SetLettersSize(&rig.object, 0, 0, 1, &square);
    EXPECT_EQ(Letter(0, 0).height, 64);
    // Fractions beyond any pixel saturate.
    const MATH_Vector huge{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 0};
    // The infinite x ends at the 16-bit maximum, while the y that is not a number becomes 0.
    DISP_Text_SetLetterScreenPos(&rig.object, 0, 0, -1, &huge);
    EXPECT_EQ(Letter(0, 0).x, 32767);
    EXPECT_EQ(Letter(0, 0).y, 0);
}

TEST_F(TextTest, ExtentsAndBoxes)
{
    Set(0, "AB\nCDE");
    std::int32_t left = 0;
    std::int32_t right = 0;
    // 96 is the width of the wider line, CDE: three letters of 32 pixels.
    EXPECT_EQ(DISP_Text_LineExtent(rig.text, 0, 0, -1, &left, &right, 2), 96);
    EXPECT_EQ(left, 0);
    MATH_Vector min;
    MATH_Vector max;
    DISP_Text_BoundingBox(rig.text, 0, 0, -1, &min, &max);
    EXPECT_EQ(max.x, 96.0f);
    EXPECT_EQ(max.y, 48.0f);
    MATH_Vector size;
    DISP_Text_GetSize(&rig.object, 0, 0, -1, &size);
    // The size is the box in fractions of the view: 96 / 640 = 0.15 and 48 / 480 = 0.1.
    EXPECT_FLOAT_EQ(size.x, 0.15f);
    EXPECT_FLOAT_EQ(size.y, 0.1f);
    DISP_Text_BoundingBox(rig.text, 5, 0, -1, &min, &max);
    EXPECT_EQ(max.x, 0.0f);
    // The menus' screen box: placed at the string's position, centred by its alignment.
    const MATH_Vector at{0.5f, 0.25f, 0.0f};
    DISP_Text_SetLetterPos(rig.text, 0, &at);
    DISP_Text_SetStringValue(rig.text, 0, DISP_TS_CENTRE);
    float box[4];
    ASSERT_TRUE(DISP_Text_GetScreenBox(rig.text, 0, box));
    // Centring puts half of the width of 0.15 on each side of 0.5. The bottom is the top at 0.25
    // plus the height of 0.1.
    EXPECT_FLOAT_EQ(box[0], 0.5f - 0.075f);
    EXPECT_FLOAT_EQ(box[2], 0.5f + 0.075f);
    EXPECT_FLOAT_EQ(box[3], 0.35f);
    EXPECT_FALSE(DISP_Text_GetScreenBox(rig.text, 1, box));
    EXPECT_EQ(DISP_Text_GetFirstLetter(rig.text, 1), -1);
    EXPECT_EQ(DISP_Text_GetLastLetter(rig.text, 0), 4);
}

TEST_F(TextTest, FontMetricSizesComeFromTheGlyphs)
{
    TextFont font;
    // The first four values are left, right, top and bottom, so this glyph is 0.25 wide and 0.5
    // high. The table starts at the space, code 32.
    font.font->glyphs['A' - 32] = {0.0f, 0.25f, 0.0f, 0.5f, 0.0f, 0.0f};
    rig.visual.material = font.material;
    Set(0, "A");
    // A positive width keeps the glyph's shape: 0.1 of the 640-pixel width, and 0.1 x (0.5 / 0.25) of the
    // 480-pixel height.
    const MATH_Vector size{0.1f, 0.0f, 0.0f};
    DISP_Text_SetLettersSize(&rig.object, 0, 0, -1, &size);
    EXPECT_EQ(Letter(0, 0).width, 64);
    EXPECT_EQ(Letter(0, 0).height, 96);
    // Font units need the current world's first view: without it nothing changes.
    const MATH_Vector units{-1.0f, 0.0f, 0.0f};
    DISP_Text_SetLettersSize(&rig.object, 0, 0, -1, &units);
    EXPECT_EQ(Letter(0, 0).width, 64);
    // The font is local to this test, while the rig belongs to the fixture and outlives it. The
    // material is detached so that the visual does not keep a pointer to it.
    rig.visual.material = nullptr;
}

// Edits lay out with the fonts of their own object, whatever text another object prepared last: with
// font metrics, a letter whose font cannot be found is left where it stood.
TEST_F(TextTest, EditsLayOutWithTheirOwnObjectsFonts)
{
    TextFont font;
    rig.visual.material = font.material;
    DISP_Text_SetStringValue(rig.text, 0, DISP_TS_FONT_METRICS);
    Set(0, "ABCDE");
    // Letters alternate between the material's fonts 0 and 1 (the same texture), so that layout asks for a
    // font the visual has not kept.
    for (int i = 1; i < 5; i += 2)
    {
        Letter(0, i).code |= 1u << 8;
    }
    // The odd width tells a real layout from letters left in place. After the first letter is
    // deleted this one leads, so the next two must follow at 10 and at 10 + 32 = 42.
    Letter(0, 1).width = 10;
    TextRig other;
    auto preparedElsewhere = [&] { DISP_Text_SetString(&other.object, 0, "X"); };

    preparedElsewhere();
    DISP_Text_DeleteLetters(&rig.object, 0, 0, 1);
    EXPECT_EQ(TextOf(rig.text, 0), "BCDE");
    const int start = Letter(0, 0).x;
    EXPECT_EQ(Letter(0, 1).x, start + 10);
    EXPECT_EQ(Letter(0, 2).x, start + 42);

    preparedElsewhere();
    const MATH_Vector at{0.25f, 0.5f, 0.0f};
    DISP_Text_SetLetterScreenPos(&rig.object, 0, 0, -1, &at);
    EXPECT_EQ(Letter(0, 1).x, 160 + 10);
    EXPECT_EQ(Letter(0, 2).x, 160 + 42);
    rig.visual.material = nullptr;
}

TEST_F(TextTest, SlotsAndRegisteredObjects)
{
    const std::string longText(40, 'k');
    DISP_TextSlot_Set(0, longText.c_str());
    EXPECT_EQ(DISP_TextSlot_Length(0), 31);
    // A slot holds 31 characters, so place 31 belongs to the terminator and the write must change
    // nothing. Writing 0 at place 2 is allowed and shortens the text.
    DISP_TextSlot_SetChar(0, 31, 'x');
    EXPECT_EQ(DISP_TextSlot_Length(0), 31);
    DISP_TextSlot_SetChar(0, 2, 0);
    EXPECT_STREQ(DISP_TextSlot_Get(0), "kk");
    EXPECT_EQ(DISP_TextSlot_Get(8), nullptr);
    EXPECT_EQ(DISP_TextSlot_Get(-1), nullptr);
    DISP_TextSlot_Set(9, "x");
    DISP_RegisterTypes();
    EXPECT_STREQ(DISP_TextSlot_Get(0), "") << "registration clears the slots";

    DISP_TextObjects_Clear();
    std::vector<OBJ_GameObject> objects(65);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(DISP_TextObjects_Add(&objects[static_cast<std::size_t>(i)]), i);
    }
    EXPECT_EQ(DISP_TextObjects_Add(&objects[10]), 10);
    // The list is full with 64 objects: the 65th is not added and gets 0, and the count stays as
    // it was. Adding a known object again just gives its index.
    EXPECT_EQ(DISP_TextObjects_Add(&objects[64]), 0);
    EXPECT_EQ(DISP_TextObjects_Count(), 64);
    DISP_TextObjects_Clear();
    EXPECT_EQ(DISP_TextObjects_Count(), 0);
}

TEST_F(TextTest, TheHostObjectAndReset)
{
    OBJ_GameObject* host = DISP_Text_HostObject();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->identityFlags & 0x5000u, 0x5000u);
    // Of the two masked bits, 0x800 has to be set and 0x10000 clear.
    EXPECT_EQ(host->base->visual->flags & 0x10800u, 0x800u);
    DISP_RegisterTypes();
    EXPECT_EQ(DISP_Text_HostObject(), host) << "made once";
    Set(0, "AB");
    rig.text->effectCount = 3;
    // Resetting the visual empties its strings and drops the running effects, so the count set by
    // hand above must return to 0.
    DISP_ReinitGraphicObject(&rig.text->header);
    EXPECT_EQ(DISP_Text_GetLetterCount(rig.text, 0), 0);
    EXPECT_EQ(rig.text->effectCount, 0);
}

TEST_F(TextTest, TextOnAMeshTakesTheGlyphsOfItsLetters)
{
    TextFont font;
    font.font->glyphs['A' - 32] = {0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f};
    font.font->glyphs[0] = {0.5f, 0.6f, 0.7f, 0.8f, 0.0f, 0.0f};
    // Six triangles (three letters), each with three coordinates of its own; the last face names a
    // coordinate past the array.
    DISP_Geometry* geometry = DISP_Geometry_Create(4, 18, 1, 0);
    geometry->elements[0].faceCount = 6;
    DISP_Geometry_AllocFaces(&geometry->elements[0]);
    for (int t = 0; t < 6; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            // Triangle t owns coordinates 3t to 3t + 2, and a letter takes two triangles, so
            // letter n starts at float 12n of the array. The 40 lies past the 18 coordinates, and
            // that corner must be skipped.
            geometry->elements[0].faces[t].coordinates[k] =
                static_cast<std::uint16_t>(t == 5 && k == 2 ? 40 : 3 * t + k);
        }
    }
    // A filler that is neither zero nor a glyph value, so a zero found later proves that it was
    // written and not just left over.
    for (int i = 0; i < 36; ++i)
    {
        geometry->coordinates[i] = 9.0f;
    }
    TextRig mesh(0);
    mesh.visual.graphicObject = &geometry->header;
    mesh.visual.material = font.material;
    DISP_Text_WriteToMesh(&mesh.object, "\\P2\\A\x01", 1);
    // Two triangles make up the glyph: (left, bottom), (left, top), (right, bottom), then (right,
    // bottom), (left, top), (right, top).
    const float want[12] = {0.1f, 0.4f, 0.1f, 0.3f, 0.2f, 0.4f, 0.2f, 0.4f, 0.1f, 0.3f, 0.2f, 0.3f};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(geometry->coordinates[i], want[i]) << i;
    }
    EXPECT_EQ(geometry->coordinates[12], 0.0f) << "past the limit: zero";
    EXPECT_EQ(geometry->elements[0].materialNumber, 2u);
    // Without a limit: as many letters as there are triangle pairs; a code below 32 uses the first glyph.
    DISP_Text_WriteToMesh(&mesh.object, "A\001AAAA", -1);
    // The second letter has code 1, so it shows the first glyph, whose left edge is 0.5.
    EXPECT_EQ(geometry->coordinates[12], 0.5f);
    // The third letter's second triangle: (right, bottom) and (left, top); its third corner names no coordinate.
    EXPECT_EQ(geometry->coordinates[30], 0.2f);
    EXPECT_EQ(geometry->coordinates[32], 0.1f);
    // Without font 0 nothing is written.
    mesh.visual.material = nullptr;
    // With a font, an empty text would set the coordinates to zero, so the unchanged 0.1 shows
    // that the call stopped before writing.
    DISP_Text_WriteToMesh(&mesh.object, "", -1);
    EXPECT_EQ(geometry->coordinates[0], 0.1f);
    // The rig gets its own text back before the geometry is released, so that its visual does not
    // point at a released object.
    mesh.visual.graphicObject = &mesh.text->header;
    DISP_ReleaseGraphicObject(&geometry->header);
}

class TextBlockTest : public GobjFormTest
{
};

TEST_F(TextBlockTest, TheBlockGivesTheLetterCapacity)
{
    for (const TexForm& form : kForms)
    {
        UseForm(form);
        DISP_GraphicObject* object = LoadBody(DISP_TYPE_TEXT, TextBody(300, form), 0);
        ASSERT_NE(object, nullptr);
        auto* text = reinterpret_cast<DISP_TextVisual*>(object);
        EXPECT_EQ(text->letterCapacity, 300u);
        EXPECT_EQ(text->stringCount, 64);
        EXPECT_EQ(text->effectCapacity, 32);
        EXPECT_EQ(text->fontIndex, -1);
        EXPECT_EQ(text->viewWidth, 640);
        EXPECT_EQ(text->viewHeight, 480);
        Drop(object);
    }
    UseForm({});
    DISP_GraphicObject* empty = LoadBody(DISP_TYPE_TEXT, TextBody(0, {}), 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(reinterpret_cast<DISP_TextVisual*>(empty)->letters, nullptr);
    Drop(empty);
    // A capacity that firstLetter cannot address is cut, with a line.
    TakeDisplayOutput();
    DISP_GraphicObject* large = LoadBody(DISP_TYPE_TEXT, TextBody(0x7FFFFFFF, {}), 0);
    ASSERT_NE(large, nullptr);
    // The oversized request still loads; the capacity is lowered to DISP_TEXT_MAX_LETTERS, and
    // exactly one line is printed about it.
    EXPECT_EQ(reinterpret_cast<DISP_TextVisual*>(large)->letterCapacity, DISP_TEXT_MAX_LETTERS);
    EXPECT_EQ(TakeDisplayOutput().size(), 1u);
    Drop(large);
    // Every cut of the block.
    const std::vector<std::uint8_t> body = TextBody(8, {});
    // Each length from 0 up to one byte short of the whole must be refused with null. A text block
    // has no defaults to fall back on, unlike a short texture descriptor.
    for (std::size_t size = 0; size < body.size(); ++size)
    {
        const std::vector<std::uint8_t> cut(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(LoadBody(DISP_TYPE_TEXT, cut, 0), nullptr) << size;
    }
}

} // namespace textvisual_test
