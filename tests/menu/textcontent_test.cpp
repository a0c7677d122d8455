/*
 * Draws texts through an area and checks the runs that reach the journal: how a string is split
 * into lines, and where and in what colour each line is drawn. Text puts a text layer in the area,
 * SetTime passes the keyframe's state on to it, and Draw or GetBounds then works from that state.
 * After changing the keyframe state the tests therefore call SetTime again, while a change to the
 * content's own style or alignment takes effect in the next call.
 */
#include "menu/menudrawcontext.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/textcontent.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

namespace textcontent_test
{
class TextContentTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, since the package, the area and the font are made
        // with its helpers.
        MenuFixture::SetUp();
        package = LoadPackage("P");
        area = AddArea(*package, MENU_AREA_AREA, "Area");
        font = MakeFont("Font", 10);
    }

    // A text in the box {left, right, top, bottom} with the string and style.
    TextContent& Text(MenuBox box, const MenuWideString& string, uint8_t style, int32_t alignment = MENU_ALIGN_LEFT)
    {
        MenuLayer* layer = AddText(*area, "Text", box, font);
        auto& text = static_cast<TextContent&>(layer->Content());
        text.string = string;
        text.style = style;
        text.alignment = alignment;
        return text;
    }

    std::vector<MenuWideString> Drawn() const
    {
        std::vector<MenuWideString> lines;
        for (const MenuTextRun& run : journal.texts)
            lines.push_back(run.text);
        return lines;
    }

    MenuPackage* package = nullptr;
    MenuArea* area = nullptr;
    TestFont* font = nullptr;
};

// A width of 100 holds ten characters. "abcdef ghijkl" needs 130, so it breaks at the blank, which
// is dropped. The dots of the ellipsis count too, which leaves room for seven letters. In a box of
// 5 even one letter is too wide, yet each line must take at least one, or the breaking would never
// move on.
TEST_F(TextContentTest, LineBreakingTable)
{
    struct Case
    {
        const char* name;
        int16_t width;
        MenuWideString input;
        uint8_t style;
        std::vector<MenuWideString> lines;
    };
    // Every character is 10 wide.
    const Case cases[] = {
        {"default string", 200, u"New text", 0, {u"New text"}},
        {"wrap at the blank", 100, u"abcdef ghijkl", MENU_TEXT_WRAPPING, {u"abcdef", u"ghijkl"}},
        {"word wider than the box breaks before the overflowing character",
         100,
         u"abcdefghijklmn",
         MENU_TEXT_WRAPPING,
         {u"abcdefghij", u"klmn"}},
        {"a first character wider than the box stays", 5, u"ab", MENU_TEXT_WRAPPING, {u"a", u"b"}},
        {"line feeds end lines", 300, u"ab\ncd", MENU_TEXT_WRAPPING, {u"ab", u"cd"}},
        {"ellipsis: fitting text unchanged", 100, u"abcd", MENU_TEXT_ELLIPSIS, {u"abcd"}},
        {"ellipsis: long text cut", 100, u"abcdefghijklmn", MENU_TEXT_ELLIPSIS, {u"abcdefg..."}},
        {"ellipsis: one line even with line feeds", 100, u"ab\ncd", MENU_TEXT_ELLIPSIS, {u"ab..."}},
        {"without wrapping the lines are the text's", 50, u"abcdefgh\nij", 0, {u"abcdefgh", u"ij"}},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new area, so the text of the row before is not drawn again and does not
        // turn up in Drawn.
        TearDown();
        SetUp();
        TextContent& text = Text({0, c.width, 0, 400}, c.input, c.style);
        if (std::string(c.name) == "default string")
            text.string = TextContent().string;
        area->SetTime(0.0f, false);
        area->Draw();
        EXPECT_EQ(Drawn(), c.lines) << c.name;
    }
}

