/*
 * Binds the script menu operations to numbered natives of the script interpreter. Each native
 * takes its arguments off the interpreter's stack, last argument first, passes them to
 * ScriptMenuMgr or the AI_Gui functions, pushes a result if it has one, and returns AI_Next(node)
 * to go on. The order of the takes is the contract with the scripts: a value left out, added or
 * swapped would shift every later take. For that reason arguments are taken even when they go
 * unused or an index turns out to name nothing.
 */
#include "menu/scriptmenunatives.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitext.h"
#include "engine/world/scriptmenutransitions.h"
#include "menu/scriptmenuaction.h"
#include "menu/scriptmenugui.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenutext.h"
#include "platform/addr32.h"

#include <cstring>
#include <string>

namespace
{
int TakeInt()
{
    return AI_Stack_TakeInt();
}

// The common ending of the natives that answer: one int goes on the stack, then the script moves
// on.
AI_Word PushInt(AI_Node* node, int value)
{
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

// A value taken whole: a vector's, a message's or a text reference's bytes.
template <class T> T TakeBytes()
{
    // The buffer has room for the largest value the stack can hold, because AI_Stack_Take is not
    // told how big T is. T must be no larger than that and must be plain bytes, as it is filled by
    // memcpy; the copy also spares the buffer from needing T's alignment.
    std::uint8_t buffer[AI_kLargestValue] = {};
    AI_Stack_Take(buffer);
    T value;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

AI_Word RemoveElements(AI_Node* node)
{
    AI_Gui_RemoveElements(AI_TakeTarget());
    return AI_Next(node);
}

AI_Word GetTopPageState(AI_Node* node)
{
    return PushInt(node, AI_Gui_GetTopPageState());
}

// One native for every factory that needs only an owner; the factory is a template argument, so
// each table row gets a function of its own.
template <int (*Factory)(OBJ_GameObject*)> AI_Word CreateNamed(AI_Node* node)
{
    // The factories have no use for this string, but it lies above the target and must come off
    // first. The other creating natives that drop a string do so for the same reason.
    AI_Txt_TakeString();
    return PushInt(node, Factory(AI_TakeTarget()));
}

AI_Word CreateGridPage(AI_Node* node)
{
    // Columns come off before rows here, while SetGridCell takes the row before the column; giving
    // both the same order would transpose one of them.
    const int columns = TakeInt();
    const int rows = TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateGridPage(AI_TakeTarget(), columns, rows));
}

AI_Word CreateActionList(AI_Node* node)
{
    // The second action lies on top. It may be -1, for a list that starts with one action.
    const int second = TakeInt();
    const int first = TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateActionList(AI_TakeTarget(), first, second));
}

AI_Word CreateItemAction(AI_Node* node)
{
    const int item = TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateItemAction(AI_TakeTarget(), item));
}

AI_Word CreateCloseAction(AI_Node* node)
{
    // Taken in the reverse of the order in which the script gives them: cascade, page, value.
    const int value = TakeInt();
    const int page = TakeInt();
    const int cascade = TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateCloseAction(AI_TakeTarget(), cascade, page, value));
}

AI_Word CreateOpenAction(AI_Node* node)
{
    const int b = TakeInt();
    const int a = TakeInt();
    const int page = TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateOpenAction(AI_TakeTarget(), page, a, b));
}

AI_Word CreateMessageAction(AI_Node* node)
{
    // The message is copied off the stack whole, before the string and the target are taken.
    const AI_Message message = TakeBytes<AI_Message>();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateMessageAction(AI_TakeTarget(), message));
}

AI_Word CreateSoundAction(AI_Node* node)
{
    const auto event = static_cast<std::uint32_t>(TakeInt());
    // An int between the event and the string that nothing here uses; without this take the next
    // one would meet it in place of the string.
    TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, AI_Gui_CreateSoundAction(AI_TakeTarget(), event));
}

AI_Word CreateReturnAction(AI_Node* node)
{
    const int value = TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateReturnAction(AI_TakeTarget(), value));
}

