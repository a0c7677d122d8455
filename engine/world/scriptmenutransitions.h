// The script menus' timed alpha fades and their input conditions (pad buttons and stick pushes with
// auto-repeat), with the tables the script-driven page manager keeps them in and the running list it
// updates once a frame on its own clock.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"
#include "engine/base/stopwatch.h"

#include <cstdint>
#include <vector>

// What a fade writes to: the script menus' items, which pass the value on to the element they show.
class ScriptMenuTarget
{
public:
    virtual ~ScriptMenuTarget() = default;
    virtual void SetElementAlpha(std::uint8_t alpha) = 0;
    virtual void SetAltElementAlpha(std::uint8_t alpha) = 0;
};

class ScriptMenuTransition : public cvn::DefaultAllocated
{
public:
    ScriptMenuTransition(void* owner, std::uint64_t duration, std::uint64_t delay, std::uint64_t end);
    virtual ~ScriptMenuTransition();
    // 0 when already started; else started this frame, on the running list.
    virtual int Start();
    // 0 when stopped; else off the running list, with the end value applied.
    virtual int Stop();
    // Stops without applying any value.
    virtual int Abort();
    // 1 while it runs on.
    virtual int Update();
    virtual bool IsRunning() const { return m_state == 2; }
    virtual bool IsStarted() const { return m_state != 0; }

    void AddTarget(ScriptMenuTarget* node) { m_targets.push_back(node); }
    void RemoveTarget(const ScriptMenuTarget* node);
    void ClearTargets() { m_targets = {}; }
    // 0 until the delay has passed, the share of the duration, 0.99999988 until the end, then 1.
    float Progress(std::uint64_t now) const;
    void* Owner() const { return m_owner; }

protected:
    // The value at the progress on every target.
    virtual void Apply(float progress) {}

    std::vector<ScriptMenuTarget*> m_targets;

private:
    bool Halt();

    void* m_owner;
    int m_state = 0;
    std::uint64_t m_duration;
    std::uint64_t m_delay;
    std::uint64_t m_end;
    std::uint64_t m_startTime = 0;
};

// Kind 0 fades the nodes' elements, kind 1 their second elements.
class ScriptMenuAlphaFade final : public ScriptMenuTransition
{
public:
    ScriptMenuAlphaFade(void* owner, int kind, std::uint8_t startAlpha, std::uint8_t endAlpha, std::uint64_t duration,
                        std::uint64_t delay, std::uint64_t end);
    virtual void SetTargetAlpha(ScriptMenuTarget* node, std::uint8_t alpha);
    std::uint8_t AlphaAt(float progress) const;

protected:
    void Apply(float progress) override;

private:
    int m_kind;
    std::uint8_t m_startAlpha;
    std::uint8_t m_endAlpha;
};

class ScriptMenuCondition : public cvn::DefaultAllocated
{
public:
    ScriptMenuCondition(void* owner, int pad, int index) : m_owner(owner), m_pad(pad), m_index(index) {}
    virtual ~ScriptMenuCondition() = default;
    virtual int Test() = 0;
    virtual int SecondTest() { return 0; }
    // What a navigation driven by the condition moves toward: the button, or the stick's direction.
    virtual int Value() const { return m_index; }
    // The answer of the last test.
    int Result() const { return m_result; }
    void* Owner() const { return m_owner; }

protected:
    void* m_owner;
    int m_result = 0;
    int m_fired = 0;
    int m_pad;
    int m_index;
};

class ScriptMenuButtonPressed final : public ScriptMenuCondition
{
public:
    using ScriptMenuCondition::ScriptMenuCondition;
    int Test() override;
};

// Its second test answers the page layer's constant 1, as the stick push's does.
class ScriptMenuButtonReleased final : public ScriptMenuCondition
{
public:
    using ScriptMenuCondition::ScriptMenuCondition;
    int Test() override;
    int SecondTest() override { return 1; }
};

// Fires when the stick is pushed toward the direction (0 up, 1 down, 2 left, 3 right), again after 300 ms
// held and then every 50 ms.
class ScriptMenuStickPush final : public ScriptMenuCondition
{
public:
    ScriptMenuStickPush(void* owner, int pad, int stick, int direction);
    int Test() override;
    int SecondTest() override { return 1; }
    int Value() const override { return m_direction; }
    // The direction a stick vector holds.
    static int DirectionOf(float x, float y);

private:
    int m_direction;
    cvn::Stopwatch m_stopwatch;
    bool m_repeating = false;
};

// The manager's tables: an entry is a transition or condition, or null (free, or left by a bad kind).
std::vector<ScriptMenuTransition*>& ScriptMenu_Transitions();
std::vector<ScriptMenuCondition*>& ScriptMenu_Conditions();
std::vector<ScriptMenuTransition*>& ScriptMenu_Running();
// The manager clock's ticks as read at the last update.
std::uint64_t ScriptMenu_CurrentTime();

// The manager's operations: each takes the first free entry of its table (appending when none) and returns
// its index. Times are seconds; alphas from the scripts are clamped to 0..255.
int ScriptMenu_CreateAlphaFade(void* owner, int kind, int startAlpha, int endAlpha, float duration, float delay,
                               float end);
int ScriptMenu_CreateButtonPressed(void* owner, int pad, int button);
int ScriptMenu_CreateButtonReleased(void* owner, int pad, int button);
int ScriptMenu_CreateStickPush(void* owner, int pad, int stick, int direction);
// Destroys what the owner made (null: everything, and the tables are emptied).
void ScriptMenu_RemoveElements(void* owner);
// Everything removed; the clock starts again at its next use.
void ScriptMenu_Close();

// The manager step: starts the clock on first use, reads it, updates every transition of the table last to
// first.
void ScriptMenu_UpdateTransitions();
bool ScriptMenu_AnyStarted(const std::vector<ScriptMenuTransition*>& list);
// 1 when every transition of the list was running.
int ScriptMenu_AbortAll(const std::vector<ScriptMenuTransition*>& list);
void ScriptMenu_RetargetAndStart(const std::vector<ScriptMenuTransition*>& list, ScriptMenuTarget* node);
