// Script text requests: the queue when a page is in the way, the priority slot that interrupts and gives
// back, the timed closes and the slot layout.
#include "menu/scriptmenurequests.h"

#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/world/world.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenutext.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/script_menu_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scriptmenurequests_test
{
// Adds a way to bind a filled page to a request slot and to read back what a request wrote. The
// slot pages belong to owner A, so their strings land in its text visual, and owner B is left free
// for a page that gets in the way.
class ScriptMenuRequestTest : public ScriptMenuTest
{
protected:
    // A slot page of owner A: one item whose element holds the text line (string 4k) and the extra string
    // (4k + 1), and three extra items holding lines 1..3 (4k + 2, 4k + 3 and string 12 + k).
    ScriptMenuPage* BindSlot(int slot, const std::vector<std::uint16_t>& effects = {})
    {
        const int page = ScriptMenuMgr::CreatePage(&m_a.object);
        const int item = ScriptMenuMgr::CreateItem(&m_a.object);
        const int text = ScriptMenuMgr::CreateTextElement(&m_a.object);
        ScriptMenuText* element = ScriptMenuMgr::Text(text);
        // The string numbers come from the slot modulo 3. Slot 4 gives k = 1, so it uses strings 4
        // and 5 here and 6, 7 and 13 below, while slot 0 uses 0, 1, 2, 3 and 12. Slots 0 and 4 can
        // therefore be bound together, but slots 1 and 4 would share their numbers.
        element->AddOwnString(&m_a.object, "", Fields(4 * (slot % 3)));
        element->AddOwnString(&m_a.object, "", Fields(4 * (slot % 3) + 1));
        for (std::uint16_t effect : effects)
        {
            element->AddEffect(effect);
        }
        ScriptMenuMgr::Item(item)->SetNormalElement(element);
        ScriptMenuMgr::Page(page)->AddItem(ScriptMenuMgr::Item(item), 0, 1);
        const int numbers[3] = {4 * (slot % 3) + 2, 4 * (slot % 3) + 3, 12 + slot % 3};
        for (int number : numbers)
        {
            const int extra = ScriptMenuMgr::CreateItem(&m_a.object);
            const int line = ScriptMenuMgr::CreateTextElement(&m_a.object);
            ScriptMenuMgr::Text(line)->AddOwnString(&m_a.object, "", Fields(number));
            ScriptMenuMgr::Item(extra)->SetNormalElement(ScriptMenuMgr::Text(line));
            ScriptMenuMgr::Page(page)->AddItem(ScriptMenuMgr::Item(extra), 1, 0);
        }
        ScriptMenuMgr::BindPageToSlot(slot, page);
        return ScriptMenuMgr::Page(page);
    }

    // The height of 0.06 comes to 28.8 pixels on a screen 480 high and is cut to 28, which is why
    // the centring test works with 28 / 480 and not with 0.06.
    static ScriptMenuStringFields Fields(int number)
    {
        ScriptMenuStringFields fields;
        fields.stringNumber = number;
        fields.size[0] = 0.1f;
        fields.size[1] = 0.06f;
        return fields;
    }

    std::string Line(int slot) const { return TextOf(m_a.visual, 4 * (slot % 3)); }

    ScriptMenuRequests& Requests() { return *ScriptMenuMgr::Requests(); }
};

TEST_F(ScriptMenuRequestTest, TwoRequestsWhileAPageIsInTheWayShowOnlyTheSecondLater)
{
    ScriptMenuPage* slot = BindSlot(0);
    const int busy = MakePage(m_b, 1);
    // The page fades in for 100 ms, so it is still opening when both requests arrive and they have
    // to wait. RunFor(200) goes past the end of the fade.
    ScriptMenuMgr::Page(busy)->AddTransition(ScriptMenuMgr::Transition(MakeFade(m_b, 100)), ScriptMenuPage::kOpenList);
    ScriptMenuMgr::Page(busy)->Open(1, 0, nullptr);
    const int first = ScriptMenuMgr::RequestText("first", 0, 0, nullptr, nullptr, nullptr);
    const int second = ScriptMenuMgr::RequestText("second", 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(second, first + 1);
    // The later request replaces the waiting one and does not line up behind it. The first has
    // used up an id all the same, so the ids of the texts that get shown can have gaps.
    EXPECT_EQ(Requests().QueueLength(), 1u);
    EXPECT_EQ(slot->State(), ScriptMenuPage::kClosed);
    RunFor(200);
    EXPECT_EQ(slot->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(slot->RequestId(), second);
    EXPECT_EQ(Line(0), "second");
    EXPECT_EQ(Requests().QueueLength(), 0u);
    EXPECT_EQ(Requests().CurrentId(), second);
}

TEST_F(ScriptMenuRequestTest, APriorityRequestInterruptsTheShownOneWhichComesBackAsItWas)
{
    ScriptMenuPage* ordinary = BindSlot(0);
    ScriptMenuPage* priority = BindSlot(4);
    const int id = ScriptMenuMgr::RequestText("ordinary", 0, 0, "line one", nullptr, nullptr);
    ASSERT_EQ(ordinary->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(TextOf(m_a.visual, 2), "line one");
    Frame();
    // The switch takes place inside the call: with no frame in between, the ordinary page is
    // already closed and the priority page open.
    ScriptMenuMgr::RequestText("urgent", 4, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(ordinary->State(), ScriptMenuPage::kClosed);
    EXPECT_EQ(priority->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(Line(4), "urgent");
    EXPECT_TRUE(Requests().Flags() & ScriptMenuRequests::kPriorityActive);
    // Time alone does not bring the ordinary request back; the priority page has to close first.
    RunFor(100);
    EXPECT_EQ(priority->State(), ScriptMenuPage::kOpen);
    priority->Close(0, nullptr, 1);
    // No new request is made here. After the close and one frame the priority flag is off and slot
    // 0 is open again under its old id, so a caller that kept the id can still match it.
    Frame();
    EXPECT_FALSE(Requests().Flags() & ScriptMenuRequests::kPriorityActive);
    EXPECT_EQ(ordinary->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(ordinary->RequestId(), id);
    EXPECT_EQ(Line(0), "ordinary");
    EXPECT_EQ(TextOf(m_a.visual, 2), "line one");
}

// The timing is given as flag bits joined to the slot number in one argument, so 1 | kCloseAfter5
// means slot 1, closed after 5000 ms.
TEST_F(ScriptMenuRequestTest, TimedRequestsCloseAfterTheirWholeSeconds)
{
    struct Row
    {
        std::uint32_t timing;
        std::uint64_t openUntilMs;
    };
    const Row rows[] = {{ScriptMenuRequests::kCloseAfter1, 1000}, {ScriptMenuRequests::kCloseAfter5, 5000}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.timing);
        ScriptMenuMgr::RemoveElements(nullptr);
        ScriptMenuPage* slot = BindSlot(1);
        ScriptMenuMgr::RequestText("timed", 1 | row.timing, 0, nullptr, nullptr, nullptr);
        ASSERT_EQ(slot->State(), ScriptMenuPage::kOpen);
        // The three frames pin the limit to the millisecond. For one second they end at 980, 999
        // and 1000 ms: the page is still open at 999 and closed at exactly 1000.
        Frame(row.openUntilMs - 20);
        EXPECT_EQ(slot->State(), ScriptMenuPage::kOpen);
        Frame(19);
        EXPECT_EQ(slot->State(), ScriptMenuPage::kOpen);
        Frame(1);
        EXPECT_EQ(slot->State(), ScriptMenuPage::kClosed);
        // The id, the slot and the showing and timing bits all go back to their idle values, so an
        // old time limit cannot carry over to the next request.
        EXPECT_EQ(slot->RequestId(), 0);
        EXPECT_EQ(Requests().CurrentSlot(), ScriptMenuRequests::kNoSlot);
        EXPECT_FALSE(Requests().Flags() & (ScriptMenuRequests::kShowing | ScriptMenuRequests::kTimingBits));
    }
}

TEST_F(ScriptMenuRequestTest, UnboundOrOutOfRangeSlotsShowNothingButTakeAnId)
{
    BindSlot(0);
    // Slots 6 and -1 are out of range and 999 names no page. These calls must return without
    // binding anything, which leaves slot 2 null.
    ScriptMenuMgr::BindPageToSlot(6, 0);
    ScriptMenuMgr::BindPageToSlot(-1, 0);
    ScriptMenuMgr::BindPageToSlot(2, 999);
    EXPECT_EQ(Requests().SlotPage(2), nullptr);
    // An id is used up even when nothing can be shown, so a caller cannot take a new id as proof
    // that its text is on the screen.
    const int a = ScriptMenuMgr::RequestText("x", 7, 0, nullptr, nullptr, nullptr);
    const int b = ScriptMenuMgr::RequestText("x", 2, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 0);
    EXPECT_FALSE(Frame());
}

TEST_F(ScriptMenuRequestTest, TheSlotIsCentredVerticallyOnTheScreen)
{
    BindSlot(0);
    // Line 0's letter spans 0.40..0.458333 and line 1's 0.46..0.518333 (28 of 480 pixels high): the block's
    // centre 0.471667 with the extra string's 0.025 moves by 0.028333.
    const float line0[3] = {0.3f, 0.40f, 0.0f};
    const float line1[3] = {0.35f, 0.46f, 0.0f};
    // The layout runs when the request is shown, so the positions are set before RequestText and
    // the offset is read straight after it.
    Requests().SlotString(0, 0)->SetPosition(line0);
    Requests().SlotString(0, 1)->SetPosition(line1);
    ScriptMenuMgr::RequestText("a", 0, 0, "b", nullptr, nullptr);
    const float* offset = Requests().SlotString(0, 0)->GetOffset();
    EXPECT_NEAR(offset[1], 0.5f - (0.40f + 0.46f + 28.0f / 480.0f + 0.025f) / 2.0f, 1e-6f);
    EXPECT_NEAR(m_a.visual->strings[0].position.y, 0.40f + offset[1], 1e-6f);
    EXPECT_NEAR(Requests().SlotString(0, 1)->GetOffset()[1], offset[1], 1e-6f);
    EXPECT_EQ(Requests().SlotString(0, 4)->GetOffset()[1], 0.0f);
}

TEST_F(ScriptMenuRequestTest, TheSlotsPanelTakesTheLinesSizeAndItsEffectsFadeWithTheElement)
{
    EffectsFixture fx;
    // Both kinds are made only with an id of the fixed list.
    const std::int32_t panel = GFX_CreateEffectWithId(fx.fixed(), 23, 5, nullptr);
    const std::int32_t glow = GFX_CreateEffectWithId(fx.fixed(), 24, 6, nullptr);
    // The ids are narrowed to 16 bits for BindSlot, so a failed creation must stop the test here:
    // -1 would turn into 65535 and look like a real id.
    ASSERT_GT(panel, 0);
    ASSERT_GT(glow, 0);
    GFX_EffectList* panelList = GFX_ListForId(WOR_CurrentWorld, panel);
    GFX_EffectList* glowList = GFX_ListForId(WOR_CurrentWorld, glow);
    ScriptMenuText* element = BindSlot(0, {static_cast<std::uint16_t>(panel), static_cast<std::uint16_t>(glow)})
                                  ->Items()
                                  .front()
                                  ->NormalElement();

    // The lines are placed; the panel spans their screen boxes (and the screen's middle) with margins: at
    // least half the screen wide (two short lines in the middle) and at most 0.9 by 0.85 (lines from corner
    // to corner); between, the margins show: more than the 0.133334 high margin.
    struct Row
    {
        float first[2], second[2];
        float width, height; // 0: only the bounds are known
    };
    // In the second row the lines start 0.01 apart, far less than half a screen, so the width is
    // raised to 0.5. In the third they start 0.95 apart across and 0.9 apart down, past both
    // limits before any letter is counted, so the size is held at 0.9 by 0.85.
    const Row rows[] = {
        {{0.2f, 0.40f}, {0.35f, 0.46f}, 0.0f, 0.0f},
        {{0.48f, 0.44f}, {0.49f, 0.45f}, 0.5f, 0.0f},
        {{0.0f, 0.05f}, {0.95f, 0.95f}, 0.9f, 0.85f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.first[0]);
        const float first[3] = {row.first[0], row.first[1], 0.0f};
        const float second[3] = {row.second[0], row.second[1], 0.0f};
        Requests().SlotString(0, 0)->SetPosition(first);
        Requests().SlotString(0, 1)->SetPosition(second);
        // The requests follow one another with no close between them, and each has to lay the slot
        // out again for the new positions.
        ScriptMenuMgr::RequestText("a", 0, 0, "b", nullptr, nullptr);
        const float width = GFX_GetEffectFloatParam(panelList, panel, 23002);
        const float height = GFX_GetEffectFloatParam(panelList, panel, 23003);
        if (row.width > 0.0f)
        {
            EXPECT_NEAR(width, row.width, 1e-5f);
        }
        if (row.height > 0.0f)
        {
            EXPECT_NEAR(height, row.height, 1e-5f);
        }
        EXPECT_GE(width, 0.5f);
        EXPECT_LE(width, 0.9f);
        EXPECT_GT(height, 0.133334f);
        EXPECT_LE(height, 0.85f);
        EXPECT_EQ(GFX_GetEffectFloatParam(glowList, glow, 23002), 0.0f) << "only a panel takes a size";
    }

    // The element's alpha becomes each effect's opacity, and the effects show while the element does.
    GFX_SetEffectFlag(panelList, panel, 0, 0);
    // Bit 0 is cleared first, so the last two checks pass only if SetAlpha turns it on again. The
    // opacity is the alpha divided by 255, about 0.502 for 128, and its parameter number depends
    // on the kind: 23005 for the panel, 24001 for the glow.
    GFX_SetEffectFlag(glowList, glow, 0, 0);
    element->SetAlpha(128);
    EXPECT_NEAR(GFX_GetEffectFloatParam(panelList, panel, 23005), 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(GFX_GetEffectFloatParam(glowList, glow, 24001), 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(GFX_FindEffectInList(panelList, panel)->flags & 1, 1);
    EXPECT_EQ(GFX_FindEffectInList(glowList, glow)->flags & 1, 1);
}

} // namespace scriptmenurequests_test
