/*
 * Drives a stack of menu pages through scripted input and checks what listeners, handlers and draw
 * calls report. A scenario is a row of text steps: Run parses a step, calls the stack, a page or a
 * layer, and journals the answers of the input calls, while steps that begin with a question mark
 * check state in place. A row passes when the journal equals its expected lines in order. Two
 * further tests leave the step language and check the highlight pulse over time and the state left
 * when a package is unloaded while its page, cursor and areas are in use.
 */
#include "menu/buttoninstcontent.h"
#include "menu/menuarea.h"
#include "menu/menudrawcontext.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/menushellhooks.h"
#include "menu/slidercontent.h"
#include "tests/support/menu_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace menupage_test
{
// Pages of the scenarios: "Page" holds buttons A, B, C at y 0, 30, 60 (100 x 20 each, chained down);
// "Over", "Third" and "Fourth" hold D, E, F. Every page has a journalling listener named after it and every
// button a handler named after it.
class MenuPageScenarioTest : public MenuFixture
{
protected:
    // Builds a complete set of pages on each call, because the scenario loop calls it again for
    // every row. The base fixture goes first, before anything is loaded.
    void SetUp() override
    {
        MenuFixture::SetUp();
        package = LoadPackage("P");
        look = AddButtonLook(*package, "Look");
        MenuPage* page = NewPage("Page");
        MenuControlLayer* a = NewButton(*page, "A", 0, 0);
        MenuControlLayer* b = NewButton(*page, "B", 0, 30);
        MenuControlLayer* c = NewButton(*page, "C", 0, 60);
        // Only neighbours are linked, so one press of key 40 on A goes to B and not to C.
        Chain(a, b, MENU_DIR_DOWN);
        Chain(b, c, MENU_DIR_DOWN);
        // These buttons start at x 200, clear of the column 0-100 that A, B and C fill, so a
        // cursor position picks a button of one page only: (210, 5) is over D and (10, 35) is over
        // B.
        NewButton(*NewPage("Over"), "D", 200, 0);
        NewButton(*NewPage("Third"), "E", 200, 100);
        NewButton(*NewPage("Fourth"), "F", 200, 200);
    }

    // One name serves as page name, journal name and map key, so steps and expected lines can use
    // the same word.
    MenuPage* NewPage(const std::string& name)
    {
        MenuPage* page = AddPage(*package, name);
        page->AddListener(new JournalListener(&journal, name));
        pages[name] = page;
        return page;
    }

    // The handler receives its own copy of the label through the name argument here, so renaming
    // the layer later changes what a focus query reads but not what the journal prints.
    MenuControlLayer* NewButton(MenuPage& page, const std::string& name, int16_t x, int16_t y)
    {
        MenuControlLayer* layer = AddButton(page, name, look, x, y);
        Handler(*layer, name);
        layers[name] = layer;
        return layer;
    }

    // A horizontal slider on "Page": header 0-10, surface 10-110, footer 110-120, handle 10 wide, at y 100.
    SliderContent* AddSlider()
    {
        // The handler and the map entry are made by hand because the slider does not come from
        // NewButton. Steps that name S work only in rows that ask for the slider.
        MenuControlLayer* layer = AddControl(*pages["Page"], MENU_KIND_SLIDER, "S");
        Handler(*layer, "S");
        layers["S"] = layer;
        auto& slider = static_cast<SliderContent&>(layer->Content());
        // The y position goes into both the current state and the state of the first keyframe, so
        // that the two agree on 100.
        slider.State().y = 100;
        layer->Keyframes()[0]->state->y = 100;
        slider.header.area = AddButtonLook(*package, "Header", 10, 10);
        slider.surface.area = AddButtonLook(*package, "Surface", 100, 10);
        slider.footer.area = AddButtonLook(*package, "Footer", 10, 10);
        slider.handle.area = AddButtonLook(*package, "Handle", 10, 10);
        return &slider;
    }

    // A missing layer becomes a dash because operands are read with stream extraction, which skips
    // blanks and could never deliver an empty word.
    static std::string Name(const MenuControlLayer* layer) { return layer ? layer->name : "-"; }

    // Executes the steps in order against the shared stack, so each step sees the focus, press and
    // cursor left by the ones before it. The row name is used only to label failures.
    void Run(const std::string& row, const std::vector<std::string>& ops)
    {
        for (const std::string& op : ops)
        {
            std::istringstream in(op);
            std::string verb;
            in >> verb;
            // Operands start at zero or empty for every step, so nothing carries over from the
            // step before.
            int a = 0, b = 0;
            std::string word, other;
            // The argument is evaluated before the body runs, so the answer is journalled after
            // all handler lines that the call produced. A key 13 press on A therefore reads
            // KillFocus, KeyDown, SetFocus and then the answer false.
            const auto result = [&](bool value) { journal.Add(std::string("= ") + (value ? "true" : "false")); };
            if (verb == "down" || verb == "up" || verb == "dbl")
            {
                in >> a >> b;
                MenuButtonEvent e{1, static_cast<int16_t>(a), static_cast<int16_t>(b)};
                result(verb == "down" ? Stack().OnMouseDown(e)
                       : verb == "up" ? Stack().OnMouseUp(e)
                                      : Stack().OnMouseDblClick(e));
            }
            else if (verb == "move")
            {
                in >> a >> b;
                result(Stack().OnMouseMove({0, static_cast<int16_t>(a), static_cast<int16_t>(b)}));
            }
            else if (verb == "keydown" || verb == "keyup")
            {
                in >> a;
                result(verb == "keydown" ? Stack().OnKeyDown({a, 0}) : Stack().OnKeyUp({a, 0}));
            }
            else if (verb == "default")
            {
                in >> word;
                // Page and layer names must be ones registered in the maps: indexing a map with an
                // unknown name inserts a null pointer, which is then dereferenced.
                pages[word]->SetDefaultFocus();
            }
            else if (verb == "push")
            {
                in >> word >> a;
                // A nonzero operand asks for a new layer on top of the stack, and zero adds the
                // page to the current layer.
                Stack().Push(pages[word], a != 0);
            }
            else if (verb == "close")
            {
                in >> a;
                Stack().Close(a != 0);
            }
            else if (verb == "transition")
            {
                in >> a;
                // The hooks are value-initialised on every use, so an operand of 0 installs a set
                // without the transition answer. The transition row ends with that step to undo
                // its own change.
                MENU_ShellHooks shell{};
                if (a != 0)
                {
                    shell.transitionActive = [] { return true; };
                }
                MENU_SetShellHooks(shell);
            }
            else if (verb == "enable")
            {
                in >> word >> a;
                layers[word]->SetEnabled(a != 0);
            }
            else if (verb == "flags")
            {
                in >> word >> a;
                // This replaces the whole flags byte, so a step has to carry every bit it wants to
                // keep. In the rows 3 means default and enabled, 1 means default but disabled, and
                // 10 means enabled and selected.
                layers[word]->flags = static_cast<uint8_t>(a);
            }
            else if (verb == "draw")
            {
                // Images of earlier draws are dropped first, so the copied lines describe this
                // draw alone. They are added in drawing order, which lets a row prove that a lower
                // page is painted before the one above it.
                journal.images.clear();
                Stack().Draw();
                for (const MenuImageDraw& image : journal.images)
                    journal.Add("image " + std::to_string(image.box.left) + "," + std::to_string(image.box.top));
            }
            else if (verb == "clear")
            {
                // Rows use this after their preparation steps, so their expected lines begin with
                // the step under test. Recorded images are left alone.
                journal.lines.clear();
            }
            else if (verb == "?focus" || verb == "?pressed" || verb == "?captured")
            {
                in >> word >> other;
                // The query steps write nothing to the journal. They can be placed between input
                // steps without changing the expected lines.
                MenuPage* page = pages[word];
                const MenuControlLayer* layer = verb == "?focus"     ? page->FocusedLayer()
                                                : verb == "?pressed" ? page->PressedLayer()
                                                                     : page->CapturedLayer();
                EXPECT_EQ(Name(layer), other) << row << ": " << op;
            }
            else if (verb == "?selected")
            {
                in >> word >> a;
                EXPECT_EQ(layers[word]->IsSelected(), a != 0) << row << ": " << op;
            }
            else if (verb == "?top")
            {
                in >> word >> other;
                // The argument false asks for the topmost page and true for the first page of the
                // topmost layer. After pushing Page and then Over with operand 0, the two answers
                // are Over and Page; after a push that starts a layer both are Over.
                MenuPage* top = Stack().GetTopPage(false);
                MenuPage* first = Stack().GetTopPage(true);
                EXPECT_EQ(top ? top->name : "-", word) << row << ": " << op;
                EXPECT_EQ(first ? first->name : "-", other) << row << ": " << op;
            }
            else if (verb == "?value")
            {
                in >> a;
                // The cast is unchecked and relies on S having been created as a slider.
                EXPECT_EQ(static_cast<SliderContent&>(layers["S"]->Content()).value, a) << row << ": " << op;
            }
            else
            {
                // A misspelt verb fails the test, where skipping it would let a row pass without
                // doing its work.
                ADD_FAILURE() << row << ": unknown step " << op;
            }
        }
    }

    MenuPackage* package = nullptr;
    MenuArea* look = nullptr;
    // Both maps hold plain pointers to objects of the currently loaded package, so the scenario
    // loop empties them before it builds the next set.
    std::map<std::string, MenuPage*> pages;
    std::map<std::string, MenuControlLayer*> layers;
};

// The expected lines cover only what is journalled after the last clear step of the row, since
// that step wipes everything earlier.
struct Scenario
{
    // Besides labelling failures, the text is searched by the loop: a name that contains
    // ShmueButton makes it rename layer A.
    const char* name;
    bool slider;
    std::vector<std::string> ops;
    std::vector<std::string> expected;
};

// Several rows depend on the cursor position the stack remembers. It starts at (0, 0), which is
// inside A, so pushing Page gives A a MouseEnter and the focus before any default is chosen. That
// is why choosing B as the default later produces a KillFocus for A first. A row that moves to
// (10, 35) before the push gets B instead.
TEST_F(MenuPageScenarioTest, ScenarioTable)
{
    // A key press takes the focus off before the handler sees the key. If the focus stays, as with
    // key 13, SetFocus gives it back and the answer is false. If it moves, as with key 40 from A,
    // the journal shows a second KillFocus for A and two SetFocus lines for B, then true.
    // Activation waits for the release, and only when press and release hit the same button: down
    // on A with up on B answers false and leaves A selected.
    const Scenario scenarios[] = {
        {"empty stack answers false",
         false,
         {"keydown 40", "keyup 13", "down 5 5", "up 5 5", "dbl 5 5", "move 5 5", "?top - -"},
         {"= false", "= false", "= false", "= false", "= false", "= false"}},
        {"all layers disabled",
         false,
         {"enable A 0", "enable B 0", "enable C 0", "push Page 0", "clear", "default Page", "?focus Page -",
          "keydown 40", "keyup 13"},
         {"= false", "= false"}},
        {"first enabled DEFAULT wins",
         false,
         {"push Page 0", "flags B 3", "flags C 3", "clear", "default Page", "?focus Page B"},
         {"A KillFocus", "B SetFocus"}},
        {"disabled DEFAULT passed over",
         false,
         {"push Page 0", "flags B 1", "flags C 3", "clear", "default Page", "?focus Page C"},
         {"A KillFocus", "C SetFocus"}},
        {"no DEFAULT: first enabled, others unselected",
         false,
         {"push Page 0", "enable A 0", "flags C 10", "clear", "default Page", "?focus Page B", "?selected C 0"},
         {"C KillFocus", "B SetFocus"}},
        {"first push starts a layer whatever the argument",
         false,
         {"push Page 0", "?top Page Page", "push Over 1", "?top Over Over"},
         {"Page Activated", "A MouseEnter", "A MouseLeave", "Page Deactivated", "Over Activated"}},
        {"a key that does not move the focus",
         false,
         {"push Page 0", "default Page", "clear", "keydown 13", "?focus Page A"},
         {"A KillFocus", "A KeyDown", "A SetFocus", "= false"}},
        {"a key that moves the focus",
         false,
         {"push Page 0", "default Page", "clear", "keydown 40", "?focus Page B", "?selected A 0"},
         {"A KillFocus", "A KeyDown", "A KillFocus", "B SetFocus", "B SetFocus", "= true"}},
        {"enter activates on the key up",
         false,
         {"push Page 0", "default Page", "clear", "keydown 13", "keyup 13", "keyup 128"},
         {"A KillFocus", "A KeyDown", "A SetFocus", "= false", "A KeyUp", "A Activate", "= true", "A KeyUp",
          "A Activate", "= true"}},
        {"escape on the key up",
         false,
         {"push Page 0", "default Page", "clear", "keyup 27", "keyup 129", "keyup 133"},
         {"A KeyUp", "A Escape", "= true", "A KeyUp", "A Escape", "= true", "A KeyUp", "A Escape", "= true"}},
        {"key up and mouse up ignored during a transition",
         false,
         {"push Page 0", "default Page", "down 10 10", "transition 1", "clear", "keyup 13", "up 10 10",
          "?pressed Page -", "transition 0"},
         {"= false", "= false"}},
        {"hover focus sends no SetFocus handlers",
         false,
         {"push Page 0", "default Page", "clear", "move 10 35", "?focus Page B", "?selected A 0", "?selected B 1"},
         {"A KillFocus", "A MouseLeave", "B MouseEnter", "= true"}},
        {"moving onto empty space keeps the focus",
         false,
         {"push Page 0", "default Page", "clear", "move 400 400", "?focus Page A"},
         {"= true"}},
        {"moving onto a disabled button keeps the focus",
         false,
         {"push Page 0", "default Page", "enable C 0", "clear", "move 10 65", "?focus Page A"},
         {"= true"}},
        {"a name holding ShmueButton is never hit",
         false,
         {"push Page 0", "clear", "default Page", "?focus Page OkShmueButton", "keydown 40", "?focus Page B",
          "move 10 5", "down 10 5", "?focus Page B"},
         {"A SetFocus", "A KillFocus", "A KeyDown", "A KillFocus", "B SetFocus", "B SetFocus", "= true", "= true",
          "= false"}},
        {"down on A, up on B reaches no content",
         false,
         {"push Page 0", "default Page", "clear", "down 10 5", "?pressed Page A", "up 10 35", "?pressed Page -",
          "?selected A 1"},
         {"A MouseDown", "A KillFocus", "A SetFocus", "= true", "= false"}},
        {"click on a button activates on release",
         false,
         {"push Page 0", "default Page", "clear", "down 10 35", "up 10 35", "?focus Page B"},
         {"B MouseDown", "A KillFocus", "B SetFocus", "= true", "B MouseUp", "B Activate", "= true"}},
        {"click on a disabled button keeps the focus",
         false,
         {"push Page 0", "default Page", "enable B 0", "clear", "down 10 35", "?focus Page A", "?pressed Page B",
          "up 10 35"},
         {"= true", "B MouseUp", "= true"}},
        {"a capturing slider gets the moves and the release outside it",
         true,
         {"push Page 0", "clear", "down 14 103", "?captured Page S", "move 60 300", "?value 5", "up 500 300",
          "?captured Page -", "?value 5", "?focus Page S"},
         {"S MouseDown", "A KillFocus", "S SetFocus", "= true", "S Activate", "= true", "S MouseUp", "= true"}},
        {"a layer push deactivates and hides the layer below",
         false,
         {"push Page 0", "default Page", "clear", "push Over 1", "?focus Page -", "?selected A 0", "draw"},
         {"A MouseLeave", "Page Deactivated", "Over Activated", "image 200,0"}},
        {"a plain push keeps the page below drawn and focused",
         false,
         {"push Page 0", "default Page", "clear", "push Over 0", "?focus Page A", "?top Over Page", "draw"},
         {"Page OpenedAbove Over", "Over Activated", "image 0,0", "image 0,30", "image 0,60", "image 200,0"}},
        {"closing a layer's first page rewinds and activates the layer below",
         false,
         {"push Page 0", "push Over 1", "clear", "close 0", "?top Page Page"},
         {"Over Deactivated", "Page Activated", "A MouseEnter"}},
        {"closing one page of a layer tells the pages below",
         false,
         {"push Page 1", "push Over 0", "push Third 0", "clear", "close 0", "?top Over Page"},
         {"Third Deactivated", "Over ClosedAbove Third", "Page ClosedAbove Third"}},
        {"closing a whole three-page layer",
         false,
         {"push Page 1", "push Over 1", "push Third 0", "push Fourth 0", "clear", "close 1", "?top Page Page"},
         {"Fourth Deactivated", "Third ClosedAbove Fourth", "Over ClosedAbove Fourth", "Third Deactivated",
          "Over ClosedAbove Third", "Over Deactivated", "Page Activated", "A MouseEnter"}},
        {"the layer under the stored cursor takes the focus after a push and a close",
         false,
         {"move 10 35", "push Page 0", "?focus Page B", "push Over 1", "move 210 5", "?focus Over D", "move 10 35",
          "?focus Over D", "close 0", "?focus Page B", "?top Page Page"},
         {"= false", "Page Activated", "B MouseEnter", "B MouseLeave", "Page Deactivated", "Over Activated",
          "D MouseEnter", "= true", "= true", "D MouseLeave", "Over Deactivated", "Page Activated", "B MouseEnter"}},
    };
    for (const Scenario& s : scenarios)
    {
        // The test framework has already run SetUp before the body starts, so each round tears
        // down first and then builds afresh. The framework's own TearDown after the body matches
        // the SetUp of the last row.
        TearDown();
        pages.clear();
        layers.clear();
        SetUp();
        // In the slider row the press at (14, 103) falls on the surface, which spans x 10-110. The
        // following moves and the release have y 300, far below the slider, yet they still reach
        // it because it holds the capture, and the value stays 5 after the release.
        if (s.slider)
            AddSlider();
        // Only the layer's own name changes. Its map key and handler label remain A, so the row
        // still journals A SetFocus while the focus query reads OkShmueButton. The rename must
        // come before the steps, as the push already looks for the layer under the cursor.
        if (std::string(s.name).find("ShmueButton") != std::string::npos)
            layers["A"]->name = "OkShmueButton";
        // Drops whatever the construction journalled, so a row starts from an empty list.
        journal.Clear();
        Run(s.name, s.ops);
        // The whole list is compared, so an extra, missing or reordered call fails the row.
        EXPECT_EQ(journal.lines, s.expected) << s.name;
    }
}

// The page is updated directly and is never pushed, so the pulse depends on Update alone and not
// on the stack.
TEST_F(MenuPageScenarioTest, HighlightPulseBouncesBetweenItsLimits)
{
    MenuPage* page = pages["Page"];
    struct Step
    {
        float dt;
        float pulse;
    };
    // From 0.7 rising: past 1.0 it turns, below 0.2 it turns again.
    const Step steps[] = {{0.11f, 1.0f}, {0.267f, 0.2f}, {0.1f, 0.5f}, {0.2f, 1.0f}, {0.1f, 0.7f}};
    // The value is global and not held by the page, so the step table is valid only from this
    // starting state.
    EXPECT_FLOAT_EQ(MENU_HighlightPulse, 1.0f);
    for (const Step& step : steps)
    {
        // The pulse changes by 3 per second and is held at the limit when it turns. From 1.0 a
        // step of 0.267 would reach 0.199 and stops at 0.2, 0.1 then adds 0.3 to give 0.5, 0.2
        // would reach 1.1 and stops at 1.0, and 0.1 brings it down to 0.7. The comparison allows
        // for float rounding.
        page->Update(step.dt);
        EXPECT_NEAR(MENU_HighlightPulse, step.pulse, 1e-5) << step.dt;
    }
}

// The late package refers to the early one in every way the test can arrange: a shared stack
// layer, a cursor, an area instance and two action targets. Unloading the early package has to
// break each of these while the late page stays usable.
TEST_F(MenuPageScenarioTest, UnloadingAPackageInUseLeavesNothingDangling)
{
    // This package must be loaded first, because the builder of the late one looks up its areas.
    // The button G borrows its look from the fixture's own package, so that look outlives the
    // unload.
    MenuPackage* early = LoadPackage("Early",
                                     [&](MenuPackage& p)
                                     {
                                         MenuPage* page = AddPage(p, "EarlyPage");
                                         AddButton(*page, "G", look, 300, 300);
                                         MenuArea* cursor = AddArea(p, MENU_AREA_CURSOR, "Cursor");
                                         AddImage(*cursor, "Arrow", {0, 4, 0, 4});
                                         MenuArea* shared = AddArea(p, MENU_AREA_AREA, "Shared");
                                         AddImage(*shared, "Picture", {0, 8, 0, 8});
                                     });
    ASSERT_NE(early, nullptr);
    // Both pointers are filled in by the builder below and point into actions of the late package,
    // which is why they can still be read after the early one is gone.
    MenuActionTarget* jump = nullptr;
    MenuActionTarget* push = nullptr;
    MenuPackage* late =
        LoadPackage("Late",
                    [&](MenuPackage& p)
                    {
                        MenuPage* page = AddPage(p, "LatePage");
                        MenuLayer* inst = AddLayer(*page, MENU_KIND_AREAINST, "Inst");
                        // The area was added as Shared and is asked for in lower case, so the link
                        // is filled only if the lookup ignores case.
                        static_cast<AreaInstContent&>(inst->Content()).link.area = early->GetAreaByName("shared");
                        static_cast<AreaInstContent&>(inst->Content()).link.package = early;
                        // Actions whose targets lead into the early package.
                        jump = AppendAction(inst->Keyframes()[0]->actions, MENU_ACTION_GOTOFRAME, early);
                        MenuControlLayer* button = AddControl(*page, MENU_KIND_BUTTONINST, "Go");
                        // This target names only an area and no package, while the jump target
                        // names only a package. The two checks after the unload therefore cover
                        // separate kinds of link.
                        push = AppendAction(AddActionHandler(*button).Actions(MenuEvent::Activate),
                                            MENU_ACTION_PUSHPAGE, nullptr, early->GetAreaByName("EarlyPage"));
                    });
    auto* latePage = static_cast<MenuPage*>(late->GetAreaByName("LatePage"));
    // The early page opens the layer and the late page joins it, so the unload removes the first
    // page of a layer that still has another page in it.
    Stack().Push(static_cast<MenuPage*>(early->GetAreaByName("EarlyPage")), true);
    Stack().Push(latePage, false);
    latePage->PushCursor(early->GetAreaByName("Cursor"), true);
    Stack().Draw();
    // Proves that something was drawn before the unload, without which the empty result at the end
    // would say nothing.
    EXPECT_FALSE(journal.images.empty());

    // Every layer of the package holds the hook: it goes away with the last of them.
    for (const auto& area : early->Areas())
        area->AddDrawHookToLayers(new JournalHook(&journal, "Count"));
    // There is one hook for each of the three areas: EarlyPage, Cursor and Shared. The late
    // package and the fixture's package are not visited.
    EXPECT_EQ(JournalHook::live, 3);
    // The pointer is passed by reference and comes back null, as checked below.
    System().UnloadPackage(early);
    EXPECT_EQ(JournalHook::live, 0);
    EXPECT_EQ(early, nullptr);
    EXPECT_EQ(System().FindPackage("Early"), nullptr);
    EXPECT_EQ(Stack().count, 1);
    // The late page was the second page of its layer and has now become the first, so the layer
    // survives the loss of the page that started it.
    EXPECT_EQ(Stack().GetTopPage(true), latePage);
    EXPECT_TRUE(latePage->CursorAreas().empty());
    EXPECT_EQ(jump->link.package, nullptr);
    EXPECT_EQ(push->link.area, nullptr);
    EXPECT_TRUE(Stack().SetCursorPosition({5, 5}));
    // The journal is emptied so that the final check sees only images drawn after the unload. The
    // mouse move goes to (300, 300), where G used to be, to exercise hit testing there as well.
    journal.Clear();
    Stack().Update(0.1f);
    Stack().Draw();
    Stack().OnMouseMove({0, 300, 300});
    EXPECT_TRUE(journal.images.empty());
}

} // namespace menupage_test
