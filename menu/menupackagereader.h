// stand-in: the package reader (the XML document reader and the reading of package documents) is not built
// yet: the framework's reader opens no document, so a package loads only through a reader the client
// provides.
#pragma once

#include "menu/menuvisitor.h"

#include <string>
#include <vector>

class MenuPackage;

class MenuPackageReader : public MenuElementVisitor
{
public:
    MenuPackageReader(MenuPackage* package, const std::string& baseDirectory,
                      const std::vector<MenuPackage*>& knownPackages)
        : m_package(package), m_baseDirectory(baseDirectory), m_knownPackages(knownPackages)
    {
    }

    // Opens the document of the given name; false when it cannot be read.
    virtual bool Open(const std::string& name) { return false; }

protected:
    MenuPackage* m_package;
    std::string m_baseDirectory;
    std::vector<MenuPackage*> m_knownPackages;
};
