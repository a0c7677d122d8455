/*
 * Shows another area inside a layer, placed and tinted by this content's own frame state. Each
 * call that reaches into the linked area first checks the link, then takes a MenuNestingGuard and
 * gives up when it was not entered. The timing field decides which clock the area follows, and
 * under MENU_TIMING_NONE play, advance and frame calls stop here.
 */
#include "menu/areainstcontent.h"

#include "menu/menuarea.h"
#include "menu/menudrawcontext.h"
#include "menu/menuvisitor.h"

MenuLinkedDrawScope::MenuLinkedDrawScope(const FrameState& position, uint32_t colour)
{
    MenuDrawContext& context = *MENU_GetDrawContext();
    context.PushPosition(position);
    context.OpenMaskLevel();
    context.PushColour(colour);
}

MenuLinkedDrawScope::~MenuLinkedDrawScope()
{
    // Undoes the constructor's steps in reverse order. Both ends fetch the draw context
    // themselves, so the same context must be current for the whole life of the scope.
    MenuDrawContext& context = *MENU_GetDrawContext();
    context.PopColour();
    context.CloseMaskLevel();
    context.PopPosition();
}

AreaInstContent::AreaInstContent() : LayerContent(std::make_unique<FrameState>()) {}

void AreaInstContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitAreaInstContent(*this);
}

void AreaInstContent::Draw()
{
    if (!link.area)
        return;
    MenuNestingGuard guard;
    if (!guard.Entered())
        return;
    FrameState absolute;
    MENU_GetDrawContext()->ComposeState(absolute, *m_state);
    MenuLinkedDrawScope scope(absolute, m_state->colour);
    link.area->Draw();
}

void AreaInstContent::GetBounds(MenuBox& box)
{
    box = MenuBox{};
    if (!link.area)
        return;
    MenuNestingGuard guard;
    if (!guard.Entered())
        return;
    box = link.area->GetBounds();
    box.Offset(m_state->x, m_state->y);
}

void AreaInstContent::SetPlaying(bool playing)
{
    if (!link.area || timing == MENU_TIMING_NONE)
        return;
    MenuNestingGuard guard;
    if (guard.Entered())
        link.area->SetPlaying(playing);
}

void AreaInstContent::Advance(float layerTime, float frameTime)
{
    if (!link.area || timing == MENU_TIMING_NONE)
        return;
    MenuNestingGuard guard;
    if (!guard.Entered())
        return;
    // An independent area adds the frame's time to its own clock, while a synchronized one is set
    // to the layer's time outright.
    if (timing == MENU_TIMING_INDEPENDENT)
        link.area->Update(frameTime);
    else if (timing == MENU_TIMING_SYNCHRONIZED)
        link.area->SetTime(layerTime, true);
}

void AreaInstContent::SetFrame(float time)
{
    if (!link.area || timing != MENU_TIMING_SYNCHRONIZED)
        return;
    MenuNestingGuard guard;
    if (guard.Entered())
        link.area->SetTime(time, true);
}
