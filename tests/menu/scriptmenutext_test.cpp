// Script menu items, text elements and actions: the shown element, the colours a string is drawn in,
// what one apply writes into the text visual, the action guard and the message action.
#include "menu/scriptmenutext.h"

#include "engine/world/scriptmenutransitions.h"
#include "menu/scriptmenuaction.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "tests/support/script_menu_fixture.h"

#include "Extern/Base/common/src/base/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scriptmenutext_test
{
using ScriptMenuItemTest = ScriptMenuTest;

// Checks the colour sum in two steps. Each channel goes from colour A to colour B by blend / 255,
// so 0 and 255 give A and B exactly; then the alpha is multiplied by the element's alpha and
// shifted right by 8. The shift never gives full strength: 255 * 255 >> 8 is 254, so even an
// opaque string on an opaque element is drawn with alpha 0xFE.
TEST(ScriptMenuStringColour, BlendAndElementAlpha)
{
    struct Row
    {
        std::uint32_t a, b;
        std::uint8_t blend, alpha;
        std::uint32_t want;
    };
    const Row rows[] = {
        {0xFF000000, 0xFFFFFFFF, 0, 255, 0xFE000000},   // colour A; alpha 255 * 255 >> 8
        {0xFF000000, 0xFFFFFFFF, 255, 255, 0xFEFFFFFF}, // colour B
        {0xFF000000, 0xFFFFFFFF, 128, 255, 0xFE808080}, // trunc(255 * 128 / 255) = 128
        {0xFF102030, 0xFF102030, 128, 128, 0x7F102030}, // element alpha 128 halves 255 to 127
        {0x80FF0000, 0x00000000, 0, 0, 0x00FF0000},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(ScriptMenuString::Colour(row.a, row.b, row.blend, row.alpha), row.want)
            << std::hex << row.a << " " << row.b << " " << int(row.blend) << " " << int(row.alpha);
    }
}

TEST_F(ScriptMenuItemTest, OneApplyWritesTheStringColourPositionLettersAndFlags)
{
    ScriptMenuText* text = ScriptMenuMgr::Text(ScriptMenuMgr::CreateTextElement(&m_a.object));
    ScriptMenuStringFields fields;
    fields.stringNumber = 3;
    fields.attribute = 5;
    // Bit 0x0400 is in neither result below. Bit 0x0800 is there while the blend is 0 and gone
    // after the move and the blend of 128, so the flags in the visual are no plain copy of these.
    fields.flags = 0x0C01;
    fields.colourA = 0xFF000000;
    fields.colourB = 0xFFFFFFFF;
    fields.position[0] = 0.25f;
    fields.position[1] = 0.5f;
    fields.size[0] = 12.0f;
    fields.size[1] = 14.0f;
    // Adding the string applies it at once: the visual is checked with no frame run in between.
    text->AddOwnString(&m_a.object, "Hello", fields);
    DISP_TextVisual* visual = m_a.visual;
    const DISP_TextString& string = visual->strings[3];
    // Every letter of the string takes the colour, the attribute as its font byte and the size in pixels.
    const auto expectLetters = [&](std::uint32_t colour)
    {
        for (int i = 0; i < string.letterCount; ++i)
        {
            const DISP_TextLetter& letter = visual->letters[string.firstLetter + i];
            EXPECT_EQ(letter.colour, colour) << i;
            EXPECT_EQ((letter.code >> 8) & 0xFF, 5u) << i;
            // Sizes are scaled by a 640 by 480 screen: 12 * 640 = 7680 and 14 * 480 = 6720.
            EXPECT_EQ(letter.width, 7680) << i;
            EXPECT_EQ(letter.height, 6720) << i;
        }
    };
    // Comes before the letter checks, since their loop would pass without looking at anything if
    // the string held no letters.
    EXPECT_EQ(TextOf(visual, 3), "Hello");
    EXPECT_EQ(string.position.x, 0.25f);
    EXPECT_EQ(string.position.y, 0.5f);
    expectLetters(0xFE000000);
    EXPECT_EQ(string.sflags, 0x0801u);
    const float move[3] = {0.0f, 0.125f, 0.0f};
    text->GetString(0)->MoveBy(move);
    text->SetBlend(128);
    EXPECT_EQ(string.position.y, 0.625f);
    expectLetters(0xFE808080);
    EXPECT_EQ(string.sflags, 0x0001u);
    // An own text set later, longer than the first, is kept whole.
    const std::string longer(300, 'x');
    // SetLastText changes the string added last and adds none, so index 1 is still past the end
    // and gives null.
    text->SetLastText(longer.c_str());
    EXPECT_EQ(TextOf(visual, 3), longer);
    EXPECT_EQ(text->GetString(1), nullptr);
}

TEST_F(ScriptMenuItemTest, FocusingTwiceKeepsBlend255AndTheShownElementFollowsTheEnabledFlag)
{
    ScriptMenuNode* item = ScriptMenuMgr::Item(MakeItem(m_a, 0));
    ScriptMenuText* normal = item->NormalElement();
    item->FocusIn(false);
    // Moves the blend off the value left by the first FocusIn, so that a second write would show.
    normal->SetBlend(200);
    item->FocusIn(false);
    EXPECT_EQ(normal->Blend(), 200); // the second focus-in does not touch the element
    item->FocusOut(false);
    EXPECT_EQ(normal->Blend(), 0);
    EXPECT_FALSE(normal->Focused());

    EXPECT_EQ(item->GetShownElement(), normal);
    // A disabled item needs a look for that state. With neither a fade in the kDisabledLook list
    // nor a disabled element it shows null; the fade alone brings back the normal element; a
    // disabled element then takes its place. Callers of GetShownElement must expect null.
    item->SetEnabled(false);
    EXPECT_EQ(item->GetShownElement(), nullptr);
    item->AddTransition(ScriptMenuMgr::Transition(MakeFade(m_a, 10)), ScriptMenuNode::kDisabledLook);
    EXPECT_EQ(item->GetShownElement(), normal);
    ScriptMenuText* disabled = ScriptMenuMgr::Text(ScriptMenuMgr::CreateTextElement(&m_a.object));
    item->SetDisabledElement(disabled);
    EXPECT_EQ(item->GetShownElement(), disabled);
    // The fades write to the shown element: kind 0 its alpha, kind 1 its blend.
    item->SetElementAlpha(40);
    item->SetAltElementAlpha(90);
    EXPECT_EQ(disabled->Alpha(), 40);
    EXPECT_EQ(disabled->Blend(), 90);
    EXPECT_EQ(normal->Alpha(), 255);
}

class ScriptMenuActionTest : public ScriptMenuTest
{
protected:
    // Runs the action once against a page and tells whether it ran (its message reached the queue).
    bool Runs(ScriptMenuAction* action)
    {
        const std::uint32_t before = m_a.queue.count;
        action->Execute(m_page);
        const bool ran = m_a.queue.count > before;
        // Emptied after each run, so a long series of calls cannot fill the queue and make a
        // running action look blocked.
        m_a.queue.count = 0;
        return ran;
    }

    ScriptMenuAction* MessageAction()
    {
        AI_Message message{};
        message.id = 9;
        return ScriptMenuMgr::Action(ScriptMenuMgr::CreateMessageAction(&m_a.object, message));
    }

    // Stays null in these tests, so the actions have to run without a page.
    ScriptMenuPage* m_page = nullptr;
};

TEST_F(ScriptMenuActionTest, ARepeatIntervalLetsAnActionRunOncePerInterval)
{
    ScriptMenu_RestartActionStopwatch();
    ScriptMenuAction* action = MessageAction();
    // The interval is kept in clock ticks, so the 100 ms are converted with the clock's own rate.
    action->SetRepeatInterval(static_cast<std::uint32_t>(cvn::Clock::GetInstance()->ticksPerMillisecond * 100));
    struct Step
    {
        std::uint64_t advanceMs;
        bool runs;
    };
    // The calls come at 0, 100, 100, 150, 199, 200 and 210 ms. The last run counts as 0 after a
    // restart, so the first call is refused; the one at 100 runs because reaching the interval is
    // enough. The next run is due at 200, so 199 is still refused.
    const Step steps[] = {{0, false}, {100, true}, {0, false}, {50, false}, {49, false}, {1, true}, {10, false}};
    for (const Step& step : steps)
    {
        Advance(step.advanceMs);
        EXPECT_EQ(Runs(action), step.runs) << "after " << step.advanceMs << " ms";
    }
    // A restart of the stopwatch puts the last run back to 0.
    ScriptMenu_RestartActionStopwatch();
    // 100 ms are enough again, because the run made at 200 ms no longer counts.
    Advance(100);
    EXPECT_TRUE(Runs(action));
}

TEST_F(ScriptMenuActionTest, AnActionWithConditionsRunsOnlyWhileOneHolds)
{
    ScriptMenuAction* action = MessageAction();
    // One condition that holds is enough for the action to run; the two need not hold together.
    action->AddCondition(ScriptMenuMgr::Condition(ScriptMenuMgr::CreateButtonPressed(&m_a.object, 0, 1)));
    action->AddCondition(ScriptMenuMgr::Condition(ScriptMenuMgr::CreateButtonReleased(&m_a.object, 0, 2)));
    EXPECT_FALSE(Runs(action));
    Input().pressed = true;
    EXPECT_TRUE(Runs(action));
    Input().pressed = false;
    Input().released = true;
    EXPECT_TRUE(Runs(action));
    Input().released = false;
    EXPECT_FALSE(Runs(action));
}

TEST_F(ScriptMenuActionTest, AMessageActionOnAFullQueueOrAnOwnerWithoutOneDoesNothing)
{
    ScriptMenuAction* action = MessageAction();
    // A full queue drops the message and keeps its count. With 4 messages waiting one slot is
    // left: the message lands in slots[4] and the count reaches AI_kQueueSlots.
    m_a.queue.count = AI_kQueueSlots;
    action->Execute(nullptr);
    EXPECT_EQ(m_a.queue.count, AI_kQueueSlots);
    m_a.queue.count = 4;
    action->Execute(nullptr);
    EXPECT_EQ(m_a.queue.count, AI_kQueueSlots);
    EXPECT_EQ(m_a.queue.slots[4].id, 9);
    // With no queue the call has to return without touching one. The pointer is put back
    // afterwards, so the owner leaves the test as it came.
    m_a.extended.messageQueue = nullptr;
    action->Execute(nullptr);
    m_a.extended.messageQueue = &m_a.queue;
}

} // namespace scriptmenutext_test
