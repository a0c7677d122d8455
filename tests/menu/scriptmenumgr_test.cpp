// The manager: indices handed out and reused, the page stack under removals, the frame's answer, and
// what survives when one owner's elements go while another owner's elements still name them.
#include "menu/scriptmenumgr.h"

#include "engine/world/scriptmenutransitions.h"
#include "menu/scriptmenuaction.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenurequests.h"
#include "menu/scriptmenutext.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/script_menu_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace scriptmenumgr_test
{
using ScriptMenuMgrTest = ScriptMenuTest;

// Plain, list and grid pages share one index range. Removing the first owner frees 0 and 2, and
// the next creations fill the lowest gap first: 0, then 2, and then 4 at the end.
TEST_F(ScriptMenuMgrTest, CreatingAfterARemovalReusesTheFirstFreedIndex)
{
    EXPECT_EQ(ScriptMenuMgr::CreatePage(&m_a.object), 0);
    EXPECT_EQ(ScriptMenuMgr::CreateListPage(&m_b.object), 1);
    EXPECT_EQ(ScriptMenuMgr::CreateGridPage(&m_a.object, 2, 2), 2);
    EXPECT_EQ(ScriptMenuMgr::CreatePage(&m_b.object), 3);
    ScriptMenuMgr::RemoveElements(&m_a.object);
    // Removal leaves a gap and does not shift later entries, so the index 1 held by the other
    // owner still names its list page.
    EXPECT_EQ(ScriptMenuMgr::Page(0), nullptr);
    EXPECT_NE(ScriptMenuMgr::ListPage(1), nullptr);
    EXPECT_EQ(ScriptMenuMgr::CreatePage(&m_b.object), 0);
    EXPECT_EQ(ScriptMenuMgr::CreatePage(&m_b.object), 2);
    EXPECT_EQ(ScriptMenuMgr::CreatePage(&m_b.object), 4);
}

TEST_F(ScriptMenuMgrTest, IndicesThatNameNoElementOfTheKindGiveNothing)
{
    const int page = ScriptMenuMgr::CreatePage(&m_a.object);
    const int list = ScriptMenuMgr::CreateListPage(&m_a.object);
    // The two pages take indices 0 and 1, so 2 is the first index past the end. The lookups have
    // to reject negative and very large values before they reach the storage.
    for (int index : {-1, 2, 1000, 1 << 30})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(ScriptMenuMgr::Page(index), nullptr);
        EXPECT_EQ(ScriptMenuMgr::Item(index), nullptr);
        EXPECT_EQ(ScriptMenuMgr::Text(index), nullptr);
        EXPECT_EQ(ScriptMenuMgr::Action(index), nullptr);
        EXPECT_EQ(ScriptMenuMgr::Transition(index), nullptr);
        EXPECT_EQ(ScriptMenuMgr::Condition(index), nullptr);
        // The focused item is reported as a number, and a page that does not exist gives 0 rather
        // than a negative value.
        EXPECT_EQ(ScriptMenuMgr::GetFocusedItem(index), 0);
    }
    // An index within range is not enough: the lookup also checks the kind of page, so a plain
    // page is not returned as a list page.
    EXPECT_EQ(ScriptMenuMgr::ListPage(page), nullptr);
    EXPECT_EQ(ScriptMenuMgr::GridPage(list), nullptr);
    EXPECT_NE(ScriptMenuMgr::ListPage(list), nullptr);
    // A bad fade kind leaves an empty entry.
    EXPECT_EQ(ScriptMenuMgr::CreateAlphaFade(&m_a.object, 5, 0, 255, 1.0f, 0.0f, 1.0f), 0);
    EXPECT_EQ(ScriptMenuMgr::Transition(0), nullptr);
    // No action has been created yet, so 7 names nothing, and the list is created all the same.
    EXPECT_EQ(ScriptMenuMgr::CreateActionList(&m_a.object, 7, -1), 0);
    EXPECT_NE(ScriptMenuMgr::Action(0), nullptr);
}

