// The font interface the game's fonts implement, and the manager that shares fonts between packages by
// name with a reference count.
#pragma once

#include "menu/menutypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MenuElementVisitor;
class MenuPackage;

// One line of text handed to a font.
struct MenuTextRun
{
    MenuWideString text;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t colour = 0xFFFFFFFFu;
    float scale = 1.0f;
    // Extra stretch of a far shadow; 1.0 otherwise.
    float stretchX = 1.0f;
    float stretchY = 1.0f;
    float spacing = 0.0f;
    // bold 1, italic 2, underline 4
    int32_t style = 0;
    float blankExtra = 0.0f;
};

enum : int32_t
{
    MENU_FONT_PIXMAP = 0,
    MENU_FONT_VECTOR = 1,
    MENU_FONT_EXTERNAL = 2,
};

class MenuFont
{
public:
    static constexpr std::size_t kNameCapacity = 65;

    MenuFont() = default;
    MenuFont(const MenuFont&) = delete;
    MenuFont& operator=(const MenuFont&) = delete;
    virtual ~MenuFont() = default;

    virtual bool Load(const std::string& directory, const std::string& fontName, MenuPackage* package) = 0;
    virtual void DrawString(const MenuTextRun& run) = 0;
    virtual float GetCharAdvance(char16_t character) = 0;
    virtual float GetStringWidth(const MenuWideString& text) = 0;
    virtual bool IsScalable() const = 0;
    virtual int32_t GetKind() const = 0;
    virtual void Accept(MenuElementVisitor& visitor);

    // Names longer than 64 characters are cut to fit.
    void SetName(const std::string& value);
    const char* Name() const { return m_name; }

    // The text scale for a HEIGHT: HEIGHT / native height for scalable fonts, else 1.0 (also for a native
    // height of 0).
    float Scale(float height) const;

    uint8_t nativeHeight = 0;
    // The vertical offset an External font's document entry gives.
    int32_t offsetY = 0;

private:
    char m_name[kNameCapacity] = {};
};

class MenuFontProvider
{
public:
    virtual ~MenuFontProvider() = default;
    virtual MenuFont* CreateFont(int32_t kind) = 0;
};

class MenuFontManager
{
public:
    explicit MenuFontManager(std::unique_ptr<MenuFontProvider> provider);
    MenuFontManager(const MenuFontManager&) = delete;
    MenuFontManager& operator=(const MenuFontManager&) = delete;
    ~MenuFontManager();

    MenuFont* FindFont(const std::string& fontName);
    MenuFont* LoadFont(const std::string& fontName, int32_t kind, MenuPackage* package);
    MenuFont* GetFont(const std::string& fontName, int32_t kind, MenuPackage* package);
    void ReleaseFont(MenuFont* font);
    void SetFontDirectory(const std::string& path) { m_directory = path; }
    const std::string& FontDirectory() const { return m_directory; }
    MenuFont* CreateFont(int32_t kind);
    // The count of a held font; 0 when the manager does not hold it.
    uint32_t RefCount(const MenuFont* font) const;
    std::size_t FontCount() const { return m_fonts.size(); }

private:
    struct Entry
    {
        MenuFont* font;
        uint32_t count;
    };
    std::vector<Entry> m_fonts;
    std::unique_ptr<MenuFontProvider> m_provider;
    std::string m_directory;
};

MenuFontManager* MENU_GetFontManager();
// The framework takes ownership; NULL destroys the current manager.
void MENU_SetFontManager(MenuFontManager* manager);
