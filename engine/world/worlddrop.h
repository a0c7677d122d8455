// Worlds that a list load drops while a script runs. The running function, its instance and the objects
// it holds may belong to them, so while drops are held a dropped world leaves every list and the loader's
// map at once but is freed only when the engine reaches a point where no script runs.
#pragma once

struct OBJ_GameObject;
struct WOR_World;

// Holds drops from here to the matching end (the calls nest).
void WOR_BeginDropHold();
void WOR_EndDropHold();
// Destroys the world, or keeps it detached while drops are held.
void WOR_DropWorld(WOR_World* world);
// A world just loaded may list objects of a kept world, which the loader hands out again instead of reading
// them anew: they come back shown and present as their blocks give them.
void WOR_TakeUpDroppedObjects(WOR_World* loaded);
// Frees a spawned object that a list load takes out of the super world, or keeps it while drops are held: a
// kept world's objects may still name it (a manager its probes), and they go only after the load, whose new
// objects must not take its address meanwhile.
void WOR_DropSpawnedObject(OBJ_GameObject* object);
// Called as any object is freed: a kept object that a script destroys meanwhile leaves the kept list, so
// that neither it nor a newer object at its address is freed again.
void WOR_ForgetDroppedSpawnedObject(const OBJ_GameObject* object);
// Frees the kept spawned objects, then the kept worlds; an object that a world loaded since took up again
// stays with that world.
void WOR_FreeDroppedWorlds();
