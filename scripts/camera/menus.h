// The message-box page builder's procedures: each takes the page builder's object first, the elements'
// owner after the out value.
#pragma once

#include "scripts/camera/menus_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Menus
{

// Menu strings 0 to 6 of the menu text bank into the display's text slots 0 to 6.
void fn_LoadMenuStrings(ObjRef menus);
// A page with its title line at (x, y), the item lines step apart below it; the page's index.
void fn_PageCreate(ObjRef menus, std::int32_t* page, ObjRef owner, std::int32_t title, float x, float y, float step);
// An item with a fading line on the current page, in its navigable list (0) or its shown one (1); -1 once
// the owner's 64 string numbers are taken.
void fn_PageAddFadableItem(ObjRef menus, std::int32_t* item, ObjRef owner, std::int32_t list);
// A navigable item of the page's ring, the line position moved down a step; -1 past the tenth.
void fn_PageAddTogglableItem(ObjRef menus, std::int32_t* item, ObjRef owner);
// The action then the select sound, fired by the accept button, bound to the item; the action list.
void fn_ItemBindAction(ObjRef menus, std::int32_t* list, ObjRef owner, std::int32_t action, std::int32_t item);
// Up and down move the focus around the page's ring (nothing with one item).
void fn_PageLinkItems(ObjRef menus, ObjRef owner);

} // namespace scripts::Menus
