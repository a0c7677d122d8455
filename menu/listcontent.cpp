/*
 * Runs a scrolling list built from linked areas: one item area is drawn again for each visible
 * row, between an optional header and footer. Layout computes the three boxes and the window of
 * rows starting at firstVisible; drawing, bounds, anchor and mouse hit tests call it first, so
 * they work from the current selection. Input changes the selection through the Select methods,
 * whose result tells whether it moved, and the next Layout brings the window after it. pressedPart
 * and hoveredPart hold a row index or a header, footer or none code, from which drawing picks the
 * looks.
 */
#include "menu/listcontent.h"

#include "menu/buttoninstcontent.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menupage.h"
#include "menu/menusystem.h"
#include "menu/menuvisitor.h"

#include <algorithm>

namespace
{
int Width(const MenuBox& box)
{
    return box.right - box.left;
}

int Height(const MenuBox& box)
{
    return box.bottom - box.top;
}

// The time of a state's frame on an area (its own state frames for button areas, 10 x state otherwise).
float StateSeconds(const MenuArea& area, int32_t state)
{
    int32_t frame = 10 * state;
    if (area.GetKind() == MENU_AREA_BUTTON || area.GetKind() == MENU_AREA_CHECKBOX)
    {
        const auto& frames = static_cast<const MenuButtonArea&>(area).stateFrames;
        // A negative state becomes a huge unsigned index and fails this test like one past the
        // end; both keep the default frame, for example 30 for state 3.
        if (static_cast<std::size_t>(state) < frames.size())
            frame = frames[static_cast<std::size_t>(state)];
    }
    return MENU_FrameSeconds(area.frameDuration, frame);
}
} // namespace

// The state gives the list's position and colour; its extent comes from Layout through the
// overridden GetBounds.
ListContent::ListContent() : LayerContent(std::make_unique<FrameState>()) {}

void ListContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitListContent(*this);
}

void ListContent::ForEachLink(const std::function<void(AreaLink&)>& visit)
{
    // Links are passed on whether or not they are resolved, so the visitor has to expect a null
    // area.
    visit(item);
    visit(header);
    visit(footer);
}

int32_t ListContent::AddRow(const char16_t* label, int32_t value)
{
    // A null label is stored as an empty text.
    return AddRow(label ? MenuWideString(label) : MenuWideString(), value);
}

int32_t ListContent::AddRow(const MenuWideString& label, int32_t value)
{
    rows.push_back({label, value, {}});
    // The first row added to an empty list becomes the selected one, which ends the -1 left by
    // Clear. In row mode the column selection is left alone.
    if (rows.size() == 1)
    {
        selectedRow = 0;
        if (!rowMode)
            selectedColumn = 0;
    }
    return RowCount() - 1;
}

int32_t ListContent::AddColumn(const std::string& name)
{
    // Adding a name again gives the index it already has, so column names stay unique and DrawRow
    // can find a column by its layer's name.
    const auto it = std::find(columns.begin(), columns.end(), name);
    if (it != columns.end())
        return static_cast<int32_t>(it - columns.begin());
    columns.push_back(name);
    return static_cast<int32_t>(columns.size()) - 1;
}

void ListContent::SetCell(int32_t row, int32_t column, const MenuWideString& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || static_cast<std::size_t>(column) >= columns.size())
        return;
    std::vector<MenuListCell>& cells = rows[static_cast<std::size_t>(row)].cells;
    // Rows start without cells, and columns may be added after a row, so the cells grow only when
    // one is written. With four columns, writing column 2 of a fresh row creates four cells, three
    // of them empty.
    if (cells.size() < columns.size())
        cells.resize(columns.size());
    cells[static_cast<std::size_t>(column)].text = text;
}

void ListContent::Clear()
{
    // The columns and selectedColumn survive, so the list can be refilled without declaring its
    // columns again.
    rows.clear();
    selectedRow = -1;
    firstVisible = 0;
    visibleRows = 0;
}

bool ListContent::SelectPrevious()
{
    // False at the edge tells OnKeyDown that nothing moved, so it can pass the key on as a focus
    // move.
    if (rows.empty() || selectedRow == 0)
        return false;
    --selectedRow;
    return true;
}

bool ListContent::SelectNext()
{
    if (rows.empty() || selectedRow == RowCount() - 1)
        return false;
    ++selectedRow;
    return true;
}

