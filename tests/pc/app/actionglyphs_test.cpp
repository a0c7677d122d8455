/*
 * Checks how action glyphs, single character codes inside a text, are replaced by the bracketed
 * name of the key, button or pad control bound to an action. The fixture fills the settings with
 * names of known length, and StartWithNames starts the input and repairs the names which that
 * start replaces. The tests then look at the set of glyph codes, the expansion into a bounded wide
 * buffer, the single-name lookups and the names in the demo data.
 */
#include "pc/app/actionglyphs.h"
#include "platform/dinput_keys.h"
#include "tests/pc/app/input_shell.h"
#include "tools/demo/demodata.h"

#include <string>

namespace actionglyphs_test
{
class ActionGlyphsTest : public InputShellTest
{
protected:
    void SetUp() override
    {
        InputShellTest::SetUp();
        // Eight-character names ("[" + 6 + "]") so that lengths are easy to count.
        for (const char* line :
             {"[Keys]", "IOD_0_57=SPACE_", "IOD_0_46=CCCCCC", "IOD_0_79=NUMPAD", "IOD_1_0=MOUSE0", "IOD_2_0=PAD__0",
              "[KeysLong]", "IOD_0_57=Space bar", "IOD_0_79=Num 1", "IOD_1_0=Left button", "IOD_2_0=Pad button 0"})
        {
            // A section line applies to the lines after it, so the order of this list matters. The
            // number after IOD_ is the device: 0 keyboard, 1 mouse, 2 pad. The brackets are not
            // stored; they are added when a name is read.
            m_settings.ProcessLine(line);
        }
    }

