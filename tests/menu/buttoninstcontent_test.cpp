/*
 * Tests how a button or area placed on a menu page shows the area it links to. Layer state picks a
 * time in the linked look, input passes through the content to the script handlers, and drawing
 * goes from the page through the instance into the linked area. A journal in the fixture records
 * the handler calls, images and texts that come out, and the tests compare it with the expected
 * positions, colours and strings. The draw context is shared, so several tests also check that
 * nothing stays pushed on it. The last part links areas in circles to show that the recursion
 * ends.
 */
#include "menu/areainstcontent.h"
#include "menu/buttoninstcontent.h"
#include "menu/listcontent.h"
#include "menu/menuarea.h"
#include "menu/menudrawcontext.h"
#include "menu/menupackage.h"
#include "menu/textcontent.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

namespace buttoninstcontent_test
{
class ButtonInstContentTest : public MenuFixture
{
protected:
    // Builds a page with one button at (100, 40) linked to a look. The base set-up runs first,
    // because the helpers used here belong to it.
    void SetUp() override
    {
        MenuFixture::SetUp();
        package = LoadPackage("P");
        page = AddPage(*package, "Page");
        look = AddButtonLook(*package, "Look");
        button = AddButton(*page, "Button", look, 100, 40);
        content = static_cast<ButtonInstContent*>(&button->Content());
    }

    MenuPackage* package = nullptr;
    MenuPage* page = nullptr;
    MenuArea* look = nullptr;
    MenuControlLayer* button = nullptr;
    ButtonInstContent* content = nullptr;
};

// Pressed wins over focused, and disabled shows its own time. Enabling the button again returns to
// 3 without a new SetFocus, so the focus outlasts the disabled state.
TEST_F(ButtonInstContentTest, StateTimesFollowTheLayerState)
{
    button->SetFocus();
    EXPECT_FLOAT_EQ(content->stateTime, 3.0f);
    button->SetPressed(true);
    EXPECT_FLOAT_EQ(content->stateTime, 1.0f);
    button->SetPressed(false);
    button->SetEnabled(false);
    EXPECT_FLOAT_EQ(content->stateTime, 2.0f);
    button->SetEnabled(true);
    EXPECT_FLOAT_EQ(content->stateTime, 3.0f);
}

// The checked times lie beyond those of a plain button: 5 when checked and 7 when checked and
// disabled, the same distance of 2 as between an enabled and a disabled button.
TEST_F(ButtonInstContentTest, ToggleStatePastAButtonAreaShowsItsDefaultFrame)
{
    MenuControlLayer* check = AddControl(*page, MENU_KIND_CHECKBOXINST, "Check");
    auto& checkContent = static_cast<ButtonInstContent&>(check->Content());
    checkContent.link.area = look;
    static_cast<MenuToggleLayer*>(check)->SetChecked(true);
    EXPECT_FLOAT_EQ(checkContent.stateTime, 5.0f);
    check->SetEnabled(false);
    EXPECT_FLOAT_EQ(checkContent.stateTime, 7.0f);
}

TEST_F(ButtonInstContentTest, BoundsAndAnchor)
{
    MenuBox box;
    content->GetBounds(box);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.right, 200);
    EXPECT_EQ(box.top, 40);
    EXPECT_EQ(box.bottom, 60);
    // The anchor is centred across the box but not down it: x is the middle of 100 to 200, while y
    // lies 15 below the top of a box 20 high.
    MenuPoint anchor;
    content->GetAnchor(anchor);
    EXPECT_EQ(anchor.x, 150);
    EXPECT_EQ(anchor.y, 55);

    MenuControlLayer* unlinked = AddControl(*page, MENU_KIND_BUTTONINST, "Unlinked");
    // The members are in the order left, right, top, bottom, so right starts as 2. Without a
    // linked area GetBounds leaves the caller's box as it was, and Draw puts out nothing.
    MenuBox kept{1, 2, 3, 4};
    unlinked->Content().GetBounds(kept);
    EXPECT_EQ(kept.right, 2);
    unlinked->Content().Draw();
    EXPECT_TRUE(journal.images.empty());
}

