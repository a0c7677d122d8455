/*
 * Edits one line of text inside a linked field area and draws a cursor area at the insertion
 * point. OnStateChanged starts an edit when the layer becomes selected and keeps a copy of the
 * text; keys then change text and cursor in place. Enter, or losing the selection, activates the
 * layer with the new text, while Escape puts the copy back. Draw hands the text to the field area
 * through the draw context, then places the cursor by measuring the text before it with the
 * field's text layer.
 */
#include "menu/editboxcontent.h"

#include "menu/areainstcontent.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menufont.h"
#include "menu/menupage.h"
#include "menu/menuvisitor.h"
#include "menu/textcontent.h"

namespace
{
// The cursor is a signed 16-bit index, so the text never grows past its range.
constexpr std::size_t kMaxLength = 32767;
} // namespace

EditBoxContent::EditBoxContent() : LayerContent(std::make_unique<FrameState>()) {}

void EditBoxContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitEditBoxContent(*this);
}

void EditBoxContent::ForEachLink(const std::function<void(AreaLink&)>& visit)
{
    visit(field);
    visit(cursorLink);
}

MenuLayer* EditBoxContent::TextLayer() const
{
    if (!field.area)
        return nullptr;
    for (const auto& layer : field.area->Layers())
    {
        if (layer->Content().GetKind() == 6)
            return layer.get();
    }
    return nullptr;
}

TextContent* EditBoxContent::Text() const
{
    MenuLayer* layer = TextLayer();
    // The cast relies on kind 6, which TextLayer checks, belonging to TextContent alone.
    return layer ? static_cast<TextContent*>(&layer->Content()) : nullptr;
}

void EditBoxContent::SetText(const MenuWideString& value)
{
    std::size_t length = value.size();
    // A limit of 0 leaves only kMaxLength in force. With a limit of 8, a value of 12 characters
    // keeps its first 8 and the cursor lands at 8.
    if (limit < 0)
        length = 0;
    else if (limit > 0)
        length = std::min<std::size_t>(length, static_cast<std::size_t>(limit));
    text = value.substr(0, std::min(length, kMaxLength));
    cursor = End();
}

bool EditBoxContent::CanInsert() const
{
    if (text.size() >= kMaxLength)
        return false;
    // A negative limit refuses every character, since no size is below it. The test above keeps
    // the size small enough for the cast.
    return limit == 0 || static_cast<int32_t>(text.size()) < limit;
}

void EditBoxContent::EndEditing()
{
    // Clearing the flag here keeps a later loss of selection from activating the layer a second
    // time through OnStateChanged.
    editing = 0;
    cursor = End();
}

void EditBoxContent::Advance(float, float frameTime)
{
    Update(frameTime);
}

void EditBoxContent::Update(float frameTime)
{
    if (frameTime <= 0.0f || !cursorLink.area)
        return;
    MenuNestingGuard guard;
    if (guard.Entered())
        cursorLink.area->Update(frameTime);
}

void EditBoxContent::OnStateChanged(MenuControlLayer& layer)
{
    MenuArea* area = field.area;
    if (area && (area->GetKind() == MENU_AREA_BUTTON || area->GetKind() == MENU_AREA_CHECKBOX))
    {
        MENU_ShowAreaState(area, layer.GetState(), true);
        stateTime = area->time;
    }
    if (MenuArea* cursorArea = cursorLink.area)
    {
        cursorArea->visible = true;
        MenuNestingGuard guard;
        if (guard.Entered())
            cursorArea->SetPlaying(layer.IsSelected());
    }
    // The copy is taken once per edit. Further state changes while the layer stays selected find
    // editing set and leave savedText alone, so Escape returns to the text from before the first
    // key.
    if (layer.IsSelected() && !editing)
    {
        editing = 1;
        savedText = text;
    }
    else if (!layer.IsSelected() && editing)
    {
        layer.Activate();
        editing = 0;
    }
}

