#include "tests/pc/main/menu_closer.h"

#include <fstream>
#include <iterator>

namespace
{
// One statement, given once the run is `after` frames past the statement before (the first: past the start).
struct MenuStep
{
    unsigned after;
    const char* statement;
};

// A button acts on its key-up, which a page ignores until it has faded in; each page change fades out and
// in over 60 frames.
constexpr MenuStep kSteps[] = {
    {5, "type Ann"}, // the field takes it while the page is still fading in
    {31, "key down RETURN"}, {3, "key up RETURN"},    {63, "key down RETURN"},
    {3, "key up RETURN"},    {63, "key down RETURN"}, {3, "key up RETURN"},
};
} // namespace

std::filesystem::path MenuCloser::GateOf(std::size_t step) const
{
    return m_game.Path() / ("step " + std::to_string(step));
}

std::string MenuCloser::Input() const
{
    std::string input;
    for (std::size_t step = 0; step < std::size(kSteps); ++step)
    {
        input += "wait " + GateOf(step).string() + "; " + kSteps[step].statement + "; ";
    }
    return input;
}

void MenuCloser::Advance(unsigned long frame)
{
    if (Done() || frame < m_gateFrame + kSteps[m_step].after)
    {
        return;
    }
    std::ofstream(GateOf(m_step).string()).flush();
    m_gateFrame = frame;
    m_gates += " " + std::to_string(frame);
    ++m_step;
}

bool MenuCloser::Done() const
{
    return m_step == std::size(kSteps);
}
