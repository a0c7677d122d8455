/*
 * Exercises the focusable layers of a menu page: the state codes derived from their flags, focus
 * moves along neighbour links, event handlers, and the check box and radio button variants. SetUp
 * gives each test one loaded package with one page, and the test adds its own controls to it.
 * Handlers write their calls into the fixture's journal, which shows who was called and in what
 * order. Its lines pile up, so a test that checks it in stages clears it in between.
 */
#include "menu/buttoninstcontent.h"
#include "menu/menucontrollayer.h"
#include "menu/menuvocabulary.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace menucontrollayer_test
{
class MenuControlLayerTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        package = LoadPackage("P");
        page = AddPage(*package, "Page");
    }

    MenuPackage* package = nullptr;
    MenuPage* page = nullptr;
};

TEST_F(MenuControlLayerTest, StateCodesFollowTheFlagsInOrder)
{
    struct Case
    {
        uint8_t flags;
        int32_t state;
    };
    // Without ENABLED the answer is DISABLED whatever else is set. With it, PRESSED and OVER each
    // win over SELECTED, and plain ENABLED is what remains. No row sets PRESSED and OVER together,
    // so their mutual order is not pinned here.
    const Case cases[] = {
        {MENU_FLAG_ENABLED, MENU_STATE_ENABLED},
        {0, MENU_STATE_DISABLED},
        {MENU_FLAG_SELECTED | MENU_FLAG_PRESSED, MENU_STATE_DISABLED},
        {MENU_FLAG_ENABLED | MENU_FLAG_PRESSED | MENU_FLAG_SELECTED, MENU_STATE_PRESSED},
        {MENU_FLAG_ENABLED | MENU_FLAG_OVER | MENU_FLAG_SELECTED, MENU_STATE_OVER},
        {MENU_FLAG_ENABLED | MENU_FLAG_SELECTED, MENU_STATE_SELECTED},
        {MENU_FLAG_ENABLED | MENU_FLAG_DEFAULT | 0xE0, MENU_STATE_ENABLED},
    };
    MenuControlLayer* layer = AddControl(*page, MENU_KIND_BUTTONINST, "B");
    for (const Case& c : cases)
    {
        layer->flags = c.flags;
        // The cast makes a failure print a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(layer->GetState(), c.state) << int(c.flags);
    }
}

TEST_F(MenuControlLayerTest, DisablingKeepsSelectedButClearsPressedAndOver)
{
    MenuControlLayer* layer = AddControl(*page, MENU_KIND_BUTTONINST, "B");
    // 0x80 is an extra bit that shows whether SetEnabled leaves flags it does not deal with alone.
    layer->flags = MENU_FLAG_ENABLED | MENU_FLAG_SELECTED | MENU_FLAG_PRESSED | MENU_FLAG_OVER | 0x80;
    layer->SetEnabled(false);
    EXPECT_EQ(layer->GetState(), MENU_STATE_DISABLED);
    EXPECT_EQ(layer->flags, MENU_FLAG_SELECTED | 0x80);
    layer->SetEnabled(true);
    // SELECTED outlived the disabling, so enabling again shows it at once without another
    // SetFocus.
    EXPECT_EQ(layer->GetState(), MENU_STATE_SELECTED);
}

TEST_F(MenuControlLayerTest, FocusOnADisabledLayer)
{
    MenuControlLayer* layer = AddControl(*page, MENU_KIND_BUTTONINST, "B");
    Handler(*layer, "H");
    // Selected but not enabled: SetFocus refuses before any handler hears of it, while KillFocus
    // still clears the selection and tells the handlers.
    layer->flags = MENU_FLAG_SELECTED;
    EXPECT_FALSE(layer->SetFocus());
    EXPECT_TRUE(journal.lines.empty());
    layer->KillFocus();
    EXPECT_FALSE(layer->IsSelected());
    EXPECT_EQ(journal.lines, std::vector<std::string>({"H KillFocus"}));
    EXPECT_FALSE(layer->Activate());
    EXPECT_FALSE(layer->Escape());
}

