#include "tests/pc/main/menu_closer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

MenuCloser::MenuCloser(const GameFolder& game, const std::string& script, std::vector<MenuGate> gates)
    : m_game(game), m_script(std::filesystem::path(TVM_TESTS_DIR) / "pc/main/input" / script),
      m_gates(std::move(gates))
{
    // The gates the script waits for, in order: exactly the ones this run opens.
    std::ifstream in(m_script);
    EXPECT_TRUE(in) << m_script;
    std::size_t waits = 0;
    static const std::regex wait("wait gate (\\d+)");
    for (std::string line; std::getline(in, line);)
    {
        std::smatch match;
        if (std::regex_match(line, match, wait))
        {
            EXPECT_EQ(std::stoul(match[1].str()), waits) << line;
            ++waits;
        }
    }
    EXPECT_EQ(waits, m_gates.size()) << m_script;
}

void MenuCloser::Advance(unsigned long frame, const std::string& page)
{
    if (page != m_page)
    {
        m_page = page;
        m_pageSince = frame;
    }
    if (Done())
    {
        return;
    }
    const MenuGate& gate = m_gates[m_step];
    const bool due = gate.page ? m_page == gate.page && frame >= m_pageSince + gate.frames
                               : frame >= m_gateFrame + gate.frames;
    if (!due)
    {
        return;
    }
    std::ofstream((m_game.Path() / ("gate " + std::to_string(m_step))).string()).flush();
    m_gateFrame = frame;
    m_opened += " " + std::to_string(frame);
    ++m_step;
}

bool MenuCloser::Done() const
{
    return m_step == m_gates.size();
}
