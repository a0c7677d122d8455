#include "tests/pc/main/menu_closer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

MenuCloser::MenuCloser(const GameFolder& game, const std::string& script, std::vector<unsigned> gaps)
    : m_game(game), m_script(std::filesystem::path(TVM_TESTS_DIR) / "pc/main/input" / script), m_gaps(std::move(gaps))
{
    // The gates the script waits for, in order: exactly the ones this run opens.
    std::ifstream in(m_script);
    EXPECT_TRUE(in) << m_script;
    std::size_t gates = 0;
    static const std::regex wait("wait gate (\\d+)");
    for (std::string line; std::getline(in, line);)
    {
        std::smatch match;
        if (std::regex_match(line, match, wait))
        {
            EXPECT_EQ(std::stoul(match[1].str()), gates) << line;
            ++gates;
        }
    }
    EXPECT_EQ(gates, m_gaps.size()) << m_script;
}

void MenuCloser::Advance(unsigned long frame, bool pageOpen)
{
    if (Done())
    {
        return;
    }
    if (m_gateFrame < 0)
    {
        if (!pageOpen)
        {
            return;
        }
        m_gateFrame = static_cast<long>(frame);
    }
    if (static_cast<long>(frame) < m_gateFrame + static_cast<long>(m_gaps[m_step]))
    {
        return;
    }
    std::ofstream((m_game.Path() / ("gate " + std::to_string(m_step))).string()).flush();
    m_gateFrame = static_cast<long>(frame);
    m_gates += " " + std::to_string(frame);
    ++m_step;
}

bool MenuCloser::Done() const
{
    return m_step == m_gaps.size();
}