AI_Word CreateAlphaFade(AI_Node* node)
{
    // The three times come off last to first, then the two alpha values and the kind; the call
    // below puts them back into the script's order.
    const float total = AI_Stack_TakeFloat();
    const float delay = AI_Stack_TakeFloat();
    const float duration = AI_Stack_TakeFloat();
    const int end = TakeInt();
    const int start = TakeInt();
    const int kind = TakeInt();
    AI_Txt_TakeString();
    return PushInt(node, ScriptMenuMgr::CreateAlphaFade(AI_TakeTarget(), kind, start, end, duration, delay, total));
}

// Serves both the pressed and the released condition. No string is taken, since these natives get
// none, unlike the other creating natives.
template <int (*Factory)(OBJ_GameObject*, int, int)> AI_Word CreateButton(AI_Node* node)
{
    const int button = TakeInt();
    const int pad = TakeInt();
    return PushInt(node, Factory(AI_TakeTarget(), pad, button));
}

AI_Word CreateStickPush(AI_Node* node)
{
    const int direction = TakeInt();
    const int stick = TakeInt();
    const int pad = TakeInt();
    return PushInt(node, AI_Gui_CreateStickPush(AI_TakeTarget(), pad, stick, direction));
}

AI_Word IsPageActive(AI_Node* node)
{
    const ScriptMenuPage* page = ScriptMenuMgr::Page(TakeInt());
    // An index that names no page answers 0, the same as a page that is not active.
    return PushInt(node, page && page->IsActive() ? 1 : 0);
}

AI_Word CheckPageState(AI_Node* node)
{
    const int b = TakeInt();
    const int a = TakeInt();
    const ScriptMenuPage* page = ScriptMenuMgr::Page(TakeInt());
    return PushInt(node, page && page->CheckState(a, b) ? 1 : 0);
}

AI_Word AddItemToPage(AI_Node* node)
{
    const int makeDefault = TakeInt();
    const int list = TakeInt();
    const int item = TakeInt();
    // At most one take may stand in an argument list: C++ does not fix the order in which
    // arguments are evaluated, so two there could come off swapped. The others are therefore put
    // in locals first.
    AI_Gui_AddItemToPage(TakeInt(), item, list, makeDefault);
    return AI_Next(node);
}

AI_Word SetGridCell(AI_Node* node)
{
    const int row = TakeInt();
    const int column = TakeInt();
    const int makeDefault = TakeInt();
    // Both lookups are made before either is tested, so a bad item index cannot leave the page's
    // index on the stack.
    ScriptMenuNode* item = ScriptMenuMgr::Item(TakeInt());
    ScriptMenuGridPage* page = ScriptMenuMgr::GridPage(TakeInt());
    if (page && item)
    {
        page->SetCell(item, makeDefault, column, row);
    }
    return AI_Next(node);
}

AI_Word AddPageAction(AI_Node* node)
{
    // The action lies above the page, so it is looked up first; it is passed on as null if its
    // index names nothing.
    ScriptMenuAction* action = ScriptMenuMgr::Action(TakeInt());
    if (ScriptMenuPage* page = ScriptMenuMgr::Page(TakeInt()))
    {
        page->AddAction(action);
    }
    return AI_Next(node);
}

AI_Word AddPageTransition(AI_Node* node)
{
    const int list = TakeInt();
    const int transition = TakeInt();
    AI_Gui_AddPageTransition(TakeInt(), transition, list);
    return AI_Next(node);
}

AI_Word SelectItem(AI_Node* node)
{
    const int index = TakeInt();
    if (ScriptMenuPage* page = ScriptMenuMgr::Page(TakeInt()))
    {
        // -1 asks for the page's default item. Any other index is looked up in the table of all
        // items, without a check here that the item is on this page.
        ScriptMenuNode* item = index == -1 ? page->DefaultItem() : ScriptMenuMgr::Item(index);
        if (item)
        {
            page->FocusItem(item);
        }
    }
    return AI_Next(node);
}

AI_Word AddItemAction(AI_Node* node)
{
    const int action = TakeInt();
    AI_Gui_AddItemAction(TakeInt(), action);
    return AI_Next(node);
}

AI_Word AddItemTransition(AI_Node* node)
{
    const int list = TakeInt();
    const int transition = TakeInt();
    AI_Gui_AddItemTransition(TakeInt(), transition, list);
    return AI_Next(node);
}

