/*
 * Runs the actions of script menus. Execute asks the guard in CanRun and then calls the Run of the
 * concrete action, which moves focus, opens or closes a page, posts a message, plays a sound or
 * returns a value. One stopwatch serves all guards, so restarting it affects the timing of every
 * action. Lists run their members in order and lend their own conditions to navigate actions.
 * Forget passes doomed elements on to each pointer list or field it covers.
 */
#include "menu/scriptmenuaction.h"

#include "engine/base/stopwatch.h"
#include "engine/sound/soundglue.h"
#include "engine/world/scriptmenutransitions.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenupage.h"

namespace
{
cvn::Stopwatch g_actionStopwatch;
} // namespace

void ScriptMenu_RestartActionStopwatch()
{
    g_actionStopwatch.Start();
}

std::uint64_t ScriptMenu_ActionTicks()
{
    return g_actionStopwatch.GetElapsedTicks();
}

void ScriptMenuAction::Execute(ScriptMenuPage* page)
{
    if (CanRun())
    {
        Run(page);
    }
}

void ScriptMenuAction::AddCondition(ScriptMenuCondition* condition)
{
    if (condition)
    {
        m_conditions.push_back(condition);
    }
}

bool ScriptMenuAction::CanRun()
{
    // The guard keeps 32 bits of ticks, as its fields do.
    const auto now = static_cast<std::uint32_t>(ScriptMenu_ActionTicks());
    // After a restart the elapsed time is below the stored one; zero makes the interval count from
    // the restart.
    if (m_lastRun > now)
    {
        m_lastRun = 0;
    }
    // The sum is formed in 64 bits so that it cannot wrap. With interval 100 and a last run at
    // 250, the action is held back until 350.
    if (m_interval != 0 && static_cast<std::uint64_t>(now) < static_cast<std::uint64_t>(m_lastRun) + m_interval)
    {
        return false;
    }
    if (!m_conditions.empty())
    {
        bool holds = false;
        for (ScriptMenuCondition* condition : m_conditions)
        {
            // Test stands before the "or" so that each condition is tested even after one holds;
            // Navigate later reads their stored results.
            holds = condition->Test() != 0 || holds;
        }
        if (holds)
        {
            // With conditions, the restart replaces storing m_lastRun: the next interval counts
            // from here, for other actions too.
            ScriptMenu_RestartActionStopwatch();
        }
        return holds;
    }
    if (m_interval != 0)
    {
        m_lastRun = now;
    }
    return true;
}

void ScriptMenuAction::Forget(const ScriptMenuDoomed& doomed)
{
    ScriptMenu_Forget(m_conditions, doomed);
}

void ScriptMenuNavigateAction::Navigate(ScriptMenuPage* page, const std::vector<ScriptMenuCondition*>& conditions)
{
    for (ScriptMenuCondition* condition : conditions)
    {
        // Uses the answer of the last test and does not test again, so the conditions must have
        // been tested before.
        if (condition->Result() == 1)
        {
            page->Navigate(condition->Value());
        }
    }
}

void ScriptMenuActionList::Add(ScriptMenuAction* action)
{
    // A list holding itself would call itself without end.
    if (action && action != this)
    {
        m_actions.push_back(action);
    }
}

void ScriptMenuActionList::Run(ScriptMenuPage* page)
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
    {
        ScriptMenuAction* action = m_actions[i];
        if (action->Kind() == 2)
        {
            // Uses the list's conditions, which its guard has just tested; the navigate action's
            // own conditions and interval are not consulted.
            ScriptMenuNavigateAction::Navigate(page, Conditions());
        }
        else
        {
            action->Execute(page);
        }
    }
}

void ScriptMenuActionList::Forget(const ScriptMenuDoomed& doomed)
{
    // The base call covers the conditions; the list then handles its own actions.
    ScriptMenuAction::Forget(doomed);
    ScriptMenu_Forget(m_actions, doomed);
}

void ScriptMenuFocusAction::Run(ScriptMenuPage* page)
{
    page->FocusItem(m_item);
}

void ScriptMenuFocusAction::Forget(const ScriptMenuDoomed& doomed)
{
    ScriptMenuAction::Forget(doomed);
    ScriptMenu_Forget(m_item, doomed);
}

void ScriptMenuCloseAction::Run(ScriptMenuPage* page)
{
    page->Close(m_cascade, m_target, m_value);
}

void ScriptMenuCloseAction::Forget(const ScriptMenuDoomed& doomed)
{
    ScriptMenuAction::Forget(doomed);
    ScriptMenu_Forget(m_target, doomed);
}

void ScriptMenuOpenAction::Run(ScriptMenuPage* page)
{
    if (m_page)
    {
        // Opens the page stored in the action, not the one it runs on.
        m_page->Open(m_a, m_b, nullptr);
    }
}

void ScriptMenuOpenAction::Forget(const ScriptMenuDoomed& doomed)
{
    ScriptMenuAction::Forget(doomed);
    ScriptMenu_Forget(m_page, doomed);
}

void ScriptMenuMessageAction::Run(ScriptMenuPage* page)
{
    AI_Msg_Append(Owner(), m_message);
}

void ScriptMenuSoundAction::Run(ScriptMenuPage* page)
{
    if (SNDG_SoundOn == 1 && SNDG_SilentMode == 0)
    {
        // Without an object of its own, the sound is played on the action's owner.
        SNDG_PlayEvent(m_object ? m_object : Owner(), 0, m_event, 0);
    }
}

void ScriptMenuReturnAction::Run(ScriptMenuPage* page)
{
    ScriptMenuMgr::Return(page, m_value);
}
