/*
 * Holds the parts of a menu package and looks them up by name. Areas and materials are found
 * without regard to case and the first match wins, while font names must match exactly. Areas and
 * materials are owned outright; listed fonts are references given back to the font manager, and
 * substituted fonts are deleted by the package itself.
 */
#include "menu/menupackage.h"

#include "menu/menuarea.h"
#include "menu/menufont.h"
#include "menu/menumaterial.h"
#include "menu/menuvisitor.h"
#include "platform/pathmodel.h"

#include <algorithm>

MenuPackage::MenuPackage(const std::string& packageName) : name(packageName) {}

MenuPackage::~MenuPackage()
{
    // Areas go first, since contents in their layers hold plain pointers to the materials and
    // fonts released below.
    m_areas.clear();
    m_defaultMaterial = nullptr;
    m_materials.clear();
    MenuFontManager* manager = MENU_GetFontManager();
    for (MenuFont* font : m_fonts)
    {
        if (manager)
            manager->ReleaseFont(font);
    }
    m_fonts.clear();
    for (auto& [key, font] : m_substitutions)
        delete font;
    m_substitutions.clear();
    name.clear();
}

void MenuPackage::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitPackage(*this);
}

MenuArea* MenuPackage::GetAreaByName(const std::string& areaName) const
{
    for (const auto& area : m_areas)
    {
        if (PLAT_EqualNoCase(area->name, areaName))
            return area.get();
    }
    return nullptr;
}

MenuMaterial* MenuPackage::FindMaterial(const std::string& materialName) const
{
    for (const auto& material : m_materials)
    {
        if (PLAT_EqualNoCase(material->name, materialName))
            return material.get();
    }
    return nullptr;
}

MenuFont* MenuPackage::FindFontSubstitution(const std::string& fontName) const
{
    const auto it = m_substitutions.find(fontName);
    return it == m_substitutions.end() ? nullptr : it->second;
}

MenuFont* MenuPackage::FindFont(const std::string& fontName) const
{
    // A substitution hides a listed font of the same name.
    if (MenuFont* font = FindFontSubstitution(fontName))
        return font;
    for (MenuFont* font : m_fonts)
    {
        if (fontName == font->Name())
            return font;
    }
    return nullptr;
}

void MenuPackage::AddFontSubstitution(const std::string& fontName, MenuFont* font)
{
    if (!font)
        return;
    if (!m_substitutions.emplace(fontName, font).second)
        delete font;
}

void MenuPackage::SetDefaultMaterial(MenuMaterial* material)
{
    // The materials are told while the old default is still stored, so both can be passed; null is
    // accepted and leaves no default.
    for (const auto& each : m_materials)
        each->OnDefaultChanged(material, m_defaultMaterial);
    m_defaultMaterial = material;
}

void MenuPackage::AddArea(std::unique_ptr<MenuArea> area)
{
    if (area)
        m_areas.push_back(std::move(area));
}

void MenuPackage::AddMaterial(std::unique_ptr<MenuMaterial> material)
{
    if (material)
        m_materials.push_back(std::move(material));
}

void MenuPackage::AddFont(MenuFont* font)
{
    if (font)
        m_fonts.push_back(font);
}

bool MenuPackage::OwnsArea(const MenuArea* area) const
{
    // Compares addresses without reading through the pointer, so null simply gives false.
    return std::any_of(m_areas.begin(), m_areas.end(), [&](const auto& each) { return each.get() == area; });
}