bool ListContent::SelectFirst()
{
    if (rows.empty() || selectedRow == 0)
        return false;
    selectedRow = 0;
    return true;
}

bool ListContent::SelectLast()
{
    if (rows.empty() || selectedRow == RowCount() - 1)
        return false;
    selectedRow = RowCount() - 1;
    return true;
}

bool ListContent::SelectPreviousColumn()
{
    if (rows.empty() || columns.empty() || selectedColumn <= 0)
        return false;
    --selectedColumn;
    return true;
}

bool ListContent::SelectNextColumn()
{
    if (rows.empty() || columns.empty() || selectedColumn >= static_cast<int32_t>(columns.size()) - 1)
        return false;
    ++selectedColumn;
    return true;
}

void ListContent::Layout()
{
    const bool leftRight = headerFooterPos == 1;
    // The running position is kept in int and clamped to 16 bits only when it is stored in a box.
    int ox = m_state->x;
    int oy = m_state->y;
    const auto advance = [&](const MenuBox& box)
    {
        if (leftRight)
            ox += Width(box);
        else
            oy += Height(box);
    };

    // Without a header this box stays empty and the position does not advance, so the items start
    // at the list's own origin.
    headerBox = {MENU_ClampToInt16(ox), MENU_ClampToInt16(ox), MENU_ClampToInt16(oy), MENU_ClampToInt16(oy)};
    if (header.area)
    {
        headerBox = MENU_LinkedAreaBounds(header.area);
        headerBox.MoveTo(ox, oy);
        advance(headerBox);
    }

    itemBox = {MENU_ClampToInt16(ox), MENU_ClampToInt16(ox), MENU_ClampToInt16(oy), MENU_ClampToInt16(oy)};
    visibleRows = 0;
    if (item.area)
    {
        // A negative buttonCount counts as zero; a list shorter than buttonCount shows just the
        // rows it has.
        const int32_t wanted = std::max(buttonCount, 0);
        visibleRows = std::min(wanted, RowCount());
        // Centred lists recompute the window from the selection each time. The others scroll only
        // as far as needed: with four rows shown from row 2, selecting row 7 makes firstVisible 7
        // - 4 + 1 = 4, so row 7 comes last.
        if (flags & MENU_LIST_CENTRED)
        {
            // With ten rows and four visible, selecting row 5 starts the window at 3. Selecting
            // row 9 would start it at 7 and run past the end, so it is pulled back to 6.
            firstVisible = std::max(selectedRow - visibleRows / 2, 0);
            if (firstVisible + visibleRows >= RowCount())
                firstVisible = RowCount() - visibleRows;
        }
        else if (selectedRow < 0)
            firstVisible = 0;
        else if (selectedRow < firstVisible)
            firstVisible = selectedRow;
        else if (selectedRow > firstVisible + visibleRows - 1)
            firstVisible = selectedRow - visibleRows + 1;
        firstVisible = std::max(firstVisible, 0);
        const MenuBox bounds = MENU_LinkedAreaBounds(item.area);
        itemBox = bounds;
        itemBox.MoveTo(ox, oy);
        // The item box height is kept in 16 bits: form it wide, then clamp.
        const int64_t height = static_cast<int64_t>(Height(bounds)) * wanted;
        // The height counts the wanted rows, not the visible ones: three rows of height 20 in a
        // list of five buttons still take 100, so the footer keeps its place as rows come and go.
        itemBox.bottom = MENU_ClampToInt16(itemBox.top + height);
        if (leftRight)
            ox += Width(itemBox);
        else
            oy = itemBox.bottom;
    }
    else
    {
        firstVisible = 0;
    }

    // Lines a header or footer up with the items across the list's direction by moving the smaller
    // of the two. Against items 100 wide, a header 60 wide moves right by 20, while one 140 wide
    // moves the items by 20 instead.
    const auto centre = [&](MenuBox& box)
    {
        const int boxExtent = leftRight ? Height(box) : Width(box);
        const int itemExtent = leftRight ? Height(itemBox) : Width(itemBox);
        if (boxExtent < itemExtent)
        {
            const int shift = (itemExtent - boxExtent) / 2;
            box.Offset(leftRight ? 0 : shift, leftRight ? shift : 0);
        }
        else
        {
            const int shift = (boxExtent - itemExtent) / 2;
            itemBox.Offset(leftRight ? 0 : shift, leftRight ? shift : 0);
        }
    };
    footerBox = {MENU_ClampToInt16(ox), MENU_ClampToInt16(ox), MENU_ClampToInt16(oy), MENU_ClampToInt16(oy)};
    if (footer.area)
    {
        footerBox = MENU_LinkedAreaBounds(footer.area);
        footerBox.MoveTo(ox, oy);
        centre(footerBox);
    }
    if (header.area)
        centre(headerBox);
}

