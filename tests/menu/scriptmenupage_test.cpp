// Script menu pages: the state machine over a fake clock, the stack moves of the open modes and of the
// closes, request pages, and the list and grid forms.
#include "menu/scriptmenupage.h"

#include "menu/scriptmenuaction.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenutext.h"
#include "tests/support/script_menu_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace scriptmenupage_test
{
using ScriptMenuPageTest = ScriptMenuTest;

// The fixture's Make helpers hand out indices, so the tests look the page up again at each use.
ScriptMenuPage* Page(int index)
{
    return ScriptMenuMgr::Page(index);
}

// A page needs an enabled item to focus before it can open. Until it has one it waits in the
// opening state, and the transitions of its open list are not started.
TEST_F(ScriptMenuPageTest, APageWhoseItemsAreAllDisabledStaysOpeningWithoutTransitions)
{
    const int page = MakePage(m_a, 2);
    const int fade = MakeFade(m_a, 100);
    Page(page)->AddTransition(ScriptMenuMgr::Transition(fade), ScriptMenuPage::kOpenList);
    for (ScriptMenuNode* item : Page(page)->Items())
    {
        item->SetEnabled(false);
    }
    Page(page)->Open(1, 0, nullptr);
    EXPECT_EQ(Page(page)->State(), ScriptMenuPage::kOpening);
    EXPECT_EQ(Page(page)->FocusedItem(), nullptr);
    EXPECT_FALSE(Page(page)->ListRunning(ScriptMenuPage::kOpenList));
    // Twice the length of the fade, to show that time alone does not open the page.
    RunFor(200);
    EXPECT_EQ(Page(page)->State(), ScriptMenuPage::kOpening);
    // Once an item is enabled the page takes it and opens.
    Page(page)->Items()[1]->SetEnabled(true);
    // Only half the fade's 100, yet the page is open afterwards: an item enabled late opens the
    // page without waiting for the open list.
    RunFor(50);
    EXPECT_EQ(Page(page)->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(Page(page)->FocusedItem(), Page(page)->Items()[1]);
}

TEST_F(ScriptMenuPageTest, OpeningOverAnOpenPageSuspendsItAndClosingTheNewPageResumesIt)
{
    const int below = MakePage(m_a, 1);
    const int above = MakePage(m_a, 1);
    // The fade on the resume list makes the resuming state last long enough to be seen: still
    // resuming after 50, open after 100 more.
    Page(below)->AddTransition(ScriptMenuMgr::Transition(MakeFade(m_a, 100)), ScriptMenuPage::kResumeList);
    Page(below)->Open(1, 0, nullptr);
    Frame();
    ASSERT_EQ(Page(below)->State(), ScriptMenuPage::kOpen);
    Page(above)->Open(1, 0, nullptr);
    EXPECT_EQ(Page(above)->Parent(), Page(below));
    // Opening the upper page moves the lower one to suspending within the same call, before any
    // frame runs. Frames are only needed to reach suspended.
    EXPECT_EQ(Page(below)->State(), ScriptMenuPage::kSuspending);
    RunFor(50);
    EXPECT_EQ(Page(below)->State(), ScriptMenuPage::kSuspended);
    EXPECT_EQ(Page(above)->State(), ScriptMenuPage::kOpen);
    Page(above)->Close(0, nullptr, 1);
    // Closing the top page starts the resume at once, also within the call.
    EXPECT_EQ(Page(below)->State(), ScriptMenuPage::kResuming);
    RunFor(50);
    EXPECT_EQ(Page(below)->State(), ScriptMenuPage::kResuming);
    RunFor(100);
    EXPECT_EQ(Page(below)->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(Page(above)->State(), ScriptMenuPage::kClosed);
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 1);
    EXPECT_EQ(ScriptMenuMgr::Top(), Page(below));
}

TEST_F(ScriptMenuPageTest, ModeThreeClosesTheChainAndOpensThePageOnceTheBottomHasClosed)
{
    const int bottom = MakePage(m_a, 1);
    const int middle = MakePage(m_a, 1);
    const int next = MakePage(m_a, 1);
    Page(bottom)->Open(1, 0, nullptr);
    Frame();
    Page(middle)->Open(1, 0, nullptr);
    RunFor(50);
    ASSERT_EQ(ScriptMenuMgr::StackCount(), 2);
    // The second argument is the open mode. In mode 3 the call only starts closing the pages on
    // the stack; the new page stays closed until the bottom one is gone.
    Page(next)->Open(1, 3, nullptr);
    EXPECT_EQ(Page(next)->State(), ScriptMenuPage::kClosed);
    EXPECT_EQ(Page(middle)->State(), ScriptMenuPage::kClosing);
    RunFor(100);
    EXPECT_EQ(Page(bottom)->State(), ScriptMenuPage::kClosed);
    EXPECT_EQ(Page(middle)->State(), ScriptMenuPage::kClosed);
    EXPECT_EQ(Page(next)->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 1);
    EXPECT_EQ(ScriptMenuMgr::Top(), Page(next));
    // The stack was empty when the page finally opened, so it has no parent, unlike a page opened
    // over another one.
    EXPECT_EQ(Page(next)->Parent(), nullptr);
}

TEST_F(ScriptMenuPageTest, ACloseWithoutCascadeNeverOpensItsTarget)
{
    const int page = MakePage(m_a, 1);
    const int target = MakePage(m_a, 1);
    Page(page)->Open(1, 0, nullptr);
    Frame();
    Page(page)->Close(0, Page(target), 1);
    RunFor(100);
    EXPECT_EQ(Page(page)->State(), ScriptMenuPage::kClosed);
    // The target is passed to Close() but stays closed even after the closing page has gone, and
    // the empty stack makes the next frame report false.
    EXPECT_EQ(Page(target)->State(), ScriptMenuPage::kClosed);
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 0);
    EXPECT_FALSE(Frame());
}

// A page with a request id skips the frame-driven states. Open() and Close() both finish before
// they return, and the 500 fade on its open list is not run.
TEST_F(ScriptMenuPageTest, ARequestPageOpensAndClosesWithinTheCall)
{
    const int below = MakePage(m_a, 1);
    const int request = MakePage(m_a, 2);
    Page(request)->AddTransition(ScriptMenuMgr::Transition(MakeFade(m_a, 500)), ScriptMenuPage::kOpenList);
    Page(below)->Open(1, 0, nullptr);
    Frame();
    Page(request)->SetRequestId(7);
    Page(request)->Open(1, 0, nullptr);
    EXPECT_EQ(Page(request)->State(), ScriptMenuPage::kOpen);
    EXPECT_FALSE(Page(request)->ListRunning(ScriptMenuPage::kOpenList));
    // Since the fade is skipped, the call itself must leave the items fully visible and the first
    // one focused.
    EXPECT_EQ(Page(request)->Items()[0]->GetShownElement()->Alpha(), 255);
    EXPECT_TRUE(Page(request)->Items()[0]->GetShownElement()->Focused());
    RunFor(50);
    Page(request)->Close(0, nullptr, 1);
    EXPECT_EQ(Page(request)->State(), ScriptMenuPage::kClosed);
    // The page below is open again as soon as Close() returns, with no resuming state in between.
    EXPECT_EQ(Page(below)->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(ScriptMenuMgr::Top(), Page(below));
}

// The item's action moves the focus and the page's action sends a message, so the effect of each
// can be told apart after a single frame.
TEST_F(ScriptMenuPageTest, AnOpenPageRunsTheFocusedItemsActionsThenItsOwn)
{
    const int page = MakePage(m_a, 3);
    ScriptMenuNode* second = Page(page)->Items()[1];
    Page(page)->Items()[0]->AddAction(ScriptMenuMgr::Action(ScriptMenuMgr::CreateItemAction(&m_a.object, 1)));
    AI_Message message{};
    message.id = 42;
    Page(page)->AddAction(ScriptMenuMgr::Action(ScriptMenuMgr::CreateMessageAction(&m_a.object, message)));
    Page(page)->Open(1, 0, nullptr);
    // This frame only opens the page. Actions start with the next one, which is why exactly one
    // message is in the queue later.
    Frame();
    ASSERT_EQ(Page(page)->State(), ScriptMenuPage::kOpen);
    Frame();
    EXPECT_EQ(Page(page)->FocusedItem(), second);
    EXPECT_EQ(ScriptMenuMgr::GetFocusedItem(page), 1);
    EXPECT_TRUE(second->NormalElement()->Focused());
    EXPECT_FALSE(Page(page)->Items()[0]->NormalElement()->Focused());
    ASSERT_EQ(m_a.queue.count, 1u);
    EXPECT_EQ(m_a.queue.slots[0].id, 42);
    // A disabled focused item hands the focus on; with none left the page closes.
    second->SetEnabled(false);
    // The focus passes to the next enabled item, index 2, and not back to index 0, which is still
    // enabled at this point.
    Frame();
    EXPECT_EQ(Page(page)->FocusedItem(), Page(page)->Items()[2]);
    Page(page)->Items()[0]->SetEnabled(false);
    Page(page)->Items()[2]->SetEnabled(false);
    Frame();
    EXPECT_EQ(Page(page)->State(), ScriptMenuPage::kClosing);
}

TEST_F(ScriptMenuPageTest, GridNavigationWrapsWithTheRowFiveAndSixSpecials)
{
    // A 7 x 7 grid opens on row 6, column 0; 0 up, 1 down, 2 left, 3 right.
    struct Row
    {
        const char* name;
        std::vector<int> moves;
        int row, column;
    };
    // On row 5 a sideways move first shifts the column across a block, 2 to 4 or 5 to 6 going
    // right and the reverse going left, and then steps by one. Four moves right from column 0
    // therefore visit 1, 2, 5 and 0; three moves left visit 6, 4 and 1.
    const Row rows[] = {
        {"row 5 column 0 left wraps to 6", {0, 2}, 5, 6},
        {"row 5 column 6 left: 6 becomes 5, then 4", {0, 2, 2}, 5, 4},
        {"row 5 column 4 left: 4 becomes 2, then 1", {0, 2, 2, 2}, 5, 1},
        {"row 5 column 2 right: 2 becomes 4, then 5", {0, 3, 3, 3}, 5, 5},
        {"row 5 column 5 right: 5 becomes 6, then wraps to 0", {0, 3, 3, 3, 3}, 5, 0},
        {"row 6 does not move sideways", {2, 3, 3}, 6, 0},
        {"down from the last row wraps to 0, up wraps back", {1, 0}, 6, 0},
        {"a plain row wraps both ways", {1, 1, 1, 2}, 2, 6},
        {"a plain row wraps right", {1, 1, 1, 2, 3}, 2, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ScriptMenuMgr::RemoveElements(nullptr);
        auto* page = ScriptMenuMgr::GridPage(ScriptMenuMgr::CreateGridPage(&m_a.object, 7, 7));
        for (int r = 0; r < 7; ++r)
        {
            for (int c = 0; c < 7; ++c)
            {
                // The column comes before the row. All 49 cells are filled, so the focus never has
                // to fall back to another cell.
                page->SetCell(ScriptMenuMgr::Item(MakeItem(m_a, 0)), 0, c, r);
            }
        }
        page->Open(1, 0, nullptr);
        Frame();
        ASSERT_EQ(page->Row(), 6);
        for (int move : row.moves)
        {
            page->Navigate(move);
        }
        EXPECT_EQ(page->Row(), row.row);
        EXPECT_EQ(page->Column(), row.column);
        // With every cell filled row by row, an item's place is row * 7 + column: row 5, column 6
        // is item 41. In a grid with gaps this would not hold, because Items() has filled cells
        // only.
        EXPECT_EQ(page->FocusedItem(), page->Items()[static_cast<std::size_t>(row.row * 7 + row.column)]);
    }
}

TEST_F(ScriptMenuPageTest, AGridFocusesTheNearestEarlierFilledCellAndBadSizesGiveNoCells)
{
    const int grid = ScriptMenuMgr::CreateGridPage(&m_a.object, 3, 2);
    auto* page = ScriptMenuMgr::GridPage(grid);
    const int first = MakeItem(m_a, 0);
    page->SetCell(ScriptMenuMgr::Item(first), 1, 1, 0);
    // The grid has 3 rows and 2 columns, so column 3 lies outside, as does row -1 in the next
    // call.
    page->SetCell(ScriptMenuMgr::Item(MakeItem(m_a, 1)), 0, 3, 0); // outside: nothing
    page->SetCell(ScriptMenuMgr::Item(MakeItem(m_a, 1)), 0, 0, -1);
    EXPECT_EQ(page->Items().size(), 1u);
    page->Open(1, 0, nullptr);
    Frame();
    page->Navigate(3); // row 1, column 1: empty, so row 0 column 1
    EXPECT_EQ(page->FocusedItem(), ScriptMenuMgr::Item(first));
    // No rows, no columns, a negative count, and a size whose product, 65536 * 65536, wraps to 0
    // in 32 bits.
    for (auto size : {std::pair{0, 4}, {4, 0}, {-3, 2}, {1 << 16, 1 << 16}})
    {
        const int bad = ScriptMenuMgr::CreateGridPage(&m_a.object, size.first, size.second);
        auto* empty = ScriptMenuMgr::GridPage(bad);
        empty->SetCell(ScriptMenuMgr::Item(first), 0, 0, 0);
        // Moves in both directions must return quietly, since there is no row or column to wrap
        // within.
        empty->Navigate(1);
        empty->Navigate(2);
        EXPECT_TRUE(empty->Items().empty());
    }
}

class ScriptMenuListPageTest : public ScriptMenuTest
{
protected:
    // A list page of that many rows, each an item whose element shows its row text in string k.
    ScriptMenuListPage* MakeList(int rows, int strings)
    {
        const int index = ScriptMenuMgr::CreateListPage(&m_a.object);
        ScriptMenuListPage* page = ScriptMenuMgr::ListPage(index);
        for (int k = 0; k < rows; ++k)
        {
            page->AddItem(ScriptMenuMgr::Item(MakeItem(m_a, k)), 0, 0);
        }
        for (int i = 0; i < strings; ++i)
        {
            // Strings are named after their place in the list, so a test can read the scroll
            // position from the text shown.
            page->InsertText(("s" + std::to_string(i)).c_str());
        }
        return page;
    }

    // Reads the text drawn in the visual's string slots and not the list's own strings, so it
    // shows what scrolling really put on screen.
    std::vector<std::string> Shown(int rows) const
    {
        std::vector<std::string> shown;
        for (int k = 0; k < rows; ++k)
        {
            shown.push_back(TextOf(m_a.visual, k));
        }
        return shown;
    }
};

// The row follows the selection up to 3 and stays there. The string on the top row is the
// selection minus the row: with string 5 selected on row 3, the top row shows "s2".
TEST_F(ScriptMenuListPageTest, TheFocusStopsOnRowThreeAndTheStringsScrollUnderIt)
{
    ScriptMenuListPage* page = MakeList(6, 20);
    page->Open(1, 0, nullptr);
    Frame();
    EXPECT_EQ(Shown(6), (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4", "s5"}));
    struct Step
    {
        int selected, row;
        const char* top;
    };
    const Step steps[] = {{1, 1, "s0"}, {2, 2, "s0"}, {3, 3, "s0"}, {4, 3, "s1"}, {5, 3, "s2"}, {6, 3, "s3"}};
    for (const Step& step : steps)
    {
        page->Navigate(1);
        EXPECT_EQ(page->GetPosition(), step.selected);
        EXPECT_EQ(page->Row(), step.row);
        EXPECT_EQ(page->FocusedItem(), page->Items()[static_cast<std::size_t>(step.row)]);
        EXPECT_EQ(Shown(1)[0], step.top);
        EXPECT_STREQ(page->GetCurrentText(), ("s" + std::to_string(step.selected)).c_str());
    }
    EXPECT_EQ(page->GetVisiblePosition(), 3);
    // Thirty moves are more than the list has strings. The selection stops at 19 instead of
    // wrapping as a grid does, and the top string is 19 - 3 = 16, which leaves the last two of the
    // six rows blank.
    for (int i = 0; i < 30; ++i)
    {
        page->Navigate(3);
    }
    EXPECT_EQ(page->GetPosition(), 19);
    EXPECT_EQ(Shown(6), (std::vector<std::string>{"s16", "s17", "s18", "s19", " ", " "}));
    for (int i = 0; i < 30; ++i)
    {
        page->Navigate(0);
    }
    EXPECT_EQ(page->GetPosition(), 0);
    // Going back up, the row follows the selection to 0 once there is nothing left to scroll.
    EXPECT_EQ(page->Row(), 0);
}

TEST_F(ScriptMenuListPageTest, AListWithoutStringsNavigatesAndRefreshesWithoutEffect)
{
    ScriptMenuListPage* page = MakeList(3, 0);
    page->Open(1, 0, nullptr);
    Frame();
    // Copied after the page has opened, so the comparison covers only what the two moves and the
    // refresh might write.
    std::vector<DISP_TextString> before(m_a.visual->strings, m_a.visual->strings + DISP_TEXT_STRINGS);
    page->Navigate(1);
    page->Navigate(0);
    page->Refresh();
    EXPECT_EQ(std::memcmp(before.data(), m_a.visual->strings, sizeof(DISP_TextString) * DISP_TEXT_STRINGS), 0);
    EXPECT_EQ(page->GetPosition(), 0);
    EXPECT_EQ(page->GetCurrentText(), nullptr);
}

// Removing the current string changes the selection in two steps: it passes to the following
// string, then goes up by one. From "s2" that leads over "s3" to "s1", and the position drops from
// 2 to 1.
TEST_F(ScriptMenuListPageTest, RemovingTheCurrentStringMovesTheCurrentOneOn)
{
    ScriptMenuListPage* page = MakeList(3, 4);
    page->Open(1, 0, nullptr);
    Frame();
    page->Navigate(1);
    page->Navigate(1);
    ASSERT_STREQ(page->GetCurrentText(), "s2");
    page->RemoveText("s2");
    EXPECT_EQ(page->GetCount(), 3);
    // The current string moved on to "s3" and the page went up one.
    EXPECT_STREQ(page->GetCurrentText(), "s1");
    EXPECT_EQ(page->GetPosition(), 1);
    // A text that is not in the list changes nothing.
    page->RemoveText("absent");
    EXPECT_EQ(page->GetCount(), 3);
    // Does more than return to the start: it empties the list, so there is no current string
    // afterwards.
    page->Rewind();
    EXPECT_EQ(page->GetCount(), 0);
    EXPECT_EQ(page->GetCurrentText(), nullptr);
}

} // namespace scriptmenupage_test