TEST_F(ScriptMenuMgrTest, RemovingOneOwnersPagesKeepsTheOthersOnTheStackInTheirOrder)
{
    const int b1 = MakePage(m_b, 1);
    const int a1 = MakePage(m_a, 1);
    const int b2 = MakePage(m_b, 1);
    const int a2 = MakePage(m_a, 1);
    // The owners alternate on the stack, so removing one of them has to close two separate gaps
    // and not just cut off the end.
    for (int page : {b1, a1, b2, a2})
    {
        ScriptMenuMgr::Page(page)->Open(1, 2, nullptr);
        RunFor(50);
    }
    ASSERT_EQ(ScriptMenuMgr::StackCount(), 4);
    // The pointers are taken before the removal, so the checks below show that the same objects
    // moved down, not merely that the count is right.
    ScriptMenuPage* keptFirst = ScriptMenuMgr::Page(b1);
    ScriptMenuPage* keptSecond = ScriptMenuMgr::Page(b2);
    ScriptMenuMgr::RemoveElements(&m_a.object);
    ASSERT_EQ(ScriptMenuMgr::StackCount(), 2);
    EXPECT_EQ(ScriptMenuMgr::StackEntry(0), keptFirst);
    EXPECT_EQ(ScriptMenuMgr::StackEntry(1), keptSecond);
    EXPECT_TRUE(Frame());
}

// The item is on no page and the stack is empty, so only the transition update can change its
// alpha. The false answer reports the absence of pages and does not mean that the frame did
// nothing.
TEST_F(ScriptMenuMgrTest, AnEmptyStackStillServesTheTransitionsAndAnswersFalse)
{
    const int item = MakeItem(m_a, 0);
    const int fade = MakeFade(m_a, 100);
    ScriptMenuNode* node = ScriptMenuMgr::Item(item);
    ScriptMenu_RetargetAndStart({ScriptMenuMgr::Transition(fade)}, node);
    EXPECT_FALSE(Frame(0));
    EXPECT_FALSE(Frame(50));
    // Half of the 100 has passed, and half of 255 is 127.5, which is cut to 127. The next frame
    // brings the total to 110, past the end, and the alpha stops at 255.
    EXPECT_EQ(node->GetShownElement()->Alpha(), 127);
    EXPECT_FALSE(Frame(60));
    EXPECT_EQ(node->GetShownElement()->Alpha(), 255);
}

TEST_F(ScriptMenuMgrTest, APageOpenedOnAFullStackStaysClosed)
{
    for (int i = 0; i < ScriptMenuMgr::kStackSize; ++i)
    {
        // Mode 2 leaves the page below open, so every page goes on the stack.
        ScriptMenuMgr::Page(MakePage(m_a, 1))->Open(1, 2, nullptr);
    }
    ASSERT_EQ(ScriptMenuMgr::StackCount(), ScriptMenuMgr::kStackSize);
    ScriptMenuPage* extra = ScriptMenuMgr::Page(MakePage(m_a, 1));
    // Opening gives no return value to test, so the refusal shows only in the page's state and the
    // unchanged count.
    extra->Open(1, 2, nullptr);
    EXPECT_EQ(extra->State(), ScriptMenuPage::kClosed);
    EXPECT_EQ(ScriptMenuMgr::StackCount(), ScriptMenuMgr::kStackSize);
    RunFor(100);
}

// The balance is taken before the first element exists, so every block allocated afterwards has to
// be returned for it to match.
TEST_F(ScriptMenuMgrTest, RemovingEverythingAndDestroyingGiveEveryBlockBack)
{
    const AllocBalance balance;
    const int list = ScriptMenuMgr::CreateListPage(&m_a.object);
    ScriptMenuMgr::ListPage(list)->InsertText("kept in engine memory");
    ScriptMenuMgr::ListPage(list)->InsertText("another");
    ScriptMenuMgr::Page(MakePage(m_b, 3))->Open(1, 0, nullptr);
    ScriptMenuMgr::CreateStickPush(&m_b.object, 0, 0, 1);
    MakeFade(m_a, 10);
    // A null owner removes the elements of all owners, including the page that is still open on
    // the stack.
    ScriptMenuMgr::RemoveElements(nullptr);
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 0);
    EXPECT_TRUE(ScriptMenu_Transitions().empty());
    EXPECT_TRUE(ScriptMenu_Conditions().empty());
    EXPECT_TRUE(balance.AtStart());
    // This list page is left in place on purpose, so that Destroy alone has to free the page and
    // its text.
    ScriptMenuMgr::ListPage(ScriptMenuMgr::CreateListPage(&m_a.object))->InsertText("freed by Destroy");
    ScriptMenuMgr::Destroy();
    EXPECT_FALSE(ScriptMenuMgr::Exists());
    EXPECT_TRUE(balance.AtStart());
    // Destroy leaves no manager behind, so one is created again before the test ends.
    ScriptMenuMgr::Create();
}