TEST_F(MenuControlLayerTest, HandlersLastAddedFirstDisabledSkippedTrueStops)
{
    MenuControlLayer* layer = AddControl(*page, MENU_KIND_BUTTONINST, "B");
    JournalHandler* a = Handler(*layer, "A");
    JournalHandler* b = Handler(*layer, "B");
    JournalHandler* c = Handler(*layer, "C");
    // C was added last and would be called first; disabled, it is passed over but stays in the
    // list, hence the size of 3 below.
    c->enabled = 0;
    EXPECT_FALSE(layer->Activate());
    EXPECT_EQ(journal.lines, std::vector<std::string>({"B Activate", "A Activate"}));
    journal.Clear();
    // B now answers true to Activate, which ends the walk before A and becomes the layer's own
    // answer.
    b->answerTrue = {"Activate"};
    EXPECT_TRUE(layer->Activate());
    EXPECT_EQ(journal.lines, std::vector<std::string>({"B Activate"}));
    EXPECT_EQ(layer->Handlers().size(), 3u);
    EXPECT_EQ(a->RefCount(), 1u);
}

TEST_F(MenuControlLayerTest, CountedReferencesShareAHandler)
{
    MenuControlLayer* x = AddControl(*page, MENU_KIND_BUTTONINST, "X");
    MenuControlLayer* y = AddControl(*page, MENU_KIND_SLIDER, "Y");
    // An image is not a control, so AddHandlerToControls passes it by and the count below is 2,
    // not 3.
    AddLayer(*page, MENU_KIND_IMAGE, "Picture");
    // A new handler starts with no references; each layer it is added to takes one.
    auto* shared = new JournalHandler(&journal, "S");
    EXPECT_EQ(shared->RefCount(), 0u);
    page->AddHandlerToControls(shared);
    EXPECT_EQ(shared->RefCount(), 2u);
    EXPECT_EQ(x->Handlers().size(), 1u);
    EXPECT_EQ(y->Handlers().size(), 1u);
    EXPECT_EQ(JournalHandler::live, 1);
}

struct MoveCase
{
    const char* name;
    // Enabled flags of A..E, and the down links as letters ('-' none).
    const char* enabled;
    // The position is the layer and the letter its target: "BC---" links A to B and B to C, and
    // the rest to nothing.
    const char* down;
    char expected;
    std::vector<std::string> journal;
};

TEST_F(MenuControlLayerTest, MoveFocusTable)
{
    // In the ring row the links run A, B, C, D, E and back to C. The walk never meets A again, so
    // a search that stopped only at its start would not end.
    const MoveCase cases[] = {
        {"next enabled", "11111", "B----", 'B', {"A KillFocus", "B SetFocus"}},
        {"disabled passed over", "10111", "BC---", 'C', {"A KillFocus", "C SetFocus"}},
        {"disabled without a further neighbour", "100", "BC-", 'A', {}},
        {"chain back to the start", "100", "BCA", 'A', {}},
        {"ring of disabled layers that misses the start", "10000", "BCDEC", 'A', {}},
        {"no neighbour", "1", "-", 'A', {}},
    };
    // Each case gets a page of its own, so the layers A, B and so on of one row do not mix with
    // those of another.
    for (const MoveCase& c : cases)
    {
        MenuPage* p = AddPage(*package, c.name);
        std::vector<MenuControlLayer*> layers;
        const std::size_t n = std::strlen(c.enabled);
        for (std::size_t i = 0; i < n; ++i)
        {
            MenuControlLayer* layer = AddControl(*p, MENU_KIND_BUTTONINST, std::string(1, char('A' + i)));
            layer->SetEnabled(c.enabled[i] == '1');
            Handler(*layer, layer->name);
            layers.push_back(layer);
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            if (c.down[i] != '-')
                layers[i]->neighbours[MENU_DIR_DOWN] = layers[static_cast<std::size_t>(c.down[i] - 'A')];
        }
        journal.Clear();
        // The result is the layer that ends up with the focus, or the starting layer, with nothing
        // in the journal, when no enabled one is reached.
        MenuControlLayer* result = layers[0]->MoveFocus(MENU_DIR_DOWN);
        EXPECT_EQ(result->name, std::string(1, c.expected)) << c.name;
        EXPECT_EQ(journal.lines, c.journal) << c.name;
    }
}

TEST_F(MenuControlLayerTest, NeighbourNamesResolveWithinThePageWithoutCase)
{
    MenuControlLayer* a = AddControl(*page, MENU_KIND_BUTTONINST, "First");
    MenuControlLayer* b = AddControl(*page, MENU_KIND_LIST, "Second");
    AddLayer(*page, MENU_KIND_IMAGE, "Picture");
    // The entries stand in the order up, down, left, right.
    a->neighbourNames = {"", "SECOND", "picture", "Nobody"};
    b->neighbourNames = {"first", "", "", ""};
    page->ResolveNeighbours();
    EXPECT_EQ(a->neighbours[MENU_DIR_UP], nullptr);
    EXPECT_EQ(a->neighbours[MENU_DIR_DOWN], b);
    // A layer that takes no focus is no neighbour.
    EXPECT_EQ(a->neighbours[MENU_DIR_LEFT], nullptr);
    EXPECT_EQ(a->neighbours[MENU_DIR_RIGHT], nullptr);
    EXPECT_EQ(b->neighbours[MENU_DIR_UP], a);
    // Resolving uses the names up: they are cleared even where no layer was found.
    for (const std::string& name : a->neighbourNames)
        EXPECT_TRUE(name.empty());
}

