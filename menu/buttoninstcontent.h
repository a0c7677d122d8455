// Buttons, check boxes and radio buttons: an instance of a BUTTON or CHECKBOX area whose timeline is held
// at the frame of the layer's state, with a label and material handed down to the area's layers.
#pragma once

#include "menu/areainstcontent.h"
#include "menu/menutypes.h"

#include <map>
#include <string>

class MenuLayer;
class MenuMaterial;

class ButtonInstContent : public AreaInstContent
{
public:
    explicit ButtonInstContent(int32_t kind = 1);

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override;
    int32_t GetKind() const override { return m_kind; }
    void GetBounds(MenuBox& box) override;
    bool OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event) override;
    bool OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event) override;
    bool OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event) override;
    bool OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event) override;
    bool OnMouseEnter(MenuControlLayer& layer) override;
    bool OnMouseLeave(MenuControlLayer& layer) override;
    void OnStateChanged(MenuControlLayer& layer) override;

    void SetLayerMaterial(const std::string& layerName, MenuMaterial* value);
    MenuMaterial* GetLayerMaterial(const std::string& layerName) const;

    float stateTime = 0.0f;
    std::map<std::string, MenuWideString> layerTexts;
    std::map<std::string, MenuMaterial*> layerMaterials;
    MenuWideString label;
    MenuMaterial* material = nullptr;
    uint8_t acceptsInput = 1;

private:
    void BindSubLayer(const MenuLayer& subLayer) const;

    int32_t m_kind;
};

class CheckboxInstContent : public ButtonInstContent
{
public:
    CheckboxInstContent() : ButtonInstContent(2) {}
    void Accept(MenuElementVisitor& visitor) override;
};

class RadioButtonInstContent : public ButtonInstContent
{
public:
    RadioButtonInstContent() : ButtonInstContent(3) {}
    void Accept(MenuElementVisitor& visitor) override;
};

// Clears the string and material a control handed down to a sub-layer.
void MENU_ClearHandedDown();