// Kept here rather than among the AI_Gui functions, with the same parameters as
// AI_Gui_SetItemTextElement so that SetItemElement can take either. A text index that names
// nothing passes null to the item.
void SetItemAltTextElement(std::int32_t item, std::int32_t element)
{
    ScriptMenuText* text = ScriptMenuMgr::Text(element);
    if (ScriptMenuNode* node = ScriptMenuMgr::Item(item))
    {
        node->SetDisabledElement(text);
    }
}

// One native for both text elements of an item; Set decides which of the two is replaced.
template <void (*Set)(std::int32_t, std::int32_t)> AI_Word SetItemElement(AI_Node* node)
{
    const int element = TakeInt();
    Set(TakeInt(), element);
    return AI_Next(node);
}

AI_Word ShowItem(AI_Node* node)
{
    const int show = TakeInt();
    if (ScriptMenuNode* item = ScriptMenuMgr::Item(TakeInt()))
    {
        // Showing and hiding go through the item's focus calls: any value but 0 focuses it in, and
        // 0 focuses it out.
        if (show)
        {
            item->FocusIn(true);
        }
        else
        {
            item->FocusOut(true);
        }
    }
    return AI_Next(node);
}

AI_Word SendToItemEntries(AI_Node* node)
{
    const auto value = static_cast<std::uint32_t>(TakeInt());
    const int index = TakeInt();
    ScriptMenuPage* page = ScriptMenuMgr::Page(TakeInt());
    // The page counts only when the index is -1, and then gives its default item. With index 4,
    // say, item 4 is used whatever the page index is, though that still had to be taken.
    ScriptMenuNode* item = index == -1 ? (page ? page->DefaultItem() : nullptr) : ScriptMenuMgr::Item(index);
    if (item)
    {
        item->SetColourA(value);
    }
    return AI_Next(node);
}

// The vector's first two words place the last string of the text element the item shows.
AI_Word SetItemEntryPosition(AI_Node* node)
{
    const MATH_Vector position = AI_Stack_TakeVector();
    ScriptMenuNode* item = ScriptMenuMgr::Item(TakeInt());
    // Does nothing when the item is missing or shows no element; the z of the vector is not used.
    if (ScriptMenuText* element = item ? item->GetShownElement() : nullptr)
    {
        element->SetLastPosition(position.x, position.y);
    }
    return AI_Next(node);
}

AI_Word AddToActionList(AI_Node* node)
{
    ScriptMenuAction* action = ScriptMenuMgr::Action(TakeInt());
    // Add is called through the common action type, so the index is not checked here for being a
    // list.
    if (ScriptMenuAction* list = ScriptMenuMgr::Action(TakeInt()))
    {
        list->Add(action);
    }
    return AI_Next(node);
}

AI_Word AddActionCondition(AI_Node* node)
{
    const int condition = TakeInt();
    // The 1 or 0 that tells whether the link was made is dropped: this native pushes nothing, so a
    // script cannot see it.
    AI_Gui_AddActionCondition(TakeInt(), condition);
    return AI_Next(node);
}

// The five ints and the two values after them: string number, attribute, flags, colours A and B, then the
// position and the size, copied now.
ScriptMenuStringFields TakeStringFields()
{
    ScriptMenuStringFields fields;
    // The size was given last, so it comes off before the position, and the ints follow from
    // colour B back to the string number.
    const MATH_Vector size = AI_Stack_TakeVector();
    const MATH_Vector position = AI_Stack_TakeVector();
    fields.colourB = static_cast<std::uint32_t>(TakeInt());
    fields.colourA = static_cast<std::uint32_t>(TakeInt());
    // Only the low 16 bits of the flags are kept.
    fields.flags = static_cast<std::uint16_t>(TakeInt());
    fields.attribute = TakeInt();
    fields.stringNumber = TakeInt();
    // The three floats are gathered into an array first, so that a single copy of sizeof p bytes
    // fills the field, which must have room for three floats.
    const float p[3] = {position.x, position.y, position.z};
    const float s[3] = {size.x, size.y, size.z};
    std::memcpy(fields.position, p, sizeof p);
    std::memcpy(fields.size, s, sizeof s);
    return fields;
}

