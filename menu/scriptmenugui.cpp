/*
 * Turns the element indices scripts hold into the manager's elements and performs one operation on
 * them. Creation and removal go straight to ScriptMenuMgr, which owns the elements; the linking
 * calls look up both ends there and join them by pointer. The one piece of state kept here is the
 * appended text, which AI_Gui_AppendText gathers over several calls and AI_Gui_InsertListText uses
 * up when it is given no text of its own.
 */
#include "menu/scriptmenugui.h"

#include "engine/sound/soundglue.h"
#include "menu/scriptmenuaction.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenutext.h"

#include <cstring>
#include <string>

namespace
{
constexpr std::size_t kAppendedTextSize = 256;
// Stands in for the event when a sound action is made while sound is off, so the script still gets
// an element and its index.
constexpr std::uint32_t kNoEvent = 0xFFFFFFFF;

// The appended text: null until the first append, and again once a list page took it.
std::string* g_appended = nullptr;

// Unlike OnTextElement, this does not tell the caller whether the index named an item.
template <class Operation> void OnItem(std::int32_t item, Operation operation)
{
    if (ScriptMenuNode* node = ScriptMenuMgr::Item(item))
    {
        operation(*node);
    }
}

// Runs the operation on the text element; 1 when the index named one, else 0.
template <class Operation> std::int32_t OnTextElement(std::int32_t element, Operation operation)
{
    ScriptMenuText* target = ScriptMenuMgr::Text(element);
    if (!target)
    {
        return 0;
    }
    operation(*target);
    return 1;
}
} // namespace

void AI_Gui_RemoveElements(OBJ_GameObject* owner)
{
    ScriptMenuMgr::RemoveElements(owner);
}

std::int32_t AI_Gui_CreatePage(OBJ_GameObject* owner)
{
    return ScriptMenuMgr::CreatePage(owner);
}

std::int32_t AI_Gui_CreateButtonPressed(OBJ_GameObject* owner, std::int32_t pad, std::int32_t button)
{
    return ScriptMenuMgr::CreateButtonPressed(owner, pad, button);
}

std::int32_t AI_Gui_CreateStickPush(OBJ_GameObject* owner, std::int32_t pad, std::int32_t stick, std::int32_t direction)
{
    return ScriptMenuMgr::CreateStickPush(owner, pad, stick, direction);
}

std::int32_t AI_Gui_CreateSoundAction(OBJ_GameObject* owner, std::uint32_t event)
{
    // Sound is tested when the action is made, not when it runs: an action made while sound is off
    // is built with kNoEvent, even if sound comes on later.
    return ScriptMenuMgr::CreateSoundAction(owner, SNDG_IsSoundActive() ? event : kNoEvent, nullptr);
}

void AI_Gui_AppendText(const char* text)
{
    // A null text counts as a piece of length 0; it still allocates the string on a first call.
    const std::size_t length = text ? std::strlen(text) : 0;
    if (!g_appended)
    {
        g_appended = new std::string;
    }
    // The 1 is the terminator: with 250 characters held, a piece of 5 gives 250 + 5 + 1 = 256 and
    // fits, while a piece of 6 gives 257 and is dropped.
    if (g_appended->size() + length + 1 <= kAppendedTextSize)
    {
        g_appended->append(text ? text : "", length);
    }
}

void AI_Gui_InsertListText(std::int32_t page, const char* text)
{
    ScriptMenuListPage* list = ScriptMenuMgr::ListPage(page);
    // A text passed in goes to the page alone, and the appended text stays for a later call.
    if (text && *text)
    {
        if (list)
        {
            list->InsertText(text);
        }
        return;
    }
    if (list)
    {
        list->InsertText(g_appended ? g_appended->c_str() : "");
    }
    // Runs even when the index named no list page, so the gathered text is gone after one call
    // without a text.
    AI_Gui_FreeAppendedText();
}

void AI_Gui_FreeAppendedText()
{
    delete g_appended;
    // The null is what makes the next append allocate a new string instead of writing to the
    // deleted one.
    g_appended = nullptr;
}

void AI_Gui_ClosePage(std::int32_t page, std::int32_t value)
{
    // -1 has to be singled out before the lookup, since Page(-1) gives null.
    ScriptMenuPage* closing = page == -1 ? ScriptMenuMgr::Top() : ScriptMenuMgr::Page(page);
    if (closing && closing->State() == ScriptMenuPage::kOpen)
    {
        closing->Close(value, nullptr, 1);
    }
}

std::int32_t AI_Gui_GetTopPageState()
{
    const ScriptMenuPage* top = ScriptMenuMgr::Top();
    return top ? top->State() : -1;
}

ScriptMenuNode* AI_Gui_AddItemToPage(std::int32_t page, std::int32_t item, std::int32_t list, std::int32_t makeDefault)
{
    ScriptMenuPage* target = ScriptMenuMgr::Page(page);
    ScriptMenuNode* node = ScriptMenuMgr::Item(item);
    if (!target || !node)
    {
        return nullptr;
    }
    target->AddItem(node, list, makeDefault);
    return node;
}

void AI_Gui_AddPageTransition(std::int32_t page, std::int32_t transition, std::int32_t list)
{
    // Only the page is checked below; a transition index that names nothing reaches AddTransition
    // as null.
    ScriptMenuTransition* added = ScriptMenuMgr::Transition(transition);
    if (ScriptMenuPage* target = ScriptMenuMgr::Page(page))
    {
        target->AddTransition(added, list);
    }
}

void AI_Gui_AddItemAction(std::int32_t item, std::int32_t action)
{
    // The action is looked up inside the operation, so only when the item exists, and is passed on
    // as null when its index names nothing.
    OnItem(item, [&](ScriptMenuNode& node) { node.AddAction(ScriptMenuMgr::Action(action)); });
}

void AI_Gui_AddItemTransition(std::int32_t item, std::int32_t transition, std::int32_t list)
{
    OnItem(item, [&](ScriptMenuNode& node) { node.AddTransition(ScriptMenuMgr::Transition(transition), list); });
}

void AI_Gui_SetItemTextElement(std::int32_t item, std::int32_t element)
{
    OnItem(item, [&](ScriptMenuNode& node) { node.SetNormalElement(ScriptMenuMgr::Text(element)); });
}

std::int32_t AI_Gui_AddActionCondition(std::int32_t action, std::int32_t condition)
{
    ScriptMenuCondition* added = ScriptMenuMgr::Condition(condition);
    ScriptMenuAction* target = ScriptMenuMgr::Action(action);
    if (!target || !added)
    {
        return 0;
    }
    target->AddCondition(added);
    return 1;
}

std::int32_t AI_Gui_AddTextEntry(OBJ_GameObject* owner, std::int32_t element, const char* text,
                                 const ScriptMenuStringFields& fields)
{
    // A null text still adds an entry, with an empty string.
    return OnTextElement(element,
                         [&](ScriptMenuText& target) { target.AddOwnString(owner, text ? text : "", fields); });
}

void AI_Gui_AddValueEntry(OBJ_GameObject* owner, std::int32_t element, AI_TextRef text,
                          const ScriptMenuStringFields& fields)
{
    OnTextElement(element, [&](ScriptMenuText& target) { target.AddBankString(owner, text, fields); });
}

std::int32_t AI_Gui_AddDisplayId(std::int32_t element, std::int32_t id)
{
    // The id is cut to 16 bits: 65537 arrives as 1, and -1 as 65535.
    return OnTextElement(element, [&](ScriptMenuText& target) { target.AddEffect(static_cast<std::uint16_t>(id)); });
}
