/*
 * Makes the game's own image content, material and package reader behind the framework's base
 * types; each call returns a new heap object and keeps no pointer to it.
 */
#include "menu/game/gamemenuproviders.h"

#include "menu/game/gameimagecontent.h"
#include "menu/game/gamepackagereader.h"
#include "menu/game/gametexturestage.h"

ImageContent* GameContentProvider::CreateImage()
{
    return new GameImageContent();
}

MenuMaterial* GameContentProvider::CreateMaterial()
{
    return new GameTextureStage();
}

MenuPackageReader* GameReaderProvider::CreateReader(MenuPackage* package, const std::string& baseDirectory,
                                                    const std::vector<MenuPackage*>& packages)
{
    return new GamePackageReader(package, baseDirectory, packages);
}
