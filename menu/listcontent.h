// A list: rows drawn through an item area, with a header and a footer that scroll, a selected row (and in
// cell mode a selected column), and cells matched to the item area's layers by column name.
#pragma once

#include "menu/layercontent.h"
#include "menu/menutypes.h"

#include <string>
#include <vector>

class MenuMaterial;

// These share the int32_t range with row indices, so they are negative: rows count from 0, and -1,
// -2 and -3 cannot match one.
enum : int32_t
{
    MENU_LIST_NONE = -1,
    MENU_LIST_HEADER = -2,
    MENU_LIST_FOOTER = -3,
};

// One bit each, so that several combine with |; 0x01 | 0x02 is 0x03, the value a new list's flags
// start with.
enum : uint8_t
{
    MENU_LIST_ACCEPTS_INPUT = 0x01,
    MENU_LIST_SHOW_SELECTION = 0x02,
    MENU_LIST_SHOW_ALWAYS = 0x04,
    MENU_LIST_CENTRED = 0x08,
    MENU_LIST_SELECTED = 0x10,
};

struct MenuListCell
{
    MenuWideString text;
    // A bare pointer, and the struct has no destructor of its own: a cell does not free its
    // material, and a copied cell points at the same one.
    MenuMaterial* material = nullptr;
};

struct MenuListRow
{
    MenuWideString label;
    int32_t value = 0;
    std::vector<MenuListCell> cells;
};

// The element factory wraps this content in a MenuControlLayer for MENU_KIND_LIST. The key and
// mouse calls take that layer as an argument, and this class declares no pointer back to it.
class ListContent : public LayerContent
{
public:
    ListContent();

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override;
    int32_t GetKind() const override { return 8; }
    void GetBounds(MenuBox& box) override;
    bool OnKeyDown(MenuControlLayer& layer, const MenuKeyEvent& event) override;
    bool OnKeyUp(MenuControlLayer& layer, const MenuKeyEvent& event) override;
    bool OnMouseDown(MenuControlLayer& layer, const MenuButtonEvent& event) override;
    bool OnMouseUp(MenuControlLayer& layer, const MenuButtonEvent& event) override;
    bool OnMouseMove(MenuControlLayer& layer, const MenuMoveEvent& event) override;
    bool OnMouseLeave(MenuControlLayer& layer) override;
    void OnStateChanged(MenuControlLayer& layer) override;
    void GetAnchor(MenuPoint& point) override;
    void ForEachLink(const std::function<void(AreaLink&)>& visit) override;

    int32_t AddRow(const char16_t* label, int32_t value);
    int32_t AddRow(const MenuWideString& label, int32_t value);
    int32_t AddColumn(const std::string& name);
    // Rows and columns that do not exist are left alone.
    void SetCell(int32_t row, int32_t column, const MenuWideString& text);
    void Clear();
    bool SelectPrevious();
    bool SelectNext();
    bool SelectFirst();
    bool SelectLast();
    bool SelectPreviousColumn();
    bool SelectNextColumn();
    void Layout();
    int32_t RowAt(int x, int y);
    int32_t PartAt(int x, int y);

    AreaLink item;
    AreaLink header;
    AreaLink footer;
    int32_t buttonCount = 0;
    // -1 stands for no selected row, since 0 is already the first one.
    int32_t selectedRow = -1;
    int32_t pressedPart = MENU_LIST_NONE;
    int32_t hoveredPart = MENU_LIST_NONE;
    int32_t headerFooterPos = 0;
    std::vector<MenuListRow> rows;
    std::vector<std::string> columns;
    uint8_t flags = MENU_LIST_ACCEPTS_INPUT | MENU_LIST_SHOW_SELECTION;
    MenuBox headerBox;
    MenuBox itemBox;
    MenuBox footerBox;
    int32_t visibleRows = 0;
    int32_t firstVisible = 0;
    int32_t drawnRow = 0;
    int32_t selectedColumn = -1;
    uint8_t rowMode = 1;

private:
    // The cast gives a signed count, which compares correctly with indices that can be -1; against
    // an unsigned size, -1 would turn into a huge number.
    int32_t RowCount() const { return static_cast<int32_t>(rows.size()); }
    bool ShowsSelection() const;
    bool IsFocusedOnTopPage() const;
    void ShowHeaderFooterLooks();
    void DrawRow(int32_t row, int x, int y);
};
