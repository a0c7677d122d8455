/*
 * Drives one edit box control with keys, focus, hover, clicks and drawing, and compares its text,
 * its cursor and its handler's journal. The fixture places the control on a page and links it to a
 * field area for the text and to a cursor area. Tests call the edit box directly where its own
 * rules matter, and go through the page or the page stack where dispatch adds to the result.
 */
#include "menu/editboxcontent.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/textcontent.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

namespace editboxcontent_test
{
// A field area with a TEXT layer at {0, 200, 0, 20}, characters 10 wide, blank 10 wide.
class EditBoxContentTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        package = LoadPackage("P");
        page = AddPage(*package, "Page");
        MenuArea* field = AddArea(*package, MENU_AREA_BUTTON, "Field");
        font = MakeFont("Font");
        AddText(*field, "Value", {0, 200, 0, 20}, font);
        cursorArea = AddArea(*package, MENU_AREA_AREA, "Cursor");
        AddImage(*cursorArea, "Bar", {0, 2, 0, 10});
        layer = AddControl(*page, MENU_KIND_EDITBOX, "Edit");
        edit = static_cast<EditBoxContent*>(&layer->Content());
        edit->field.area = field;
        edit->cursorLink.area = cursorArea;
        page->SetTime(0.0f, false);
        field->SetTime(0.0f, false);
        cursorArea->SetTime(0.0f, false);
        Handler(*layer, "E");
    }

    // Hands the key straight to the control, past the page. Code 0 with a character types that
    // character.
    bool Key(int32_t code, char16_t c = 0) { return edit->OnKeyDown(*layer, {code, c}); }

    MenuPackage* package = nullptr;
    MenuPage* page = nullptr;
    MenuArea* cursorArea = nullptr;
    MenuControlLayer* layer = nullptr;
    EditBoxContent* edit = nullptr;
    TestFont* font = nullptr;
};

// Each case writes the fields directly, since SetText would put the cursor at the end of the text.
// The home, right, end, left case starts at 1 and moves to 0, 1, 3 and 2.
TEST_F(EditBoxContentTest, EditingKeysTable)
{
    struct Case
    {
        const char* name;
        int16_t limit;
        MenuWideString start;
        int16_t cursor;
        std::vector<std::pair<int32_t, char16_t>> keys;
        MenuWideString text;
        int16_t endCursor;
    };
    const Case cases[] = {
        {"limit refuses a fourth character", 3, u"abc", 3, {{0, u'd'}}, u"abc", 3},
        {"no limit grows", 0, u"abc", 3, {{0, u'd'}, {0, u'e'}}, u"abcde", 5},
        {"insert at the cursor", 0, u"ac", 1, {{0, u'b'}}, u"abc", 2},
        {"backspace at 0 does nothing", 0, u"ab", 0, {{MENU_KEY_BACKSPACE, 0}}, u"ab", 0},
        {"backspace erases before the cursor", 0, u"ab", 2, {{MENU_KEY_BACKSPACE, 0}}, u"a", 1},
        {"delete at the end does nothing", 0, u"ab", 2, {{MENU_KEY_DELETE, 0}}, u"ab", 2},
        {"delete erases at the cursor", 0, u"ab", 0, {{MENU_KEY_DELETE, 0}}, u"b", 0},
        {"home, right, end, left",
         0,
         u"abc",
         1,
         {{MENU_KEY_HOME, 0}, {MENU_KEY_RIGHT, 0}, {MENU_KEY_END, 0}, {MENU_KEY_LEFT, 0}},
         u"abc",
         2},
        {"a negative limit refuses every character", -1, u"", 0, {{0, u'x'}}, u"", 0},
    };
    for (const Case& c : cases)
    {
        edit->limit = c.limit;
        edit->text = c.start;
        edit->cursor = c.cursor;
        // A key that changes nothing, such as a refused character, still counts as taken.
        for (auto [code, ch] : c.keys)
            EXPECT_TRUE(Key(code, ch)) << c.name;
        EXPECT_EQ(edit->text, c.text) << c.name;
        EXPECT_EQ(edit->cursor, c.endCursor) << c.name;
    }
}

// The page's update advances its layers, and the edit box's advance runs the cursor area's timeline.
TEST_F(EditBoxContentTest, ThePageUpdateRunsTheCursorArea)
{
    page->SetPlaying(true);
    cursorArea->SetPlaying(true);
    // The cursor area is reached only through the edit box's link; two steps of 0.25 bring it to
    // 0.5.
    page->Update(0.25f);
    page->Update(0.25f);
    EXPECT_FLOAT_EQ(cursorArea->time, 0.5f);
    page->Update(0.0f);
    EXPECT_FLOAT_EQ(cursorArea->time, 0.5f) << "no time, no step";
}

