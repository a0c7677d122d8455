/*
 * Works a list control through keys, mouse, layout and drawing. Keys and clicks move the
 * selection, Layout derives the scroll position and the part boxes from it, and Draw shows one
 * item area again for each row at the time of that row's state. The fixture gives the list two
 * neighbours that take the focus at its ends, and a handler that writes the control's events to
 * the journal. The tests therefore call Layout before they read scroll positions or send mouse
 * events.
 */
#include "menu/listcontent.h"
#include "menu/menupackage.h"
#include "menu/textcontent.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

namespace listcontent_test
{
// A list at (0, 0): header 100 x 10, items 100 x 20 each, footer 100 x 10.
class ListContentTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        package = LoadPackage("P");
        page = AddPage(*package, "Page");
        layer = AddControl(*page, MENU_KIND_LIST, "List");
        list = static_cast<ListContent*>(&layer->Content());
        list->header.area = AddButtonLook(*package, "Header", 100, 10);
        list->item.area = AddButtonLook(*package, "Item", 100, 20);
        list->footer.area = AddButtonLook(*package, "Footer", 100, 10);
        // Four rows of 20 fill y 10 to 90, so the footer covers 90 to 100.
        list->buttonCount = 4;
        Handler(*layer, "L");
        up = AddControl(*page, MENU_KIND_BUTTONINST, "Up");
        down = AddControl(*page, MENU_KIND_BUTTONINST, "Down");
        layer->neighbours[MENU_DIR_UP] = up;
        layer->neighbours[MENU_DIR_DOWN] = down;
    }

    void Rows(int n)
    {
        for (int i = 0; i < n; ++i)
            list->AddRow(u"row", i);
    }

    // Goes straight to the content, so a key works even in tests that never give the layer the
    // focus.
    bool Key(int32_t code) { return list->OnKeyDown(*layer, {code, 0}); }

    MenuPackage* package = nullptr;
    MenuPage* page = nullptr;
    MenuControlLayer* layer = nullptr;
    MenuControlLayer* up = nullptr;
    MenuControlLayer* down = nullptr;
    ListContent* list = nullptr;
};

TEST_F(ListContentTest, ScrollingKeepsTheSelectionVisible)
{
    struct Case
    {
        bool centred;
        int32_t selection;
        int32_t first;
    };
    // With four rows in view, row 5 scrolls just far enough to be the last one, 5 - 3 = 2;
    // centred, it stands third, 5 - 2 = 3. Row 9 stops at 10 - 4 = 6 in both modes, and centred
    // row 1 stops at 0.
    const Case cases[] = {{false, 5, 2}, {false, 9, 6}, {true, 5, 3}, {true, 9, 6}, {true, 1, 0}};
    for (const Case& c : cases)
    {
        // Clearing and refilling puts the selection back on row 0, so the number of key presses
        // equals the row reached.
        list->Clear();
        Rows(10);
        list->flags =
            static_cast<uint8_t>(c.centred ? (list->flags | MENU_LIST_CENTRED) : (list->flags & ~MENU_LIST_CENTRED));
        for (int i = 0; i < c.selection; ++i)
        {
            EXPECT_TRUE(Key(MENU_KEY_DOWN));
            list->Layout();
        }
        EXPECT_EQ(list->selectedRow, c.selection);
        EXPECT_EQ(list->firstVisible, c.first) << c.centred << " " << c.selection;
        EXPECT_EQ(list->visibleRows, 4);
    }
}

TEST_F(ListContentTest, EndsMoveTheFocusToTheNeighbours)
{
    Rows(3);
    layer->SetFocus();
    // Row 0 is selected, so there is no row above and the key hands the focus to the neighbour.
    EXPECT_TRUE(Key(MENU_KEY_UP));
    EXPECT_TRUE(up->IsSelected());
    up->KillFocus();
    layer->SetFocus();
    // End stops at the last row and keeps the focus; it takes one more Down to leave the list.
    EXPECT_TRUE(Key(MENU_KEY_END));
    EXPECT_EQ(list->selectedRow, 2);
    EXPECT_TRUE(Key(MENU_KEY_DOWN));
    EXPECT_TRUE(down->IsSelected());
}

