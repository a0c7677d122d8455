/*
 * Shares loaded fonts by name. GetFont first searches the manager's list and loads a font only
 * when the name is not held; each successful request adds a reference that one ReleaseFont call
 * gives back. The manager owns the fonts and deletes them at the last release or in its own
 * destructor, whatever their counts.
 */
#include "menu/menufont.h"

#include "menu/menuvisitor.h"
#include "platform/pathmodel.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <cstring>

namespace
{
std::unique_ptr<MenuFontManager> g_fontManager PLAT_STATIC_STEP(PLAT_kStepMenuGlue);
PLAT_STATIC_MARK(g_fontManagerMark, PLAT_kStepMenuGlue);
} // namespace

void MenuFont::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitFont(*this);
}

void MenuFont::SetName(const std::string& value)
{
    const std::size_t length = std::min(value.size(), kNameCapacity - 1);
    std::memcpy(m_name, value.data(), length);
    m_name[length] = '\0';
}

float MenuFont::Scale(float height) const
{
    if (!IsScalable() || nativeHeight == 0)
        return 1.0f;
    // A height of 24 with a native height of 16 gives 1.5.
    return height / static_cast<float>(nativeHeight);
}

MenuFontManager::MenuFontManager(std::unique_ptr<MenuFontProvider> provider) : m_provider(std::move(provider)) {}

MenuFontManager::~MenuFontManager()
{
    for (const Entry& entry : m_fonts)
        delete entry.font;
}

MenuFont* MenuFontManager::FindFont(const std::string& fontName)
{
    for (Entry& entry : m_fonts)
    {
        // Compares the name the font itself carries, without regard to case; LoadFont does not set
        // that name.
        if (PLAT_EqualNoCase(entry.font->Name(), fontName))
        {
            ++entry.count;
            return entry.font;
        }
    }
    return nullptr;
}

MenuFont* MenuFontManager::LoadFont(const std::string& fontName, int32_t kind, MenuPackage* package)
{
    MenuFont* font = CreateFont(kind);
    if (!font)
        return nullptr;
    if (!font->Load(m_directory, fontName, package))
    {
        // The font is not in the list yet, so nothing else would delete it.
        delete font;
        return nullptr;
    }
    // The count of 1 is the caller's reference.
    m_fonts.push_back({font, 1});
    return font;
}

MenuFont* MenuFontManager::GetFont(const std::string& fontName, int32_t kind, MenuPackage* package)
{
    MenuFont* font = FindFont(fontName);
    // For a font already held, kind and package are ignored.
    return font ? font : LoadFont(fontName, kind, package);
}

void MenuFontManager::ReleaseFont(MenuFont* font)
{
    auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const Entry& e) { return e.font == font; });
    if (it == m_fonts.end())
        return;
    if (it->count > 1)
    {
        --it->count;
        return;
    }
    // After two GetFont calls the count is 2: the first release lowers it to 1, the second comes
    // here and destroys the font.
    m_fonts.erase(it);
    delete font;
}

MenuFont* MenuFontManager::CreateFont(int32_t kind)
{
    return m_provider ? m_provider->CreateFont(kind) : nullptr;
}

uint32_t MenuFontManager::RefCount(const MenuFont* font) const
{
    for (const Entry& entry : m_fonts)
    {
        if (entry.font == font)
            return entry.count;
    }
    return 0;
}

MenuFontManager* MENU_GetFontManager()
{
    return g_fontManager.get();
}

void MENU_SetFontManager(MenuFontManager* manager)
{
    g_fontManager.reset(manager);
}