// Mouse events still count as handled and reach the script, but the button does not become
// pressed. The key event runs its handler too and yet returns false.
TEST_F(ButtonInstContentTest, InputWithoutAcceptingInputRunsOnlyHandlers)
{
    Handler(*button, "H");
    content->acceptsInput = 0;
    EXPECT_TRUE(content->OnMouseDown(*button, {1, 110, 45}));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(content->OnMouseUp(*button, {1, 110, 45}));
    EXPECT_FALSE(content->OnKeyUp(*button, {MENU_KEY_ENTER, 0}));
    EXPECT_EQ(journal.lines, std::vector<std::string>({"H MouseDown", "H MouseUp", "H KeyUp"}));
}

// The mouse leaves without a button-up event. Both the pressed and the hover look must go, which
// brings the time back to 0.
TEST_F(ButtonInstContentTest, LeavingAPressedButtonClearsBothLooks)
{
    content->OnMouseEnter(*button);
    content->OnMouseDown(*button, {1, 110, 45});
    EXPECT_EQ(button->GetState(), MENU_STATE_PRESSED);
    content->OnMouseLeave(*button);
    EXPECT_EQ(button->GetState(), MENU_STATE_ENABLED);
    EXPECT_FLOAT_EQ(content->stateTime, 0.0f);
}

TEST_F(ButtonInstContentTest, CaptionShowsTheLayerTextElseTheLabel)
{
    TestFont* font = MakeFont("Font");
    MenuArea* captioned = AddArea(*package, MENU_AREA_BUTTON, "Captioned");
    AddText(*captioned, "Caption", {0, 100, 0, 20}, font);
    AddText(*captioned, "Other", {0, 100, 0, 20}, font);
    content->link.area = captioned;
    content->label = u"Label";
    // Layer texts are looked up by the name of the text layer, so this one applies to "Caption"
    // while "Other" falls back to the label.
    content->layerTexts["Caption"] = u"Layer text";
    // The content is drawn directly below and not through the menu stack, so both clocks are set
    // by hand.
    page->SetTime(0.0f, false);
    captioned->SetTime(0.0f, false);
    content->Draw();
    ASSERT_EQ(journal.texts.size(), 2u);
    EXPECT_EQ(journal.texts[0].text, u"Layer text");
    EXPECT_EQ(journal.texts[1].text, u"Label");
    // With the label empty as well, "Other" shows the text held by its own layer.
    content->label.clear();
    journal.Clear();
    content->Draw();
    EXPECT_EQ(journal.texts[1].text, u"New text");
    EXPECT_EQ(MENU_GetDrawContext()->currentString, nullptr);
}

