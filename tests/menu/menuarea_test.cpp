/*
 * Moves areas along their timelines and checks the layer states, the actions run and the images
 * drawn. SetTime picks the keyframe in force for each layer, ten frames to the second here, blends
 * its state into the content and, if its second argument is true, runs that keyframe's actions.
 * Draw shows what the last SetTime left, so the tests set a time before they draw. Update moves
 * the time on only while the area is playing. Actions, hooks and drawn images end up in the
 * fixture's journal.
 */
#include "menu/menuarea.h"
#include "menu/menudrawcontext.h"
#include "menu/menuelementfactory.h"
#include "menu/menuinterpolation.h"
#include "menu/menupackage.h"
#include "menu/menushellhooks.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

namespace menuarea_test
{
class MenuAreaTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        package = LoadPackage("P");
        area = AddArea(*package, MENU_AREA_AREA, "Area", 10);
    }

    // A layer with keyframes at the frames given (x taken from the list), the first kept from AddLayer.
    MenuLayer* Moving(std::initializer_list<std::pair<int32_t, int16_t>> frames, int32_t interpolation)
    {
        MenuLayer* layer = AddLayer(*area, MENU_KIND_AREAINST, "Mover");
        bool first = true;
        for (auto [frame, x] : frames)
        {
            // Only the added keyframes are given the curve, because the way from one keyframe to
            // the next is ruled by the later one. That is why setting it on the keyframe at 10 is
            // enough to get 50 half way.
            Keyframe* keyframe = first ? layer->Keyframes()[0].get() : AddKeyframe(*layer, frame, interpolation);
            // Setting the frame of the first keyframe does not sort it again, so the list has to
            // be in ascending order.
            keyframe->frame = frame;
            keyframe->state->x = x;
            first = false;
        }
        return layer;
    }

    MenuAction* AddAction(Keyframe& keyframe, int32_t kind)
    {
        keyframe.actions.push_back(MENU_GetElementFactory()->CreateAction(kind));
        // The keyframe owns the action. The pointer stays good when more actions are added, since
        // the list then moves its owning pointers and not the actions.
        return keyframe.actions.back().get();
    }

    MenuPackage* package = nullptr;
    MenuArea* area = nullptr;
};

