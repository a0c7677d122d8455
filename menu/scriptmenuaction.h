// The actions of the script menus: what a focused item and an open page run every frame (input handling,
// focus moves, navigation, opening and closing pages, messages to scripts, sounds, answers), each behind
// a guard of conditions and a repeat interval on the menu action stopwatch.
#pragma once

#include "engine/ai/aimessages.h"
#include "menu/scriptmenuelement.h"

#include <cstdint>
#include <vector>

class ScriptMenuCondition;
class ScriptMenuNode;
class ScriptMenuPage;

// The stopwatch every action guard reads; page state changes restart it.
void ScriptMenu_RestartActionStopwatch();
std::uint64_t ScriptMenu_ActionTicks();

class ScriptMenuAction : public ScriptMenuElement
{
public:
    using ScriptMenuElement::ScriptMenuElement;

    // Runs when the guard allows.
    void Execute(ScriptMenuPage* page);
    // Action lists only.
    virtual void Add(ScriptMenuAction* action) {}
    // 2 for the navigate action, else 0.
    virtual int Kind() const { return 0; }
    void AddCondition(ScriptMenuCondition* condition);
    void SetRepeatInterval(std::uint32_t ticks) { m_interval = ticks; }
    const std::vector<ScriptMenuCondition*>& Conditions() const { return m_conditions; }
    // The guard: the repeat interval, then the conditions (one must hold).
    bool CanRun();

    void Forget(const ScriptMenuDoomed& doomed) override;

protected:
    virtual void Run(ScriptMenuPage* page) = 0;

private:
    std::uint32_t m_interval = 0;
    std::uint32_t m_lastRun = 0;
    std::vector<ScriptMenuCondition*> m_conditions;
};

class ScriptMenuNavigateAction final : public ScriptMenuAction
{
public:
    using ScriptMenuAction::ScriptMenuAction;
    int Kind() const override { return 2; }
    // The page navigates toward every condition whose last test answered 1.
    static void Navigate(ScriptMenuPage* page, const std::vector<ScriptMenuCondition*>& conditions);

protected:
    void Run(ScriptMenuPage* page) override { Navigate(page, Conditions()); }
};

class ScriptMenuActionList final : public ScriptMenuAction
{
public:
    using ScriptMenuAction::ScriptMenuAction;
    void Add(ScriptMenuAction* action) override;
    void Forget(const ScriptMenuDoomed& doomed) override;

protected:
    void Run(ScriptMenuPage* page) override;

private:
    std::vector<ScriptMenuAction*> m_actions;
};

class ScriptMenuFocusAction final : public ScriptMenuAction
{
public:
    ScriptMenuFocusAction(OBJ_GameObject* owner, ScriptMenuNode* item) : ScriptMenuAction(owner), m_item(item) {}
    void Forget(const ScriptMenuDoomed& doomed) override;

protected:
    void Run(ScriptMenuPage* page) override;

private:
    ScriptMenuNode* m_item;
};

class ScriptMenuCloseAction final : public ScriptMenuAction
{
public:
    ScriptMenuCloseAction(OBJ_GameObject* owner, int cascade, ScriptMenuPage* target, int value)
        : ScriptMenuAction(owner), m_cascade(cascade), m_target(target), m_value(value)
    {
    }
    void Forget(const ScriptMenuDoomed& doomed) override;

protected:
    void Run(ScriptMenuPage* page) override;

private:
    int m_cascade;
    ScriptMenuPage* m_target;
    int m_value;
};

class ScriptMenuOpenAction final : public ScriptMenuAction
{
public:
    ScriptMenuOpenAction(OBJ_GameObject* owner, ScriptMenuPage* page, int a, int b)
        : ScriptMenuAction(owner), m_page(page), m_a(a), m_b(b)
    {
    }
    void Forget(const ScriptMenuDoomed& doomed) override;

protected:
    void Run(ScriptMenuPage* page) override;

private:
    ScriptMenuPage* m_page;
    int m_a;
    int m_b;
};

// Keeps a copy of the 52-byte message.
class ScriptMenuMessageAction final : public ScriptMenuAction
{
public:
    ScriptMenuMessageAction(OBJ_GameObject* owner, const AI_Message& message)
        : ScriptMenuAction(owner), m_message(message)
    {
    }

protected:
    void Run(ScriptMenuPage* page) override;

private:
    AI_Message m_message;
};

class ScriptMenuSoundAction final : public ScriptMenuAction
{
public:
    ScriptMenuSoundAction(OBJ_GameObject* owner, std::uint32_t event, OBJ_GameObject* object)
        : ScriptMenuAction(owner), m_event(event), m_object(object)
    {
    }

protected:
    void Run(ScriptMenuPage* page) override;

private:
    std::uint32_t m_event;
    OBJ_GameObject* m_object;
};

class ScriptMenuReturnAction final : public ScriptMenuAction
{
public:
    ScriptMenuReturnAction(OBJ_GameObject* owner, int value) : ScriptMenuAction(owner), m_value(value) {}

protected:
    void Run(ScriptMenuPage* page) override;

private:
    int m_value;
};
