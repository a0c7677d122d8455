// The script-driven menu manager: owns every element scripts build for their menus (pages, input
// conditions, actions, items, fades, text elements) in vectors addressed by index, keeps the stack of open
// script pages, runs the top page, the text requests and the transitions each frame, and removes an
// owner's elements. Indices from scripts are checked here: one that names no element of the right kind
// gives null, and the operations do nothing with it.
#pragma once

#include "engine/ai/aimessages.h"

#include <cstdint>

class ScriptMenuAction;
class ScriptMenuCondition;
class ScriptMenuGridPage;
class ScriptMenuListPage;
class ScriptMenuNode;
class ScriptMenuPage;
class ScriptMenuRequests;
class ScriptMenuText;
class ScriptMenuTransition;
struct OBJ_GameObject;

class ScriptMenuMgr
{
public:
    static constexpr int kStackSize = 32;

    // Engine start and shutdown; Destroy removes every element first.
    static void Create();
    static void Destroy();
    static bool Exists();
    // The frame: the top page (resumed first when suspended), the text requests, the transitions. True
    // while a page is on the stack: the game's own update waits.
    static bool Update();
    // The owner's elements (null: all, and the vectors are freed).
    static void RemoveElements(OBJ_GameObject* owner);
    // Whether any element was made by the object.
    static bool HoldsElementsOf(const OBJ_GameObject* owner);

    // The factories give the new element's index (the first free entry, else a new one at the end); -1
    // without a manager.
    static int CreatePage(OBJ_GameObject* owner);
    static int CreateGridPage(OBJ_GameObject* owner, int columns, int rows);
    static int CreateListPage(OBJ_GameObject* owner);
    static int CreateItem(OBJ_GameObject* owner);
    static int CreateTextElement(OBJ_GameObject* owner);
    // Times in seconds; kinds other than 0 and 1 leave an empty entry.
    static int CreateAlphaFade(OBJ_GameObject* owner, int kind, int startValue, int endValue, float duration,
                               float delay, float total);
    static int CreateActionList(OBJ_GameObject* owner, int action, int secondAction);
    static int CreateItemAction(OBJ_GameObject* owner, int item);
    static int CreateNavigateAction(OBJ_GameObject* owner);
    // Page -1: none.
    static int CreateCloseAction(OBJ_GameObject* owner, int cascade, int page, int value);
    static int CreateOpenAction(OBJ_GameObject* owner, int page, int a, int b);
    static int CreateMessageAction(OBJ_GameObject* owner, const AI_Message& message);
    static int CreateSoundAction(OBJ_GameObject* owner, std::uint32_t event, OBJ_GameObject* object);
    static int CreateReturnAction(OBJ_GameObject* owner, int value);
    static int CreateButtonPressed(OBJ_GameObject* owner, int pad, int button);
    static int CreateButtonReleased(OBJ_GameObject* owner, int pad, int button);
    static int CreateStickPush(OBJ_GameObject* owner, int pad, int stick, int direction);

    // The element at an index, null when the index names none of that kind.
    static ScriptMenuPage* Page(int index);
    static ScriptMenuListPage* ListPage(int index);
    static ScriptMenuGridPage* GridPage(int index);
    static ScriptMenuNode* Item(int index);
    static ScriptMenuText* Text(int index);
    static ScriptMenuAction* Action(int index);
    static ScriptMenuTransition* Transition(int index);
    static ScriptMenuCondition* Condition(int index);
    // The index of the item that has the page's focus; 0 when there is none.
    static int GetFocusedItem(int page);

    // The page stack, bottom first. A push onto a full stack is refused.
    static ScriptMenuPage* Top();
    static bool Push(ScriptMenuPage* page);
    static void Pop();
    static void ClearStack();
    static int StackCount();
    static ScriptMenuPage* StackEntry(int index);

    // The text-request state; null without a manager.
    static ScriptMenuRequests* Requests();
    // The text requests: slot 0..5 shows the page; a request gives its id.
    static void BindPageToSlot(int slot, int page);
    static int RequestText(const char* text0, std::uint32_t slotValue, int defaultItem, const char* text1,
                           const char* text2, const char* text3);
    // A return action: ends the timed close and answers the request's message box.
    static void Return(ScriptMenuPage* page, int value);
};
