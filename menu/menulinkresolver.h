// The pass that turns the area names of a package's links into areas once the whole package is read: into
// this package or one loaded before it, never into one loaded later.
#pragma once

#include "menu/menuvisitor.h"

#include <cstdint>
#include <vector>

class MenuLinkResolver : public MenuElementVisitor
{
public:
    MenuLinkResolver(MenuPackage* package, const std::vector<MenuPackage*>& knownPackages);

    // Links whose area name named no area.
    int32_t Failures() const { return m_failures; }
    // Finds the link's package (exact name) and its area (name without case), then drops the names.
    void ResolveLink(AreaLink& link);

    void VisitPackage(MenuPackage& package) override;
    void VisitArea(MenuArea& area) override;
    void VisitPage(MenuPage& page) override;
    void VisitButtonArea(MenuButtonArea& area) override;
    void VisitCheckboxArea(MenuCheckboxArea& area) override;
    void VisitCursorArea(MenuCursorArea& area) override;
    void VisitLayer(MenuLayer& layer) override;
    void VisitControlLayer(MenuControlLayer& layer) override;
    void VisitCheckboxLayer(MenuToggleLayer& layer) override;
    void VisitRadioButtonLayer(MenuToggleLayer& layer) override;
    void VisitKeyframe(Keyframe& keyframe) override;
    void VisitActionEventHandler(MenuEventHandler& handler) override;
    void VisitAreaInstContent(AreaInstContent& content) override;
    void VisitButtonInstContent(ButtonInstContent& content) override;
    void VisitCheckboxInstContent(CheckboxInstContent& content) override;
    void VisitRadioButtonInstContent(RadioButtonInstContent& content) override;
    void VisitListContent(ListContent& content) override;
    void VisitEditBoxContent(EditBoxContent& content) override;
    void VisitSliderContent(SliderContent& content) override;
    void VisitGotoFrameAction(MenuAction& action) override;
    void VisitStopAction(MenuAction& action) override;
    void VisitContinueAction(MenuAction& action) override;
    void VisitPushPageAction(MenuAction& action) override;

private:
    void ResolveActionLink(MenuAction& action);

    MenuPackage* m_package;
    const std::vector<MenuPackage*>& m_knownPackages;
    int32_t m_failures = 0;
};
