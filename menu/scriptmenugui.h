// The interface operations that compiled scripts call directly and the interface natives forward to: each
// names the manager's elements by index and does nothing with an index that names no element of the right
// kind.
#pragma once

#include "engine/ai/natives/aitext.h"

#include <cstdint>

class ScriptMenuNode;
struct OBJ_GameObject;
struct ScriptMenuStringFields;

void AI_Gui_RemoveElements(OBJ_GameObject* owner);
std::int32_t AI_Gui_CreatePage(OBJ_GameObject* owner);
std::int32_t AI_Gui_CreateButtonPressed(OBJ_GameObject* owner, std::int32_t pad, std::int32_t button);
std::int32_t AI_Gui_CreateStickPush(OBJ_GameObject* owner, std::int32_t pad, std::int32_t stick,
                                    std::int32_t direction);
// A sound action of the resolved sound event; silent while sound is off.
std::int32_t AI_Gui_CreateSoundAction(OBJ_GameObject* owner, std::uint32_t event);

// The 256-byte appended text: a piece that does not fit with its terminator is dropped whole.
void AI_Gui_AppendText(const char* text);
// An empty or null text inserts the appended text, which passes to the page: the next append starts anew.
void AI_Gui_InsertListText(std::int32_t page, const char* text);
void AI_Gui_FreeAppendedText();

// Page -1: the top page of the stack. Only an open page closes.
void AI_Gui_ClosePage(std::int32_t page, std::int32_t value);
// The state of the top page of the stack; -1 when the stack is empty.
std::int32_t AI_Gui_GetTopPageState();

// The item added; null when an index named nothing.
ScriptMenuNode* AI_Gui_AddItemToPage(std::int32_t page, std::int32_t item, std::int32_t list, std::int32_t makeDefault);
// The other linking operations; those that answer give 1 when they linked, else 0.
void AI_Gui_AddPageTransition(std::int32_t page, std::int32_t transition, std::int32_t list);
void AI_Gui_AddItemAction(std::int32_t item, std::int32_t action);
void AI_Gui_AddItemTransition(std::int32_t item, std::int32_t transition, std::int32_t list);
void AI_Gui_SetItemTextElement(std::int32_t item, std::int32_t element);
std::int32_t AI_Gui_AddActionCondition(std::int32_t action, std::int32_t condition);
std::int32_t AI_Gui_AddTextEntry(OBJ_GameObject* owner, std::int32_t element, const char* text,
                                 const ScriptMenuStringFields& fields);
void AI_Gui_AddValueEntry(OBJ_GameObject* owner, std::int32_t element, AI_TextRef text,
                          const ScriptMenuStringFields& fields);
std::int32_t AI_Gui_AddDisplayId(std::int32_t element, std::int32_t id);
