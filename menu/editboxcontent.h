// The one-line text field: a field area whose TEXT layer shows the edited text and a cursor area, with a
// length limit, and a commit or restore when editing ends.
#pragma once

#include "menu/layercontent.h"
#include "menu/menutypes.h"

class TextContent;
class MenuLayer;

class EditBoxContent : public LayerContent
{
public:
    EditBoxContent();

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override;
    int32_t GetKind() const override { return 7; }
    void GetBounds(MenuBox& box) override;
    bool OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event) override;
    bool OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event) override;
    bool OnMouseEnter(MenuControlLayer& layer) override;
    bool OnMouseLeave(MenuControlLayer& layer) override;
    void OnStateChanged(MenuControlLayer& layer) override;
    void ForEachLink(const std::function<void(AreaLink&)>& visit) override;
    // The layer's advance runs the cursor area's own timeline, so that the cursor blinks while the page
    // plays.
    void Advance(float layerTime, float frameTime) override;
    // Advances the cursor area.
    virtual void Update(float frameTime);

    // Cut to the limit; a negative limit keeps an empty text. The cursor goes to the end.
    void SetText(const MenuWideString& value);

    float stateTime = 0.0f;
    AreaLink field;
    AreaLink cursorLink;
    MenuWideString text;
    int16_t limit = 0;
    int16_t cursor = 0;
    uint8_t editing = 0;
    MenuWideString savedText;

private:
    // The first TEXT layer of the field area, or NULL.
    MenuLayer* TextLayer() const;
    TextContent* Text() const;
    bool CanInsert() const;
    void EndEditing();
    void PlaceCursor(int x);
    int16_t End() const { return static_cast<int16_t>(text.size()); }
};
