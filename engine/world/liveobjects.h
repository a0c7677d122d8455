// The game objects that exist. Script data can hold any word where an object belongs (a local variable
// read before it is written, a value stored over another type), so a word is followed as an object only
// when it names one of these.
#pragma once

struct OBJ_GameObject;

void OBJ_NoteLive(const OBJ_GameObject* object);
void OBJ_NoteGone(const OBJ_GameObject* object);
bool OBJ_IsLive(const OBJ_GameObject* object);
