/*
 * Ties a material to an image table index rather than to a texture. Bind resolves the name once,
 * and GetTexture looks in the menu system's array on each call, so a RefreshImages takes effect
 * without binding again.
 */
#include "menu/game/gametexturestage.h"

#include "engine/display/texture.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/menuimagetable.h"

bool GameTextureStage::Bind(MenuPackage&, const std::string&, const std::string& file)
{
    // For example, "menu\Sword03.tga" gives "Sword03", entry 143. Forward slashes are not treated
    // as separators.
    const std::size_t slash = file.rfind('\\');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    imageIndex = MENU_FindImageIndex(name.c_str());
    return true;
}

void* GameTextureStage::GetTexture()
{
    auto* system = dynamic_cast<GameMenuSystem*>(MENU_GetSystem());
    // Another kind of menu system, or none, gives no texture.
    return system ? system->images[static_cast<std::size_t>(imageIndex)] : nullptr;
}

void GameTextureStage::GetSize(int32_t& width, int32_t& height)
{
    const auto* texture = static_cast<const TEX_Texture*>(GetTexture());
    width = texture && texture->wordA != 0 && texture->wordB != 0 ? texture->wordA : 1;
    height = texture && texture->wordA != 0 && texture->wordB != 0 ? texture->wordB : 1;
}