AI_Word AddTextEntry(AI_Node* node)
{
    const ScriptMenuStringFields fields = TakeStringFields();
    // Copied at once, because the string may live in a value slot that the takes below reuse. A
    // null string becomes an empty one.
    const std::string text = []
    {
        const char* taken = AI_Txt_TakeString();
        return std::string(taken ? taken : "");
    }();
    const int element = TakeInt();
    AI_Gui_AddTextEntry(AI_TakeTarget(), element, text.c_str(), fields);
    return AI_Next(node);
}

AI_Word AddValueEntry(AI_Node* node)
{
    const ScriptMenuStringFields fields = TakeStringFields();
    // The text reference is taken by value, so the takes that follow cannot change it.
    const AI_TextRef text = TakeBytes<AI_TextRef>();
    const int element = TakeInt();
    AI_Gui_AddValueEntry(AI_TakeTarget(), element, text, fields);
    return AI_Next(node);
}

AI_Word AddDisplayId(AI_Node* node)
{
    const int id = TakeInt();
    AI_Gui_AddDisplayId(TakeInt(), id);
    return AI_Next(node);
}

AI_Word SetEntryText(AI_Node* node)
{
    const char* text = AI_Txt_TakeString();
    const int entry = TakeInt();
    ScriptMenuText* element = ScriptMenuMgr::Text(TakeInt());
    if (ScriptMenuString* string = element ? element->GetString(entry) : nullptr)
    {
        string->SetText(text);
        element->Refresh(true);
    }
    return AI_Next(node);
}

AI_Word GetFocusedItem(AI_Node* node)
{
    // The stack gives the page's index and gets the item's index back, or 0 when nothing has the
    // focus.
    return PushInt(node, ScriptMenuMgr::GetFocusedItem(TakeInt()));
}

AI_Word BindPageToSlot(AI_Node* node)
{
    // The page lies above the slot, so it is taken first.
    const int page = TakeInt();
    ScriptMenuMgr::BindPageToSlot(TakeInt(), page);
    return AI_Next(node);
}

AI_Word RequestText(AI_Node* node)
{
    // Each text is copied as it is taken, since a later take may reuse its slot. The flags
    // remember which texts were null, as a std::string cannot tell null from empty.
    std::string texts[4];
    bool given[4] = {};
    // Texts 3, 2 and 1 come off first, then the two ints, and text 0 last, since the script gives
    // it first. Running i downwards puts each text at its own number.
    for (int i = 3; i >= 1; --i)
    {
        const char* text = AI_Txt_TakeString();
        given[i] = text != nullptr;
        texts[i] = text ? text : "";
    }
    const int defaultItem = TakeInt();
    const auto slotValue = static_cast<std::uint32_t>(TakeInt());
    const char* first = AI_Txt_TakeString();
    given[0] = first != nullptr;
    texts[0] = first ? first : "";
    // Gives null back for a text that was null. The pointers lead into the local copies, so they
    // are good only until this native returns.
    const auto text = [&](int i) { return given[i] ? texts[i].c_str() : nullptr; };
    return PushInt(node, ScriptMenuMgr::RequestText(text(0), slotValue, defaultItem, text(1), text(2), text(3)));
}

AI_Word AppendText(AI_Node* node)
{
    // No copy is needed here: no take follows, and the append itself copies the characters.
    AI_Gui_AppendText(AI_Txt_TakeString());
    return AI_Next(node);
}

AI_Word InsertListText(AI_Node* node)
{
    // The text may live in a value slot that the next take reuses.
    const char* text = AI_Txt_TakeString();
    const std::string copy = text ? text : "";
    AI_Gui_InsertListText(TakeInt(), copy.c_str());
    return AI_Next(node);
}

AI_Word RemoveListText(AI_Node* node)
{
    const char* text = AI_Txt_TakeString();
    // Copied before the page's index is taken, for the same reason as in InsertListText; a null
    // text is removed as an empty one.
    const std::string copy = text ? text : "";
    if (ScriptMenuListPage* page = ScriptMenuMgr::ListPage(TakeInt()))
    {
        page->RemoveText(copy.c_str());
    }
    return AI_Next(node);
}

