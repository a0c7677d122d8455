// The in-memory form of one menu package: its areas, materials, fonts and font substitutions.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MenuArea;
class MenuElementVisitor;
class MenuFont;
class MenuMaterial;

class MenuPackage
{
public:
    explicit MenuPackage(const std::string& packageName);
    MenuPackage(const MenuPackage&) = delete;
    MenuPackage& operator=(const MenuPackage&) = delete;
    virtual ~MenuPackage();

    virtual void Accept(MenuElementVisitor& visitor);

    MenuArea* GetAreaByName(const std::string& areaName) const;
    MenuMaterial* FindMaterial(const std::string& materialName) const;
    MenuFont* FindFontSubstitution(const std::string& fontName) const;
    MenuFont* FindFont(const std::string& fontName) const;
    // The package owns the font; a name already in the map keeps its first font and the new one is destroyed.
    void AddFontSubstitution(const std::string& fontName, MenuFont* font);
    void SetDefaultMaterial(MenuMaterial* material);
    MenuMaterial* DefaultMaterial() const { return m_defaultMaterial; }

    void AddArea(std::unique_ptr<MenuArea> area);
    void AddMaterial(std::unique_ptr<MenuMaterial> material);
    // The entry holds one reference of the font manager.
    void AddFont(MenuFont* font);
    bool OwnsArea(const MenuArea* area) const;

    const std::vector<std::unique_ptr<MenuArea>>& Areas() const { return m_areas; }
    const std::vector<std::unique_ptr<MenuMaterial>>& Materials() const { return m_materials; }
    const std::vector<MenuFont*>& Fonts() const { return m_fonts; }

    std::string name;
    int16_t pageWidth = 640;
    int16_t pageHeight = 480;

private:
    std::vector<std::unique_ptr<MenuArea>> m_areas;
    std::vector<std::unique_ptr<MenuMaterial>> m_materials;
    std::vector<MenuFont*> m_fonts;
    std::map<std::string, MenuFont*> m_substitutions;
    MenuMaterial* m_defaultMaterial = nullptr;
};
