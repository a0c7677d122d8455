// A layer that shows another area, placed and tinted by its own keyframes, with three ways of driving the
// instanced area's clock.
#pragma once

#include "menu/layercontent.h"

enum : int32_t
{
    MENU_TIMING_NONE = 0,
    MENU_TIMING_INDEPENDENT = 1,
    MENU_TIMING_SYNCHRONIZED = 2,
};

class AreaInstContent : public LayerContent
{
public:
    AreaInstContent();

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override;
    int32_t GetKind() const override { return 0; }
    void GetBounds(MenuBox& box) override;
    void SetPlaying(bool playing) override;
    void Advance(float layerTime, float frameTime) override;
    void SetFrame(float time) override;
    void ForEachLink(const std::function<void(AreaLink&)>& visit) override { visit(link); }

    int32_t timing = MENU_TIMING_NONE;
    AreaLink link;
};

// Pushes a control's own position, a mask level and its colour around a linked area's drawing.
class MenuLinkedDrawScope
{
public:
    MenuLinkedDrawScope(const FrameState& position, uint32_t colour);
    ~MenuLinkedDrawScope();
    MenuLinkedDrawScope(const MenuLinkedDrawScope&) = delete;
    MenuLinkedDrawScope& operator=(const MenuLinkedDrawScope&) = delete;
};
