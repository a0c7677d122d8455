// A frame harness for the script menus: the manager on a fake clock, run as the main loop runs it, with
// owners that have a message queue and a text visual of their own, and input fed through the shell's
// button and stick hooks.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/world/gameobject.h"
#include "engine/world/shellhooks.h"
#include "tests/support/fake_clock.h"
#include "tests/support/text_rig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class ScriptMenuPage;
class ScriptMenuNode;
class ScriptMenuText;

// A game object that can receive messages and shows strings in a text visual.
struct ScriptMenuOwner
{
    ScriptMenuOwner();
    ScriptMenuOwner(const ScriptMenuOwner&) = delete;
    ScriptMenuOwner& operator=(const ScriptMenuOwner&) = delete;

    TextRig rig{4096};
    OBJ_GameObject& object = rig.object;
    OBJ_ExtendedData extended{};
    AI_MessageQueue queue{};
    DISP_TextVisual* visual = rig.text;
};

// The pad state the conditions read: button words of pad 0 and stick 0's vector.
struct ScriptMenuInput
{
    bool pressed = false;
    bool released = false;
    float stick[2] = {0.0f, 0.0f};
};

class ScriptMenuTest : public testing::Test
{
protected:
    static constexpr std::uint64_t kFrameMs = 16;

    void SetUp() override;
    void TearDown() override;

    // Moves the clock on: the fake counter counts in the clock's ticks, which the clock measured once on
    // the real counter.
    void Advance(std::uint64_t milliseconds);
    // Moves the clock on and runs the manager's frame; its answer.
    bool Frame(std::uint64_t milliseconds = kFrameMs);
    // Frames until the clock has moved on that far.
    void RunFor(std::uint64_t milliseconds);

    // An item of the owner whose normal element shows one own-text string (string number as given).
    int MakeItem(ScriptMenuOwner& owner, int stringNumber);
    // A plain page of the owner with that many items (list 0).
    int MakePage(ScriptMenuOwner& owner, int items);
    // A kind-0 fade from 0 to 255 of that many milliseconds.
    int MakeFade(ScriptMenuOwner& owner, int milliseconds);

    static ScriptMenuInput& Input();

    ScriptMenuOwner m_a;
    ScriptMenuOwner m_b;
    std::unique_ptr<FakeClockScope> m_clock;
    ENG_ShellHooks m_savedHooks{};
};