int32_t ListContent::RowAt(int x, int y)
{
    // The item box can be taller than the rows in it, so a point inside it may still hit no row;
    // the loop below then runs out and gives MENU_LIST_NONE.
    if (!item.area || !itemBox.Contains(x, y))
        return MENU_LIST_NONE;
    MenuBox rowBox = MENU_LinkedAreaBounds(item.area);
    rowBox.MoveTo(itemBox.left, itemBox.top);
    for (int32_t i = 0; i < visibleRows; ++i)
    {
        if (rowBox.Contains(x, y))
            return firstVisible + i;
        rowBox.Offset(0, Height(rowBox));
    }
    return MENU_LIST_NONE;
}

int32_t ListContent::PartAt(int x, int y)
{
    // A header or footer that cannot move the selection further is not reported as a part, so it
    // takes neither a press nor a hover.
    if (header.area && headerBox.Contains(x, y) && selectedRow != 0)
        return MENU_LIST_HEADER;
    if (footer.area && footerBox.Contains(x, y) && selectedRow != RowCount() - 1)
        return MENU_LIST_FOOTER;
    return RowAt(x, y);
}

bool ListContent::OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    // The layer's handlers run first, even for a list that takes no input; for such a list, and
    // for keys not listed below, their result is the answer.
    const bool handled = LayerContent::OnKeyDown(layer, event);
    hoveredPart = MENU_LIST_NONE;
    if (!(flags & MENU_LIST_ACCEPTS_INPUT))
        return handled;
    // Takes the focus and drops the mouse marks only after a real move, and hands the result on so
    // that the arrow keys can fall back to moving the focus.
    const auto changed = [&](bool moved)
    {
        if (!moved)
            return false;
        layer.SetFocus();
        pressedPart = MENU_LIST_NONE;
        hoveredPart = MENU_LIST_NONE;
        return true;
    };
    switch (event.code)
    {
    case MENU_KEY_END:
        // The result is ignored: at the end of the list the key is still used up and the focus
        // stays where it is.
        changed(SelectLast());
        return true;
    case MENU_KEY_HOME:
        changed(SelectFirst());
        return true;
    case MENU_KEY_UP:
        if (!changed(SelectPrevious()))
            layer.MoveFocus(MENU_DIR_UP);
        return true;
    case MENU_KEY_DOWN:
        if (!changed(SelectNext()))
            layer.MoveFocus(MENU_DIR_DOWN);
        return true;
    case MENU_KEY_LEFT:
        // In row mode the test stops before SelectPreviousColumn, so the column stays and the key
        // moves the focus directly.
        if (rowMode || !changed(SelectPreviousColumn()))
            layer.MoveFocus(MENU_DIR_LEFT);
        return true;
    case MENU_KEY_RIGHT:
        if (rowMode || !changed(SelectNextColumn()))
            layer.MoveFocus(MENU_DIR_RIGHT);
        return true;
    default:
        return handled;
    }
}

bool ListContent::OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event)
{
    const bool handled = LayerContent::OnKeyUp(layer, event);
    if (!(flags & MENU_LIST_ACCEPTS_INPUT))
        return handled;
    // Accept and back act on release, while the navigation keys act on press.
    if (!MENU_ActivateOrEscapeByKey(layer, event.code))
        return handled;
    pressedPart = MENU_LIST_NONE;
    hoveredPart = MENU_LIST_NONE;
    return true;
}

bool ListContent::OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    // The handlers' result is dropped in the mouse operations; the return value depends only on
    // whether the list accepts input.
    LayerContent::OnMouseDown(layer, event);
    if (!(flags & MENU_LIST_ACCEPTS_INPUT))
        return true;
    // The handlers have just run and may have changed the rows or the selection, so the boxes are
    // computed again before the hit test.
    Layout();
    pressedPart = hoveredPart = PartAt(event.x, event.y);
    return false;
}

