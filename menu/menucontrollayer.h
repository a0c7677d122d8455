// Layers that take the focus: neighbours for key navigation, the state flags that choose a control's look,
// and the event handlers; the toggle layer adds the checked state of check boxes and radio buttons.
#pragma once

#include "menu/menueventhandler.h"
#include "menu/menulayer.h"
#include "menu/menuvocabulary.h"

#include <array>
#include <string>
#include <vector>

enum : int32_t
{
    MENU_DIR_UP = 0,
    MENU_DIR_DOWN = 1,
    MENU_DIR_LEFT = 2,
    MENU_DIR_RIGHT = 3,
};

enum : uint8_t
{
    MENU_FLAG_DEFAULT = 0x01,
    MENU_FLAG_ENABLED = 0x02,
    MENU_FLAG_PRESSED = 0x04,
    MENU_FLAG_SELECTED = 0x08,
    MENU_FLAG_OVER = 0x10,
};

class MenuControlLayer : public MenuLayer
{
public:
    explicit MenuControlLayer(std::unique_ptr<LayerContent> content);
    ~MenuControlLayer() override;

    void Accept(MenuElementVisitor& visitor) override;
    MenuControlLayer* AsControl() override { return this; }

    virtual int32_t GetState() const;
    virtual bool SetFocus();
    virtual bool KillFocus();
    virtual bool Activate();
    virtual bool Escape();

    // Asks the handlers from the last added to the first, skipping disabled ones, until one answers true.
    bool RunHandlers(MenuEvent event, const MenuEventArgs& args);
    void SetEnabled(bool value);
    void SetPressed(bool value);
    void SetSelected(bool value);
    // Follows the neighbours of a direction past disabled layers; gives the layer that has the focus after.
    MenuControlLayer* MoveFocus(int32_t direction);
    void AddEventHandler(MenuEventHandler* handler);
    const std::vector<MenuEventHandler*>& Handlers() const { return m_handlers; }

    bool IsEnabled() const { return flags & MENU_FLAG_ENABLED; }
    bool IsPressed() const { return flags & MENU_FLAG_PRESSED; }
    bool IsSelected() const { return flags & MENU_FLAG_SELECTED; }

    std::array<std::string, 4> neighbourNames;
    std::array<MenuControlLayer*, 4> neighbours{};
    uint8_t flags = MENU_FLAG_ENABLED;

protected:
    void SetFlag(uint8_t flag, bool value);

private:
    std::vector<MenuEventHandler*> m_handlers;
};

class MenuToggleLayer : public MenuControlLayer
{
public:
    MenuToggleLayer(std::unique_ptr<LayerContent> content, bool radio);

    void Accept(MenuElementVisitor& visitor) override;
    int32_t GetState() const override;
    bool Activate() override;
    virtual void SetChecked(bool value);

    bool IsRadio() const { return m_radio; }
    bool checked = false;

private:
    void StoreChecked(bool value);
    void UncheckGroup();

    bool m_radio;
};