TEST_F(TextContentTest, AutosizedBoundsByAlignment)
{
    // An autosized text takes the box's left edge, 200, as its anchor and ignores the box's width.
    // Centred, a width of 40 runs from 180 to 220; right aligned, it ends at 200. With style 0 the
    // box comes back as it was given, with 220 on the right.
    TextContent& text = Text({200, 220, 10, 30}, u"abcd\nef", MENU_TEXT_AUTOSIZED, MENU_ALIGN_CENTER);
    area->SetTime(0.0f, false);
    MenuBox box;
    text.GetBounds(box);
    // Widest line: 40; centred on 200; two lines of LEADING 10.
    EXPECT_EQ(box.left, 180);
    EXPECT_EQ(box.right, 220);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 30);
    text.alignment = MENU_ALIGN_RIGHT;
    text.GetBounds(box);
    EXPECT_EQ(box.right, 200);
    text.style = 0;
    text.GetBounds(box);
    EXPECT_EQ(box.right, 220);
}

TEST_F(TextContentTest, AutosizedCountsOneMoreCharacterOnLaterLines)
{
    TextContent& text = Text({0, 0, 0, 0}, u"ab\nabcd", MENU_TEXT_AUTOSIZED);
    MenuLayer& layer = *area->Layers()[0];
    // Tracking counts in thousandths of the font size, so 1000 at size 10 adds 10 per character.
    // "abcd" comes to 5 * 10 + 40 = 90; with four spacings it would be 80.
    static_cast<TextFrameState&>(*layer.Keyframes()[0]->state).tracking = 1000;
    area->SetTime(0.0f, false);
    MenuBox box;
    text.GetBounds(box);
    // Spacing 10 per character: the second line measures 5 spacings + 40.
    EXPECT_EQ(box.right, 90);
}

TEST_F(TextContentTest, ColoursGreyMarkerAndPulse)
{
    Text({0, 200, 0, 400}, u"x", 0);
    MenuLayer& layer = *area->Layers()[0];
    auto& state = static_cast<TextFrameState&>(*layer.Keyframes()[0]->state);
    // This exact green is not drawn as green: it is a marker that comes out as the grey
    // 0xFF7F7F7F.
    state.textColour = 0xFF00FF00u;
    area->SetTime(0.0f, false);
    area->Draw();
    ASSERT_EQ(journal.texts.size(), 1u);
    EXPECT_EQ(journal.texts[0].colour, 0xFF7F7F7Fu);

    // With this rotation the alpha follows the pulse: 255 * 0.5 = 127.5, cut to 127.
    state.rotation = 10030.0f;
    area->SetTime(0.0f, false);
    MENU_HighlightPulse = 0.5f;
    journal.Clear();
    area->Draw();
    EXPECT_EQ(journal.texts[0].colour >> 24, 127u);
}

// The shadow is the first run and the text the second, so the text is painted over it. Offsets of
// 3 and -2 move the shadow; with 7 and 9 its x stays on the text's and it is stretched by 1.2 and
// 1.4 instead.
TEST_F(TextContentTest, ShadowMovedOrStretched)
{
    Text({0, 200, 0, 400}, u"x", 0);
    auto& state = static_cast<TextFrameState&>(*area->Layers()[0]->Keyframes()[0]->state);
    state.shadowOffsetX = 3;
    state.shadowOffsetY = -2;
    area->SetTime(0.0f, false);
    area->Draw();
    ASSERT_EQ(journal.texts.size(), 2u);
    EXPECT_EQ(journal.texts[0].x, journal.texts[1].x + 3);
    EXPECT_EQ(journal.texts[0].y, journal.texts[1].y - 2);
    state.shadowOffsetX = 7;
    state.shadowOffsetY = 9;
    area->SetTime(0.0f, false);
    journal.Clear();
    area->Draw();
    EXPECT_EQ(journal.texts[0].x, journal.texts[1].x);
    EXPECT_FLOAT_EQ(journal.texts[0].stretchX, 1.2f);
    EXPECT_FLOAT_EQ(journal.texts[0].stretchY, 1.4f);
}

