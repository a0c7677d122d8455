// The demo's three menu packages, written by the package writer from descriptions in its language: the
// message-box page, the options hub and the shared looks; the profile-creation, profile, main menu and
// difficulty pages; the pause menu, the page before it and the game-over page.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tvm_tools
{

// "TVM5Common.ZKM", "TVM5MainMenu.ZKM" and "TVM5InGameMenu.ZKM".
// Every package names the font and holds the button look it uses: any of them may be the first loaded.
extern const std::string kDemoMenuCommon;
extern const std::string kDemoMenuMain;
extern const std::string kDemoMenuInGame;

// The menu image table's keys (the game's, 0x4D000000 + the entry's index) of the images the packages
// name: entry 0 is the menu font, then "locked" and the packages' own images after the numbered runs.
struct DemoMenuImage
{
    const char* name;
    uint32_t key;
};
std::vector<DemoMenuImage> DemoMenuImages();
inline constexpr uint32_t kDemoMenuFontDesc = 0x4D0F0000;
// Their textures, the font first.
std::vector<DemoTexture> DemoMenuTextures();
// The object of the main world that carries the menu font and images, so that the texture pass loads them.
// The menus draw only what the main world loaded: every world that is a list's main world names the object
// and takes its textures.
inline constexpr uint32_t kDemoMenuImagesObject = 0x0E000E01;
void AddDemoMenuImages(WorldArchive& archive, uint32_t worldKey);
// The images, added by AddDemoMenuImages, for one more world.
void ShareDemoMenuImages(WorldArchive& archive, uint32_t worldKey);

// Writes the three packages into the folder's "Menu" folder (made when missing).
void WriteDemoMenus(const std::filesystem::path& folder);

} // namespace tvm_tools