// Every element, fade and condition takes its storage from the default engine allocator and gives it back.
TEST_F(ScriptMenuMgrTest, ElementsLiveInEngineMemory)
{
    // Creates a single element, checks that it took at least one block and that removing its owner
    // gives everything back. A failed assertion returns only from this lambda, so the remaining
    // kinds are still tested.
    const auto one = [this](const char* name, const std::function<int()>& create)
    {
        SCOPED_TRACE(name);
        const AllocBalance balance;
        ASSERT_GE(create(), 0);
        EXPECT_GE(balance.Blocks(), 1);
        ScriptMenuMgr::RemoveElements(&m_a.object);
        EXPECT_TRUE(balance.AtStart());
    };
    one("page", [this] { return ScriptMenuMgr::CreatePage(&m_a.object); });
    one("grid page", [this] { return ScriptMenuMgr::CreateGridPage(&m_a.object, 1, 1); });
    one("item", [this] { return ScriptMenuMgr::CreateItem(&m_a.object); });
    one("text element", [this] { return ScriptMenuMgr::CreateTextElement(&m_a.object); });
    one("navigate action", [this] { return ScriptMenuMgr::CreateNavigateAction(&m_a.object); });
    one("fade", [this] { return MakeFade(m_a, 10); });
    one("condition", [this] { return ScriptMenuMgr::CreateStickPush(&m_a.object, 0, 0, 1); });
}

