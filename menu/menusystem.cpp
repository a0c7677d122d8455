/*
 * Owns the loaded menu packages and the page stack, and publishes one system and one draw context
 * to the rest of the framework. Loading has the element factory make an empty package and a
 * reader, lets the reader fill the package through Accept, and registers it only when no error was
 * met. Unloading runs the other way: references into the package are removed from the stack,
 * cursors and links while it still exists, and then it is destroyed.
 */
#include "menu/menusystem.h"

#include "menu/layercontent.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menuelementfactory.h"
#include "menu/menupackage.h"
#include "menu/menupackagereader.h"
#include "menu/menupage.h"
#include "platform/staticorder.h"

#include <vector>

namespace
{
// Set and deleted only through MENU_SetSystem and MENU_ReleaseSystem, so setting another system
// does not destroy the former one.
MenuSystem* g_system = nullptr;
std::unique_ptr<MenuDrawContext> g_drawContext PLAT_STATIC_STEP(PLAT_kStepMenuGlue);
PLAT_STATIC_MARK(g_drawContextMark, PLAT_kStepMenuGlue);

bool LeadsInto(const AreaLink& link, const MenuPackage& target)
{
    // A link can name its target by package or by area, so both are tested; an area that is not
    // set never matches.
    return link.package == &target || (link.area && target.OwnsArea(link.area));
}

void ClearActionTargetsInto(const MenuActionList& actions, const MenuPackage& target)
{
    for (const auto& action : actions)
    {
        if (MenuActionTarget* actionTarget = action->Target(); actionTarget && LeadsInto(actionTarget->link, target))
            actionTarget->link.Clear();
    }
}

// Clears every link of a package's layers that leads into the given package: the contents' links and the
// targets of the keyframes' and the action handlers' actions.
void ClearLinksInto(MenuPackage& holder, const MenuPackage& target)
{
    for (const auto& area : holder.Areas())
    {
        for (const auto& layer : area->Layers())
        {
            layer->Content().ForEachLink(
                [&](AreaLink& link)
                {
                    if (LeadsInto(link, target))
                        link.Clear();
                });
            for (const auto& keyframe : layer->Keyframes())
                ClearActionTargetsInto(keyframe->actions, target);
            MenuControlLayer* control = layer->AsControl();
            // Layers that are not control layers give an empty handler list, so the loop is
            // skipped for them.
            for (MenuEventHandler* handler : control ? control->Handlers() : std::vector<MenuEventHandler*>())
            {
                // Only action event handlers carry actions; for other kinds the cast gives NULL
                // and the loop condition ends at once.
                auto* actions = dynamic_cast<MenuActionEventHandler*>(handler);
                for (int event = 0; actions && event < kMenuEventCount; ++event)
                    ClearActionTargetsInto(actions->Actions(static_cast<MenuEvent>(event)), target);
            }
        }
    }
}
} // namespace

MenuDrawContext* MENU_GetDrawContext()
{
    // Drawing code may run before a menu system exists (tests of single contents): give it a context.
    if (!g_drawContext)
        g_drawContext = std::make_unique<MenuDrawContext>();
    return g_drawContext.get();
}

MenuSystem::MenuSystem()
{
    g_drawContext = std::make_unique<MenuDrawContext>();
}

MenuSystem::~MenuSystem()
{
    // Packages go before the draw context, so that it still exists while their contents are
    // destroyed.
    m_packages.clear();
    g_drawContext.reset();
}

MenuPackage* MenuSystem::LoadPackage(const std::string& baseDirectory, const std::string& name)
{
    MenuElementFactory* factory = MENU_GetElementFactory();
    if (!factory)
        return nullptr;
    std::unique_ptr<MenuPackage> package = factory->CreatePackage(name);
    // The reader receives the packages loaded so far, in load order, as plain pointers; ownership
    // stays with the list.
    std::vector<MenuPackage*> known;
    for (const auto& each : m_packages)
        known.push_back(each.get());
    std::unique_ptr<MenuPackageReader> reader(factory->CreateReader(package.get(), baseDirectory, known));
    if (!reader || !reader->Open(name))
        return nullptr;
    package->Accept(*reader);
    // Accept returns no status, so errors met while filling are asked for here. Returning now
    // destroys the partly filled package, which was never registered.
    if (reader->Failed())
        return nullptr;
    // The raw pointer is taken before the move empties the unique_ptr.
    MenuPackage* result = package.get();
    RegisterPackage(std::move(package));
    return result;
}

void MenuSystem::DestroyPackages()
{
    m_packages.clear();
}

void MenuSystem::RegisterPackage(std::unique_ptr<MenuPackage> package)
{
    MenuDrawContext& context = *MENU_GetDrawContext();
    // The context has a single page size, so the package registered last decides it.
    context.pageWidth = package->pageWidth;
    context.pageHeight = package->pageHeight;
    m_packages.push_back(std::move(package));
}

void MenuSystem::UnloadPackage(MenuPackage*& package)
{
    // The caller's pointer is cleared even when the package turns out not to be registered.
    MenuPackage* target = package;
    package = nullptr;
    auto it = m_packages.begin();
    while (it != m_packages.end() && it->get() != target)
        ++it;
    if (it == m_packages.end())
        return;
    // OwnsArea is asked of the target throughout the clean-up, which is why the erase must come
    // last.
    m_pageStack.RemovePages([&](MenuPage* page) { return target->OwnsArea(page); });
    for (const auto& holder : m_packages)
    {
        if (holder.get() == target)
            continue;
        for (const auto& area : holder->Areas())
        {
            // The kind check is what makes this static_cast valid: only pages hold cursors.
            if (area->GetKind() == MENU_AREA_PAGE)
                static_cast<MenuPage&>(*area).RemoveCursorsIf([&](MenuArea* a) { return target->OwnsArea(a); });
        }
        ClearLinksInto(*holder, *target);
    }
    m_packages.erase(it);
}

MenuPackage* MenuSystem::FindPackage(const std::string& name) const
{
    for (const auto& package : m_packages)
    {
        if (package->name == name)
            return package.get();
    }
    return nullptr;
}

MenuSystem* MENU_GetSystem()
{
    return g_system;
}

MenuPage* APP_GetTopMenuPage()
{
    return g_system ? g_system->PageStack().GetTopPage(false) : nullptr;
}

void MENU_SetSystem(MenuSystem* system)
{
    g_system = system;
}

void MENU_ReleaseSystem()
{
    delete g_system;
    g_system = nullptr;
}
