// The demo's moving prop: its own event-track list of two looping tracks on the prop itself, a position
// track that carries it around a 2-unit square in 4 s and a rotation track that turns it once meanwhile,
// four keys each, 1 s apart, without capture: the keys are world placements.
#pragma once

#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoPropTracks = 0x0E000017; // the main world key + 0x15
inline constexpr uint32_t kDemoProp = 0x0E00010A;       // the main world key + 0x108

EveListDesc DemoPropTracks();
// One looping track on its object that carries it to each world place in turn, `seconds` each.
EveListDesc DemoShuttleTracks(const std::vector<Vec3>& places, uint16_t seconds);
// One track on its object, stopped until something plays it, that carries it through the world places,
// `seconds` apart, and holds on the last.
EveListDesc DemoFlightTracks(const std::vector<Vec3>& places, uint16_t seconds);
// The root motion of a walking enemy's step: one track on the character's own frame, `frames` long, that
// moves it `forward` along its sight and `left` to its left (0 and 0 for a step in place); with `turn`, a
// second that turns it that many degrees to its left about the vertical meanwhile.
EveListDesc DemoStepTracks(uint16_t frames, float forward, float left = 0.0f, float turn = 0.0f);
// An animation event: at `frame` of its list the character's model gets the event message (id 2) of the
// event number and its argument (213 and 214 switch the weapon of an attach point on and off, 229 and 230
// put the player's sword in its sheath and in his hand...).
struct DemoAnimationEvent
{
    uint16_t frame;
    int32_t event;
    int32_t arg;
    // The message it goes as: 2 the weapons' events (drawn, stowed, a strike's switches), 8 the body's (its
    // kill at the end of a death).
    int32_t message = 2;
};
// A track on the character's own frame that sends the events in turn (their frames in increasing order, none
// past the list's length), as long as its list, `frames`, so that it plays its events once a play of the list.
EveTrackDesc DemoAnimationEventTrack(std::span<const DemoAnimationEvent> events, uint16_t frames);
// A key placing its bone (its object, on the object's own track) at `at`, `duration` frames before the next.
EveEventDesc DemoPlaceKey(uint16_t duration, const Vec3& at);
// A key turning its bone about x by the angle in degrees, `duration` frames before the next: a bone standing
// along z leans along y.
EveEventDesc DemoTurnKey(uint16_t duration, float degrees);
// The same about the unit axis.
EveEventDesc DemoTurnKeyAbout(uint16_t duration, float degrees, const Vec3& axis);
// A track of the keys on the bone of that index in the channel list (0xFFFF: the object itself).
EveTrackDesc DemoBoneTrack(uint16_t bone, std::vector<EveEventDesc> events);
// An action of one item that plays one event-track list once, in the given mode.
ActActionDesc DemoOneListAction(uint32_t list, uint8_t mode);

} // namespace tvm_tools
