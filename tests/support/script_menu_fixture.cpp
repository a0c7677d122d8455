/*
 * Runs the script menu manager on a fake clock with scripted pad input. SetUp puts up the clock,
 * the shell hooks and the manager in that order, and TearDown takes them down in reverse. In
 * between, each Frame moves the clock, then steps the menu pages, then the manager. The hook
 * lambdas capture nothing, so a test reaches them through the one static input state.
 */
#include "tests/support/script_menu_fixture.h"
#include "tests/support/clock_measure.h"

#include "engine/base/engclock.h"
#include "menu/menusystem.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenutext.h"

#include "Extern/Base/common/src/base/clock.h"

ScriptMenuOwner::ScriptMenuOwner()
{
    // The object points at members of this same struct, so a copied owner would still use the
    // first one's extended data and queue.
    object.extended = &extended;
    object.identityFlags |= OBJ_ID_MESSAGE_QUEUE;
    object.secondFlags = OBJ_SF_PRESENT;
    extended.messageQueue = &queue;
}

ScriptMenuInput& ScriptMenuTest::Input()
{
    static ScriptMenuInput input;
    return input;
}

void ScriptMenuTest::SetUp()
{
    // The clock measures its counter once, before the fake clock stops time.
    MeasureClockExactly();
    m_clock = std::make_unique<FakeClockScope>();
    // The input is static and outlives a test; without the reset, a button left pressed would
    // carry over into the next one.
    Input() = {};
    m_savedHooks = ENG_GetShellHooks();
    // Starting from the saved hooks leaves those not replaced below working as before.
    ENG_ShellHooks hooks = m_savedHooks;
    // The button number is ignored: while the flag is set, every button of pad 0 reads as pressed.
    hooks.isButtonPressed = [](int pad, int) { return pad == 0 && Input().pressed; };
    hooks.isButtonReleased = [](int pad, int) { return pad == 0 && Input().released; };
    hooks.stickVector = [](int, int, float* v)
    {
        v[0] = Input().stick[0];
        v[1] = Input().stick[1];
        v[2] = 0.0f;
    };
    ENG_SetShellHooks(hooks);
    ScriptMenuMgr::Create();
    Frame(0); // the manager's clock starts
}

void ScriptMenuTest::TearDown()
{
    ScriptMenuMgr::Destroy();
    ENG_SetShellHooks(m_savedHooks);
    m_clock.reset();
}

void ScriptMenuTest::Advance(std::uint64_t milliseconds)
{
    m_clock->Advance(milliseconds * cvn::Clock::GetInstance()->ticksPerMillisecond);
}

bool ScriptMenuTest::Frame(std::uint64_t milliseconds)
{
    Advance(milliseconds);
    // The main loop's order: the menu pages first (the shell, which is not here, steps them), then the
    // script pages.
    if (MenuSystem* system = MENU_GetSystem())
    {
        system->PageStack().Update(TIM_Clock.frameTime);
    }
    return ScriptMenuMgr::Update();
}

void ScriptMenuTest::RunFor(std::uint64_t milliseconds)
{
    // Whole frames only, rounded up: 100 ms runs seven frames and moves the clock 112 ms; 0 runs
    // none.
    for (std::uint64_t t = 0; t < milliseconds; t += kFrameMs)
    {
        Frame();
    }
}

int ScriptMenuTest::MakeItem(ScriptMenuOwner& owner, int stringNumber)
{
    const int item = ScriptMenuMgr::CreateItem(&owner.object);
    const int text = ScriptMenuMgr::CreateTextElement(&owner.object);
    ScriptMenuStringFields fields;
    fields.stringNumber = stringNumber;
    fields.colourA = 0xFF000000;
    fields.colourB = 0xFFFFFFFF;
    ScriptMenuMgr::Text(text)->AddOwnString(&owner.object, "item", fields);
    ScriptMenuMgr::Item(item)->SetNormalElement(ScriptMenuMgr::Text(text));
    return item;
}

int ScriptMenuTest::MakePage(ScriptMenuOwner& owner, int items)
{
    const int page = ScriptMenuMgr::CreatePage(&owner.object);
    for (int i = 0; i < items; ++i)
    {
        // The loop index becomes the item's string number, so a page of three shows strings 0, 1
        // and 2.
        ScriptMenuMgr::Page(page)->AddItem(ScriptMenuMgr::Item(MakeItem(owner, i)), 0, 0);
    }
    return page;
}

int ScriptMenuTest::MakeFade(ScriptMenuOwner& owner, int milliseconds)
{
    const float seconds = static_cast<float>(milliseconds) / 1000.0f;
    return ScriptMenuMgr::CreateAlphaFade(&owner.object, 0, 0, 255, seconds, 0.0f, seconds);
}
