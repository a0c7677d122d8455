// The message-box pages the page builder makes at its start: the five slots, the answers' up/down ring and
// its absence on a one-answer box, the line positions, the string numbers, the answers' return actions, the
// two limits and the removal of every element with the owner's.
#include "engine/world/shellhooks.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenurequests.h"
#include "menu/scriptmenutext.h"
#include "scripts/camera/menus.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace menus_pages_test
{
// Reads the pages the menus actor has already built by the end of SetUp, then calls the builder's
// own functions for the limits. The owner is mapped under its key and the menu manager created
// before the actor starts, because the actor builds its pages for that owner as it starts. Button
// presses are faked through a shell hook that compares with one shared variable, which FocusAfter
// sets around a single run of an item's actions. TearDown puts the saved hooks back.
constexpr std::uint32_t kOwnerKey = 0x0B0044F7;
// The hook lambda captures nothing, so the button it compares with lives at namespace scope. -1
// stands for no button held.
int g_pressed = -1;

class MenusPagesTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_pressed = -1;
        // Starts from a copy of the saved hooks, so the members not replaced here keep working.
        ENG_ShellHooks hooks = m_saved;
        hooks.isButtonPressed = [](int pad, int button) { return pad == 0 && button == g_pressed; };
        ENG_SetShellHooks(hooks);
        ScriptMenuMgr::Create();
        OpenScene({&Menus::kModel}, {kOwnerKey});
        owner = Plain();
        MapObject(kOwnerKey, owner);
        menus = Actor(Menus::kModel);
        self = AI_InstanceOfObject(menus);
    }
    void TearDown() override
    {
        ScriptMenuMgr::Destroy();
        ENG_SetShellHooks(m_saved);
        ScriptTest::TearDown();
    }
    static ScriptMenuPage* Box(int slot) { return ScriptMenuMgr::Requests()->SlotPage(slot); }
    // The item the focus moves to from the item with the button pressed.
    static ScriptMenuNode* FocusAfter(ScriptMenuPage* page, ScriptMenuNode* from, int button)
    {
        // The focus is set by hand first, so the result does not depend on where an earlier call
        // left it. If no action moves it, the item passed in comes back, which is what the
        // one-answer case relies on.
        page->FocusItem(from);
        g_pressed = button;
        from->RunActions(page);
        // Released before returning, so a later frame does not see the button still held.
        g_pressed = -1;
        return page->FocusedItem();
    }
    // Reads the first string of the element; the second string of a two-string title is not seen
    // through this.
    static const ScriptMenuStringFields& LineOf(const ScriptMenuNode* item)
    {
        return item->NormalElement()->GetString(0)->Fields();
    }

    OBJ_GameObject* owner = nullptr;
    OBJ_GameObject* menus = nullptr;
    AI_Instance* self = nullptr;

private:
    // Taken when the fixture is constructed, before SetUp installs its own hook.
    const ENG_ShellHooks m_saved = ENG_GetShellHooks();
};

TEST_F(MenusPagesTest, FiveBoxesAreBoundWithTheirAnswersAndStringNumbersFourToNineteen)
{
    // Answers per slot: 1 + 1 + 2 + 3 + 1 = 8. The titles add 1 + 2 + 2 + 2 + 1 = 8 strings, 16 in
    // all, which is the count of the numbers 4 to 19.
    const std::size_t answers[] = {1, 1, 2, 3, 1};
    std::vector<std::int32_t> numbers;
    for (int slot = 0; slot < 5; ++slot)
    {
        SCOPED_TRACE(slot);
        ScriptMenuPage* page = Box(slot);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->Items().size(), answers[slot]);
        ASSERT_EQ(page->ExtraItems().size(), 1u) << "the title line";
        const ScriptMenuText* title = page->ExtraItems()[0]->NormalElement();
        for (int i = 0; i < title->StringCount(); ++i)
        {
            numbers.push_back(title->GetString(i)->Fields().stringNumber);
        }
        for (const ScriptMenuNode* item : page->Items())
        {
            numbers.push_back(LineOf(item).stringNumber);
        }
        EXPECT_EQ(title->StringCount(), slot >= 1 && slot <= 3 ? 2 : 1) << "the extra line of the answer boxes";
    }
    // Sorted because which slot holds which number does not matter here; a gap or a number used
    // twice still breaks the comparison.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::int32_t> expected;
    for (std::int32_t n = 4; n <= 19; ++n)
    {
        expected.push_back(n);
    }
    EXPECT_EQ(numbers, expected);
}