TEST_F(MenuControlLayerTest, ToggleStatesAndActivation)
{
    auto* box = static_cast<MenuToggleLayer*>(AddControl(*page, MENU_KIND_CHECKBOXINST, "Check"));
    Handler(*box, "H");
    EXPECT_EQ(box->GetState(), MENU_STATE_ENABLED);
    // The answer comes from the handlers, not from the toggling: the box is checked although
    // Activate returns false.
    EXPECT_FALSE(box->Activate());
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(box->GetState(), MENU_STATE_CHKENABLED);
    box->Activate();
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"H Activate", "H Activate"}));

    struct Case
    {
        uint8_t flags;
        int32_t state;
    };
    const Case checkedCases[] = {
        {0, MENU_STATE_CHKDISABLED},
        {MENU_FLAG_ENABLED | MENU_FLAG_PRESSED, MENU_STATE_CHKPRESSED},
        {MENU_FLAG_ENABLED | MENU_FLAG_OVER, MENU_STATE_CHKOVER},
        {MENU_FLAG_ENABLED | MENU_FLAG_SELECTED, MENU_STATE_CHKSELECTED},
        {MENU_FLAG_ENABLED, MENU_STATE_CHKENABLED},
    };
    box->checked = true;
    for (const Case& c : checkedCases)
    {
        box->flags = c.flags;
        EXPECT_EQ(box->GetState(), c.state);
    }
    // The last row left the box enabled, so this activation is not turned away for being disabled.
    EXPECT_FALSE(box->Activate());
}

TEST_F(MenuControlLayerTest, RadioGroupUnchecksAlongNeighbours)
{
    auto radio = [&](const std::string& name)
    { return static_cast<MenuToggleLayer*>(AddControl(*page, MENU_KIND_RADIOBUTTONINST, name)); };
    MenuToggleLayer* a = radio("A");
    MenuToggleLayer* b = radio("B");
    MenuToggleLayer* c = radio("C");
    MenuControlLayer* plain = AddControl(*page, MENU_KIND_BUTTONINST, "Plain");
    MenuToggleLayer* lone = radio("Lone");
    // Chain links both ways, so a group is reached from any member: checking B finds A on its
    // left.
    Chain(a, b, MENU_DIR_RIGHT);
    Chain(b, c, MENU_DIR_RIGHT);
    Chain(lone, plain, MENU_DIR_DOWN);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->checked);
    Handler(*c, "C");
    EXPECT_FALSE(c->Activate());
    EXPECT_TRUE(c->checked);
    EXPECT_FALSE(a->checked);
    EXPECT_FALSE(b->checked);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"C Activate"}));
    journal.Clear();
    // Activating the radio button that is already checked changes nothing and calls no handler.
    EXPECT_FALSE(c->Activate());
    EXPECT_TRUE(journal.lines.empty());

    // The only neighbour of Lone is a plain button, so no path leads from it to C, which keeps its
    // check.
    lone->SetChecked(true);
    EXPECT_TRUE(c->checked);
    EXPECT_TRUE(lone->checked);
}

TEST_F(MenuControlLayerTest, LongRadioChainUnchecksWithoutRecursion)
{
    std::vector<MenuToggleLayer*> chain;
    for (int i = 0; i < 5000; ++i)
    {
        chain.push_back(static_cast<MenuToggleLayer*>(AddControl(*page, MENU_KIND_RADIOBUTTONINST, "R")));
        // The field is set directly because SetChecked would uncheck the neighbours; all 5000 are
        // meant to start checked.
        chain.back()->checked = true;
        if (i > 0)
            Chain(chain[i - 1], chain[i], MENU_DIR_DOWN);
    }
    // Cleared first so that SetChecked makes a real change and has to clear the other 4999.
    chain[0]->checked = false;
    chain[0]->SetChecked(true);
    int checkedCount = 0;
    for (MenuToggleLayer* r : chain)
        checkedCount += r->checked ? 1 : 0;
    EXPECT_EQ(checkedCount, 1);
}

} // namespace menucontrollayer_test
