/*
 * Drives a slider with keys and mouse events and checks its value, focus, capture and the place of
 * its handle. Build puts the slider together, lays it out and gives it a neighbour; the tests then
 * call its event methods directly, with At turning a place on the axis into a mouse event. The
 * boxes are worked out in Layout, so the tests run it after changing the value, range or margin
 * and before they read a box.
 */
#include "menu/menupackage.h"
#include "menu/slidercontent.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace slidercontent_test
{
// A slider whose surface runs from 100 to 200 on its axis: header 90-100, footer 200-210, handle 10 long.
class SliderContentTest : public MenuFixture
{
protected:
    void Build(bool vertical)
    {
        package = LoadPackage("P");
        page = AddPage(*package, "Page");
        layer = AddControl(*page, MENU_KIND_SLIDER, "Slider");
        slider = static_cast<SliderContent*>(&layer->Content());
        const auto look = [&](const char* name, int16_t along)
        { return vertical ? AddButtonLook(*package, name, 10, along) : AddButtonLook(*package, name, along, 10); };
        slider->header.area = look("Header", 10);
        slider->surface.area = look("Surface", 100);
        slider->footer.area = look("Footer", 10);
        slider->handle.area = look("Handle", 10);
        slider->orientation = vertical ? 1 : 0;
        (vertical ? slider->State().y : slider->State().x) = 90;
        Handler(*layer, "S");
        right = AddControl(*page, MENU_KIND_BUTTONINST, "Next");
        layer->neighbours[vertical ? MENU_DIR_DOWN : MENU_DIR_RIGHT] = right;
        // The part sizes and the orientation must be set by now, since Layout places the boxes
        // from them. The start of 90 and the header of 10 put the surface at 100.
        slider->Layout();
    }

    // A point on the slider's axis at the given coordinate, in the middle across.
    MenuButtonEvent At(int along) const
    {
        return vertical ? MenuButtonEvent{1, 5, static_cast<int16_t>(along)}
                        : MenuButtonEvent{1, static_cast<int16_t>(along), 5};
    }

    MenuPackage* package = nullptr;
    MenuPage* page = nullptr;
    MenuControlLayer* layer = nullptr;
    MenuControlLayer* right = nullptr;
    SliderContent* slider = nullptr;
    bool vertical = false;
};

TEST_F(SliderContentTest, BothOrientations)
{
    for (bool orientation : {false, true})
    {
        // The test framework calls SetUp before the body and TearDown after it, so this pair gives
        // each direction a fresh fixture and keeps the calls balanced.
        TearDown();
        SetUp();
        // At reads this member while Build goes by its parameter of the same name, so both must
        // get the same value.
        vertical = orientation;
        Build(orientation);
        const int32_t increaseKey = orientation ? MENU_KEY_DOWN : MENU_KEY_RIGHT;
        const char* label = orientation ? "vertical" : "horizontal";

        // At the maximum the increase key moves the focus instead.
        slider->value = 10;
        layer->SetFocus();
        journal.Clear();
        slider->OnKeyDown(*layer, {increaseKey, 0});
        EXPECT_EQ(slider->value, 10) << label;
        EXPECT_TRUE(right->IsSelected()) << label;
        // End at the maximum runs no Activate.
        EXPECT_FALSE(slider->OnKeyDown(*layer, {MENU_KEY_END, 0}));
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "S Activate"), 0) << label;

        // A release at the middle of the surface.
        slider->value = 0;
        slider->OnMouseDown(*layer, At(150));
        slider->OnMouseUp(*layer, At(150));
        EXPECT_EQ(slider->value, 5) << label;

        // Dragging the handle past either end.
        slider->Layout();
        const int handleStart = orientation ? slider->handleBox.top : slider->handleBox.left;
        // The point is 2 into a handle 10 long, so the press takes hold of the handle and not of
        // the surface.
        slider->OnMouseDown(*layer, At(handleStart + 2));
        EXPECT_TRUE(slider->IsCapturing()) << label;
        // 250 and 50 lie outside the slider's 90 to 210. The captured drag still follows them, and
        // the value stops at 10 and 0.
        const MenuButtonEvent far = At(250);
        slider->OnMouseMove(*layer, {1, far.x, far.y});
        EXPECT_EQ(slider->value, 10) << label;
        const MenuButtonEvent before = At(50);
        slider->OnMouseMove(*layer, {1, before.x, before.y});
        EXPECT_EQ(slider->value, 0) << label;
        slider->OnMouseUp(*layer, before);
        EXPECT_FALSE(slider->IsCapturing()) << label;

        // Press on the footer, release on the header: nothing.
        slider->value = 5;
        slider->Layout();
        // The footer acts only if press and release are both on it; 95 is on the header. The full
        // click further down adds one step, 5 to 6.
        slider->OnMouseDown(*layer, At(205));
        EXPECT_EQ(slider->pressedPart, MENU_SLIDER_FOOTER) << label;
        slider->OnMouseUp(*layer, At(95));
        EXPECT_EQ(slider->value, 5) << label;
        slider->OnMouseDown(*layer, At(205));
        slider->OnMouseUp(*layer, At(205));
        EXPECT_EQ(slider->value, 6) << label;
    }
}

TEST_F(SliderContentTest, RangesAndGuards)
{
    Build(false);
    struct Case
    {
        int32_t min, max, margin, value;
        int handleStart;
        int point;
        int32_t fromPoint;
    };
    // At the maximum the handle starts at 200 - 10 = 190, and at the minimum with margin 4 at 100
    // + 4 = 104. Point 201 is past the surface and gives the maximum, and 3..3 has no span to
    // divide by. The last range spans 4294967294, more than a signed 32-bit number holds, so the
    // sums need a wider type.
    const Case cases[] = {
        {5, 15, 0, 5, 100, 100, 5},
        {5, 15, 4, 5, 104, 150, 10},
        {0, 10, 0, 10, 190, 201, 10},
        {3, 3, 0, 3, 100, 150, 3},
        {-2147483647, 2147483647, 0, 2147483647, 190, 200, 2147483647},
    };
    for (const Case& c : cases)
    {
        slider->SetRange(c.min, c.max);
        slider->margin = c.margin;
        slider->value = c.value;
        slider->Layout();
        EXPECT_EQ(slider->handleBox.left, c.handleStart) << c.min << ".." << c.max;
        slider->SetValueFromPoint(c.point, 5);
        EXPECT_EQ(slider->value, c.fromPoint) << c.min << ".." << c.max;
    }
    // The anchor is on the handle: its middle, a quarter of its height above its bottom.
    slider->SetRange(0, 10);
    slider->value = 10;
    MenuPoint anchor;
    // The handle runs from 190 to 200, so its middle is 195. A quarter of its height of 10 is cut
    // to 2, which gives 10 - 2 = 8.
    slider->GetAnchor(anchor);
    EXPECT_EQ(anchor.x, 195);
    EXPECT_EQ(anchor.y, 8);
    // A surface of length 0 gives the minimum.
    slider->surface.area = nullptr;
    slider->SetRange(0, 10);
    slider->Layout();
    slider->SetValueFromPoint(150, 5);
    EXPECT_EQ(slider->value, 0);
}

} // namespace slidercontent_test
