/*
 * Moves menu pages through opening, open, suspended, resuming and closing states, and keeps list
 * and grid selections on top of that. Open, Close, Suspend and Resume begin a change; repeated
 * Update calls finish it once the transitions have ended and the parent has settled. Pages share
 * the manager's stack and are linked through m_parent, and an update climbs that link to drive a
 * parent still in motion. Pages with a request id start no transitions and step through opening
 * and closing inside the call. List and grid pages turn a direction into a position and give the
 * item there to FocusItem.
 */
#include "menu/scriptmenupage.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/world/scriptmenutransitions.h"
#include "menu/scriptmenuaction.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenutext.h"

#include <climits>
#include <cstring>

namespace
{
// A parent chain never runs deeper than the stack; a chain that loops back stops there.
constexpr int kMaxParentDepth = ScriptMenuMgr::kStackSize;
// A request page settles within a call; a page whose items still run earlier transitions is left to
// its updates.
constexpr int kInstantSteps = 4;

// A closed parent does not count as settled: a child still linked to one waits until its m_parent
// is changed.
bool Settled(const ScriptMenuPage* page)
{
    return page->State() == ScriptMenuPage::kOpen || page->State() == ScriptMenuPage::kSuspended;
}
} // namespace

template <class F> void ScriptMenuPage::ForEachItem(F f) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        f(m_items[i]);
    }
    for (std::size_t i = 0; i < m_extraItems.size(); ++i)
    {
        f(m_extraItems[i]);
    }
}

void ScriptMenuPage::AddItem(ScriptMenuNode* item, int list, int makeDefault)
{
    if (!item)
    {
        return;
    }
    // Extra items receive the page's events and transitions, but neither the default focus nor
    // NextEnabledItem considers them.
    if (list != 0)
    {
        m_extraItems.push_back(item);
        return;
    }
    m_items.push_back(item);
    // The first item becomes the default even when not asked to; a later one replaces it only with
    // makeDefault set.
    if (makeDefault || !m_default)
    {
        m_default = item;
    }
}

void ScriptMenuPage::AddAction(ScriptMenuAction* action)
{
    if (action)
    {
        m_actions.push_back(action);
    }
}

void ScriptMenuPage::AddTransition(ScriptMenuTransition* transition, int list)
{
    if (transition && list >= 0 && list < kListCount)
    {
        m_lists[list].push_back(transition);
    }
}

bool ScriptMenuPage::CheckState(int a, int b) const
{
    return m_state == kOpen || (a && m_state == kSuspended);
}

bool ScriptMenuPage::ListRunning(int list) const
{
    return ScriptMenu_AnyStarted(m_lists[list]);
}

bool ScriptMenuPage::ItemsFinished(int list) const
{
    bool finished = true;
    // A page without items counts as finished, so an empty page is not held back from closing.
    ForEachItem([&](const ScriptMenuNode* item) { finished = finished && !item->ListRunning(list); });
    return finished;
}

