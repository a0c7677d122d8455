/*
 * Connects the game to the menu framework. The constructor installs the four global services that
 * package loading and fonts go through, and the destructor takes them out again. LoadPackage reads
 * a document into a new package and registers it only if reading succeeded. RefreshImages fills
 * the texture array that GameTextureStage reads by table index.
 */
#include "menu/game/gamemenusystem.h"

#include "engine/display/font.h"
#include "engine/display/texture.h"
#include "menu/game/gamefont.h"
#include "menu/game/gamemenuproviders.h"
#include "menu/menudrawcontext.h"
#include "menu/menuinterpolation.h"
#include "menu/menupackage.h"
#include "menu/menupackagereader.h"

namespace
{
// Only External fonts exist in the game; the first one made is every screen text's font.
class GameFontProvider : public MenuFontProvider
{
public:
    MenuFont* CreateFont(int32_t kind) override
    {
        if (kind != MENU_FONT_EXTERNAL)
            return nullptr;
        auto* font = new GameFont();
        // Later fonts leave the default alone; only when there is none does a new font take its
        // place.
        if (!MENU_GetDefaultGameFont())
            MENU_SetDefaultGameFont(font);
        return font;
    }
};
} // namespace

GameMenuSystem::GameMenuSystem()
{
    // All four objects are built before the first is installed, so a throwing allocation unwinds
    // through the unique_ptrs and leaves the globals untouched.
    auto factory = std::make_unique<MenuElementFactory>(std::make_unique<GameContentProvider>(),
                                                        std::make_unique<GameReaderProvider>(),
                                                        std::make_unique<GameActionProvider>());
    auto interpolation = std::make_unique<MenuInterpolation>();
    auto fonts = std::make_unique<MenuFontManager>(std::make_unique<GameFontProvider>());
    auto files = std::make_unique<GameFileSystem>();
    MENU_SetElementFactory(factory.release());
    MENU_SetInterpolation(interpolation.release());
    MENU_SetFontManager(fonts.release());
    MENU_SetFileSystem(files.release());
}

GameMenuSystem::~GameMenuSystem()
{
    MENU_SetFileSystem(nullptr);
    MENU_SetFontManager(nullptr);
    MENU_SetInterpolation(nullptr);
    MENU_SetElementFactory(nullptr);
    DestroyPackages();
}

MenuPackage* GameMenuSystem::LoadPackage(const std::string& baseDirectory, const std::string& name)
{
    auto package = std::make_unique<MenuPackage>(name);
    std::vector<MenuPackage*> known;
    // The new package is not registered yet, so this list holds only those loaded before it.
    for (const auto& each : Packages())
        known.push_back(each.get());
    MenuElementFactory* factory = MENU_GetElementFactory();
    std::unique_ptr<MenuPackageReader> reader(factory ? factory->CreateReader(package.get(), baseDirectory, known)
                                                      : nullptr);
    // On failure the reader is destroyed before the package it points to, because it was declared
    // later.
    if (!reader || !reader->Open(name))
        return nullptr;
    package->Accept(*reader);
    if (reader->Failed())
        return nullptr;
    // Taken before the move, which leaves the unique_ptr empty.
    MenuPackage* result = package.get();
    RegisterPackage(std::move(package));
    return result;
}

void GameMenuSystem::RefreshImages()
{
    for (int i = 0; i < kMenuImageCount; ++i)
        images[static_cast<std::size_t>(i)] = TEX_FindTexture(MENU_GetImageEntry(i).key);
    // Entry 0's key serves twice: for the font's texture in images[0] and for its glyph table
    // here.
    fontDescription = TEX_FindFontByKey(MENU_GetImageEntry(0).key);
}
