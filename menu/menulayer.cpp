/*
 * Plays one layer of a menu: for a given time it finds the keyframe in force, writes that
 * keyframe's state or a blend with the next one into the content, and runs the keyframe's actions
 * on entry. SetTime and Advance share this evaluation and differ in how they move the content
 * afterwards. Draw relies on the keyframe index that the evaluation stored, and wraps the
 * content's drawing in the draw hooks.
 */
#include "menu/menulayer.h"

#include "menu/menudrawcontext.h"
#include "menu/menuinterpolation.h"
#include "menu/menuvisitor.h"
#include "menu/menuvocabulary.h"

#include <typeinfo>

namespace
{
// Whether the keyframe's state is of the content's class (a keyframe of another class cannot be applied).
bool SameClass(const FrameState& state, const FrameState& live)
{
    // The match is exact: a class derived from the content's state class counts as another class.
    return typeid(state) == typeid(live);
}
} // namespace

void Keyframe::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitKeyframe(*this);
}

MenuLayer::MenuLayer(std::unique_ptr<LayerContent> content) : m_content(std::move(content)) {}

MenuLayer::~MenuLayer()
{
    // Gives back the reference that AddDrawHook took for each entry.
    for (MenuDrawHook* hook : m_drawHooks)
        hook->Release();
}

void MenuLayer::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitLayer(*this);
}

bool MenuLayer::IsFocusable(const MenuLayer& layer)
{
    // Decided by the content kind alone; whether the layer is hidden or visible plays no part.
    switch (layer.Content().GetKind())
    {
    case MENU_KIND_BUTTONINST:
    case MENU_KIND_CHECKBOXINST:
    case MENU_KIND_RADIOBUTTONINST:
    case MENU_KIND_EDITBOX:
    case MENU_KIND_LIST:
    case MENU_KIND_SLIDER:
        return true;
    default:
        return false;
    }
}

bool MenuLayer::IsRadioButton(const MenuLayer& layer)
{
    return layer.Content().GetKind() == MENU_KIND_RADIOBUTTONINST;
}

void MenuLayer::SetTime(float time, int32_t frameDuration, bool runActions)
{
    Evaluate(time, frameDuration, runActions);
    m_content->SetFrame(time);
}

void MenuLayer::Advance(float time, float frameTime, int32_t frameDuration, bool runActions)
{
    Evaluate(time, frameDuration, runActions);
    m_content->Advance(time, frameTime);
}

void MenuLayer::AddKeyframe(std::unique_ptr<Keyframe> keyframe)
{
    auto it = m_keyframes.begin();
    // Keeps the list sorted by frame, which FindKeyframe depends on. A keyframe with an equal
    // frame goes after the existing ones, and so is the one in force.
    while (it != m_keyframes.end() && (*it)->frame <= keyframe->frame)
        ++it;
    m_keyframes.insert(it, std::move(keyframe));
}

void MenuLayer::AddDrawHook(MenuDrawHook* hook)
{
    if (!hook)
        return;
    hook->AddRef();
    m_drawHooks.push_back(hook);
}

int32_t MenuLayer::FindKeyframe(float time, int32_t frameDuration) const
{
    for (std::size_t i = 0; i < m_keyframes.size(); ++i)
    {
        // The keyframe before the first one that starts later is in force. With starts at 0, 1 and
        // 2 seconds, a time of 1.5 gives index 1, and so does exactly 1. Before the first start,
        // or with no keyframes, the result is -1.
        if (MENU_FrameSeconds(frameDuration, m_keyframes[i]->frame) > time)
            return static_cast<int32_t>(i) - 1;
    }
    return static_cast<int32_t>(m_keyframes.size()) - 1;
}

void MenuLayer::Evaluate(float time, int32_t frameDuration, bool runActions)
{
    const int32_t previous = currentKeyframe;
    currentKeyframe = FindKeyframe(time, frameDuration);
    // Before the first keyframe the content's state is left as it was and no actions run.
    if (currentKeyframe < 0)
        return;
    const Keyframe& current = *m_keyframes[currentKeyframe];
    FrameState& live = m_content->State();
    // A keyframe whose state is of another class than the content's cannot be applied.
    if (SameClass(*current.state, live))
    {
        const std::size_t nextIndex = static_cast<std::size_t>(currentKeyframe) + 1;
        const Keyframe* next = nextIndex < m_keyframes.size() ? m_keyframes[nextIndex].get() : nullptr;
        // A curve outside the table (an unknown INTERPOLATION name) behaves as None.
        if (next && MenuInterpolation::IsCurve(next->interpolation) && SameClass(*next->state, live))
        {
            const float start = MENU_FrameSeconds(frameDuration, current.frame);
            MenuBlendRecord record;
            // The curve belongs to the keyframe being approached. With starts at 1 and 3 seconds,
            // a time of 1.5 gives duration 2 and elapsed 0.5, a quarter of the way.
            record.duration = MENU_FrameSeconds(frameDuration, next->frame) - start;
            record.elapsed = time - start;
            record.curve = next->interpolation;
            record.from = current.state.get();
            record.to = next->state.get();
            live.Interpolate(record);
        }
        else
        {
            live.CopyFrom(*current.state);
        }
    }
    // Actions run on entering a keyframe, not on each evaluation. The index has already moved when
    // runActions is false, so a later call within the same keyframe does not make up for the
    // skipped actions.
    if (currentKeyframe == previous || !runActions)
        return;
    // An action may move the timeline: go on with the actions of the keyframe in force after each one.
    for (std::size_t position = 0;; ++position)
    {
        if (currentKeyframe < 0 || static_cast<std::size_t>(currentKeyframe) >= m_keyframes.size())
            break;
        // Looked up afresh on each pass, while position keeps counting: if action 0 jumps to
        // another keyframe, action 1 of that keyframe is next.
        MenuActionList& actions = m_keyframes[currentKeyframe]->actions;
        if (position >= actions.size())
            break;
        actions[position]->Execute();
    }
}

bool MenuLayer::RunHooks(bool before)
{
    for (std::size_t i = m_drawHooks.size(); i-- > 0;)
    {
        // Hooks run from the last added to the first. A hook may shorten the list while it runs,
        // so the index is checked again.
        if (i >= m_drawHooks.size())
            continue;
        MenuDrawHook* hook = m_drawHooks[i];
        if (!hook->enabled)
            continue;
        // A hook that answers true ends this pass for the hooks added earlier; Draw ignores the
        // result and still draws the content.
        if (before ? hook->BeforeDraw(*this) : hook->AfterDraw(*this))
            return true;
    }
    return false;
}

void MenuLayer::Draw()
{
    if (hidden || !visible || currentKeyframe < 0)
        return;
    // Set before the hooks, so that they start under the layer's mask mode too.
    MENU_GetDrawContext()->SetMaskMode(maskMode);
    RunHooks(true);
    m_content->Draw();
    RunHooks(false);
}