TEST_F(ListContentTest, MouseRules)
{
    Rows(10);
    list->Layout();
    // The header at row 0 is no part; it shows DISABLED.
    EXPECT_EQ(list->PartAt(50, 5), MENU_LIST_NONE);
    list->Draw();
    EXPECT_FLOAT_EQ(list->header.area->time, 2.0f);
    // Press on row 2 and release on row 3: the selection stays, Activate runs.
    journal.Clear();
    // y 55 is in row 2, since (55 - 10) / 20 is 2 with 5 left over; the release at y 75 is in row
    // 3.
    list->OnMouseDown(*layer, {1, 50, 10 + 2 * 20 + 5});
    EXPECT_EQ(list->pressedPart, 2);
    list->OnMouseUp(*layer, {1, 50, 10 + 3 * 20 + 5});
    EXPECT_EQ(list->selectedRow, 0);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"L MouseDown", "L MouseUp", "L Activate"}));
    // Press and release on row 2: selected, SetFocus, Activate.
    journal.Clear();
    list->OnMouseDown(*layer, {1, 50, 55});
    list->OnMouseUp(*layer, {1, 50, 55});
    EXPECT_EQ(list->selectedRow, 2);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"L MouseDown", "L MouseUp", "L SetFocus", "L Activate"}));
    // The anchor is on the selected row: header 10 + two rows of 20, middle of 100, a quarter up from the
    // bottom.
    MenuPoint anchor;
    // Row 2 covers y 50 to 70, and a quarter of its 20 up from 70 is 65.
    list->GetAnchor(anchor);
    EXPECT_EQ(anchor.x, 50);
    EXPECT_EQ(anchor.y, 65);
    // The footer scrolls down.
    list->Layout();
    list->OnMouseDown(*layer, {1, 50, 10 + 80 + 5});
    EXPECT_EQ(list->pressedPart, MENU_LIST_FOOTER);
    // y 95 is inside the footer, and the click moves the selection from row 2 to row 3.
    list->OnMouseUp(*layer, {1, 50, 10 + 80 + 5});
    EXPECT_EQ(list->selectedRow, 3);
}

// Journals the time of the item area each time a row's look draws.
class RowTimeHook : public MenuDrawHook
{
public:
    RowTimeHook(MenuJournal* journal, MenuArea* area) : m_journal(journal), m_area(area) {}
    bool BeforeDraw(MenuLayer&) override
    {
        // Adding 0.5 before the cast rounds to the nearest tenth, so a float just under 3.0 is
        // written as 30 and not 29.
        m_journal->Add("row at " + std::to_string(static_cast<int>(m_area->time * 10.0f + 0.5f)));
        return false;
    }

private:
    // Both pointers are borrowed; the hook frees neither of them.
    MenuJournal* m_journal;
    MenuArea* m_area;
};

TEST_F(ListContentTest, SelectionShowsOnlyWhileSelectedByDefault)
{
    Rows(2);
    // Rows share one item area, so its time at the moment of drawing tells the state shown: 0 for
    // an ordinary row and 3.0 for the selected one.
    list->item.area->AddDrawHookToLayers(new RowTimeHook(&journal, list->item.area));
    list->item.area->SetTime(0.0f, false);
    journal.Clear();
    list->Draw();
    EXPECT_EQ(journal.lines, std::vector<std::string>({"row at 0", "row at 0"}));
    layer->SetFocus();
    journal.Clear();
    list->Draw();
    EXPECT_EQ(journal.lines, std::vector<std::string>({"row at 30", "row at 0"}));
    layer->KillFocus();
    journal.Clear();
    list->Draw();
    EXPECT_EQ(journal.lines, std::vector<std::string>({"row at 0", "row at 0"}));
    // With this flag row 0 shows as selected even though the list has just lost the focus.
    list->flags |= MENU_LIST_SHOW_ALWAYS;
    journal.Clear();
    list->Draw();
    EXPECT_EQ(journal.lines, std::vector<std::string>({"row at 30", "row at 0"}));
}

