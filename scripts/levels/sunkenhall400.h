// The sunken hall's contact puzzle: its registered functions and procedures (the model object first).
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/levels/sunkenhall400_model.h"

#include <cstdint>

namespace scripts::SunkenHall400
{

int bhv_Messages();
int bhv_Setup();
int bhv_Start();
int bhv_Scan();
int bhv_ReleaseWait();
int bhv_ReleaseReset();
int bhv_AnswerWait();
int bhv_Save();

// Event 206 to the object told when contact i is fixed; the other two told when it is made.
void fn_ContactController(ObjRef model, std::int32_t i);
void fn_ContactExtraController(ObjRef model, std::int32_t i);
// out 1 when the two objects lie within contact i's radius, measured in x and y.
void fn_Contact_IsMade(ObjRef model, std::int32_t* out, ObjRef mover, ObjRef target, std::int32_t i);
void fn_Contact_SendFinaleMessages(ObjRef model);
void fn_Contact_WakeFinaleObjects(ObjRef model);
// The base lowered and the finale objects moved aside, hidden and deactivated, their starts recorded.
void fn_Contact_PlaceObjects(ObjRef model);
void fn_Contact_Save(ObjRef model);
void fn_Contact_Load(ObjRef model);

} // namespace scripts::SunkenHall400
