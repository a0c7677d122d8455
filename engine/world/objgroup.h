// Groups of objects: a table reference shared by its members, freed when its last user detaches; the
// last channel object leaving removes the group's other channel objects with it. The groups in use are
// known, so that an object going away leaves every member table that lists it: a group's release reads
// its members, and a member removed before the group's last user must not be read after it is freed.
#pragma once

struct OBJ_GameObject;
struct LST_TableRef;

void GRP_ObjAttachGroup(OBJ_GameObject* object, LST_TableRef* group);
void GRP_ObjDetachGroup(OBJ_GameObject* object, int yield);
// One more use of the group (an object attached, set up in a world or copied with it).
void GRP_UseGroup(LST_TableRef* group);
// A table that names objects without being a group's use (an animation's skeleton): it forgets an object
// as it is freed, as the groups do, until it is freed itself.
void GRP_TrackTable(LST_TableRef* table);
// The object is being freed: its entries in the member tables of the groups in use become null.
void GRP_ForgetObject(const OBJ_GameObject* object);
// The group record is being freed (by its last user or as an animation's skeleton).
void GRP_ForgetGroup(const LST_TableRef* group);
