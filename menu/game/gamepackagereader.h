// The game's package reader: documents are found from the application's base folder, and each page read
// gets the page controllers the menu manager registered for its name.
#pragma once

#include "menu/menupackagereader.h"

class GamePackageReader : public MenuPackageReader
{
public:
    using MenuPackageReader::MenuPackageReader;

    bool Open(const std::string& name) override;
    void VisitPage(MenuPage& page) override;
};
