// The items of the script menus: what takes the focus on a page, shown through a text element, with the
// actions it runs while focused and eight lists of transitions for its events.
#pragma once

#include "engine/world/scriptmenutransitions.h"
#include "menu/scriptmenuelement.h"

#include <cstdint>
#include <vector>

class ScriptMenuAction;
class ScriptMenuPage;
class ScriptMenuText;

class ScriptMenuNode final : public ScriptMenuElement, public ScriptMenuTarget
{
public:
    enum List
    {
        kOpen,
        kResume,
        kSuspend,
        kClose,
        kFocusIn,
        kFocusOut,
        kEnabledLook,
        kDisabledLook,
        kListCount
    };

    using ScriptMenuElement::ScriptMenuElement;

    // The fades: kind 0 sets the shown element's alpha, kind 1 its blend.
    void SetElementAlpha(std::uint8_t alpha) override;
    void SetAltElementAlpha(std::uint8_t alpha) override;

    // The normal element while enabled; else the disabled one; else the normal one when there is a
    // disabled look; else none.
    ScriptMenuText* GetShownElement() const;

    void AddAction(ScriptMenuAction* action);
    // Lists outside 0..7 take nothing.
    void AddTransition(ScriptMenuTransition* transition, int list);
    void SetNormalElement(ScriptMenuText* element) { m_normal = element; }
    void SetDisabledElement(ScriptMenuText* element) { m_disabled = element; }
    ScriptMenuText* NormalElement() const { return m_normal; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    bool Enabled() const { return m_enabled != 0; }
    void SetNoLookAtOpen(bool on) { m_noLookAtOpen = on ? 1 : 0; }
    // Gives colour A to every string of the normal element.
    void SetColourA(std::uint32_t colour);

    // The events; an instant one (a request page's) starts no transition.
    void Open(bool instant);
    void Resume(bool instant);
    void Suspend(bool instant);
    void Close(bool instant);
    void FocusIn(bool instant);
    void FocusOut(bool instant);
    void UpdateLook();
    // Whether a transition of the list is still started.
    bool ListRunning(int list) const;
    void RunActions(ScriptMenuPage* page);

    void Forget(const ScriptMenuDoomed& doomed) override;

private:
    void StartList(int list);
    void StopList(int list);

    std::vector<ScriptMenuAction*> m_actions;
    std::vector<ScriptMenuTransition*> m_lists[kListCount];
    std::int32_t m_enabled = 1;
    ScriptMenuText* m_normal = nullptr;
    ScriptMenuText* m_disabled = nullptr;
    std::int32_t m_noLookAtOpen = 0;
};
