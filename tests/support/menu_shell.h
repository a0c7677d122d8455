// A shell for the in-game menu's scripts, installed for the scope's length: it records the menu messages
// and the script pages closed, answers each message box level as the test sets, keeps whether a page is
// open (messages 5, 6 and 7 open one, message 1 and a closed script page close it, a test may set it),
// reports the storage operations as the test sets them (1 each at first), keeps the last save's bytes for
// the loads and keeps the navigation map screen's state and its queued videos.
#pragma once

#include "engine/ai/aishellhooks.h"
#include "engine/world/shellhooks.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class MenuShell
{
public:
    MenuShell();
    ~MenuShell();
    MenuShell(const MenuShell&) = delete;
    MenuShell& operator=(const MenuShell&) = delete;

    // The menu messages sent, in order.
    const std::vector<std::int32_t>& messages() const { return m_messages; }
    int count(std::int32_t message) const;
    // The script pages closed: {page, value}.
    const std::vector<std::pair<int, int>>& closedPages() const { return m_closed; }
    void clear();
    // What the menus answer to a message (the message box level of a question); 0 when unset.
    void answerMessage(std::int32_t message, std::int32_t answer) { m_messageAnswers[message] = answer; }
    // The pressed button of a message box level; 0 (still open) when unset.
    void answerBox(std::int32_t level, std::int32_t answer) { m_boxAnswers[level] = answer; }
    void setMenuOpen(bool open) { m_menuOpen = open; }
    void setStatus(int operation, std::uint32_t status) { m_status[operation] = status; }
    // What the save result box answers (1 once it is closed).
    void setSaveMessageAnswer(int answer) { m_saveMessageAnswer = answer; }
    // The flags the save result box was asked with.
    const std::vector<int>& saveMessages() const { return m_saveMessages; }
    // Saves written: {slot, kind}.
    const std::vector<std::pair<int, int>>& saves() const { return m_saves; }
    // The bytes of the last save, which a load of any slot reads back (a load fails before any save).
    const std::vector<std::uint8_t>& savedBytes() const { return m_savedBytes; }
    // The slots loaded, in order.
    const std::vector<int>& loads() const { return m_loads; }
    // What the load failure box answers (1 once it is closed), and how often it was asked.
    void setLoadMessageAnswer(int answer) { m_loadMessageAnswer = answer; }
    int loadMessages() const { return m_loadMessages; }
    // The videos asked for by category and number: {category, number}.
    const std::vector<std::pair<int, int>>& videosByType() const { return m_videos; }
    bool mapOpen() const { return m_mapOpen; }
    // The map videos queued: {name, flag}.
    const std::vector<std::pair<std::string, int>>& mapVideos() const { return m_mapVideos; }

private:
    static MenuShell* s_current;
    std::vector<std::int32_t> m_messages;
    std::vector<std::pair<int, int>> m_closed;
    std::map<std::int32_t, std::int32_t> m_messageAnswers;
    std::map<std::int32_t, std::int32_t> m_boxAnswers;
    bool m_menuOpen = false;
    std::uint32_t m_status[6] = {1, 1, 1, 1, 1, 1};
    int m_saveMessageAnswer = 1;
    std::vector<int> m_saveMessages;
    std::vector<std::pair<int, int>> m_saves;
    std::vector<std::uint8_t> m_savedBytes;
    std::vector<int> m_loads;
    int m_loadMessageAnswer = 1;
    int m_loadMessages = 0;
    std::vector<std::pair<int, int>> m_videos;
    bool m_mapOpen = false;
    std::vector<std::pair<std::string, int>> m_mapVideos;
    const AI_ShellHooks m_savedAi;
    const ENG_ShellHooks m_savedEngine;
};
