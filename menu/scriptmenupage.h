// The pages of the script menus: a set of items of which one has the focus, four transition lists that
// animate opening, resuming, suspending and closing, and the state machine that sequences them with the
// manager's page stack. List pages scroll a list of strings under their rows; grid pages move the focus
// over a grid of items.
#pragma once

#include "menu/scriptmenuelement.h"

#include <cstdint>
#include <vector>

class ScriptMenuAction;
class ScriptMenuNode;
class ScriptMenuTransition;

class ScriptMenuPage : public ScriptMenuElement
{
public:
    enum State
    {
        kClosed,
        kOpening,
        kOpen,
        kSuspending,
        kSuspended,
        kResuming,
        kClosing
    };
    enum List
    {
        kOpenList,
        kResumeList,
        kSuspendList,
        kCloseList,
        kListCount
    };

    using ScriptMenuElement::ScriptMenuElement;

    // Mode 0 suspends an open page below, 1 closes it, 3 closes the whole chain first and opens this page
    // once the bottom one has closed. Nothing unless closed, or when the stack is full.
    virtual void Open(int reset, int mode, ScriptMenuPage* parent);
    // Nothing unless open.
    virtual void Close(int cascade, ScriptMenuPage* target, int value);
    virtual void FocusItem(ScriptMenuNode* item);
    virtual void Navigate(int direction) {}
    // 0 for a plain page, 2 for a list page, 1 for a grid page.
    virtual int Form() const { return 0; }

    // List 0 items, 1 extra items (which take part in transitions, not in focus moves).
    void AddItem(ScriptMenuNode* item, int list, int makeDefault);
    void AddAction(ScriptMenuAction* action);
    // Lists outside 0..3 take nothing.
    void AddTransition(ScriptMenuTransition* transition, int list);
    bool IsActive() const { return m_state != kClosed; }
    bool CheckState(int a, int b) const;
    void Suspend();
    void Resume();
    void StartTransitions(int list);
    // The top page's frame; the parent is updated first while it is not settled.
    void Update();

    int State() const { return m_state; }
    ScriptMenuPage* Parent() const { return m_parent; }
    ScriptMenuNode* FocusedItem() const { return m_focused; }
    ScriptMenuNode* DefaultItem() const { return m_default; }
    void SetDefaultItem(ScriptMenuNode* item) { m_default = item; }
    const std::vector<ScriptMenuNode*>& Items() const { return m_items; }
    const std::vector<ScriptMenuNode*>& ExtraItems() const { return m_extraItems; }
    std::uint16_t RequestId() const { return m_requestId; }
    // A request page changes state at once and its items start no transition.
    bool Instant() const { return m_requestId != 0; }
    void SetRequestId(std::uint16_t id) { m_requestId = id; }
    // The closing step's completion target and whether the close cascades.
    ScriptMenuPage* Target() const { return m_target; }
    int Cascade() const { return m_cascade; }
    // Forces the state (the text requests end an interrupted page's resume through it).
    void SetState(int state) { m_state = state; }
    bool ListRunning(int list) const;

    void Forget(const ScriptMenuDoomed& doomed) override;

protected:
    // The next enabled item after the focused one, else the last enabled one before it.
    ScriptMenuNode* NextEnabledItem() const;

    std::vector<ScriptMenuNode*> m_items;

private:
    template <class F> void ForEachItem(F f) const;
    void UpdateStep(int depth);
    void OpeningStep(bool settled);
    void ClosingStep(bool settled);
    bool ItemsFinished(int list) const;

    std::vector<ScriptMenuAction*> m_actions;
    std::vector<ScriptMenuNode*> m_extraItems;
    std::vector<ScriptMenuTransition*> m_lists[kListCount];
    int m_state = kClosed;
    ScriptMenuPage* m_parent = nullptr;
    ScriptMenuNode* m_default = nullptr;
    ScriptMenuNode* m_focused = nullptr;
    ScriptMenuPage* m_target = nullptr;
    int m_cascade = 0;
    int m_value = 1;
    std::uint16_t m_requestId = 0;
};

class ScriptMenuListPage final : public ScriptMenuPage
{
public:
    using ScriptMenuPage::ScriptMenuPage;
    ~ScriptMenuListPage() override;

    void Open(int reset, int mode, ScriptMenuPage* parent) override;
    // 1 and 3 go down, the others up.
    void Navigate(int direction) override;
    int Form() const override { return 2; }

    // The strings are copied into engine memory, so that a script can keep the current one's address.
    void InsertText(const char* text);
    // Removes the first string equal to the text.
    void RemoveText(const char* text);
    // Clears the strings and the positions.
    void Rewind();
    void Refresh();
    int GetCount() const { return static_cast<int>(m_strings.size()); }
    int GetPosition() const { return m_selected; }
    // The selection less the focused row, when that row is past the first.
    int GetVisiblePosition() const { return m_row > 0 ? m_selected - m_row : m_selected; }
    // Null when there is none.
    const char* GetCurrentText() const;
    int Row() const { return m_row; }

private:
    void FocusRow(int row);

    std::vector<char*> m_strings;
    int m_current = 0;
    int m_selected = 0;
    int m_row = 0;
};

class ScriptMenuGridPage final : public ScriptMenuPage
{
public:
    // A grid whose counts are not positive, or whose cells would not fit an int, has no cells.
    ScriptMenuGridPage(OBJ_GameObject* owner, int columns, int rows);

    void Open(int reset, int mode, ScriptMenuPage* parent) override;
    // 0 up, 1 down, 2 left, 3 right.
    void Navigate(int direction) override;
    int Form() const override { return 1; }
    // Adds the item and puts it in the cell; nothing for a cell outside the grid.
    void SetCell(ScriptMenuNode* item, int makeDefault, int column, int row);
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    void Forget(const ScriptMenuDoomed& doomed) override;

private:
    std::vector<ScriptMenuNode*> m_cells;
    int m_columns = 0;
    int m_rows = 0;
    int m_row = 0;
    int m_column = 0;
};
