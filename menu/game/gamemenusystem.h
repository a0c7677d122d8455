// The game's menu system: the one menu system object of the game, which plugs the game's providers into
// the framework and holds the textures of the menu image table.
#pragma once

#include "menu/game/menuimagetable.h"
#include "menu/menusystem.h"

#include <array>

struct TEX_Font;
struct TEX_Texture;

class GameMenuSystem : public MenuSystem
{
public:
    // Installs the element factory (with the game's providers), the interpolation tables, the font manager
    // and the file system; when a step throws, nothing of it stays installed.
    GameMenuSystem();
    ~GameMenuSystem() override;

    MenuPackage* LoadPackage(const std::string& baseDirectory, const std::string& name) override;
    // Looks the textures of the image table up again, so that the menus use those loaded now.
    void RefreshImages();

    std::array<TEX_Texture*, kMenuImageCount> images{};
    // The glyph table of the menu font (entry 0's key); NULL when not loaded.
    TEX_Font* fontDescription = nullptr;
};
