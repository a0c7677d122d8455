// The demo's three menu packages, written by the package writer from descriptions in its language: the
// message-box page, the options hub and the shared looks; the profile-creation, profile, main menu and
// difficulty pages; the pause menu, the page before it and the game-over page.
#pragma once

#include <filesystem>
#include <string>

namespace tvm_tools
{

// "TVM5Common.ZKM", "TVM5MainMenu.ZKM" and "TVM5InGameMenu.ZKM".
// Every package names the font and holds the button look it uses: any of them may be the first loaded.
extern const std::string kDemoMenuCommon;
extern const std::string kDemoMenuMain;
extern const std::string kDemoMenuInGame;

// Writes the three packages into the folder's "Menu" folder (made when missing).
void WriteDemoMenus(const std::filesystem::path& folder);

} // namespace tvm_tools