TEST_F(EditBoxContentTest, SetTextKeepsTheLimit)
{
    edit->limit = 3;
    edit->SetText(u"abcdef");
    EXPECT_EQ(edit->text, u"abc");
    EXPECT_EQ(edit->cursor, 3);
    edit->limit = -2;
    edit->SetText(u"abcdef");
    EXPECT_EQ(edit->text, u"");
    // A limit of 0 sets no bound of its own, yet the text stops at 32767, the largest int16_t, so
    // the cursor can still stand after the last character.
    edit->limit = 0;
    edit->SetText(MenuWideString(40000, u'x'));
    EXPECT_EQ(edit->text.size(), 32767u);
    EXPECT_EQ(edit->cursor, 32767);
    EXPECT_TRUE(Key(0, u'y'));
    EXPECT_EQ(edit->text.size(), 32767u);
}

TEST_F(EditBoxContentTest, EscapeCalledDirectlyRestoresTheText)
{
    edit->SetText(u"name");
    // Focus starts the edit, and the text held at that moment is what Escape brings back.
    layer->SetFocus();
    EXPECT_EQ(edit->editing, 1);
    Key(0, u'x');
    EXPECT_EQ(edit->text, u"namex");
    journal.Clear();
    Key(MENU_KEY_ESCAPE);
    EXPECT_EQ(edit->text, u"name");
    // There is no Activate line: giving up the edit commits nothing.
    EXPECT_EQ(journal.lines, std::vector<std::string>({"E KeyDown", "E Escape"}));
}

TEST_F(EditBoxContentTest, ThroughThePageEachKeyCommitsFirst)
{
    edit->SetText(u"ab");
    Stack().Push(page, true);
    page->SetFocusLayer(layer);
    journal.Clear();
    std::vector<MenuWideString> committed;
    // The cast relies on SetUp having put the journal handler first on the layer.
    static_cast<JournalHandler*>(layer->Handlers()[0])->onEvent = [&](MenuControlLayer&, const std::string& e)
    {
        if (e == "Activate")
            committed.push_back(edit->text);
    };
    Stack().OnKeyDown({0, u'c'});
    EXPECT_EQ(committed, std::vector<MenuWideString>({u"ab"}));
    Stack().OnKeyDown({MENU_KEY_ENTER, 0});
    // Enter adds two commits: the one the page makes ahead of the key, and Enter's own.
    EXPECT_EQ(committed, std::vector<MenuWideString>({u"ab", u"abc", u"abc"}));
}

TEST_F(EditBoxContentTest, HoverOnAndOffCommitsTheUnchangedText)
{
    edit->SetText(u"ab");
    edit->OnMouseEnter(*layer);
    journal.Clear();
    // Activate comes although nothing was typed, so it is no sign of a changed text.
    edit->OnMouseLeave(*layer);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"E MouseLeave", "E Activate"}));
    EXPECT_EQ(edit->text, u"ab");
}

TEST_F(EditBoxContentTest, ClickPlacesTheCursor)
{
    edit->SetText(u"abcd");
    struct Case
    {
        int16_t x;
        int16_t cursor;
    };
    // With characters 10 wide the nearer gap wins: 4 stays at 0, 6 goes to 1 and 16 to 2. Slightly
    // left of the text, -4 still gives 0, but -20 gives the end, as 500 does.
    const Case cases[] = {{-20, 4}, {-4, 0}, {4, 0}, {6, 1}, {16, 2}, {500, 4}};
    for (const Case& c : cases)
    {
        edit->OnMouseDown(*layer, {1, c.x, 5});
        EXPECT_EQ(edit->cursor, c.cursor) << c.x;
    }
}

TEST_F(EditBoxContentTest, DrawPlacesTheCursorAfterTheText)
{
    edit->SetText(u"abc");
    edit->cursor = 2;
    MENU_HighlightPulse = 0.4f;
    edit->Draw();
    EXPECT_FLOAT_EQ(MENU_HighlightPulse, 0.4f);
    ASSERT_EQ(journal.texts.size(), 1u);
    EXPECT_EQ(journal.texts[0].text, u"abc");
    ASSERT_EQ(journal.images.size(), 1u);
    // Two characters stand before the cursor, so the bar starts at 2 x 10 = 20, not at the text's
    // end, 30.
    EXPECT_EQ(journal.images[0].box.left, 20);
    EXPECT_EQ(journal.images[0].box.top, 10);
}

} // namespace editboxcontent_test