TEST_F(ListContentTest, GuardsAndDefaults)
{
    list->buttonCount = 0;
    Rows(3);
    list->Layout();
    EXPECT_EQ(list->visibleRows, 0);
    list->buttonCount = -5;
    list->Layout();
    EXPECT_EQ(list->visibleRows, 0);
    // 30000 rows of 20 would reach 600000, past the 16-bit range, so the bottom edge stops at
    // 32767.
    list->buttonCount = 30000;
    list->Layout();
    EXPECT_EQ(list->itemBox.bottom, INT16_MAX);
    // Row 7 does not exist and no column has been added yet, so both writes are dropped and no
    // cells are made.
    list->SetCell(7, 0, u"x");
    list->SetCell(0, 3, u"x");
    EXPECT_TRUE(list->rows[0].cells.empty());
    EXPECT_EQ(list->AddColumn("Caption"), 0);
    EXPECT_EQ(list->AddColumn("Time"), 1);
    // A known caption gives back its existing column, but case counts, so the lower-case name
    // after it makes a third one.
    EXPECT_EQ(list->AddColumn("Caption"), 0);
    EXPECT_EQ(list->AddColumn("caption"), 2);
    // Writing column 1 grows the row to all three columns, not just to the two it needs.
    list->SetCell(0, 1, u"x");
    EXPECT_EQ(list->rows[0].cells.size(), 3u);
}

TEST_F(ListContentTest, CellModeMovesTheColumn)
{
    list->rowMode = 0;
    list->AddColumn("A");
    list->AddColumn("B");
    Rows(2);
    EXPECT_EQ(list->selectedColumn, 0);
    layer->SetFocus();
    EXPECT_TRUE(Key(MENU_KEY_RIGHT));
    EXPECT_EQ(list->selectedColumn, 1);
    // Column 1 is the last one: the key still counts as handled, but the selection neither moves
    // on nor wraps.
    EXPECT_TRUE(Key(MENU_KEY_RIGHT));
    EXPECT_EQ(list->selectedColumn, 1);
    EXPECT_TRUE(Key(MENU_KEY_LEFT));
    EXPECT_EQ(list->selectedColumn, 0);
}

TEST_F(ListContentTest, ColumnsMatchItemLayersByExactName)
{
    TestFont* font = MakeFont("Font");
    MenuArea* item = AddArea(*package, MENU_AREA_BUTTON, "Row");
    AddText(*item, "Caption", {0, 100, 0, 20}, font);
    AddText(*item, "Time", {100, 150, 0, 20}, font);
    // The name differs from the Time column in case alone, so it matches no column and this layer
    // draws the row's own text, "first" and "second".
    AddText(*item, "time", {150, 200, 0, 20}, font);
    // Puts the layers' keyframes in force, since a layer without one draws nothing.
    item->SetTime(0.0f, false);
    list->item.area = item;
    // With no header and footer, the texts in the journal come from the rows alone.
    list->header.area = nullptr;
    list->footer.area = nullptr;
    list->AddColumn("Caption");
    list->AddColumn("Time");
    list->AddRow(u"first", 1);
    list->SetCell(0, 0, u"Level 1");
    list->SetCell(0, 1, u"12:00");
    list->AddRow(u"second", 2);
    list->Draw();
    std::vector<MenuWideString> drawn;
    for (const MenuTextRun& run : journal.texts)
        drawn.push_back(run.text);
    // Cells never set show an empty text; rows are 20 apart (y grows upwards).
    const std::vector<MenuWideString> expected = {u"Level 1", u"12:00", u"first", u"second"};
    EXPECT_EQ(drawn, expected);
    // Runs 2 and 3 come from the same layer in two neighbouring rows, so their y differs by
    // exactly one item height.
    EXPECT_EQ(journal.texts[3].y, journal.texts[2].y - 20);
}

} // namespace listcontent_test
