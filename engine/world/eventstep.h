// The time by which the playing track advanced within its current event during this step, in seconds
// (negative backwards); the event-track player sets it before an event's AI call, and the movement
// natives spread their values over the event with it.
#pragma once

extern float EVE_EventStepTime;
