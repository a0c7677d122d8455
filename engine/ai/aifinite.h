// The guard of the natives that store a value every later frame builds on (the clock's scale, an object's
// time factor): a value that is not finite would poison all of them.
#pragma once

// True for a finite value. A value that is not finite is refused: the first refusal since the last finite
// value writes one diagnostic naming the native, so a ramp fed bad data each frame reports it once.
bool AI_AcceptFinite(float value, bool& refusing, const char* native);
