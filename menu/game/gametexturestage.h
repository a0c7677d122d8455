// A material of the game: its stage is an entry of the menu image table, found by the bare file name.
#pragma once

#include "menu/menumaterial.h"

class GameTextureStage : public MenuMaterial
{
public:
    // Keeps the name after the last backslash, up to its first '.'; an unknown name binds to entry 0.
    bool Bind(MenuPackage& package, const std::string& directory, const std::string& file) override;
    // The game menu system's texture of the entry; NULL when it is not loaded.
    void* GetTexture() override;
    // 1 x 1 without a texture or when a side is 0.
    void GetSize(int32_t& width, int32_t& height) override;

    int32_t imageIndex = 0;
};
