// The scripted input that closes the menus the demo opens at the start: a name typed into the new-profile
// page and RETURN create the profile and lead to the main menu, where RETURN takes "New game"; there RETURN
// takes "Normal", which closes every menu. Each statement waits for a gate file that the run opens once the
// game is far enough past the gate before, counted in frames, so a slow run never shortens a page's fade.
#pragma once

#include "tests/pc/main/game_folder.h"

#include <cstddef>
#include <filesystem>
#include <string>

class MenuCloser
{
public:
    explicit MenuCloser(const GameFolder& game) : m_game(game) {}

    // The statements, each behind its gate (end it with "; " before more statements).
    std::string Input() const;
    // Opens the next gate when the run, now at the frame, is far enough past the last one.
    void Advance(unsigned long frame);
    bool Done() const;
    // The frames the gates opened in, for failure messages.
    const std::string& Gates() const { return m_gates; }

private:
    std::filesystem::path GateOf(std::size_t step) const;

    const GameFolder& m_game;
    std::size_t m_step = 0;
    unsigned long m_gateFrame = 0;
    std::string m_gates = "the menu steps' gates opened in frames";
};