TEST_F(MenuAreaTest, KeyframeEvaluationTable)
{
    struct Case
    {
        const char* name;
        int32_t interpolation;
        float time;
        int32_t keyframe;
        int16_t x;
    };
    // Frame 10 is at 1.0 s, so linear at 0.5 s gives 0 + 100 x 0.5 = 50, while None keeps 0 right
    // up to 1.0.
    const Case cases[] = {
        {"before the first", MENU_CURVE_LINEAR, 0.0f, 0, 0}, {"half way linear", MENU_CURVE_LINEAR, 0.5f, 0, 50},
        {"at the second", MENU_CURVE_LINEAR, 1.0f, 1, 100},  {"past the last", MENU_CURVE_LINEAR, 7.0f, 1, 100},
        {"None holds", MENU_CURVE_NONE, 0.99f, 0, 0},        {"None jumps", MENU_CURVE_NONE, 1.0f, 1, 100},
        {"unknown curve holds like None", -1, 0.5f, 0, 0},   {"curve past the table holds like None", 9, 0.5f, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Each case adds one more layer to the same area; SetTime works on them all, and the check
        // looks at the newest.
        MenuLayer* layer = Moving({{0, 0}, {10, 100}}, c.interpolation);
        area->SetTime(c.time, false);
        EXPECT_EQ(layer->currentKeyframe, c.keyframe) << c.name;
        EXPECT_EQ(layer->Content().State().x, c.x) << c.name;
    }
}

TEST_F(MenuAreaTest, LayerWithoutKeyframeInForceDrawsNothing)
{
    MenuLayer* image = AddImage(*area, "Late", {0, 10, 0, 10});
    // The layer's one keyframe now starts at 0.5 s, so earlier than that none is in force and the
    // index is -1.
    image->Keyframes()[0]->frame = 5;
    area->SetTime(0.49f, false);
    EXPECT_EQ(image->currentKeyframe, -1);
    area->Draw();
    EXPECT_TRUE(journal.images.empty());
    area->SetTime(0.5f, false);
    area->Draw();
    EXPECT_EQ(journal.images.size(), 1u);
}

TEST_F(MenuAreaTest, KeyframeOfAnotherStateClassIsNotApplied)
{
    MenuLayer* layer = AddLayer(*area, MENU_KIND_AREAINST, "L");
    // A text state on an area instance layer: the keyframe does become current, but neither the
    // blend at 0.5 s nor the state at 1.5 s reaches the content, so x stays 0.
    auto foreign = std::make_unique<Keyframe>(std::make_unique<TextFrameState>());
    foreign->frame = 10;
    foreign->interpolation = MENU_CURVE_LINEAR;
    foreign->state->x = 99;
    layer->AddKeyframe(std::move(foreign));
    area->SetTime(0.5f, false);
    area->SetTime(1.5f, false);
    EXPECT_EQ(layer->currentKeyframe, 1);
    EXPECT_EQ(layer->Content().State().x, 0);
}

TEST_F(MenuAreaTest, StoppedAreaUpdateChangesNothing)
{
    MenuLayer* layer = Moving({{0, 0}, {10, 100}}, MENU_CURVE_LINEAR);
    area->SetTime(0.2f, false);
    // The area is not playing yet, so the 0.5 s are not added.
    area->Update(0.5f);
    EXPECT_FLOAT_EQ(area->time, 0.2f);
    EXPECT_EQ(layer->Content().State().x, 20);
    area->SetPlaying(true);
    // 0.2 + 0.3 = 0.5 s, which is half way to frame 10 and gives x = 50.
    area->Update(0.3f);
    EXPECT_FLOAT_EQ(area->time, 0.5f);
    EXPECT_EQ(layer->Content().State().x, 50);
}

TEST_F(MenuAreaTest, KeyframesKeepArrivalOrderForEqualFrames)
{
    MenuLayer* layer = AddLayer(*area, MENU_KIND_AREAINST, "L");
    int16_t arrival = 0;
    // x numbers the keyframes as they arrive: frame 20 comes first and ends up last, and the two
    // at frame 10 stay in the order 3, 4.
    for (int32_t frame : {20, 0, 10, 10})
        AddKeyframe(*layer, frame)->state->x = ++arrival;
    std::vector<std::pair<int32_t, int16_t>> order;
    for (const auto& keyframe : layer->Keyframes())
        order.emplace_back(keyframe->frame, keyframe->state->x);
    // The first entry is AddLayer's own keyframe at frame 0.
    const std::vector<std::pair<int32_t, int16_t>> expected = {{0, 0}, {0, 2}, {10, 3}, {10, 4}, {20, 1}};
    EXPECT_EQ(order, expected);
}

TEST_F(MenuAreaTest, ActionsRunOncePerPassAndOnlyWithActionsOn)
{
    MenuLayer* layer = AddLayer(*area, MENU_KIND_AREAINST, "L");
    Keyframe* at10 = AddKeyframe(*layer, 10);
    AddAction(*at10, 1);
    area->SetPlaying(true);
    // Fifteen steps end near 1.5 s and pass frame 10 once; staying beyond it does not run the
    // action again.
    for (int i = 0; i < 15; ++i)
        area->Update(0.1f);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"action Stop"}));
    // Going back before frame 10 makes its keyframe new again, so the next pass runs the action a
    // second time.
    area->SetTime(0.5f, true);
    for (int i = 0; i < 10; ++i)
        area->Update(0.1f);
    EXPECT_EQ(journal.lines.size(), 2u);
    area->SetTime(0.0f, false);
    // This jump passes frame 10 as well, but with actions off the journal stays at two lines.
    area->SetTime(2.0f, false);
    EXPECT_EQ(journal.lines.size(), 2u);
}

TEST_F(MenuAreaTest, KeyframesPassedOverInOneStepRunNoActions)
{
    MenuLayer* layer = AddLayer(*area, MENU_KIND_AREAINST, "L");
    AddAction(*AddKeyframe(*layer, 10), 0);
    AddAction(*AddKeyframe(*layer, 20), 4);
    // 2.5 s is past both keyframes, yet only the one now in force, at frame 20, runs its action;
    // the one at frame 10 is left out.
    area->SetTime(2.5f, true);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"action PopPage"}));
}

TEST_F(MenuAreaTest, AnActionThatMovesTheTimelineContinuesWithTheNewKeyframe)
{
    MenuLayer* layer = AddLayer(*area, MENU_KIND_AREAINST, "L");
    Keyframe* at10 = AddKeyframe(*layer, 10);
    Keyframe* at20 = AddKeyframe(*layer, 20);
    auto* jump = static_cast<TestAction*>(AddAction(*at10, 0));
    AddAction(*at10, 1);
    AddAction(*at20, 2);
    AddAction(*at20, 3);
    // Index 2 is the keyframe at 20, as AddLayer's own is 0. The change comes while the actions of
    // frame 10 are being run: the position moves on from 0 to 1 but now counts in the list of
    // frame 20, so Stop and the first action of frame 20 are passed over.
    jump->onExecute = [&] { layer->currentKeyframe = 2; };
    area->SetTime(1.0f, true);
    // After the first action the keyframe at 20 is current: its second action runs next.
    EXPECT_EQ(journal.lines, std::vector<std::string>({"action GotoFrame", "action PushPage"}));
}