TEST_F(ButtonInstContentTest, DrawingJournalComposesPositionsAndColours)
{
    TestFont* font = MakeFont("Font");
    MenuArea* buttonLook = AddArea(*package, MENU_AREA_BUTTON, "Composite");
    AddText(*buttonLook, "Caption", {0, 100, 0, 20}, font);
    MenuLayer* image = AddImage(*buttonLook, "Icon", {5, 15, 5, 15});
    // The package takes ownership below. The raw pointer is kept for linking the material and for
    // comparing it later.
    auto* material = new TestMaterial(&journal);
    material->name = "ButtonMaterial";
    package->AddMaterial(std::unique_ptr<MenuMaterial>(material));
    content->link.area = buttonLook;
    content->label = u"Play";
    content->material = material;
    // White at alpha 0x80 changes the opacity alone, so 128 is expected in the top byte of
    // whatever the button draws.
    button->Keyframes()[0]->state->colour = 0x80FFFFFFu;

    MenuArea* picture = AddArea(*package, MENU_AREA_AREA, "Picture");
    AddImage(*picture, "Photo", {2, 12, 3, 13});
    MenuLayer* inst = AddLayer(*page, MENU_KIND_AREAINST, "Inst");
    auto& instContent = static_cast<AreaInstContent&>(inst->Content());
    instContent.link.area = picture;
    inst->Keyframes()[0]->state->x = 300;
    inst->Keyframes()[0]->state->y = 200;
    inst->Keyframes()[0]->state->colour = 0x80FFFFFFu;

    Stack().Push(page, true);
    Stack().Draw();
    ASSERT_EQ(journal.images.size(), 2u);
    // The button was added to the page before the instance, so its icon comes first. Its box is
    // the layer's own offset plus the button's position: 100 + 5 and 40 + 5.
    const MenuImageDraw& icon = journal.images[0];
    EXPECT_EQ(icon.box.left, 105);
    EXPECT_EQ(icon.box.top, 45);
    EXPECT_EQ(icon.material, material);
    EXPECT_NEAR(icon.colour >> 24, 128u, 1u);
    EXPECT_EQ(icon.positionDepth, 1);
    EXPECT_EQ(icon.colourDepth, 1);
    const MenuImageDraw& photo = journal.images[1];
    EXPECT_EQ(photo.box.left, 302);
    EXPECT_EQ(photo.box.top, 203);
    // The button's material must not carry over to the area instance drawn after it.
    EXPECT_EQ(photo.material, nullptr);
    EXPECT_NEAR(photo.colour >> 24, 128u, 1u);
    ASSERT_EQ(journal.texts.size(), 1u);
    EXPECT_EQ(journal.texts[0].text, u"Play");
    EXPECT_EQ(journal.texts[0].x, 100);
    EXPECT_NEAR(journal.texts[0].colour >> 24, 128u, 1u);

    // After the frame the shared context must be back at its resting state, or the next drawing
    // would inherit an offset, colour, mask, string or material.
    MenuDrawContext& context = *MENU_GetDrawContext();
    EXPECT_EQ(context.PositionDepth(), 0);
    EXPECT_EQ(context.ColourDepth(), 0);
    EXPECT_EQ(context.MaskLevel(), 0);
    EXPECT_EQ(context.currentString, nullptr);
    EXPECT_EQ(context.currentMaterial, nullptr);
    (void)image;
}

// Names are compared with regard to case, and setting null takes the entry back.
TEST_F(ButtonInstContentTest, LayerMaterialsAreKeyedExactly)
{
    auto* material = new TestMaterial(&journal);
    package->AddMaterial(std::unique_ptr<MenuMaterial>(material));
    content->SetLayerMaterial("Icon", material);
    EXPECT_EQ(content->GetLayerMaterial("Icon"), material);
    EXPECT_EQ(content->GetLayerMaterial("icon"), nullptr);
    content->SetLayerMaterial("Icon", nullptr);
    EXPECT_EQ(content->GetLayerMaterial("Icon"), nullptr);
}

// Areas that link themselves or each other: drawing, measuring and the clock stop ten levels deep.
class MenuNestingTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        package = LoadPackage("P");
        page = AddPage(*package, "Page");
    }

    // Puts an instance of the target into the holder, which may be the target itself. The timing
    // is 0 for no time change, 1 for independent and 2 for synchronized.
    MenuLayer* Instance(MenuArea& holder, MenuArea* target, int32_t timing)
    {
        MenuLayer* layer = AddLayer(holder, MENU_KIND_AREAINST, "Inst");
        auto& inst = static_cast<AreaInstContent&>(layer->Content());
        inst.link.area = target;
        inst.timing = timing;
        return layer;
    }

    void ExpectBalanced()
    {
        MenuDrawContext& context = *MENU_GetDrawContext();
        EXPECT_EQ(context.PositionDepth(), 0);
        EXPECT_EQ(context.ColourDepth(), 0);
        EXPECT_EQ(context.MaskLevel(), 0);
    }

    MenuPackage* package = nullptr;
    MenuPage* page = nullptr;
};