// Searches forward from the focused item, then backward, without wrapping and without trying the
// focused item itself. With five items and the focus on index 2 the order is 3, 4, 1, 0. If the
// focus is not among the main items, the whole list is searched from index 0.
ScriptMenuNode* ScriptMenuPage::NextEnabledItem() const
{
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        if (m_items[i] == m_focused)
        {
            at = static_cast<std::ptrdiff_t>(i);
            break;
        }
    }
    for (std::size_t i = static_cast<std::size_t>(at + 1); i < m_items.size(); ++i)
    {
        if (m_items[i]->Enabled())
        {
            return m_items[i];
        }
    }
    for (std::ptrdiff_t i = at - 1; i >= 0; --i)
    {
        if (m_items[static_cast<std::size_t>(i)]->Enabled())
        {
            return m_items[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

void ScriptMenuPage::Open(int reset, int mode, ScriptMenuPage* parent)
{
    if (m_state != kClosed)
    {
        return;
    }
    bool fromStack = false;
    if (parent)
    {
        m_parent = parent;
    }
    else
    {
        ScriptMenuPage* top = ScriptMenuMgr::Top();
        m_parent = top && top->m_state == kOpen ? top : nullptr;
        fromStack = m_parent != nullptr;
        // Mode 3 does not open this page yet. The page below closes in cascade with this one as
        // its target, and ClosingStep calls Open again with the same reset once the stack is
        // cleared.
        if (fromStack && mode == 3)
        {
            m_parent->Close(1, this, reset);
            return;
        }
    }
    // The push comes before the parent is suspended or closed: in mode 1 the parent's Close must
    // find itself no longer on top, or it would resume its own parent. A refused push leaves this
    // page closed and the parent untouched.
    if (!ScriptMenuMgr::Push(this))
    {
        m_parent = nullptr;
        return;
    }
    if (fromStack && mode == 0)
    {
        m_parent->Suspend();
    }
    else if (fromStack && mode == 1)
    {
        m_parent->Close(0, nullptr, 1);
    }
    m_state = kOpening;
    if (!m_focused || reset)
    {
        m_focused = m_default;
    }
    if (!m_focused || !m_focused->Enabled())
    {
        m_focused = NextEnabledItem();
        // With no enabled item the page stays on the stack in kOpening, with no transition
        // started, until OpeningStep finds one.
        if (!m_focused)
        {
            return;
        }
    }
    StartTransitions(kOpenList);
    ForEachItem([this](ScriptMenuNode* item) { item->Open(Instant()); });
    // Passing true leaves out the wait for the parent, so a parent that has only begun to suspend
    // does not hold up a request page.
    for (int i = 0; i < kInstantSteps && m_requestId != 0 && m_state != kOpen; ++i)
    {
        OpeningStep(true);
    }
}

void ScriptMenuPage::Close(int cascade, ScriptMenuPage* target, int value)
{
    if (m_state != kOpen)
    {
        return;
    }
    m_cascade = cascade;
    m_target = target;
    m_value = value;
    m_state = kClosing;
    ForEachItem([this](ScriptMenuNode* item) { item->Close(Instant()); });
    if (ScriptMenuMgr::Top() == this)
    {
        // The parent resumes as soon as closing begins. An ordinary page then waits in ClosingStep
        // until the parent is open again, which a cascade needs because Close ignores a page that
        // is not open.
        if (m_parent)
        {
            m_parent->Resume();
        }
        else if (!cascade)
        {
            // A page replaced in mode 1 still lies beneath its replacement. If B replaced A, B
            // comes off the stack, then A comes off and reopens with B as its parent, so A's
            // updates carry B's closing on. With nothing to reopen, B is pushed back, because
            // ClosingStep pops a page only from the top.
            ScriptMenuMgr::Pop();
            ScriptMenuPage* top = ScriptMenuMgr::Top();
            if (top && top->m_state != kOpen)
            {
                ScriptMenuMgr::Pop();
                top->Open(0, 0, this);
            }
            else
            {
                ScriptMenuMgr::Push(this);
            }
        }
    }
    if (m_focused)
    {
        m_focused->FocusOut(Instant());
    }
    StartTransitions(kCloseList);
    if (m_requestId == 0)
    {
        return;
    }
    for (int i = 0; i < kInstantSteps && m_state != kClosed; ++i)
    {
        ClosingStep(true);
    }
    // The parent's resume would otherwise end in a later update. With no resume transition running
    // it ends here, so the parent is already open when the request page's Close returns.
    if (m_state == kClosed && m_parent && m_parent->m_state == kResuming && !m_parent->ListRunning(kResumeList))
    {
        ScriptMenu_RestartActionStopwatch();
        m_parent->m_state = kOpen;
    }
}

void ScriptMenuPage::FocusItem(ScriptMenuNode* item)
{
    if (item == m_focused)
    {
        return;
    }
    ScriptMenuNode* previous = m_focused;
    m_focused = item;
    // A disabled item gets one chance: its actions run and may enable it. If they do not, the old
    // focus is put back, and as no focus event has been sent yet there is nothing to undo.
    if (item && !item->Enabled())
    {
        item->RunActions(this);
        if (!item->Enabled())
        {
            m_focused = previous;
            return;
        }
    }
    // In other states only the pointer changes; OpeningStep or Resume sends the FocusIn later.
    if (m_state == kOpen)
    {
        if (previous)
        {
            previous->FocusOut(Instant());
        }
        if (item)
        {
            item->FocusIn(Instant());
        }
    }
}

void ScriptMenuPage::Suspend()
{
    if (m_state != kOpen)
    {
        return;
    }
    m_state = kSuspending;
    if (m_focused)
    {
        m_focused->FocusOut(Instant());
    }
    ForEachItem([this](ScriptMenuNode* item) { item->Suspend(Instant()); });
    StartTransitions(kSuspendList);
}

void ScriptMenuPage::Resume()
{
    if (m_state != kSuspended)
    {
        return;
    }
    m_state = kResuming;
    ForEachItem([this](ScriptMenuNode* item) { item->Resume(Instant()); });
    if (m_focused)
    {
        m_focused->FocusIn(Instant());
    }
    StartTransitions(kResumeList);
}

void ScriptMenuPage::StartTransitions(int list)
{
    // No fade runs for a request page, so its shown elements are set straight to alpha 255, at
    // closing as well as at opening.
    if (m_requestId != 0)
    {
        if (list == kOpenList || list == kCloseList)
        {
            ForEachItem(
                [](ScriptMenuNode* item)
                {
                    if (ScriptMenuText* element = item->GetShownElement())
                    {
                        element->SetAlpha(255);
                    }
                });
        }
        return;
    }
    for (ScriptMenuTransition* transition : m_lists[list])
    {
        // Targets are rebuilt at each start, so the transition works on the items the page has now
        // and not on those of an earlier run.
        transition->ClearTargets();
        ForEachItem([transition](ScriptMenuNode* item) { transition->AddTarget(item); });
        transition->Start();
    }
}

void ScriptMenuPage::Update()
{
    UpdateStep(0);
}

void ScriptMenuPage::UpdateStep(int depth)
{
    bool settled = true;
    // A parent in motion is updated from here, and this page counts as unsettled for the whole
    // step even if the parent arrives during it. The depth limit and the self check end the climb
    // when parent links form a loop.
    if (m_parent && !Settled(m_parent))
    {
        if (depth < kMaxParentDepth && m_parent != this)
        {
            m_parent->UpdateStep(depth + 1);
        }
        settled = false;
    }
    switch (m_state)
    {
    case kOpening:
        OpeningStep(settled);
        break;
    case kOpen:
        // An open page is active only with no parent or a suspended one. Opened in mode 2 over an
        // open page, it leaves that parent open and so runs no looks or actions here.
        if (m_parent && m_parent->m_state != kSuspended)
        {
            break;
        }
        ForEachItem([](ScriptMenuNode* item) { item->UpdateLook(); });
        if (m_focused && m_focused->Enabled())
        {
            m_focused->RunActions(this);
            for (std::size_t i = 0; i < m_actions.size(); ++i)
            {
                m_actions[i]->Execute(this);
            }
        }
        else if (ScriptMenuNode* next = NextEnabledItem())
        {
            FocusItem(next);
        }
        else
        {
            Close(0, nullptr, 1);
        }
        break;
    case kSuspending:
        if (!ListRunning(kSuspendList))
        {
            ScriptMenu_RestartActionStopwatch();
            m_state = kSuspended;
        }
        break;
    case kResuming:
        if (!ListRunning(kResumeList))
        {
            ScriptMenu_RestartActionStopwatch();
            m_state = kOpen;
        }
        break;
    case kClosing:
        ClosingStep(settled);
        break;
    default:
        break;
    }
}

void ScriptMenuPage::OpeningStep(bool settled)
{
    // A page whose items could not take the focus at its opening (or lost it to a removal) waits for an
    // enabled item without touching a missing one.
    if (!m_focused)
    {
        m_focused = NextEnabledItem();
    }
    if (!m_focused || ListRunning(kOpenList))
    {
        return;
    }
    // Restarted on every step after the page's own list has ended, so the stopwatch is fresh at
    // the moment the page becomes open.
    ScriptMenu_RestartActionStopwatch();
    if (ItemsFinished(ScriptMenuNode::kOpen) && settled)
    {
        m_focused->FocusIn(Instant());
        m_state = kOpen;
    }
}

void ScriptMenuPage::ClosingStep(bool settled)
{
    if (ListRunning(kCloseList) || !ItemsFinished(ScriptMenuNode::kClose) || !settled)
    {
        return;
    }
    ScriptMenu_RestartActionStopwatch();
    ScriptMenuPage* top = ScriptMenuMgr::Top();
    if (top == this)
    {
        ScriptMenuMgr::Pop();
        if (m_parent)
        {
            // The cascade travels down the parents. With C over B over A, C pops itself and closes
            // B, B later does the same to A, and A, having no parent, clears the stack and opens
            // the target with m_value as its reset argument.
            if (m_cascade)
            {
                m_parent->Close(m_cascade, m_target, m_value);
            }
        }
        else if (m_cascade)
        {
            ScriptMenuMgr::ClearStack();
            if (m_target)
            {
                m_target->Open(m_value, 0, nullptr);
            }
        }
    }
    else if (top && m_requestId == 0)
    {
        // Reached when this page was replaced in mode 1, or is reopening the page it had replaced.
        // The top page takes over this page's parent, since it would wait forever on a closed one.
        top->m_parent = m_parent;
    }
    // Cleared last, because the calls above still read these fields and because a Close or Open
    // that comes back to this page meanwhile finds it in kClosing and returns.
    m_state = kClosed;
    m_cascade = 0;
    m_target = nullptr;
    m_value = 1;
}

// A lost focus needs no event here: an open, active page moves to an enabled item at its next
// update, and an opening one looks again in OpeningStep.
void ScriptMenuPage::Forget(const ScriptMenuDoomed& doomed)
{
    ScriptMenu_Forget(m_actions, doomed);
    ScriptMenu_Forget(m_items, doomed);
    ScriptMenu_Forget(m_extraItems, doomed);
    for (auto& list : m_lists)
    {
        ScriptMenu_Forget(list, doomed);
    }
    ScriptMenu_Forget(m_parent, doomed);
    ScriptMenu_Forget(m_default, doomed);
    ScriptMenu_Forget(m_focused, doomed);
    ScriptMenu_Forget(m_target, doomed);
}

// ---- list pages

ScriptMenuListPage::~ScriptMenuListPage()
{
    Rewind();
}

void ScriptMenuListPage::Open(int reset, int mode, ScriptMenuPage* parent)
{
    const int before = State();
    ScriptMenuPage::Open(reset, mode, parent);
    // The base Open returns nothing, so the state before and after tells whether this call opened
    // the page. An already open page keeps its selection, and a refused or postponed opening
    // leaves it alone too.
    if (before != kClosed || State() == kClosed)
    {
        return;
    }
    m_selected = 0;
    m_row = 0;
    m_current = 0;
    FocusRow(0);
    Refresh();
}

void ScriptMenuListPage::FocusRow(int row)
{
    if (row >= 0 && static_cast<std::size_t>(row) < m_items.size())
    {
        FocusItem(m_items[static_cast<std::size_t>(row)]);
    }
}

// m_selected is a string index and m_row the focused row, so the first row shows string m_selected
// - m_row. With 10 strings and 5 rows, moving forward takes the focus to rows 1, 2 and 3; at
// selection 3 the test 6 < 5 fails, and from then on the strings scroll under row 3.
void ScriptMenuListPage::Navigate(int direction)
{
    const int count = GetCount();
    if (count == 0)
    {
        return;
    }
    const int rows = static_cast<int>(m_items.size());
    if (direction == 1 || direction == 3)
    {
        // Half the row count, as a real number: 2 * index against the rows.
        if (2 * m_selected < rows && m_selected < count - 1 && m_row + 1 < rows)
        {
            FocusRow(++m_row);
        }
        if (m_selected < count - 1)
        {
            ++m_selected;
            ++m_current;
        }
    }
    else
    {
        if (m_row > 0 && rows >= 2 * m_selected)
        {
            FocusRow(--m_row);
        }
        if (m_current > 0)
        {
            --m_current;
            --m_selected;
        }
    }
    Refresh();
}

void ScriptMenuListPage::Refresh()
{
    if (m_strings.empty())
    {
        return;
    }
    for (std::size_t k = 0; k < m_items.size(); ++k)
    {
        // The index can fall outside the strings: selection 2 on row 3 gives -1 for the first row,
        // and rows beyond the last string run past the end. Such rows show a blank.
        const long long index = static_cast<long long>(m_selected) - m_row + static_cast<long long>(k);
        const char* text = index >= 0 && index < GetCount() ? m_strings[static_cast<std::size_t>(index)] : " ";
        if (ScriptMenuText* element = m_items[k]->GetShownElement())
        {
            element->SetLastText(text);
            element->Refresh(true);
        }
    }
}

void ScriptMenuListPage::InsertText(const char* text)
{
    // The page keeps its own copy and frees it in RemoveText or Rewind; null is stored as an empty
    // string. The rows are not refreshed here.
    const std::size_t length = text ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(MEM_GetDefaultAllocator()->Malloc(length + 1));
    if (!copy)
    {
        return;
    }
    if (length)
    {
        std::memcpy(copy, text, length);
    }
    copy[length] = '\0';
    m_strings.push_back(copy);
}

void ScriptMenuListPage::RemoveText(const char* text)
{
    if (!text)
    {
        return;
    }
    // Only the first equal string is removed. The argument may be the pointer GetCurrentText
    // returned, as it is not read again once the copy is freed.
    for (std::size_t i = 0; i < m_strings.size(); ++i)
    {
        if (std::strcmp(m_strings[i], text) != 0)
        {
            continue;
        }
        if (m_current < GetCount())
        {
            ++m_current;
        }
        MEM_GetDefaultAllocator()->Free(m_strings[i]);
        m_strings.erase(m_strings.begin() + static_cast<std::ptrdiff_t>(i));
        if (static_cast<int>(i) < m_current)
        {
            --m_current;
        }
        Navigate(0);
        return;
    }
}

void ScriptMenuListPage::Rewind()
{
    for (char* text : m_strings)
    {
        MEM_GetDefaultAllocator()->Free(text);
    }
    m_strings.clear();
    m_current = 0;
    m_selected = 0;
    m_row = 0;
}

const char* ScriptMenuListPage::GetCurrentText() const
{
    // The pointer belongs to the page and is valid only until that string is removed or the list
    // is rewound.
    return m_current >= 0 && m_current < GetCount() ? m_strings[static_cast<std::size_t>(m_current)] : nullptr;
}

// ---- grid pages

ScriptMenuGridPage::ScriptMenuGridPage(OBJ_GameObject* owner, int columns, int rows) : ScriptMenuPage(owner)
{
    // The division is tested before the product is formed, so the multiplication cannot overflow:
    // for 70000 by 70000, INT_MAX / rows is 30678 and the size is refused. A refused grid has no
    // cells, and Navigate then does nothing.
    if (columns > 0 && rows > 0 && columns <= INT_MAX / rows && columns * rows <= (1 << 16))
    {
        m_columns = columns;
        m_rows = rows;
        m_cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), nullptr);
    }
}

void ScriptMenuGridPage::Open(int reset, int mode, ScriptMenuPage* parent)
{
    const int before = State();
    ScriptMenuPage::Open(reset, mode, parent);
    if (before == kClosed && State() != kClosed)
    {
        // The position starts on the last row while the focus comes from the page's default item.
        // In a grid of 7 rows a first step in direction 1 therefore goes from row 6 to row 0.
        m_row = m_rows > 0 ? m_rows - 1 : 0;
        m_column = 0;
    }
}

void ScriptMenuGridPage::SetCell(ScriptMenuNode* item, int makeDefault, int column, int row)
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
    {
        return;
    }
    AddItem(item, 0, makeDefault);
    // Cells are stored row by row: with 7 columns, column 2 of row 5 is cell 37. A null item is
    // not added to the page but does empty the cell.
    m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column)] =
        item;
}

