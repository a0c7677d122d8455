// The texts the shell's menus read from the game's text banks, carried by the demo's common text list so that
// every world list has them: the message boxes' button captions ("Yes", "No", "OK") and the load page's names
// of a save's progress and place. Without them every box's buttons read as the layout's placeholder text and
// a listed save has no caption.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

// A text bank: its key (the key of its block's descriptor), its table's and its string data's keys, and its
// texts by index.
struct DemoTextBank
{
    uint32_t key = 0;
    uint32_t table = 0;
    uint32_t strings = 0;
    std::vector<std::string> texts;
};

std::vector<DemoTextBank> DemoMenuTextBanks();

} // namespace tvm_tools
