// Groups of objects: a table reference shared by its members, freed when its last user detaches; the
// last channel object leaving removes the group's other channel objects with it.
#pragma once

struct OBJ_GameObject;
struct LST_TableRef;

void GRP_ObjAttachGroup(OBJ_GameObject* object, LST_TableRef* group);
void GRP_ObjDetachGroup(OBJ_GameObject* object, int yield);
