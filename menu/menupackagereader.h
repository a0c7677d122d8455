// Reads one layout document into a package: each element class accepts the reader, whose operation for the
// class reads that class's keywords at the document cursor and builds the objects the element holds.
// Keywords are asked for in a fixed order and searches only move forward, so the documents' order matters.
#pragma once

#include "menu/menuvisitor.h"
#include "menu/menuvocabulary.h"
#include "menu/xmldocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MenuAction;
class MenuArea;
class MenuPackage;

class MenuPackageReader : public MenuElementVisitor
{
public:
    MenuPackageReader(MenuPackage* package, const std::string& baseDirectory,
                      const std::vector<MenuPackage*>& knownPackages);

    // Reads and parses the document base directory + "\" + name; false when it cannot be read or parsed.
    virtual bool Open(const std::string& name);

    // Set by an element that has no object to go to (a kind outside its table, MOVIE, CLIENTDEFINED, an
    // unknown event or action kind) or a value the package cannot use (FRAMERATE or PAGESIZE below 1): the
    // document is then rejected.
    bool Failed() const { return m_failed; }
    int32_t UnresolvedLinks() const { return m_unresolved; }

    void VisitPackage(MenuPackage& package) override;
    void VisitTextContent(TextContent& content) override;
    void VisitImageContent(ImageContent& content) override;
    void VisitListContent(ListContent& content) override;
    void VisitEditBoxContent(EditBoxContent& content) override;
    void VisitSliderContent(SliderContent& content) override;
    void VisitAreaInstContent(AreaInstContent& content) override;
    void VisitButtonInstContent(ButtonInstContent& content) override;
    void VisitCheckboxInstContent(CheckboxInstContent& content) override;
    void VisitRadioButtonInstContent(RadioButtonInstContent& content) override;
    void VisitArea(MenuArea& area) override;
    void VisitPage(MenuPage& page) override;
    void VisitButtonArea(MenuButtonArea& area) override;
    void VisitCheckboxArea(MenuCheckboxArea& area) override;
    void VisitCursorArea(MenuCursorArea& area) override;
    void VisitLayer(MenuLayer& layer) override;
    void VisitKeyframe(Keyframe& keyframe) override;
    void VisitStateValues(FrameState& state) override;
    void VisitBoxFrameState(BoxFrameState& state) override;
    void VisitFrameState(FrameState& state) override;
    void VisitTextFrameState(TextFrameState& state) override;
    void VisitImageFrameState(ImageFrameState& state) override;
    void VisitControlLayer(MenuControlLayer& layer) override;
    void VisitCheckboxLayer(MenuToggleLayer& layer) override;
    void VisitRadioButtonLayer(MenuToggleLayer& layer) override;
    void VisitAreaLink(AreaLink& link) override;
    void VisitMaterial(MenuMaterial& material) override;
    void VisitGotoFrameAction(MenuAction& action) override;
    void VisitStopAction(MenuAction& action) override;
    void VisitContinueAction(MenuAction& action) override;
    void VisitPushPageAction(MenuAction& action) override;
    void VisitActionEventHandler(MenuEventHandler& handler) override;
    void VisitExternalFont(MenuFont& font) override;

protected:
    XmlDocument& Document() { return m_document; }
    MenuPackage* Package() const { return m_package; }

private:
    // A required keyword: the data of the child found last when it is absent.
    std::string Required(const char* tag);
    // An optional keyword: false (and `value` untouched) when it is absent.
    bool Optional(const char* tag, std::string& value);
    // Enters the block (the element found last when it is absent), runs `each` on every child with its tag
    // name while the cursor is inside it, and leaves. A block with nothing to enter is skipped.
    void ReadBlock(const char* tag, const std::function<void(const std::string&)>& each);
    void ReadOptionalBlock(const char* tag, const std::function<void(const std::string&)>& each);
    void ReadLink(const char* tag, AreaLink& link);
    void ReadActions(std::vector<std::unique_ptr<MenuAction>>& actions);
    void ReadStateFrames(MenuButtonArea& area, MenuVocabulary table);
    void ReadFontKeywords(MenuFont& font, int32_t kind);
    void Reject() { m_failed = true; }

    XmlDocument m_document;
    MenuPackage* m_package;
    float m_version = 0.0f;
    std::string m_baseDirectory;
    std::vector<MenuPackage*> m_knownPackages;
    MenuArea* m_lastActiveArea = nullptr;
    int32_t m_unresolved = 0;
    bool m_failed = false;
};