bool ListContent::OnMouseMove(MenuControlLayer& layer, const MenuMoveEvent& event)
{
    LayerContent::OnMouseMove(layer, event);
    if (!(flags & MENU_LIST_ACCEPTS_INPUT))
        return true;
    Layout();
    hoveredPart = PartAt(event.x, event.y);
    // Leaving the pressed part cancels the press for good: coming back to it does not restore
    // pressedPart, so the release no longer selects it.
    if (hoveredPart != pressedPart)
        pressedPart = MENU_LIST_NONE;
    return false;
}

bool ListContent::OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event)
{
    LayerContent::OnMouseUp(layer, event);
    if (!(flags & MENU_LIST_ACCEPTS_INPUT))
        return true;
    Layout();
    // A header or footer click needs both press and release on it, and steps the selection by one
    // without activating the layer.
    if (header.area && headerBox.Contains(event.x, event.y) && pressedPart == MENU_LIST_HEADER)
    {
        if (SelectPrevious())
            layer.SetFocus();
    }
    else if (footer.area && footerBox.Contains(event.x, event.y) && pressedPart == MENU_LIST_FOOTER)
    {
        if (SelectNext())
            layer.SetFocus();
    }
    else
    {
        // Both sides can be MENU_LIST_NONE, so equality alone is not enough; only a row index may
        // become the selection.
        if (RowAt(event.x, event.y) == pressedPart && pressedPart >= 0)
        {
            selectedRow = pressedPart;
            layer.SetFocus();
        }
        // The new row is already stored in selectedRow, so whatever Activate runs finds the
        // clicked row selected.
        layer.Activate();
    }
    pressedPart = MENU_LIST_NONE;
    return false;
}

bool ListContent::OnMouseLeave(MenuControlLayer& layer)
{
    LayerContent::OnMouseLeave(layer);
    if (!(flags & MENU_LIST_ACCEPTS_INPUT))
        return true;
    pressedPart = MENU_LIST_NONE;
    hoveredPart = MENU_LIST_NONE;
    return false;
}

void ListContent::OnStateChanged(MenuControlLayer& layer)
{
    // The layer's selected state is copied into the flags, where ShowsSelection reads it without
    // needing the layer.
    flags = layer.IsSelected() ? static_cast<uint8_t>(flags | MENU_LIST_SELECTED)
                               : static_cast<uint8_t>(flags & ~MENU_LIST_SELECTED);
}

bool ListContent::ShowsSelection() const
{
    // MENU_LIST_SHOW_SELECTION is required in any case; on top of it the list must be set to show
    // always or its layer must be selected.
    return (flags & MENU_LIST_SHOW_SELECTION) && (flags & (MENU_LIST_SHOW_ALWAYS | MENU_LIST_SELECTED));
}

bool ListContent::IsFocusedOnTopPage() const
{
    MenuPage* top = APP_GetTopMenuPage();
    return top && top->FocusedLayer() && &top->FocusedLayer()->Content() == this;
}

void ListContent::ShowHeaderFooterLooks()
{
    const auto look = [&](int32_t part, bool atEnd)
    {
        // The order sets the priority: disabled wins over pressed, and pressed over hovered. An
        // empty list needs its own test because its selectedRow is -1, which would not count as
        // the header's end.
        if (rows.empty() || atEnd)
            return int32_t{MENU_STATE_DISABLED};
        if (pressedPart == part)
            return int32_t{MENU_STATE_PRESSED};
        if (hoveredPart == part)
            return int32_t{MENU_STATE_OVER};
        return int32_t{MENU_STATE_ENABLED};
    };
    MENU_ShowAreaState(header.area, look(MENU_LIST_HEADER, selectedRow == 0), false);
    MENU_ShowAreaState(footer.area, look(MENU_LIST_FOOTER, selectedRow == RowCount() - 1), false);
}

