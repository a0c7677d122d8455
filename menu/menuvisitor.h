// The visitor interface of every visitable element of the framework; each base operation does nothing.
#pragma once

// Lets operations on the menu element tree be written outside the element classes. An element's
// Accept calls the operation that matches it, as PlaceholderContent does, and a visitor overrides
// just the operations it needs. Package loading works this way, with the reader passed to the
// package's Accept. The parameters are non-const references, so a visitor may fill or change what
// it visits. Forward declarations are enough here, since the operations only take references and
// their bodies do not use them.
class MenuPackage;
class TextContent;
class ImageContent;
class ListContent;
class EditBoxContent;
class PlaceholderContent;
class SliderContent;
class AreaInstContent;
class ButtonInstContent;
class CheckboxInstContent;
class RadioButtonInstContent;
class MenuArea;
class MenuPage;
class MenuButtonArea;
class MenuCheckboxArea;
class MenuCursorArea;
class MenuLayer;
class Keyframe;
class FrameState;
class BoxFrameState;
class TextFrameState;
class ImageFrameState;
class MenuControlLayer;
class MenuToggleLayer;
struct AreaLink;
class MenuMaterial;
class MenuAction;
class MenuEventHandler;
class MenuFont;

// An override whose signature differs from the base would leave the empty operation in effect
// without an error; marking it "override" makes the compiler catch that.
class MenuElementVisitor
{
public:
    virtual ~MenuElementVisitor() = default;
    virtual void VisitPackage(MenuPackage&) {}
    virtual void VisitTextContent(TextContent&) {}
    virtual void VisitImageContent(ImageContent&) {}
    virtual void VisitListContent(ListContent&) {}
    virtual void VisitEditBoxContent(EditBoxContent&) {}
    virtual void VisitPlaceholderContent(PlaceholderContent&) {}
    virtual void VisitSliderContent(SliderContent&) {}
    virtual void VisitAreaInstContent(AreaInstContent&) {}
    virtual void VisitButtonInstContent(ButtonInstContent&) {}
    virtual void VisitCheckboxInstContent(CheckboxInstContent&) {}
    virtual void VisitRadioButtonInstContent(RadioButtonInstContent&) {}
    virtual void VisitArea(MenuArea&) {}
    virtual void VisitPage(MenuPage&) {}
    virtual void VisitButtonArea(MenuButtonArea&) {}
    virtual void VisitCheckboxArea(MenuCheckboxArea&) {}
    virtual void VisitCursorArea(MenuCursorArea&) {}
    virtual void VisitLayer(MenuLayer&) {}
    virtual void VisitKeyframe(Keyframe&) {}
    // VisitStateValues and VisitFrameState take the same type, so the operation called, not the
    // argument, tells a visitor which step it is in.
    virtual void VisitStateValues(FrameState&) {}
    virtual void VisitBoxFrameState(BoxFrameState&) {}
    virtual void VisitFrameState(FrameState&) {}
    virtual void VisitTextFrameState(TextFrameState&) {}
    virtual void VisitImageFrameState(ImageFrameState&) {}
    virtual void VisitControlLayer(MenuControlLayer&) {}
    // Checkbox and radio button layers share one class; the choice of operation is what separates
    // them.
    virtual void VisitCheckboxLayer(MenuToggleLayer&) {}
    virtual void VisitRadioButtonLayer(MenuToggleLayer&) {}
    virtual void VisitAreaLink(AreaLink&) {}
    virtual void VisitMaterial(MenuMaterial&) {}
    // The five action operations all receive the base MenuAction, so the kind is known from the
    // operation called.
    virtual void VisitGotoFrameAction(MenuAction&) {}
    virtual void VisitStopAction(MenuAction&) {}
    virtual void VisitContinueAction(MenuAction&) {}
    virtual void VisitPushPageAction(MenuAction&) {}
    virtual void VisitPopPageAction(MenuAction&) {}
    virtual void VisitActionEventHandler(MenuEventHandler&) {}
    virtual void VisitFont(MenuFont&) {}
    virtual void VisitFontReserved(MenuFont&) {}
    virtual void VisitExternalFont(MenuFont&) {}
};
