/*
 * Runs areas, which are lists of layers sharing one clock: Update adds the frame time and advances
 * the layers, SetTime jumps to a moment, and Draw goes through the layers in the order they were
 * added. Button and check-box areas turn a state into a frame number and that into a SetTime call.
 * The free functions at the end act on an area reached through a link. They take a
 * MenuNestingGuard first, and the guards share one counter, so an area that links to itself stops
 * at a fixed depth.
 */
#include "menu/menuarea.h"

#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menushellhooks.h"
#include "menu/menuvisitor.h"
#include "menu/menuvocabulary.h"
#include "platform/pathmodel.h"

namespace
{
int g_nesting = 0;
} // namespace

// The outcome is kept in m_entered because the destructor may take back only what was added. With
// kStackSize at 10, ten nested guards bring the counter to 10; the eleventh fails 10 < 10 and adds
// nothing.
MenuNestingGuard::MenuNestingGuard() : m_entered(g_nesting < MenuDrawContext::kStackSize)
{
    if (m_entered)
        ++g_nesting;
}

MenuNestingGuard::~MenuNestingGuard()
{
    if (m_entered)
        --g_nesting;
}

void MenuArea::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitArea(*this);
}

int32_t MenuArea::GetKind() const
{
    return MENU_AREA_AREA;
}

void MenuArea::Update(float frameTime)
{
    if (!playing)
        return;
    time += frameTime;
    // An index checked against the current size stays valid even if a layer is added during the
    // calls; iterators could be left dangling when the vector grows.
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        m_layers[i]->Advance(time, frameTime, frameDuration, true);
}

void MenuArea::SetTime(float value, bool runActions)
{
    time = value;
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        m_layers[i]->SetTime(value, frameDuration, runActions);
}

void MenuArea::SetPlaying(bool value)
{
    playing = value;
    for (const auto& layer : m_layers)
        layer->Content().SetPlaying(value);
}

void MenuArea::SetVisible(bool value, bool passOn)
{
    visible = value;
    if (!passOn)
        return;
    for (const auto& layer : m_layers)
        layer->visible = value;
}

void MenuArea::Draw()
{
    if (!visible)
        return;
    for (const auto& layer : m_layers)
        layer->Draw();
}

MenuBox MenuArea::GetBounds()
{
    MenuBox bounds;
    for (const auto& layer : m_layers)
    {
        MenuBox box;
        layer->Content().GetBounds(box);
        bounds.UnionWith(box);
    }
    return bounds;
}

MenuLayer* MenuArea::FindLayer(const std::string& layerName) const
{
    for (const auto& layer : m_layers)
    {
        if (PLAT_EqualNoCase(layer->name, layerName))
            return layer.get();
    }
    return nullptr;
}

// Run this once, after the area's layers are added. A name with no match gives a null link, and a
// second run would find the names cleared and set the links to null.
void MenuArea::ResolveNeighbours()
{
    for (const auto& layer : m_layers)
    {
        MenuControlLayer* control = layer->AsControl();
        if (!control || !MenuLayer::IsFocusable(*layer))
            continue;
        for (int direction = MENU_DIR_UP; direction <= MENU_DIR_RIGHT; ++direction)
        {
            std::string& neighbourName = control->neighbourNames[direction];
            MenuLayer* found = neighbourName.empty() ? nullptr : FindLayer(neighbourName);
            control->neighbours[direction] = found ? found->AsControl() : nullptr;
            neighbourName.clear();
        }
    }
}

void MenuArea::AddHandlerToControls(MenuEventHandler* handler)
{
    for (const auto& layer : m_layers)
    {
        if (MenuControlLayer* control = layer->AsControl(); control && MenuLayer::IsFocusable(*layer))
            control->AddEventHandler(handler);
    }
}

void MenuArea::AddDrawHookToLayers(MenuDrawHook* hook)
{
    for (const auto& layer : m_layers)
        layer->AddDrawHook(hook);
}

void MenuArea::AddLayer(std::unique_ptr<MenuLayer> layer)
{
    // Dropping null here lets the loops over m_layers dereference without a test.
    if (layer)
        m_layers.push_back(std::move(layer));
}

MenuButtonArea::MenuButtonArea() : stateFrames{0, 10, 20, 30, 40} {}

void MenuButtonArea::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitButtonArea(*this);
}

int32_t MenuButtonArea::GetKind() const
{
    return MENU_AREA_BUTTON;
}

// A button area has five frames by default, so state 7 falls to 10 * 7 = frame 70, the same frame
// a check-box area finds at index 7.
void MenuButtonArea::ShowState(int32_t state, bool runActions)
{
    const int32_t frame = (state >= 0 && static_cast<std::size_t>(state) < stateFrames.size())
                              ? stateFrames[static_cast<std::size_t>(state)]
                              : 10 * state;
    SetTime(MENU_FrameSeconds(frameDuration, frame), runActions);
}

MenuCheckboxArea::MenuCheckboxArea()
{
    stateFrames.insert(stateFrames.end(), {50, 60, 70, 80, 90});
}

void MenuCheckboxArea::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitCheckboxArea(*this);
}

int32_t MenuCheckboxArea::GetKind() const
{
    return MENU_AREA_CHECKBOX;
}

void MenuCursorArea::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitCursorArea(*this);
}

int32_t MenuCursorArea::GetKind() const
{
    return MENU_AREA_CURSOR;
}

void MenuCursorArea::Draw()
{
    if (ENG_CallShell(MENU_GetShellHooks().gamePadUsedLast))
        return;
    MenuDrawContext& context = *MENU_GetDrawContext();
    FrameState offset;
    offset.x = offsetX;
    offset.y = offsetY;
    FrameState absolute;
    // PushPosition stores a position as given, so the offset is first added to the current one
    // here.
    context.ComposeState(absolute, offset);
    context.PushPosition(absolute);
    MenuArea::Draw();
    context.PopPosition();
}

void MENU_ShowAreaState(MenuArea* area, int32_t state, bool runActions)
{
    // The kind test is what makes the static_cast below valid; it covers both kinds because
    // MenuCheckboxArea derives from MenuButtonArea.
    if (!area || (area->GetKind() != MENU_AREA_BUTTON && area->GetKind() != MENU_AREA_CHECKBOX))
        return;
    MenuNestingGuard guard;
    if (guard.Entered())
        static_cast<MenuButtonArea*>(area)->ShowState(state, runActions);
}

MenuBox MENU_LinkedAreaBounds(MenuArea* area)
{
    if (!area)
        return {};
    MenuNestingGuard guard;
    return guard.Entered() ? area->GetBounds() : MenuBox{};
}

void MENU_DrawLinkedAreaAt(MenuArea* area, const MenuBox& box)
{
    if (!area)
        return;
    MenuNestingGuard guard;
    if (!guard.Entered())
        return;
    // The box's corner is pushed without adding the current position, so the box must already be
    // in absolute coordinates.
    FrameState position;
    position.x = box.left;
    position.y = box.top;
    MenuDrawContext& context = *MENU_GetDrawContext();
    context.PushPosition(position);
    context.OpenMaskLevel();
    area->Draw();
    context.CloseMaskLevel();
    context.PopPosition();
}
