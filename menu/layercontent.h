// What a layer shows and how it reacts: the interface shared by every content kind, and the link from a
// content to an area, possibly of another package.
#pragma once

#include "menu/framestate.h"
#include "menu/menutypes.h"

#include <functional>
#include <memory>
#include <string>

class MenuArea;
class MenuControlLayer;
class MenuElementVisitor;
class MenuPackage;

struct AreaLink
{
    MenuArea* area = nullptr;
    MenuPackage* package = nullptr;
    std::string areaName;
    std::string packageName;

    void Accept(MenuElementVisitor& visitor);
    void Clear();
};

class LayerContent
{
public:
    explicit LayerContent(std::unique_ptr<FrameState> state);
    LayerContent(const LayerContent&) = delete;
    LayerContent& operator=(const LayerContent&) = delete;
    virtual ~LayerContent() = default;

    virtual void Accept(MenuElementVisitor& visitor) {}
    virtual void Draw() = 0;
    virtual int32_t GetKind() const = 0;
    // Boxed kinds give their state's box; the others leave the box as the caller set it.
    virtual void GetBounds(MenuBox& box);
    virtual void SetPlaying(bool playing) {}
    virtual void Advance(float layerTime, float frameTime) {}
    virtual void SetFrame(float time) {}
    // The event operations run the layer's handlers for the event.
    virtual bool OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event);
    virtual bool OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event);
    virtual bool OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event);
    virtual bool OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event);
    virtual bool OnMouseDblClick(MenuControlLayer& layer, const MenuButtonEvent& event);
    virtual bool OnMouseMove(MenuControlLayer& layer, const MenuMoveEvent& event);
    virtual bool OnMouseEnter(MenuControlLayer& layer);
    virtual bool OnMouseLeave(MenuControlLayer& layer);
    virtual void OnStateChanged(MenuControlLayer& layer) {}
    virtual bool IsCapturing() const { return false; }
    // The point the cursor is put on when the layer takes the focus.
    virtual void GetAnchor(MenuPoint& point);

    FrameState& State() { return *m_state; }
    const FrameState& State() const { return *m_state; }

    // Visits the links this content owns (for the resolution pass and for unloading packages).
    virtual void ForEachLink(const std::function<void(AreaLink&)>& visit) {}

protected:
    std::unique_ptr<FrameState> m_state;
};

// Enter and pad accept run the layer's Activate, escape and the pad back codes its Escape; true when the
// code was one of them.
bool MENU_ActivateOrEscapeByKey(MenuControlLayer& layer, int32_t code);

// x at the middle of the box, y a quarter of its height above its bottom, in 16-bit integers.
MenuPoint MENU_BoxAnchor(const MenuBox& box);