TEST_F(MenuNestingTest, NestingTable)
{
    struct Case
    {
        const char* name;
        // Building is deferred because the package and page are made anew for each case. The
        // lambdas capture by reference and so see the current pointers.
        std::function<void()> build;
        std::size_t images;
    };
    const Case cases[] = {
        {"self instance, no time change",
         [&]
         {
             MenuArea* self = AddArea(*package, MENU_AREA_AREA, "Self");
             AddImage(*self, "Image", {0, 1, 0, 1});
             Instance(*self, self, 0);
             Instance(*page, self, 0);
         },
         10},
        {"self instance, independent time",
         [&]
         {
             MenuArea* self = AddArea(*package, MENU_AREA_AREA, "Self");
             AddImage(*self, "Image", {0, 1, 0, 1});
             Instance(*self, self, 1);
             Instance(*page, self, 1);
         },
         10},
        {"self instance, synchronized",
         [&]
         {
             MenuArea* self = AddArea(*package, MENU_AREA_AREA, "Self");
             AddImage(*self, "Image", {0, 1, 0, 1});
             Instance(*self, self, 2);
             Instance(*page, self, 2);
         },
         10},
        {"two buttons instancing each other's areas",
         [&]
         {
             // The two areas alternate over the ten levels and "First" alone holds an image, so
             // five images are drawn.
             MenuArea* first = AddArea(*package, MENU_AREA_BUTTON, "First");
             MenuArea* second = AddArea(*package, MENU_AREA_BUTTON, "Second");
             AddImage(*first, "Image", {0, 1, 0, 1});
             AddButton(*first, "ToSecond", second);
             AddButton(*second, "ToFirst", first);
             AddButton(*page, "Start", first);
         },
         5},
        {"a list whose item area holds the list's own area",
         [&]
         {
             MenuArea* item = AddArea(*package, MENU_AREA_AREA, "Item");
             AddImage(*item, "Image", {0, 1, 0, 1});
             MenuControlLayer* list = AddControl(*item, MENU_KIND_LIST, "List");
             // The list has one row, drawn with the very area that contains the list, so each
             // level adds one image until the limit.
             auto& content = static_cast<ListContent&>(list->Content());
             content.item.area = item;
             content.buttonCount = 1;
             content.AddRow(u"row", 0);
             Instance(*page, item, 0);
         },
         10},
        {"a chain of twelve nested instances",
         [&]
         {
             MenuArea* inner = nullptr;
             for (int i = 0; i < 12; ++i)
             {
                 MenuArea* area = AddArea(*package, MENU_AREA_AREA, "Level" + std::to_string(i));
                 AddImage(*area, "Image", {0, 1, 0, 1});
                 if (inner)
                     Instance(*area, inner, 2);
                 // Each new area wraps the previous one, so the page ends up linking the
                 // outermost. Of the twelve images, the two innermost are cut off.
                 inner = area;
             }
             Instance(*page, inner, 2);
         },
         10},
    };
    for (const Case& c : cases)
    {
        // Rebuilding the fixture by hand keeps the areas of one case out of the next.
        TearDown();
        SetUp();
        c.build();
        // Setting the time, playing and updating also descend through the links, so these calls
        // must come to an end as well as the drawing.
        page->SetTime(0.0f, true);
        page->SetPlaying(true);
        page->Update(0.1f);
        // Cleared so that the count covers the one drawing pass below.
        journal.images.clear();
        Stack().Push(page, true);
        Stack().Draw();
        EXPECT_EQ(journal.images.size(), c.images) << c.name;
        ExpectBalanced();
        // Measuring follows the same circular links and has to return too.
        const MenuBox bounds = page->GetBounds();
        EXPECT_EQ(bounds.left, 0) << c.name;
        page->SetPlaying(false);
        ExpectBalanced();
    }
}

} // namespace buttoninstcontent_test
