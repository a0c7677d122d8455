/*
 * Replaces a set of AI and engine hooks with lambdas that record their arguments in the current
 * MenuShell and answer from values the test has set. The lambdas capture nothing and find their
 * instance through s_current, so only one shell can be in use at a time. The open flag is shared:
 * menu messages and closed script pages change it, and the menuOpen hook reads it back.
 */
#include "tests/support/menu_shell.h"

#include <algorithm>

MenuShell* MenuShell::s_current = nullptr;

MenuShell::MenuShell() : m_savedAi(AI_GetShellHooks()), m_savedEngine(ENG_GetShellHooks())
{
    s_current = this;
    // Starting from the saved hooks keeps whatever was installed before for the entries not
    // replaced below.
    AI_ShellHooks hooks = m_savedAi;
    hooks.sendMenuMessage = [](int message, int)
    {
        s_current->m_messages.push_back(message);
        if (message == 5 || message == 6 || message == 7)
        {
            s_current->m_menuOpen = true;
        }
        else if (message == 1)
        {
            s_current->m_menuOpen = false;
        }
        // The open flag is already updated here, so a message takes effect whatever answer the
        // test has set for it.
        const auto found = s_current->m_messageAnswers.find(message);
        return found == s_current->m_messageAnswers.end() ? 0 : found->second;
    };
    hooks.messageBoxAnswer = [](int level)
    {
        const auto found = s_current->m_boxAnswers.find(level);
        return found == s_current->m_boxAnswers.end() ? 0 : found->second;
    };
    hooks.menuOpen = [] { return s_current->m_menuOpen ? 1 : 0; };
    // The hook hands out a pointer into m_status, so later setStatus calls show through it; an
    // index outside 0 to 5 gives null.
    hooks.statusWord = [](int i) { return i >= 0 && i < 6 ? &s_current->m_status[i] : nullptr; };
    hooks.requestSaveMessage = [](int flag)
    {
        s_current->m_saveMessages.push_back(flag);
        return s_current->m_saveMessageAnswer;
    };
    hooks.saveGame = [](int slot, int kind, int, const void* data, std::uint32_t size)
    {
        s_current->m_saves.emplace_back(slot, kind);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        s_current->m_savedBytes.assign(bytes, bytes + size);
        return 1;
    };
    hooks.loadGame = [](int slot, void* data, std::uint32_t size)
    {
        s_current->m_loads.push_back(slot);
        const std::vector<std::uint8_t>& saved = s_current->m_savedBytes;
        // A load has to ask for exactly the size last saved; otherwise it fails and leaves the
        // destination untouched. The slot is recorded either way.
        if (saved.size() != size)
        {
            return 0;
        }
        std::copy(saved.begin(), saved.end(), static_cast<std::uint8_t*>(data));
        return 1;
    };
    hooks.requestLoadMessage = []
    {
        ++s_current->m_loadMessages;
        return s_current->m_loadMessageAnswer;
    };
    hooks.playVideoByType = [](int category, int number, int, int, int)
    {
        s_current->m_videos.emplace_back(category, number);
        return 1;
    };
    hooks.openNavMap = [] { s_current->m_mapOpen = true; };
    hooks.closeNavMap = [] { s_current->m_mapOpen = false; };
    hooks.isNavMapOpen = [] { return s_current->m_mapOpen ? 1 : 0; };
    hooks.queueNavMapVideo = [](const char* name, int flag) { s_current->m_mapVideos.emplace_back(name, flag); };
    AI_SetShellHooks(hooks);
    ENG_ShellHooks engine = m_savedEngine;
    engine.closeScriptPage = [](int page, int value)
    {
        s_current->m_closed.emplace_back(page, value);
        s_current->m_menuOpen = false;
    };
    ENG_SetShellHooks(engine);
}

MenuShell::~MenuShell()
{
    // The hooks go back before s_current is cleared, as the lambdas dereference it without a
    // check.
    AI_SetShellHooks(m_savedAi);
    ENG_SetShellHooks(m_savedEngine);
    s_current = nullptr;
}

int MenuShell::count(std::int32_t message) const
{
    return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), message));
}

// Empties these journals only: the set answers, open flags, statuses, saved bytes, loaded slots
// and load box count carry on.
void MenuShell::clear()
{
    m_messages.clear();
    m_closed.clear();
    m_saveMessages.clear();
    m_saves.clear();
    m_mapVideos.clear();
    m_videos.clear();
}
