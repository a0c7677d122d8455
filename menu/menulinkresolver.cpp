/*
 * Walks the tree of a menu package and replaces the names held in its links by pointers. A package
 * hands over its areas, an area its layers, and a layer its content and keyframes; keyframes and
 * event handlers lead on to actions. Visits that meet a link end in ResolveLink, the one place
 * that looks names up and counts misses. The walk needs the areas of the package to be in place
 * before it starts, because a link may name an area that comes later in the list.
 */
#include "menu/menulinkresolver.h"

#include "menu/areainstcontent.h"
#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/listcontent.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/slidercontent.h"

// The list is kept by reference, so it has to outlive the resolver.
MenuLinkResolver::MenuLinkResolver(MenuPackage* package, const std::vector<MenuPackage*>& knownPackages)
    : m_package(package), m_knownPackages(knownPackages)
{
}

void MenuLinkResolver::ResolveLink(AreaLink& link)
{
    MenuPackage* package = nullptr;
    // The package's own name is tried first, so it wins over a known package of the same name;
    // otherwise the first match in list order is taken and null entries are skipped.
    if (m_package && link.packageName == m_package->name)
        package = m_package;
    for (std::size_t i = 0; !package && i < m_knownPackages.size(); ++i)
    {
        if (m_knownPackages[i] && m_knownPackages[i]->name == link.packageName)
            package = m_knownPackages[i];
    }
    link.package = package;
    link.area = package ? package->GetAreaByName(link.areaName) : nullptr;
    // An empty area name means there is nothing to find and is no failure; a name in an unknown
    // package counts just like an unknown area.
    if (!link.area && !link.areaName.empty())
        ++m_failures;
    link.areaName = std::string();
    link.packageName = std::string();
}

void MenuLinkResolver::VisitPackage(MenuPackage& package)
{
    for (const auto& area : package.Areas())
        area->Accept(*this);
}

void MenuLinkResolver::VisitArea(MenuArea& area)
{
    for (const auto& layer : area.Layers())
        layer->Accept(*this);
}

void MenuLinkResolver::VisitPage(MenuPage& page)
{
    VisitArea(page);
}

void MenuLinkResolver::VisitButtonArea(MenuButtonArea& area)
{
    VisitArea(area);
}

void MenuLinkResolver::VisitCheckboxArea(MenuCheckboxArea& area)
{
    VisitArea(area);
}

void MenuLinkResolver::VisitCursorArea(MenuCursorArea& area)
{
    VisitArea(area);
}

void MenuLinkResolver::VisitLayer(MenuLayer& layer)
{
    layer.Content().Accept(*this);
    for (const auto& keyframe : layer.Keyframes())
        keyframe->Accept(*this);
}

void MenuLinkResolver::VisitControlLayer(MenuControlLayer& layer)
{
    for (MenuEventHandler* handler : layer.Handlers())
    {
        // The extra reference keeps the handler alive for the length of its visit.
        handler->AddRef();
        handler->Accept(*this);
        handler->Release();
    }
    VisitLayer(layer);
}

void MenuLinkResolver::VisitCheckboxLayer(MenuToggleLayer& layer)
{
    VisitControlLayer(layer);
}

void MenuLinkResolver::VisitRadioButtonLayer(MenuToggleLayer& layer)
{
    VisitControlLayer(layer);
}

void MenuLinkResolver::VisitKeyframe(Keyframe& keyframe)
{
    for (const auto& action : keyframe.actions)
        action->Accept(*this);
}

void MenuLinkResolver::VisitActionEventHandler(MenuEventHandler& handler)
{
    // The per-event action lists are reached through this class; a handler that is not one is
    // passed over.
    auto* actions = dynamic_cast<MenuActionEventHandler*>(&handler);
    if (!actions)
        return;
    for (int event = 0; event < kMenuEventCount; ++event)
    {
        for (const auto& action : actions->Actions(static_cast<MenuEvent>(event)))
            action->Accept(*this);
    }
}

void MenuLinkResolver::VisitAreaInstContent(AreaInstContent& content)
{
    ResolveLink(content.link);
}

void MenuLinkResolver::VisitButtonInstContent(ButtonInstContent& content)
{
    ResolveLink(content.link);
}

void MenuLinkResolver::VisitCheckboxInstContent(CheckboxInstContent& content)
{
    ResolveLink(content.link);
}

void MenuLinkResolver::VisitRadioButtonInstContent(RadioButtonInstContent& content)
{
    ResolveLink(content.link);
}

void MenuLinkResolver::VisitListContent(ListContent& content)
{
    ResolveLink(content.item);
    ResolveLink(content.header);
    ResolveLink(content.footer);
}

void MenuLinkResolver::VisitEditBoxContent(EditBoxContent& content)
{
    ResolveLink(content.field);
    // Resolved first, because the area to hide is known only afterwards; the flag goes on the area
    // itself, so other links to it see it too.
    ResolveLink(content.cursorLink);
    // The cursor starts hidden; its layers keep their own flags.
    if (content.cursorLink.area)
        content.cursorLink.area->visible = false;
}

void MenuLinkResolver::VisitSliderContent(SliderContent& content)
{
    ResolveLink(content.header);
    ResolveLink(content.footer);
    ResolveLink(content.handle);
    ResolveLink(content.surface);
}

void MenuLinkResolver::ResolveActionLink(MenuAction& action)
{
    // An action without a target has no link and is passed over.
    if (MenuActionTarget* target = action.Target())
        ResolveLink(target->link);
}

void MenuLinkResolver::VisitGotoFrameAction(MenuAction& action)
{
    ResolveActionLink(action);
}

void MenuLinkResolver::VisitStopAction(MenuAction& action)
{
    ResolveActionLink(action);
}

void MenuLinkResolver::VisitContinueAction(MenuAction& action)
{
    ResolveActionLink(action);
}

void MenuLinkResolver::VisitPushPageAction(MenuAction& action)
{
    ResolveActionLink(action);
}