bool EditBoxContent::OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    const bool handled = LayerContent::OnKeyDown(layer, event);
    switch (event.code)
    {
    case MENU_KEY_CHAR:
        if (CanInsert())
        {
            // The cursor is a public field and may not match the text, so it is brought into range
            // first. With the text "abc" and a cursor of 7, the character goes in at 3 and the
            // cursor becomes 4.
            const std::size_t at =
                std::min<std::size_t>(static_cast<std::size_t>(std::max<int16_t>(cursor, 0)), text.size());
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char16_t>(event.character));
            cursor = static_cast<int16_t>(at + 1);
        }
        return true;
    case MENU_KEY_BACKSPACE:
        // The upper test keeps the erase inside the text. In "abc" with the cursor at 2, the
        // cursor moves to 1 and the "b" there is removed, leaving "ac".
        if (cursor > 0 && cursor <= End())
        {
            --cursor;
            text.erase(static_cast<std::size_t>(cursor), 1);
        }
        return true;
    case MENU_KEY_ENTER:
        layer.Activate();
        // Editing ends before the focus moves, so the deselection that follows does not commit
        // again.
        EndEditing();
        layer.MoveFocus(MENU_DIR_DOWN);
        return true;
    case MENU_KEY_ESCAPE:
    case MENU_KEY_PAD_BACK:
        layer.Escape();
        text = savedText;
        EndEditing();
        return true;
    case MENU_KEY_END:
        cursor = End();
        return true;
    case MENU_KEY_HOME:
        cursor = 0;
        return true;
    case MENU_KEY_LEFT:
        if (cursor > 0)
            --cursor;
        return true;
    case MENU_KEY_RIGHT:
        if (cursor < End())
            ++cursor;
        return true;
    case MENU_KEY_UP:
    case MENU_KEY_DOWN:
        // The edit goes on when MoveFocus gives back this same layer, which means the focus had
        // nowhere else to go.
        if (layer.MoveFocus(event.code == MENU_KEY_UP ? MENU_DIR_UP : MENU_DIR_DOWN) != &layer)
            EndEditing();
        return true;
    case MENU_KEY_DELETE:
        if (cursor >= 0 && cursor < End())
            text.erase(static_cast<std::size_t>(cursor), 1);
        return true;
    default:
        return handled;
    }
}

void EditBoxContent::PlaceCursor(int x)
{
    MenuLayer* layer = TextLayer();
    TextContent* content = Text();
    if (!layer || !content)
        return;
    const auto& box = static_cast<const BoxFrameState&>(content->State()).box;
    // The click is made relative to where the text starts: the text box's left edge, this
    // control's x and the shift from alignment are all taken off.
    const float rel = static_cast<float>(x - box.left - m_state->x - content->AlignmentOffset(text));
    cursor = End();
    if (!content->font)
        return;
    const float scale = content->Scale();
    const float space = content->font->GetCharAdvance(u' ');
    // A click more than about half a space to the left of the text keeps the cursor at the end, as
    // set above.
    if (rel < static_cast<float>(MENU_TruncToInt32(-space * scale * 0.5f)))
        return;
    float sum = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const float width = content->font->GetCharAdvance(text[i]);
        // The cursor goes before the first character whose middle lies right of the click. With
        // two characters 10 wide, scale 1 and a click at 12, the middles are 5 and 15, so the
        // cursor becomes 1. A click past the last middle leaves it at the end.
        if ((width * 0.5f + sum) * scale > rel)
        {
            cursor = static_cast<int16_t>(i);
            return;
        }
        sum += width;
    }
}

bool EditBoxContent::OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    const bool handled = LayerContent::OnMouseDown(layer, event);
    PlaceCursor(event.x);
    return handled;
}

bool EditBoxContent::OnMouseEnter(MenuControlLayer& layer)
{
    const bool handled = LayerContent::OnMouseEnter(layer);
    layer.SetSelected(true);
    return handled;
}

bool EditBoxContent::OnMouseLeave(MenuControlLayer& layer)
{
    const bool handled = LayerContent::OnMouseLeave(layer);
    layer.SetSelected(false);
    return handled;
}

void EditBoxContent::GetBounds(MenuBox& box)
{
    box = MenuBox{};
    if (field.area)
    {
        MenuNestingGuard guard;
        if (guard.Entered())
            box = field.area->GetBounds();
    }
    box.Offset(m_state->x, m_state->y);
}

void EditBoxContent::Draw()
{
    // The pulse is a global, held at 1 while the field and cursor are drawn. It is restored at the
    // single exit below, so an early return in between would leave it changed for other drawing.
    const float savedPulse = MENU_HighlightPulse;
    MENU_HighlightPulse = 1.0f;
    MenuNestingGuard guard;
    if (field.area && guard.Entered())
    {
        field.area->SetTime(stateTime, false);
        {
            MenuLinkedDrawScope scope(*m_state, m_state->colour);
            MenuDrawContext& context = *MENU_GetDrawContext();
            context.currentString = &text;
            field.area->Draw();
            // Cleared before the cursor area is drawn, which would otherwise be offered the edited
            // text as well.
            context.currentString = nullptr;
        }
        if (MenuArea* cursorArea = cursorLink.area)
        {
            // A copy is moved so that the control's own state stays put. With x at 100, an
            // alignment shift of 20 and 37 units of text before the cursor, the cursor area is
            // drawn at 157.
            FrameState at(*m_state);
            if (TextContent* content = Text())
            {
                const float before =
                    content->RunWidth(text.substr(0, static_cast<std::size_t>(std::clamp<int16_t>(cursor, 0, End()))));
                at.x = MENU_ClampToInt16(static_cast<int64_t>(at.x) + content->AlignmentOffset(text) +
                                         MENU_TruncToInt32(cursor > 0 ? before : 0.0f));
                if (content->font)
                    at.y = MENU_ClampToInt16(at.y + MENU_TruncToInt32(content->font->nativeHeight * content->Scale()));
            }
            MenuLinkedDrawScope scope(at, m_state->colour);
            cursorArea->Draw();
        }
    }
    MENU_HighlightPulse = savedPulse;
}
