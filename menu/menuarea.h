// Areas: small animations of layers with a clock; button and check-box areas show a state by jumping to its
// frame, and the cursor area draws at its hot spot.
#pragma once

#include "menu/menulayer.h"
#include "menu/menutypes.h"
#include "menu/menuvocabulary.h"

#include <memory>
#include <string>
#include <vector>

class MenuControlLayer;
class MenuEventHandler;
class MenuDrawHook;

class MenuArea
{
public:
    MenuArea() = default;
    MenuArea(const MenuArea&) = delete;
    MenuArea& operator=(const MenuArea&) = delete;
    virtual ~MenuArea() = default;

    virtual void Accept(MenuElementVisitor& visitor);
    virtual void Update(float frameTime);
    virtual void Draw();
    virtual int32_t GetKind() const;

    void SetTime(float time, bool runActions);
    void SetPlaying(bool value);
    void SetVisible(bool value, bool passOn);
    MenuBox GetBounds();
    // The first layer whose name equals the argument without regard to case.
    MenuLayer* FindLayer(const std::string& layerName) const;
    // Links each focusable layer's named neighbours within this area, then clears the names.
    void ResolveNeighbours();
    void AddHandlerToControls(MenuEventHandler* handler);
    void AddDrawHookToLayers(MenuDrawHook* hook);
    void AddLayer(std::unique_ptr<MenuLayer> layer);

    const std::vector<std::unique_ptr<MenuLayer>>& Layers() const { return m_layers; }

    std::string name;
    float time = 0.0f;
    int32_t frameDuration = 100;
    bool playing = false;
    bool visible = true;

protected:
    std::vector<std::unique_ptr<MenuLayer>> m_layers;
};

class MenuButtonArea : public MenuArea
{
public:
    MenuButtonArea();
    void Accept(MenuElementVisitor& visitor) override;
    int32_t GetKind() const override;
    // Jumps to the state's frame; a state past the list (a check-box state on a button area) shows its
    // default frame, 10 x state.
    void ShowState(int32_t state, bool runActions);

    std::vector<int32_t> stateFrames;
};

class MenuCheckboxArea : public MenuButtonArea
{
public:
    MenuCheckboxArea();
    void Accept(MenuElementVisitor& visitor) override;
    int32_t GetKind() const override;
};

class MenuCursorArea : public MenuArea
{
public:
    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override;
    int32_t GetKind() const override;

    int16_t offsetX = 1;
    int16_t offsetY = 1;
};

// Shows a state on an area of kind BUTTON or CHECKBOX; other areas and NULL are left alone.
void MENU_ShowAreaState(MenuArea* area, int32_t state, bool runActions);
// A linked area's bounds; {0, 0, 0, 0} for none (or past the nesting bound).
MenuBox MENU_LinkedAreaBounds(MenuArea* area);
// Draws a linked area with its origin at the box's top-left corner, inside a mask level.
void MENU_DrawLinkedAreaAt(MenuArea* area, const MenuBox& box);

// Areas reach other areas through links, and a document can link an area to itself. Each operation that
// follows a link holds one of these; past the deepest nesting the stacks of the drawing context hold, the
// linked area is not reached (draws nothing, bounds {0, 0, 0, 0}, no time change).
class MenuNestingGuard
{
public:
    MenuNestingGuard();
    ~MenuNestingGuard();
    MenuNestingGuard(const MenuNestingGuard&) = delete;
    MenuNestingGuard& operator=(const MenuNestingGuard&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};