TEST_F(MenusPagesTest, UpAndDownRingAroundThreeAnswersAndOneAnswerHasNoRing)
{
    ScriptMenuPage* three = Box(3);
    ASSERT_NE(three, nullptr);
    const std::vector<ScriptMenuNode*> items = three->Items();
    ASSERT_EQ(items.size(), 3u);
    // 12 is the up button and 14 the down button.
    EXPECT_EQ(FocusAfter(three, items[0], 12), items[2]) << "up from the first goes to the last";
    EXPECT_EQ(FocusAfter(three, items[2], 14), items[0]) << "down from the last goes to the first";
    EXPECT_EQ(FocusAfter(three, items[1], 12), items[0]);
    EXPECT_EQ(FocusAfter(three, items[1], 14), items[2]);

    ScriptMenuPage* one = Box(1);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->Items().size(), 1u);
    ScriptMenuNode* only = one->Items()[0];
    EXPECT_EQ(FocusAfter(one, only, 12), only);
    EXPECT_EQ(FocusAfter(one, only, 14), only);
}

TEST_F(MenusPagesTest, EachAnswerLineLiesAStepBelowTheLastAndTheFirstATenthBelowTheTitle)
{
    ScriptMenuPage* three = Box(3);
    ASSERT_NE(three, nullptr);
    const float titleY = LineOf(three->ExtraItems()[0]).position[1];
    EXPECT_FLOAT_EQ(titleY, 0.45f);
    // Distances are taken from the line before, starting at the title's first string: 0.45, then
    // 0.55, 0.616667 and 0.683334.
    float last = titleY;
    for (std::size_t i = 0; i < three->Items().size(); ++i)
    {
        const ScriptMenuStringFields& line = LineOf(three->Items()[i]);
        EXPECT_NEAR(line.position[1] - last, i == 0 ? 0.1f : 0.066667f, 1e-5f);
        EXPECT_FLOAT_EQ(line.position[0], 0.5f);
        EXPECT_EQ(line.flags, 2053);
        EXPECT_EQ(line.colourA, 0xFF606570u);
        EXPECT_EQ(line.colourB, 0xFFD0F0F5u);
        last = line.position[1];
    }
}

TEST_F(MenusPagesTest, TheTenthAnswerIsTheLastAndTheSixtyFourthStringTheLast)
{
    const ObjRef me = RefOf(menus);
    const ObjRef holder = RefOf(owner);
    std::int32_t page = -1;
    // 40 leaves more than twenty string numbers below 64, so the eleventh answer is refused by the
    // page's own limit and not by the string limit.
    Menus::fn_PageCreate(me, &page, holder, 40, 0.5f, 0.45f, 0.066667f);
    ASSERT_GE(page, 0);
    std::vector<std::int32_t> items;
    for (int i = 0; i < 11; ++i)
    {
        // Reset on each pass, so the refused answer cannot show the tenth one's number.
        std::int32_t item = -1;
        Menus::fn_PageAddTogglableItem(me, &item, holder);
        items.push_back(item);
    }
    EXPECT_GE(items[9], 0);
    EXPECT_EQ(items[10], -1) << "an eleventh answer is refused";
    EXPECT_EQ(ScriptMenuMgr::Page(page)->Items().size(), 10u);

    // The add functions take no page and work on the one made last, so the full page above does
    // not get in the way. The title takes 63 and the item would need 64.
    Menus::fn_PageCreate(me, &page, holder, 63, 0.5f, 0.45f, 0.066667f);
    std::int32_t item = -1;
    Menus::fn_PageAddFadableItem(me, &item, holder, 0);
    EXPECT_EQ(item, -1) << "string number 64 is past the owner's display";
    Menus::fn_PageCreate(me, &page, holder, 62, 0.5f, 0.45f, 0.066667f);
    Menus::fn_PageAddFadableItem(me, &item, holder, 0);
    EXPECT_GE(item, 0) << "63 is the last";
}

TEST_F(MenusPagesTest, RemovingTheOwnersElementsTakesEveryPageAway)
{
    // Checked first, so the null at the end proves a removal and not a page that was never built.
    ASSERT_NE(Box(0), nullptr);
    EXPECT_TRUE(ScriptMenuMgr::HoldsElementsOf(owner));
    ScriptMenuMgr::RemoveElements(owner);
    EXPECT_FALSE(ScriptMenuMgr::HoldsElementsOf(owner));
    EXPECT_EQ(Box(0), nullptr);
    // One more frame with the pages gone; the menus actor has to get through it without them.
    Frame();
}

} // namespace menus_pages_test
