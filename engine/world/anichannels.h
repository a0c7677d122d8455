// Channels shared between animated objects, the visuals channels take from the members of their group,
// and the animation an object takes from a model object.
#pragma once

struct OBJ_GameObject;

// The object uses the other's channel list (its own is kept aside the first time); the channels that hung
// under the other hang under the object.
void ANI_ShareChannels(OBJ_GameObject* object, OBJ_GameObject* other);
// The object takes back its own list, and the shared channels that hung under it return to the other.
void ANI_UnshareChannels(OBJ_GameObject* object, OBJ_GameObject* other);
// The object takes the other's skeleton and, with it, the other's bones (as ANI_ShareChannels); its own
// skeleton is kept aside the first time, and taking a skeleton that is its own gives its bones back.
void ANI_ShareSkeleton(OBJ_GameObject* object, OBJ_GameObject* other);
// The object plays from the other's action kit, its current action started again from it; its own kit is
// kept aside the first time, and taking its own kit back releases the one it borrowed. Both need a kit.
void ANI_ShareActionKit(OBJ_GameObject* object, OBJ_GameObject* other);
// A channel (by map id, or by position) shows the visual of member `model` of its group; -2 shows it
// again, -3 hides it, -1 does nothing. The model index is recorded in the map(s).
void ANI_SetChannelVisual(OBJ_GameObject* object, int channel, int model, bool byId);
// The object takes the model's skeleton (with channels of its own), channel maps and, for an action
// index other than -1, holds the first pose of that action of the model's kit.
void ANI_CopyFromModel(OBJ_GameObject* object, OBJ_GameObject* model, int actionIndex);