    // Must be used instead of a plain Start wherever short keyboard names are expected. The mouse
    // and pad names from SetUp survive the start and need no repair.
    void StartWithNames()
    {
        Start("pad attach");
        // The keyboard's own names replaced the file's; put the test's back.
        m_settings.Set("Keys", "IOD_0_57", "SPACE_");
        m_settings.Set("KeysLong", "IOD_0_57", "Space bar");
        m_settings.Set("Keys", "IOD_0_46", "CCCCCC");
        m_settings.Set("Keys", "IOD_0_79", "NUMPAD");
        m_settings.Set("KeysLong", "IOD_0_79", "Num 1");
    }
};

TEST_F(ActionGlyphsTest, GlyphSet)
{
    std::string glyphs;
    for (unsigned int c = 170; c < 200; ++c)
    {
        glyphs += TXT_IsActionGlyph(c) ? std::to_string(c) + " " : "";
    }
    EXPECT_EQ(glyphs, "179 181 182 185 186 187 188 189 190 ");
    // Only the low byte counts here, unlike in the wide expansion below, where the unit 0x01B9,
    // also 0x100 + 185, is copied as it is.
    EXPECT_TRUE(TXT_IsActionGlyph(0x100 + 185));
}

TEST_F(ActionGlyphsTest, Expansion)
{
    struct Row
    {
        const char* name;
        std::u16string source;
        // 0 stands for the keyboard and 2 for the pad, which makes the expansion read binding slot
        // 2.
        int mode;        // last device used
        bool clearSlot0; // action 1's slot 0 (C) cleared
        bool clearBoth;  // action 1's slots 0 and 1 cleared
        // Has no effect in pad mode: that row passes false and still gets the long name.
        bool longName;
        // Counts the terminating zero: three names of 8 units need 25. With 24 the third name is
        // left out whole, not cut, and the result is false.
        std::size_t capacity;
        bool result;
        std::u16string destination;
    };
    const Row rows[] = {
        {"183 is no glyph", u"a\u00b7b", 0, false, false, false, 16, true, u"a\u00b7b"},
        {"185 is action 0", u"<\u00b9>", 0, false, false, false, 16, true, u"<[SPACE_]>"},
        {"long names on request", u"\u00b9", 0, false, false, true, 16, true, u"[Space bar]"},
        {"slot 0 empty: slot 1", u"\u00ba", 0, true, false, false, 16, true, u"[NUMPAD]"},
        {"both empty: a blank", u"\u00ba", 0, false, true, false, 16, true, u" "},
        {"pad mode: slot 2, long", u"\u00b9", 2, false, false, false, 32, true, u"[Pad button 0]"},
        {"three names fit in 25", u"\u00b9\u00b9\u00b9", 0, false, false, false, 25, true, u"[SPACE_][SPACE_][SPACE_]"},
        {"but not in 24", u"\u00b9\u00b9\u00b9", 0, false, false, false, 24, false, u"[SPACE_][SPACE_]"},
        {"empty source", u"", 0, false, false, false, 1, true, u""},
        {"source longer than the capacity", u"abcdef", 0, false, false, false, 5, false, u""},
        {"a wide unit whose low byte is a glyph", u"\u01b9", 0, false, false, false, 4, true, u"\u01b9"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Bindings cleared for one row would carry over to the next, so the input is started
        // afresh each time.
        g_InputManager.Release();
        StartWithNames();
        g_InputManager.SetLastDeviceUsed(static_cast<BYTE>(row.mode));
        if (row.clearSlot0 || row.clearBoth)
        {
            // The slot comes first, then the action.
            g_InputManager.ClearBinding(0, 1);
        }
        if (row.clearBoth)
        {
            g_InputManager.ClearBinding(1, 1);
        }
        WCHAR destination[64];
        // Filled with a visible character, so units that were never written show up in the
        // comparison.
        std::fill(std::begin(destination), std::end(destination), u'#');
        EXPECT_EQ(TXT_ExpandActionGlyphs(row.source.c_str(), destination, row.capacity, row.longName), row.result);
        EXPECT_EQ(std::u16string(destination), row.destination);
    }
    WCHAR destination[4];
    // A null source or destination is refused with false.
    EXPECT_FALSE(TXT_ExpandActionGlyphs(nullptr, destination, 4, false));
    EXPECT_FALSE(TXT_ExpandActionGlyphs(u"a", nullptr, 4, false));
}

TEST_F(ActionGlyphsTest, NarrowNamesAndAManagerThatIsNotStarted)
{
    // Before the input is started the name is a blank rather than a null pointer, so callers can
    // always print it.
    EXPECT_STREQ(TXT_GetActionGlyphKeyName(185, false), " ");
    StartWithNames();
    EXPECT_STREQ(TXT_GetActionGlyphKeyName(185, false), "[SPACE_]");
    EXPECT_STREQ(TXT_GetActionGlyphKeyName(0x100 + 185, true), "[Space bar]");
    // 184 is not in the glyph set, and the answer is again a blank.
    EXPECT_STREQ(TXT_GetActionGlyphKeyName(184, true), " ");
    EXPECT_EQ(std::u16string(TXT_GetActionGlyphKeyNameWide(187, false)), u"[MOUSE0]");
}

TEST_F(ActionGlyphsTest, TheDemoDataNamesTheMouseAndPadControlsAndTheActions)
{
    PCLocalSettings demo;
    const std::string text = tvm_tools::DemoLocalSettingsText();
    for (std::size_t start = 0; start < text.size();)
    {
        // On a last line without a line break, end is npos; substr then takes the rest of the text
        // and start is set to its size, which ends the loop.
        const std::size_t end = text.find("\r\n", start);
        demo.ProcessLine(text.substr(start, end - start).c_str());
        start = end == std::string::npos ? text.size() : end + 2;
    }
    EXPECT_STREQ(demo.GetKeyName(1, 0, 1), "[Mouse 1]");
    EXPECT_STREQ(demo.GetKeyName(1, 9, 0), "[Mouse Wheel..]");
    EXPECT_STREQ(demo.GetKeyName(3, 48, 0), "[Pad Hat Up]");
    EXPECT_STREQ(demo.GetKeyName(2, 33, 1), "[X+]");
    EXPECT_STREQ(demo.Get("Actions", "Action_45"), "Walk");
    EXPECT_STREQ(demo.Get("Actions", "Action_47"), "Action 47");
}

} // namespace actionglyphs_test
