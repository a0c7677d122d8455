// The demo FX Director's timeline as the running game must play it, whichever twin of its track runs:
// run on the super world the start list was loaded into, from its first frame.
#pragma once

// Steps the engine to frame 420 at 1/60 s, checking the effects the timeline made in their frames.
void ExpectTheDemoFxTimeline();
