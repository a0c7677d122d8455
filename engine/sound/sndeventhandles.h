// stand-in: the sound library's project of sound events is not built yet; the handle of an editor id
// comes from a map that tests fill.
#pragma once

// The handle of the loaded sound event with that editor id; null when there is none.
void* SND_fn_hGetSoundEventHandleFromEditorId(long editorId);
// Enters (or, with a null handle, removes) the handle of an editor id.
void SND_SetEventHandleOfEditorId(long editorId, void* handle);
