// The target objects that scripts give animated objects (and, through them, their channels' visuals).
#pragma once

struct WOR_World;

// Every animated object of the world (active or not), and every channel of it with a visual, loses its two targets.
void WOR_ClearAnimationTargets(WOR_World* world);
