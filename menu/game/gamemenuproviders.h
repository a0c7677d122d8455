// The game's services plugged into the menu framework: its materials, its package reader, inert document
// actions, its fonts and the C-runtime file system.
#pragma once

#include "menu/menuelementfactory.h"
#include "menu/menueventhandler.h"
#include "menu/menufile.h"
#include "menu/menufont.h"

class GameContentProvider : public MenuContentProvider
{
public:
    ImageContent* CreateImage() override;
    MenuMaterial* CreateMaterial() override;
};

class GameReaderProvider : public MenuReaderProvider
{
public:
    MenuPackageReader* CreateReader(MenuPackage* package, const std::string& baseDirectory,
                                    const std::vector<MenuPackage*>& packages) override;
};

// Document actions do nothing in the game: its page controllers change pages.
class GameInertAction : public MenuAction
{
public:
    void Execute() override {}
};

class GameActionProvider : public MenuActionProvider
{
protected:
    MenuAction* CreateGotoFrame() override { return new GameInertAction(); }
    MenuAction* CreateContinue() override { return new GameInertAction(); }
    MenuAction* CreateStop() override { return new GameInertAction(); }
    MenuAction* CreatePushPage() override { return new GameInertAction(); }
    MenuAction* CreatePopPage() override { return new GameInertAction(); }
};

class GameFileSystem : public MenuFileSystem
{
public:
    std::unique_ptr<MenuFile> CreateFile() override { return std::make_unique<MenuStdioFile>(); }
};