// Owner A's elements named by owner B's: after A goes, B's page is updated and navigated (the sanitizer
// catches any freed element still reached).
TEST_F(ScriptMenuMgrTest, RemovingAnOwnerLeavesNoOtherElementHoldingItsElements)
{
    struct Row
    {
        const char* name;
        // The functions capture nothing and so convert to plain pointers. They receive the owner
        // that will be removed, the owner that stays and the latter's page, which already has two
        // items.
        void (*link)(OBJ_GameObject* a, OBJ_GameObject* b, ScriptMenuPage* page);
    };
    const Row rows[] = {
        {"A's item on B's page",
         [](OBJ_GameObject* a, OBJ_GameObject*, ScriptMenuPage* page)
         {
             // The same item is added twice, so the removal has to drop both entries and not stop
             // at the first.
             ScriptMenuNode* item = ScriptMenuMgr::Item(ScriptMenuMgr::CreateItem(a));
             page->AddItem(item, 0, 1);
             page->AddItem(item, 1, 0);
         }},
        {"A's text element on B's item",
         [](OBJ_GameObject* a, OBJ_GameObject*, ScriptMenuPage* page)
         {
             // One text element serves two items in different looks, so both references have to be
             // cleared.
             ScriptMenuText* text = ScriptMenuMgr::Text(ScriptMenuMgr::CreateTextElement(a));
             page->Items()[0]->SetNormalElement(text);
             page->Items()[1]->SetDisabledElement(text);
         }},
        {"A's actions and condition on B's item and page",
         [](OBJ_GameObject* a, OBJ_GameObject*, ScriptMenuPage* page)
         {
             // The references are nested: B's item holds a list that holds another action, and B's
             // page holds an action that holds a condition. All of the inner elements belong to A
             // and go with it.
             const int focus = ScriptMenuMgr::CreateItemAction(a, 0);
             const int list = ScriptMenuMgr::CreateActionList(a, focus, -1);
             page->Items()[0]->AddAction(ScriptMenuMgr::Action(list));
             const int stick = ScriptMenuMgr::CreateStickPush(a, 0, 0, 1);
             const int navigate = ScriptMenuMgr::CreateNavigateAction(a);
             ScriptMenuMgr::Action(navigate)->AddCondition(ScriptMenuMgr::Condition(stick));
             page->AddAction(ScriptMenuMgr::Action(navigate));
         }},
        {"A's fade in B's lists",
         [](OBJ_GameObject* a, OBJ_GameObject*, ScriptMenuPage* page)
         {
             // The fade sits in a page list and in an item list at once, and both must let go of
             // it.
             ScriptMenuTransition* fade =
                 ScriptMenuMgr::Transition(ScriptMenuMgr::CreateAlphaFade(a, 0, 0, 255, 1.0f, 0.0f, 1.0f));
             page->AddTransition(fade, ScriptMenuPage::kCloseList);
             page->Items()[0]->AddTransition(fade, ScriptMenuNode::kEnabledLook);
         }},
        {"B's page opened over A's page, its close action targeting it",
         [](OBJ_GameObject* a, OBJ_GameObject* b, ScriptMenuPage* page)
         {
             // The close action belongs to B and survives, but it names A's page by index. B's
             // page also has that page below it on the stack and was given it when it was opened.
             const int below = ScriptMenuMgr::CreatePage(a);
             ScriptMenuMgr::Page(below)->AddItem(ScriptMenuMgr::Item(ScriptMenuMgr::CreateItem(a)), 0, 1);
             ScriptMenuMgr::Page(below)->Open(1, 0, nullptr);
             page->Open(1, 0, ScriptMenuMgr::Page(below));
             ScriptMenuAction* close = ScriptMenuMgr::Action(ScriptMenuMgr::CreateCloseAction(b, 1, below, 1));
             close->AddCondition(ScriptMenuMgr::Condition(ScriptMenuMgr::CreateButtonPressed(b, 0, 1)));
             page->AddAction(close);
         }},
        {"A's page bound to a text slot",
         [](OBJ_GameObject* a, OBJ_GameObject*, ScriptMenuPage*)
         {
             const int slot = ScriptMenuMgr::CreatePage(a);
             ScriptMenuMgr::Page(slot)->AddItem(ScriptMenuMgr::Item(ScriptMenuMgr::CreateItem(a)), 0, 1);
             // The slot keeps its own reference to the page outside the stack and the owners'
             // elements. It is checked through the requests object after the removal.
             ScriptMenuMgr::BindPageToSlot(2, slot);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Clears both owners' elements and the stick deflection left by the previous row, so the
        // rows do not depend on their order.
        ScriptMenuMgr::RemoveElements(nullptr);
        Input() = {};
        const int page = MakePage(m_b, 2);
        ScriptMenuPage* bPage = ScriptMenuMgr::Page(page);
        // B's own fade targets every item of B's page while it opens.
        bPage->AddTransition(ScriptMenuMgr::Transition(MakeFade(m_b, 200)), ScriptMenuPage::kOpenList);
        // The links are made before the page opens, so opening and the first frame already use A's
        // elements.
        row.link(&m_a.object, &m_b.object, bPage);
        bPage->Open(1, 0, nullptr);
        Frame();
        ScriptMenuMgr::RemoveElements(&m_a.object);
        EXPECT_EQ(ScriptMenuMgr::Requests()->SlotPage(2), nullptr);
        EXPECT_FALSE(ScriptMenuMgr::HoldsElementsOf(&m_a.object));
        // This runs longer than the page's own fade of 200, so the page can finish opening
        // although elements were taken from it part way.
        RunFor(300);
        EXPECT_EQ(bPage->State(), ScriptMenuPage::kOpen);
        // Input, navigation and closing follow, because these paths go through the items, actions
        // and transition lists from which A's elements were removed.
        Input().stick[1] = -1.0f;
        RunFor(100);
        bPage->Navigate(1);
        bPage->Close(1, nullptr, 1);
        RunFor(300);
        EXPECT_EQ(bPage->State(), ScriptMenuPage::kClosed);
    }
}

} // namespace scriptmenumgr_test