TEST_F(MenuAreaTest, ShowStateAndBounds)
{
    auto* button = static_cast<MenuButtonArea*>(AddArea(*package, MENU_AREA_BUTTON, "Button", 10));
    button->ShowState(MENU_STATE_OVER, false);
    EXPECT_FLOAT_EQ(button->time, 4.0f);
    // A check-box state on a button area shows its default frame.
    button->ShowState(MENU_STATE_CHKSELECTED, false);
    EXPECT_FLOAT_EQ(button->time, 8.0f);
    auto* checkbox = static_cast<MenuButtonArea*>(AddArea(*package, MENU_AREA_CHECKBOX, "Check", 10));
    // Frame 95 at a tenth of a second each is 9.5 s.
    checkbox->stateFrames[MENU_STATE_CHKOVER] = 95;
    checkbox->ShowState(MENU_STATE_CHKOVER, false);
    EXPECT_FLOAT_EQ(checkbox->time, 9.5f);
    // Document frame numbers large enough to overflow 32 bits in the product.
    button->frameDuration = 1000000;
    button->stateFrames[0] = 1000000;
    // 1000000 x 1000000 is 10^12, far past 32 bits; divided by 1000 it gives the expected 1.0e9 s.
    button->ShowState(MENU_STATE_ENABLED, false);
    EXPECT_FLOAT_EQ(button->time, 1.0e9f);

    AddImage(*area, "Image", {10, 50, 20, 40});
    // The bounds begin at the origin and not at the image's own corner (10, 20), and reach to its
    // right and bottom edges.
    const MenuBox bounds = area->GetBounds();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 50);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.bottom, 40);
}

TEST_F(MenuAreaTest, CursorAreaDrawsAtItsHotSpotUnlessThePadWasUsedLast)
{
    auto* cursor = static_cast<MenuCursorArea*>(AddArea(*package, MENU_AREA_CURSOR, "Cursor"));
    EXPECT_EQ(cursor->offsetX, 1);
    cursor->offsetX = -4;
    cursor->offsetY = -6;
    AddImage(*cursor, "Arrow", {0, 8, 0, 8});
    cursor->SetTime(0.0f, false);
    MenuPage* page = AddPage(*package, "Page");
    page->PushCursor(cursor, true);
    // The offsets are added to the pointer position: 100 - 4 = 96 and 200 - 6 = 194.
    page->DrawCursor({100, 200});
    ASSERT_EQ(journal.images.size(), 1u);
    EXPECT_EQ(journal.images[0].box.left, 96);
    EXPECT_EQ(journal.images[0].box.top, 194);
    MENU_ShellHooks shell{};
    shell.gamePadUsedLast = [] { return true; };
    MENU_SetShellHooks(shell);
    page->DrawCursor({100, 200});
    EXPECT_EQ(journal.images.size(), 1u);
    // Neither the drawn nor the skipped cursor may leave a position pushed, or later drawing would
    // be shifted.
    EXPECT_EQ(MENU_GetDrawContext()->PositionDepth(), 0);
}

TEST_F(MenuAreaTest, DrawHooksLastAddedFirstAndTrueStops)
{
    MenuLayer* image = AddImage(*area, "Image", {0, 1, 0, 1});
    auto* first = new JournalHook(&journal, "first");
    auto* second = new JournalHook(&journal, "second");
    auto* off = new JournalHook(&journal, "off");
    // A hook switched off is asked neither before nor after the layer, so it adds no line although
    // it was added last.
    off->enabled = 0;
    image->AddDrawHook(first);
    image->AddDrawHook(second);
    image->AddDrawHook(off);
    area->SetTime(0.0f, false);
    area->Draw();
    EXPECT_EQ(journal.lines, std::vector<std::string>({"second before Image", "first before Image",
                                                       "second after Image", "first after Image"}));
    journal.Clear();
    // A true from this hook ends the round, so the first hook is called neither before nor after
    // the layer.
    second->answer = true;
    area->Draw();
    EXPECT_EQ(journal.lines, std::vector<std::string>({"second before Image", "second after Image"}));
    EXPECT_EQ(journal.images.size(), 1u);
}

TEST_F(MenuAreaTest, VisibilityAndHiddenLayers)
{
    MenuLayer* shown = AddImage(*area, "Shown", {0, 1, 0, 1});
    MenuLayer* hidden = AddImage(*area, "Hidden", {0, 1, 0, 1});
    hidden->hidden = 1;
    area->SetTime(0.0f, false);
    area->Draw();
    EXPECT_EQ(journal.images.size(), 1u);
    // The second argument of true carries the change down to the layers, whose own visible flags
    // become 0.
    area->SetVisible(false, true);
    EXPECT_EQ(shown->visible, 0);
    area->Draw();
    EXPECT_EQ(journal.images.size(), 1u);
    // This time only the area itself is shown again. The layer keeps the 0 from the call before,
    // so the image count does not grow.
    area->SetVisible(true, false);
    area->Draw();
    EXPECT_EQ(journal.images.size(), 1u);
    // The search by name ignores case and gives null if no layer matches.
    EXPECT_EQ(area->FindLayer("SHOWN"), shown);
    EXPECT_EQ(area->FindLayer("none"), nullptr);
}

} // namespace menuarea_test
