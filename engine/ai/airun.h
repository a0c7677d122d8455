// The instance runner: an instance's five tracks each frame, the world's AI pass, and the numbered events
// with the listeners that other instances register on an instance.
#pragma once

#include <cstdint>

struct AI_Function;
struct AI_Instance;
struct OBJ_GameObject;
struct WOR_World;

// An entry of an instance's listener array (the observed instance owns it); a null function marks a
// free entry.
struct AI_Listener
{
    AI_Function* function;
    std::int32_t event;
    OBJ_GameObject* listener;
};

inline constexpr int AI_kEventTrack2Changed = 11;
inline constexpr int AI_kEventListenerAdded = 10;
inline constexpr int AI_kEventMessage = 9;

// The one-shot initialisation bit and the placed-in-world bit of an object's third flags.
inline constexpr std::uint8_t AI_kObjInitialised = 0x1;
inline constexpr std::uint8_t AI_kObjPlaced = 0x2;
// Extended flags: run only while visible.
inline constexpr std::uint16_t AI_kExtVisibleOnly = 0x04;
// Extended bits: asleep until a message arrives. Scripts set it through the extended-bits natives and the
// message send clears it: one bit for both.
inline constexpr std::uint16_t AI_kWaitForMessage = 0x4000;

// Bumped by every world AI pass; the frame-phase natives read it.
extern std::uint8_t AI_FrameCounter;

// A track that keeps asking to run again at once (code 5) stops after this many reruns in one frame.
inline constexpr int AI_kMaxTrackReruns = 256;

// Runs the instance's tracks for this frame: 0 when the caller must run no more AI this frame, else 1.
int AI_RunInstance(AI_Instance* instance);
// The world's AI pass; returns the world's new pass stamp.
std::uint32_t AI_RunWorldAI(WOR_World* world);
// The object whose event runs, while its model's function and its listeners run (null outside events): a
// listener runs as its own object, and this tells it which of the objects it watches raised the event.
extern OBJ_GameObject* AI_EventObject;
// Runs the model's function for the event, then every listener's; 1 when run, 0 when refused. The
// interpreter state is as the caller left it afterwards.
int AI_RaiseEvent(OBJ_GameObject* object, int event, bool nested = false);
// While the main loop runs: raises the event on every AI object of the world whose model has a function
// for it; whether any ran.
bool AI_RaiseWorldEvent(WOR_World* world, int event);
// Drops every reference the AI keeps to an object that goes away: listener entries naming it in the
// instances of the loaded worlds' objects, of its own world's (one being closed is no longer loaded) and
// of the universe, global slot 2 and the message partner.
void AI_ForgetObject(const OBJ_GameObject* object);
// The listener array as entries.
AI_Listener* AI_Listeners(const AI_Instance* instance);