void ScriptMenuGridPage::Navigate(int direction)
{
    if (m_cells.empty())
    {
        return;
    }
    switch (direction)
    {
    case 0:
        m_row = m_row == 0 ? m_rows - 1 : m_row - 1;
        break;
    case 1:
        m_row = (m_row + 1) % m_rows;
        break;
    case 2:
        if (m_row == 6)
        {
            break;
        }
        // On row 5 columns 3 and 4 step left as if from column 2, giving column 1, and column 6
        // steps as if from 5, giving 4. The remainders keep the substitutes inside a narrower
        // grid.
        if (m_row == 5)
        {
            m_column = m_column == 6 ? 5 % m_columns : m_column == 3 || m_column == 4 ? 2 % m_columns : m_column;
        }
        m_column = m_column == 0 ? m_columns - 1 : m_column - 1;
        break;
    case 3:
        if (m_row == 6)
        {
            break;
        }
        // The counterpart for moving right: with 7 columns, column 2 steps to 5, passing over 3
        // and 4, and column 5 wraps to 0.
        if (m_row == 5)
        {
            m_column = m_column == 5 ? 6 % m_columns : m_column == 2 ? 4 % m_columns : m_column;
        }
        m_column = (m_column + 1) % m_columns;
        break;
    default:
        return;
    }
    m_row = std::min(std::max(m_row, 0), m_rows - 1);
    m_column = std::min(std::max(m_column, 0), m_columns - 1);
    ScriptMenuNode* item = nullptr;
    // An empty cell passes the focus to the nearest filled cell before it, even on an earlier row.
    // With 7 columns, row 5 column 4 is cell 39; if 39 and 38 are empty, the item in 37 is focused
    // while m_column stays 4. If none is found, FocusItem gets null and clears the focus.
    for (std::ptrdiff_t cell = static_cast<std::ptrdiff_t>(m_row) * m_columns + m_column; cell >= 0 && !item; --cell)
    {
        item = m_cells[static_cast<std::size_t>(cell)];
    }
    FocusItem(item);
}

void ScriptMenuGridPage::Forget(const ScriptMenuDoomed& doomed)
{
    ScriptMenuPage::Forget(doomed);
    // The grid holds its items a second time, so the cells must drop them as well, or Navigate
    // could focus an item that is gone.
    for (ScriptMenuNode*& cell : m_cells)
    {
        ScriptMenu_Forget(cell, doomed);
    }
}