void ListContent::DrawRow(int32_t row, int x, int y)
{
    if (row < 0 || row >= RowCount())
        return;
    // The area is used without a null test, so callers must check item.area first, as Draw does.
    MenuArea& area = *item.area;
    const MenuListRow& data = rows[static_cast<std::size_t>(row)];
    // In row mode the whole area takes one state, pressed before selected before hovered;
    // otherwise each cell's layer gets its own state in the loop below.
    if (rowMode)
    {
        int32_t state = MENU_STATE_ENABLED;
        if (row == pressedPart)
            state = MENU_STATE_PRESSED;
        else if (row == selectedRow && ShowsSelection())
            state = MENU_STATE_SELECTED;
        else if (row == hoveredPart && IsFocusedOnTopPage())
            state = MENU_STATE_OVER;
        MENU_ShowAreaState(&area, state, false);
    }
    MenuDrawContext& context = *MENU_GetDrawContext();
    FrameState position;
    position.x = MENU_ClampToInt16(x);
    position.y = MENU_ClampToInt16(y);
    // The same area serves every row, so the row's place comes from the pushed position. The
    // position and the mask level are closed in reverse order below, and an early return between
    // would leave them open.
    context.PushPosition(position);
    context.OpenMaskLevel();
    if (columns.empty())
    {
        context.currentString = &data.label;
        area.Draw();
    }
    else
    {
        // A cell that was never set shows an empty text and no material.
        static const MenuWideString kEmpty;
        for (const auto& layer : area.Layers())
        {
            const auto column = std::find(columns.begin(), columns.end(), layer->name);
            if (column == columns.end())
            {
                // A layer whose name matches no column shows the row's label.
                context.currentString = &data.label;
                layer->Draw();
                context.currentString = nullptr;
                continue;
            }
            const std::size_t index = static_cast<std::size_t>(column - columns.begin());
            // A row's cells can be fewer than the columns, so the index is checked before the cell
            // is read.
            const MenuListCell* cell = index < data.cells.size() ? &data.cells[index] : nullptr;
            if (!rowMode)
            {
                const bool selectedCell =
                    row == selectedRow && selectedColumn == static_cast<int32_t>(index) && ShowsSelection();
                const float time = StateSeconds(area, selectedCell ? MENU_STATE_SELECTED : MENU_STATE_ENABLED);
                layer->Advance(time, 0.0f, area.frameDuration, false);
            }
            context.currentString = cell ? &cell->text : &kEmpty;
            // An image layer prefers this material over its own; with null it falls back to its
            // own, as ImageContent::MaterialToDraw shows.
            context.currentMaterial = cell ? cell->material : nullptr;
            layer->Draw();
            MENU_ClearHandedDown();
        }
    }
    context.CloseMaskLevel();
    context.PopPosition();
    // The string pointed into this list's rows and would dangle once they are cleared or
    // reallocated.
    context.currentString = nullptr;
}

void ListContent::Draw()
{
    drawnRow = 0;
    const float savedPulse = MENU_HighlightPulse;
    MenuPage* top = APP_GetTopMenuPage();
    // The pulse is a global, held at 1 while another layer has the focus and restored at the end.
    // With no top page or no focused layer it keeps its value.
    if (top && top->FocusedLayer() && &top->FocusedLayer()->Content() != this)
        MENU_HighlightPulse = 1.0f;
    Layout();
    MenuDrawContext& context = *MENU_GetDrawContext();
    context.PushColour(m_state->colour);
    ShowHeaderFooterLooks();
    MENU_DrawLinkedAreaAt(header.area, headerBox);
    if (item.area)
    {
        MenuNestingGuard guard;
        // When the guard refuses entry the rows are skipped, but the footer is still drawn and the
        // colour is still popped.
        if (guard.Entered())
        {
            const int rowHeight = Height(item.area->GetBounds());
            for (int32_t i = 0; i < visibleRows; ++i)
            {
                // Set before each row, so code reached from the row's drawing can tell which row
                // it belongs to.
                drawnRow = firstVisible + i;
                DrawRow(firstVisible + i, itemBox.left, itemBox.top + i * rowHeight);
            }
        }
    }
    MENU_DrawLinkedAreaAt(footer.area, footerBox);
    context.PopColour();
    MENU_HighlightPulse = savedPulse;
}

void ListContent::GetBounds(MenuBox& box)
{
    // The caller's box is replaced, and includes the blank space kept for missing rows.
    Layout();
    box = headerBox;
    box.UnionWith(itemBox);
    box.UnionWith(footerBox);
}

void ListContent::GetAnchor(MenuPoint& point)
{
    Layout();
    // Without a row to point at, the base version anchors on the whole list, through the GetBounds
    // above.
    if (!item.area || selectedRow < 0)
    {
        LayerContent::GetAnchor(point);
        return;
    }
    MenuBox rowBox = MENU_LinkedAreaBounds(item.area);
    rowBox.MoveTo(itemBox.left, itemBox.top);
    // Layout has brought the window to the selection, so the difference counts rows from the top
    // of the items: row 6 with firstVisible 4 and height 20 lies 40 down.
    rowBox.Offset(0, Height(rowBox) * (selectedRow - firstVisible));
    point = MENU_BoxAnchor(rowBox);
}
