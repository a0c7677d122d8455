/*
 * Shows a linked button or check box area held at the frame of its layer's state, and turns key
 * and mouse input into state changes on that layer. OnStateChanged moves the area to the state's
 * frame and keeps the time reached in stateTime. Draw and GetBounds set the area back to that time
 * first, so its clock may move in between. Around each sub-layer they hand its text and material
 * down through the shared draw context and clear them straight after.
 */
#include "menu/buttoninstcontent.h"

#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menuvisitor.h"

void MENU_ClearHandedDown()
{
    MenuDrawContext& context = *MENU_GetDrawContext();
    // The string pointer aims into a control's own label or text map, so leaving it set would
    // offer this control's text to whatever is drawn next.
    context.currentString = nullptr;
    context.currentMaterial = nullptr;
}

ButtonInstContent::ButtonInstContent(int32_t kind) : m_kind(kind) {}

void ButtonInstContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitButtonInstContent(*this);
}

void CheckboxInstContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitCheckboxInstContent(*this);
}

void RadioButtonInstContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitRadioButtonInstContent(*this);
}

void ButtonInstContent::OnStateChanged(MenuControlLayer& layer)
{
    MenuArea* area = link.area;
    if (!area || (area->GetKind() != MENU_AREA_BUTTON && area->GetKind() != MENU_AREA_CHECKBOX))
        return;
    MENU_ShowAreaState(area, layer.GetState(), true);
    stateTime = area->time;
}

void ButtonInstContent::BindSubLayer(const MenuLayer& subLayer) const
{
    MenuDrawContext& context = *MENU_GetDrawContext();
    // An entry under the sub-layer's name wins by being present, even if its text is empty. Only a
    // sub-layer without an entry falls back to the label, and an empty label is handed down as
    // null.
    const auto text = layerTexts.find(subLayer.name);
    if (text != layerTexts.end())
        context.currentString = &text->second;
    else
        context.currentString = label.empty() ? nullptr : &label;
    // Here too presence decides: an entry that holds null hides the control's shared material.
    const auto mat = layerMaterials.find(subLayer.name);
    context.currentMaterial = mat != layerMaterials.end() ? mat->second : material;
}

void ButtonInstContent::Draw()
{
    MenuArea* area = link.area;
    if (!area)
        return;
    MenuNestingGuard guard;
    if (!guard.Entered())
        return;
    area->SetTime(stateTime, false);
    MenuDrawContext& context = *MENU_GetDrawContext();
    context.PushPosition(*m_state);
    context.PushColour(m_state->colour);
    for (const auto& subLayer : area->Layers())
    {
        BindSubLayer(*subLayer);
        context.OpenMaskLevel();
        subLayer->Draw();
        context.CloseMaskLevel();
        MENU_ClearHandedDown();
    }
    context.PopColour();
    context.PopPosition();
}

void ButtonInstContent::GetBounds(MenuBox& box)
{
    MenuArea* area = link.area;
    if (!area)
        return;
    MenuNestingGuard guard;
    if (!guard.Entered())
    {
        box = MenuBox{};
        return;
    }
    area->SetTime(stateTime, false);
    box = MenuBox{};
    for (const auto& subLayer : area->Layers())
    {
        // Bound as in Draw, so that a box which depends on the handed-down text is measured with
        // the text that is shown.
        BindSubLayer(*subLayer);
        MenuBox layerBox;
        subLayer->Content().GetBounds(layerBox);
        box.UnionWith(layerBox);
        MENU_ClearHandedDown();
    }
    box.Offset(m_state->x, m_state->y);
}

bool ButtonInstContent::OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    // The base class sees the key first, and the arrows move focus only if it left the key
    // unhandled. An arrow counts as handled even when the focus finds nowhere to go.
    const bool handled = LayerContent::OnKeyDown(layer, event);
    if (handled || !acceptsInput)
        return handled;
    switch (event.code)
    {
    case MENU_KEY_LEFT:
        layer.MoveFocus(MENU_DIR_LEFT);
        return true;
    case MENU_KEY_UP:
        layer.MoveFocus(MENU_DIR_UP);
        return true;
    case MENU_KEY_RIGHT:
        layer.MoveFocus(MENU_DIR_RIGHT);
        return true;
    case MENU_KEY_DOWN:
        layer.MoveFocus(MENU_DIR_DOWN);
        return true;
    default:
        return handled;
    }
}

bool ButtonInstContent::OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    const bool handled = LayerContent::OnKeyUp(layer, event);
    if (!acceptsInput)
        return handled;
    if (MENU_ActivateOrEscapeByKey(layer, event.code))
        return true;
    layer.SetPressed(false);
    return handled;
}

bool ButtonInstContent::OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    LayerContent::OnMouseDown(layer, event);
    if (!acceptsInput)
        return true;
    layer.SetPressed(true);
    return false;
}

bool ButtonInstContent::OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    LayerContent::OnMouseUp(layer, event);
    if (!acceptsInput)
        return true;
    // The pressed state is cleared before activation, so whatever Activate sets off finds the
    // control already released.
    layer.SetPressed(false);
    layer.Activate();
    return false;
}

bool ButtonInstContent::OnMouseEnter(MenuControlLayer& layer)
{
    LayerContent::OnMouseEnter(layer);
    if (!acceptsInput)
        return true;
    layer.SetSelected(true);
    return false;
}

bool ButtonInstContent::OnMouseLeave(MenuControlLayer& layer)
{
    LayerContent::OnMouseLeave(layer);
    if (!acceptsInput)
        return true;
    layer.SetSelected(false);
    // Clears a press that was begun here when the pointer leaves before the button is let go.
    layer.SetPressed(false);
    return false;
}

void ButtonInstContent::SetLayerMaterial(const std::string& layerName, MenuMaterial* value)
{
    layerMaterials[layerName] = value;
}

MenuMaterial* ButtonInstContent::GetLayerMaterial(const std::string& layerName) const
{
    // Null means either no entry or an entry holding null. Looking up with find keeps a mere
    // question from adding an entry, which would then hide the shared material.
    const auto it = layerMaterials.find(layerName);
    return it == layerMaterials.end() ? nullptr : it->second;
}