// One native for each int getter of a list page, chosen by member pointer. An index that names no
// list page answers 0, so a script waiting for a result still finds one on the stack.
template <int (ScriptMenuListPage::*Get)() const> AI_Word ListQuery(AI_Node* node)
{
    const ScriptMenuListPage* page = ScriptMenuMgr::ListPage(TakeInt());
    return PushInt(node, page ? (page->*Get)() : 0);
}

// The counterpart of ListQuery for methods without a result: nothing is pushed, and a page that is
// not a list is left alone.
template <void (ScriptMenuListPage::*Do)()> AI_Word ListCall(AI_Node* node)
{
    if (ScriptMenuListPage* page = ScriptMenuMgr::ListPage(TakeInt()))
    {
        (page->*Do)();
    }
    return AI_Next(node);
}

AI_Word GetListCurrentText(AI_Node* node)
{
    // Without a list page a null address is converted and pushed, so the script gets a string
    // value in either case.
    const ScriptMenuListPage* page = ScriptMenuMgr::ListPage(TakeInt());
    // The list page's copies live in engine memory: their addresses fit the string value.
    const std::uint32_t word = ADDR32_FromPtr(page ? page->GetCurrentText() : nullptr);
    AI_Stack_PushTyped(&word, AI_kTypeString);
    return AI_Next(node);
}
} // namespace

// Pairs each native's number with its function. Scripts call by number, so a number must keep its
// meaning, while the functions may be renamed freely. The rows stand in ascending order, with
// gaps. The template rows make one function for each argument they name.
const AI_NativeRow ScriptMenu_NativeRows[] = {
    {16100, RemoveElements},
    {16102, CreateNamed<AI_Gui_CreatePage>},
    {16103, CreateNamed<ScriptMenuMgr::CreateItem>},
    {16105, CreateNamed<ScriptMenuMgr::CreateTextElement>},
    {16106, GetTopPageState},
    {16110, CreateActionList},
    {16111, CreateItemAction},
    {16112, CreateCloseAction},
    {16113, CreateOpenAction},
    {16114, CreateMessageAction},
    {16115, CreateSoundAction},
    {16116, CreateReturnAction},
    {16120, CreateAlphaFade},
    {16130, IsPageActive},
    {16131, CheckPageState},
    {16132, AddItemToPage},
    {16134, AddPageAction},
    {16135, AddPageTransition},
    {16140, AddItemAction},
    {16141, AddItemTransition},
    {16142, SetItemElement<AI_Gui_SetItemTextElement>},
    {16143, SetItemElement<SetItemAltTextElement>},
    {16149, AddToActionList},
    {16150, AddActionCondition},
    {16151, CreateButton<AI_Gui_CreateButtonPressed>},
    {16152, CreateStickPush},
    {16160, AddTextEntry},
    {16161, AddValueEntry},
    {16162, AddDisplayId},
    {16164, SetEntryText},
    {16165, SetItemEntryPosition},
    {16166, CreateButton<ScriptMenuMgr::CreateButtonReleased>},
    {16169, GetFocusedItem},
    {16170, SendToItemEntries},
    {16180, SelectItem},
    {16181, ShowItem},
    {16182, BindPageToSlot},
    {16183, RequestText},
    {16214, ListQuery<&ScriptMenuListPage::GetCount>},
    {16215, RemoveListText},
    {16216, ListCall<&ScriptMenuListPage::Refresh>},
    {16217, ListQuery<&ScriptMenuListPage::GetVisiblePosition>},
    {16218, AppendText},
    {16219, ListQuery<&ScriptMenuListPage::GetPosition>},
    {16220, CreateGridPage},
    {16221, CreateNamed<ScriptMenuMgr::CreateListPage>},
    {16222, SetGridCell},
    {16223, InsertListText},
    {16224, CreateNamed<ScriptMenuMgr::CreateNavigateAction>},
    {16230, ListCall<&ScriptMenuListPage::Rewind>},
    {16231, GetListCurrentText},
};
// Worked out from the array, so adding a row needs no second edit.
const std::size_t ScriptMenu_NativeRowCount = sizeof ScriptMenu_NativeRows / sizeof ScriptMenu_NativeRows[0];
