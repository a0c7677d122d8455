/*
 * Keeps the script menus' pages, actions, items and text elements in tables addressed by index,
 * and the stack of open pages. One Manager holds this state between Create and Destroy; without it
 * the factories give -1 and the lookups null. Transitions and conditions live in tables of their
 * own, reached through ScriptMenu_Transitions and ScriptMenu_Conditions, but are looked up and
 * removed here along with the rest. Removal runs in a fixed order: stack and requests first, then
 * the survivors' references, and the elements themselves last.
 */
#include "menu/scriptmenumgr.h"

#include "Extern/Base/common/src/base/defaultallocated.h"
#include "engine/world/scriptmenutransitions.h"
#include "menu/menushellhooks.h"
#include "menu/scriptmenuaction.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenurequests.h"
#include "menu/scriptmenutext.h"

#include <algorithm>
#include <new>

namespace
{
// The four vectors own their elements through plain pointers, so deleting the Manager alone would
// leak them; Destroy empties the vectors first. A null entry is a free index.
struct Manager : cvn::DefaultAllocated
{
    std::vector<ScriptMenuPage*> pages;
    std::vector<ScriptMenuAction*> actions;
    std::vector<ScriptMenuNode*> items;
    std::vector<ScriptMenuText*> texts;
    // Pages the stack does not own, bottom first. Slots below stackCount are never null, because
    // Push refuses null; the slots from stackCount on are null.
    ScriptMenuPage* stack[ScriptMenuMgr::kStackSize] = {};
    int stackCount = 0;
    ScriptMenuRequests requests;
};

Manager* g_manager = nullptr;

// A failed allocation leaves an empty entry at the index handed out, which every walker skips.
template <class T> int Place(std::vector<T*>& table, T* element)
{
    // The first hole is filled before the table grows: in {A, null, C} the new element gets index
    // 1, and the one after it index 3. An index is therefore good only until its element is
    // removed; later it may name another one.
    const auto free = std::find(table.begin(), table.end(), nullptr);
    if (free != table.end())
    {
        *free = element;
        return static_cast<int>(free - table.begin());
    }
    table.push_back(element);
    return static_cast<int>(table.size() - 1);
}

// Null covers three cases alike: a negative index, one past the end, and an entry freed by a
// removal.
template <class T> T* At(const std::vector<T*>& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

// Adds the owner's elements to the doomed set; a null owner matches every element in the table.
template <class T> void Collect(const std::vector<T*>& table, const OBJ_GameObject* owner, ScriptMenuDoomed& doomed)
{
    for (const T* element : table)
    {
        if (element && (!owner || element->Owner() == owner))
        {
            doomed.insert(element);
        }
    }
}

template <class T> void ForgetIn(std::vector<T*>& table, const ScriptMenuDoomed& doomed)
{
    for (T* element : table)
    {
        // Doomed elements are skipped because they are about to be deleted, so their own
        // references no longer matter.
        if (element && !doomed.count(element))
        {
            element->Forget(doomed);
        }
    }
}

template <class T> void DestroyMarked(std::vector<T*>& table, const ScriptMenuDoomed& doomed, bool all)
{
    for (T*& element : table)
    {
        if (element && doomed.count(element))
        {
            delete element;
            // The entry is emptied rather than erased: erasing would shift the later elements and
            // change indices that scripts still hold.
            element = nullptr;
        }
    }
    if (all)
    {
        // Swapping with an empty vector gives the memory back, which clear() need not do. Nothing
        // leaks, since all goes with a null owner, for which Collect marked every element. Indices
        // then start at 0 again.
        std::vector<T*>().swap(table);
    }
}
} // namespace

void ScriptMenuMgr::Create()
{
    // A second call changes nothing, and the stopwatch restarts only together with a new manager.
    if (!g_manager)
    {
        g_manager = new Manager;
        ScriptMenu_RestartActionStopwatch();
    }
}

void ScriptMenuMgr::Destroy()
{
    if (!g_manager)
    {
        return;
    }
    // Has to come while g_manager is still set: without a manager RemoveElements does not reach
    // these tables, and the elements would leak.
    RemoveElements(nullptr);
    ScriptMenu_Close();
    delete g_manager;
    g_manager = nullptr;
}

bool ScriptMenuMgr::Exists()
{
    return g_manager != nullptr;
}

bool ScriptMenuMgr::Update()
{
    if (!g_manager)
    {
        // Transitions go on running without a manager; only the pages and the text requests need
        // one.
        ScriptMenu_UpdateTransitions();
        return false;
    }
    // Only the top page runs; those beneath it wait until it leaves the stack. A suspended page is
    // resumed and updated in the same frame.
    if (ScriptMenuPage* top = Top())
    {
        if (top->State() == ScriptMenuPage::kSuspended)
        {
            top->Resume();
        }
        top->Update();
    }
    g_manager->requests.Update();
    ScriptMenu_UpdateTransitions();
    // The count is read last, so a page pushed or popped during this update already decides
    // whether the game waits.
    return g_manager->stackCount > 0;
}

// Takes an owner's elements out in stages, so that nothing still points at an element when it is
// deleted. A null owner means everything.
void ScriptMenuMgr::RemoveElements(OBJ_GameObject* owner)
{
    if (!g_manager)
    {
        ScriptMenu_RemoveElements(owner);
        return;
    }
    Manager& m = *g_manager;
    // Closes the gaps in place and keeps the order of the surviving pages: with owners A, B, A, C,
    // removing A leaves B, C and kept at 2. A write never overtakes the read, since kept is at
    // most i.
    int kept = 0;
    for (int i = 0; i < m.stackCount; ++i)
    {
        if (owner && m.stack[i]->Owner() != owner)
        {
            m.stack[kept++] = m.stack[i];
        }
    }
    // Clears the slots behind the survivors, which would otherwise still point at removed or moved
    // pages.
    std::fill(m.stack + kept, m.stack + kStackSize, nullptr);
    m.stackCount = kept;
    m.requests.ResetFor(owner);

    // The set must be complete, over all six tables, before the first Forget: a page can refer to
    // items and an item to actions, so a partial set would leave references to elements deleted
    // further down.
    ScriptMenuDoomed doomed;
    Collect(m.pages, owner, doomed);
    Collect(m.actions, owner, doomed);
    Collect(m.items, owner, doomed);
    Collect(m.texts, owner, doomed);
    for (const ScriptMenuTransition* transition : ScriptMenu_Transitions())
    {
        if (transition && (!owner || transition->Owner() == owner))
        {
            doomed.insert(transition);
        }
    }
    for (const ScriptMenuCondition* condition : ScriptMenu_Conditions())
    {
        if (condition && (!owner || condition->Owner() == owner))
        {
            doomed.insert(condition);
        }
    }
    // With a null owner no element survives to hold a reference, so the whole pass is left out.
    if (owner)
    {
        ForgetIn(m.pages, doomed);
        ForgetIn(m.actions, doomed);
        ForgetIn(m.items, doomed);
        m.requests.Forget(doomed);
        for (ScriptMenuTransition* transition : ScriptMenu_Transitions())
        {
            if (transition && !doomed.count(transition))
            {
                // Surviving transitions are told of each doomed item one by one, through
                // RemoveTarget. This relies on the doomed items still being in the table, so it
                // has to run before DestroyMarked empties their entries.
                for (ScriptMenuNode* item : m.items)
                {
                    if (item && doomed.count(item))
                    {
                        transition->RemoveTarget(item);
                    }
                }
            }
        }
    }
    // Transitions first: they leave the running list and stop writing to the items.
    ScriptMenu_RemoveElements(owner);
    const bool all = owner == nullptr;
    DestroyMarked(m.pages, doomed, all);
    DestroyMarked(m.actions, doomed, all);
    DestroyMarked(m.items, doomed, all);
    DestroyMarked(m.texts, doomed, all);
}

// A null owner gives false here, whereas RemoveElements takes null to mean everything.
bool ScriptMenuMgr::HoldsElementsOf(const OBJ_GameObject* owner)
{
    if (!g_manager || !owner)
    {
        return false;
    }
    // A generic lambda, because the six tables hold different element types that share only
    // Owner().
    const auto made = [owner](const auto* element) { return element && element->Owner() == owner; };
    const Manager& m = *g_manager;
    return std::any_of(m.pages.begin(), m.pages.end(), made) || std::any_of(m.actions.begin(), m.actions.end(), made) ||
           std::any_of(m.items.begin(), m.items.end(), made) || std::any_of(m.texts.begin(), m.texts.end(), made) ||
           std::any_of(ScriptMenu_Transitions().begin(), ScriptMenu_Transitions().end(), made) ||
           std::any_of(ScriptMenu_Conditions().begin(), ScriptMenu_Conditions().end(), made);
}

int ScriptMenuMgr::CreatePage(OBJ_GameObject* owner)
{
    return g_manager ? Place<ScriptMenuPage>(g_manager->pages, new (std::nothrow) ScriptMenuPage(owner)) : -1;
}

int ScriptMenuMgr::CreateGridPage(OBJ_GameObject* owner, int columns, int rows)
{
    // The table's type is spelled out because the compiler would otherwise deduce two types,
    // ScriptMenuPage from the table and ScriptMenuGridPage from the new element, and reject the
    // call.
    return g_manager
               ? Place<ScriptMenuPage>(g_manager->pages, new (std::nothrow) ScriptMenuGridPage(owner, columns, rows))
               : -1;
}

int ScriptMenuMgr::CreateListPage(OBJ_GameObject* owner)
{
    return g_manager ? Place<ScriptMenuPage>(g_manager->pages, new (std::nothrow) ScriptMenuListPage(owner)) : -1;
}

int ScriptMenuMgr::CreateItem(OBJ_GameObject* owner)
{
    return g_manager ? Place(g_manager->items, new (std::nothrow) ScriptMenuNode(owner)) : -1;
}

int ScriptMenuMgr::CreateTextElement(OBJ_GameObject* owner)
{
    return g_manager ? Place(g_manager->texts, new (std::nothrow) ScriptMenuText(owner)) : -1;
}

int ScriptMenuMgr::CreateAlphaFade(OBJ_GameObject* owner, int kind, int startValue, int endValue, float duration,
                                   float delay, float total)
{
    // The index given belongs to the transition table, so it is one for Transition(), not for the
    // tables held here.
    return g_manager ? ScriptMenu_CreateAlphaFade(owner, kind, startValue, endValue, duration, delay, total) : -1;
}

int ScriptMenuMgr::CreateActionList(OBJ_GameObject* owner, int action, int secondAction)
{
    if (!g_manager)
    {
        return -1;
    }
    // Both actions are looked up before the new list is placed, so a list cannot be given itself,
    // even if the script guesses the index it will get.
    ScriptMenuAction* first = Action(action);
    ScriptMenuAction* second = secondAction == -1 ? nullptr : Action(secondAction);
    auto* list = new (std::nothrow) ScriptMenuActionList(owner);
    if (list)
    {
        list->Add(first);
        list->Add(second);
    }
    return Place<ScriptMenuAction>(g_manager->actions, list);
}

int ScriptMenuMgr::CreateItemAction(OBJ_GameObject* owner, int item)
{
    // The item is looked up now and passed as a pointer, so it has to exist before the action is
    // made; an index that names nothing passes null.
    return g_manager ? Place<ScriptMenuAction>(g_manager->actions,
                                               new (std::nothrow) ScriptMenuFocusAction(owner, Item(item)))
                     : -1;
}

int ScriptMenuMgr::CreateNavigateAction(OBJ_GameObject* owner)
{
    return g_manager ? Place<ScriptMenuAction>(g_manager->actions, new (std::nothrow) ScriptMenuNavigateAction(owner))
                     : -1;
}

int ScriptMenuMgr::CreateCloseAction(OBJ_GameObject* owner, int cascade, int page, int value)
{
    // Any other index that names no page passes null too, the same as -1.
    return g_manager ? Place<ScriptMenuAction>(g_manager->actions,
                                               new (std::nothrow) ScriptMenuCloseAction(
                                                   owner, cascade, page == -1 ? nullptr : Page(page), value))
                     : -1;
}

int ScriptMenuMgr::CreateOpenAction(OBJ_GameObject* owner, int page, int a, int b)
{
    return g_manager ? Place<ScriptMenuAction>(g_manager->actions,
                                               new (std::nothrow) ScriptMenuOpenAction(owner, Page(page), a, b))
                     : -1;
}

int ScriptMenuMgr::CreateMessageAction(OBJ_GameObject* owner, const AI_Message& message)
{
    return g_manager
               ? Place<ScriptMenuAction>(g_manager->actions, new (std::nothrow) ScriptMenuMessageAction(owner, message))
               : -1;
}

int ScriptMenuMgr::CreateSoundAction(OBJ_GameObject* owner, std::uint32_t event, OBJ_GameObject* object)
{
    return g_manager ? Place<ScriptMenuAction>(g_manager->actions,
                                               new (std::nothrow) ScriptMenuSoundAction(owner, event, object))
                     : -1;
}

int ScriptMenuMgr::CreateReturnAction(OBJ_GameObject* owner, int value)
{
    return g_manager
               ? Place<ScriptMenuAction>(g_manager->actions, new (std::nothrow) ScriptMenuReturnAction(owner, value))
               : -1;
}

int ScriptMenuMgr::CreateButtonPressed(OBJ_GameObject* owner, int pad, int button)
{
    // The index is one for Condition(), to be joined to an action with AddCondition.
    return g_manager ? ScriptMenu_CreateButtonPressed(owner, pad, button) : -1;
}

int ScriptMenuMgr::CreateButtonReleased(OBJ_GameObject* owner, int pad, int button)
{
    return g_manager ? ScriptMenu_CreateButtonReleased(owner, pad, button) : -1;
}

int ScriptMenuMgr::CreateStickPush(OBJ_GameObject* owner, int pad, int stick, int direction)
{
    return g_manager ? ScriptMenu_CreateStickPush(owner, pad, stick, direction) : -1;
}

ScriptMenuPage* ScriptMenuMgr::Page(int index)
{
    return g_manager ? At(g_manager->pages, index) : nullptr;
}

ScriptMenuListPage* ScriptMenuMgr::ListPage(int index)
{
    ScriptMenuPage* page = Page(index);
    // Form() tells the kinds of page apart, 2 for a list and 1 for a grid; the static_cast checks
    // nothing itself, so this test must come first.
    return page && page->Form() == 2 ? static_cast<ScriptMenuListPage*>(page) : nullptr;
}

ScriptMenuGridPage* ScriptMenuMgr::GridPage(int index)
{
    ScriptMenuPage* page = Page(index);
    return page && page->Form() == 1 ? static_cast<ScriptMenuGridPage*>(page) : nullptr;
}

ScriptMenuNode* ScriptMenuMgr::Item(int index)
{
    return g_manager ? At(g_manager->items, index) : nullptr;
}

ScriptMenuText* ScriptMenuMgr::Text(int index)
{
    return g_manager ? At(g_manager->texts, index) : nullptr;
}

ScriptMenuAction* ScriptMenuMgr::Action(int index)
{
    return g_manager ? At(g_manager->actions, index) : nullptr;
}

ScriptMenuTransition* ScriptMenuMgr::Transition(int index)
{
    // The table outlives the manager, but its elements can be reached from here only while a
    // manager exists.
    return g_manager ? At(ScriptMenu_Transitions(), index) : nullptr;
}

ScriptMenuCondition* ScriptMenuMgr::Condition(int index)
{
    return g_manager ? At(ScriptMenu_Conditions(), index) : nullptr;
}

int ScriptMenuMgr::GetFocusedItem(int page)
{
    const ScriptMenuPage* found = Page(page);
    if (!found || !found->FocusedItem())
    {
        return 0;
    }
    const auto& items = g_manager->items;
    // The page knows its focused item by pointer, so the index comes from a search of the item
    // table. The answer 0 stands for no focus and also for the item at index 0.
    const auto at = std::find(items.begin(), items.end(), found->FocusedItem());
    return at == items.end() ? 0 : static_cast<int>(at - items.begin());
}

ScriptMenuPage* ScriptMenuMgr::Top()
{
    return g_manager && g_manager->stackCount > 0 ? g_manager->stack[g_manager->stackCount - 1] : nullptr;
}

bool ScriptMenuMgr::Push(ScriptMenuPage* page)
{
    // With 31 pages held, the next goes into slot 31 and makes 32; the one after that is refused.
    // Refusing null is what lets RemoveElements read each page's owner without a test.
    if (!g_manager || !page || g_manager->stackCount >= kStackSize)
    {
        return false;
    }
    g_manager->stack[g_manager->stackCount++] = page;
    return true;
}

void ScriptMenuMgr::Pop()
{
    if (g_manager && g_manager->stackCount > 0)
    {
        // The page only leaves the stack; it stays in its table and can be pushed again.
        g_manager->stack[--g_manager->stackCount] = nullptr;
    }
}

void ScriptMenuMgr::ClearStack()
{
    if (g_manager)
    {
        // The pages are neither closed nor deleted here, only dropped from the stack.
        std::fill(g_manager->stack, g_manager->stack + kStackSize, nullptr);
        g_manager->stackCount = 0;
    }
}

int ScriptMenuMgr::StackCount()
{
    return g_manager ? g_manager->stackCount : 0;
}

ScriptMenuPage* ScriptMenuMgr::StackEntry(int index)
{
    return g_manager && index >= 0 && index < g_manager->stackCount ? g_manager->stack[index] : nullptr;
}

ScriptMenuRequests* ScriptMenuMgr::Requests()
{
    // The pointer leads into the manager, so it must not be kept past Destroy.
    return g_manager ? &g_manager->requests : nullptr;
}

void ScriptMenuMgr::BindPageToSlot(int slot, int page)
{
    if (g_manager)
    {
        // A page index that names nothing passes null for the slot.
        g_manager->requests.BindPageToSlot(slot, Page(page));
    }
}

int ScriptMenuMgr::RequestText(const char* text0, std::uint32_t slotValue, int defaultItem, const char* text1,
                               const char* text2, const char* text3)
{
    // Without a manager the answer is 0, not the -1 of the factories.
    return g_manager ? g_manager->requests.Request(text0, slotValue, defaultItem, text1, text2, text3) : 0;
}

void ScriptMenuMgr::Return(ScriptMenuPage* page, int value)
{
    if (g_manager)
    {
        g_manager->requests.EndTimedClose();
    }
    // The shell is called even without a manager or a page; a null page answers with request id 0.
    ENG_CallShell(MENU_GetShellHooks().answerMessageBox, page ? page->RequestId() : 0, 0);
}