TEST_F(TextContentTest, VerticalPlacementClippingAndOverflow)
{
    // Box from top 100 to bottom 125 on a 480 page: lines at y 370, 360, then 350 is below the box.
    TextContent& text = Text({0, 200, 100, 125}, u"a\nb\nc\nd", MENU_TEXT_CLIPPING);
    area->SetTime(0.0f, false);
    area->Draw();
    // Drawn y counts up from the page's bottom: the first line is at 480 - 100 - 10 = 370, and the
    // box ends at 480 - 125 = 355, so a line at 350 is left out.
    ASSERT_EQ(journal.texts.size(), 2u);
    EXPECT_EQ(journal.texts[0].y, 370);
    EXPECT_EQ(journal.texts[1].y, 360);
    EXPECT_TRUE(text.overflow);
    // Without clipping all four lines are drawn, even below the box. Draw itself sets
    // MENU_TEXT_LAST_LINE in the style, so the style read afterwards can differ from the one that
    // was set.
    text.style = 0;
    journal.Clear();
    area->Draw();
    EXPECT_EQ(journal.texts.size(), 4u);
    EXPECT_TRUE(text.style & MENU_TEXT_LAST_LINE);
}

TEST_F(TextContentTest, AlignmentAndJustify)
{
    Text({100, 200, 0, 400}, u"ab cd\nef", MENU_TEXT_WRAPPING, MENU_ALIGN_JUSTIFY);
    area->SetTime(0.0f, false);
    area->Draw();
    ASSERT_EQ(journal.texts.size(), 2u);
    EXPECT_EQ(journal.texts[0].x, 100);
    // "ab cd" is 50 wide in a box of 100, and its one blank takes up the whole 50 left over. "ef"
    // has no blank to widen.
    EXPECT_FLOAT_EQ(journal.texts[0].blankExtra, 50.0f);
    EXPECT_FLOAT_EQ(journal.texts[1].blankExtra, 0.0f);

    TearDown();
    SetUp();
    // The text is 40 wide between 100 and 200: centred it starts at 100 + 30 = 130, right aligned
    // at 200 - 40 = 160.
    TextContent& centred = Text({100, 200, 0, 400}, u"abcd", 0, MENU_ALIGN_CENTER);
    area->SetTime(0.0f, false);
    area->Draw();
    EXPECT_EQ(journal.texts[0].x, 130);
    centred.alignment = MENU_ALIGN_RIGHT;
    journal.Clear();
    area->Draw();
    EXPECT_EQ(journal.texts[0].x, 160);
}

TEST_F(TextContentTest, ScaleForScalableFontsAndASizeOfZero)
{
    TextContent& text = Text({0, 200, 0, 400}, u"x", 0);
    font->scalable = true;
    font->nativeHeight = 20;
    area->SetTime(0.0f, false);
    // 10 / 20 gives 0.5. A native height of 0 cannot be divided by and gives 1, as does a font
    // that is not scalable.
    EXPECT_FLOAT_EQ(text.Scale(), 0.5f);
    font->nativeHeight = 0;
    EXPECT_FLOAT_EQ(text.Scale(), 1.0f);
    font->scalable = false;
    font->nativeHeight = 20;
    EXPECT_FLOAT_EQ(text.Scale(), 1.0f);
}

// Writes the observer's calls into the journal as lines, so their order can be compared as a
// whole. It keeps a bare pointer, so the journal must outlive it.
class LineJournal : public MenuTextLineObserver
{
public:
    explicit LineJournal(MenuJournal* journal) : m_journal(journal) {}
    void Start(TextContent&, const TextFrameState& state) override
    {
        m_journal->Add("start " + std::to_string(state.box.left));
    }
    void Line(TextContent&, int32_t n) override { m_journal->Add("line " + std::to_string(n)); }
    void LineAfterEmpty(TextContent&, int32_t n) override { m_journal->Add("after empty " + std::to_string(n)); }

private:
    MenuJournal* m_journal;
};

TEST_F(TextContentTest, LineObserverAndEmptyLines)
{
    TextContent& text = Text({7, 200, 0, 400}, u"a\n\n\nb\nc", 0);
    LineJournal observer(&journal);
    text.lineObserver = &observer;
    area->SetTime(0.0f, false);
    area->Draw();
    EXPECT_EQ(journal.lines, std::vector<std::string>({"start 7", "line 1", "after empty 4", "line 5"}));
    ASSERT_EQ(journal.texts.size(), 3u);
    // Empty lines still advance the line position by LEADING.
    EXPECT_EQ(journal.texts[0].y - journal.texts[1].y, 30);
}

} // namespace textcontent_test
