/*
 * Builds event tracks, track lists and an action as descriptions in memory, leaving it to the
 * caller to store them. The key makers return single events, which the other functions gather into
 * tracks and lists. An event holds its own duration in frames, so it starts at the sum of the
 * durations before it, and tracks that are to run together need equal sums.
 */
#include "tools/demo/demotracks.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"

#include <cmath>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
// Durations count frames, 60 to a second: the prop's four keys make a loop of 240 frames.
constexpr uint16_t kSecond = 60;
constexpr uint16_t kRunAndLoop = 0x0003;
constexpr uint16_t kKey = 0x0080;
// Stops on its last key instead of looping.
constexpr uint16_t kHold = 0x0004;

constexpr Vec3 kVertical{0.0f, 0.0f, 1.0f};
} // namespace

EveListDesc DemoPropTracks()
{
    const Vec3 corners[4] = {{10, 0, 0}, {12, 0, 0}, {12, 2, 0}, {10, 2, 0}};
    EveTrackDesc moves;
    moves.flags = kRunAndLoop | kEveNoTarget;
    EveTrackDesc turns = moves;
    for (int i = 0; i < 4; ++i)
    {
        const EveEventDesc move = DemoPlaceKey(kSecond, corners[i]);
        moves.events.push_back(move);

        // The angles are 0, 90, 180 and 270 degrees, each key as long as the move key of its
        // corner, so both tracks stay in step. The loop leads back to 0, so there is no key at
        // 360.
        turns.events.push_back(DemoTurnKeyAbout(kSecond, 90.0f * static_cast<float>(i), kVertical));
    }
    EveListDesc list;
    list.tracks = {moves, turns};
    return list;
}

namespace
{
// One track on its object of a key per place, `seconds` apart; a track that holds ends on its last key.
EveListDesc PlacesTrack(const std::vector<Vec3>& places, uint16_t seconds, uint16_t flags, bool holdLast)
{
    EveTrackDesc moves;
    moves.flags = flags | kEveNoTarget;
    for (size_t i = 0; i < places.size(); ++i)
    {
        // A holding track has nothing to move to after its last key, which therefore lasts 0
        // frames: three places 2 seconds apart give 120, 120 and 0. In a looping track the last
        // key keeps its full time, the way back to the first place. The product must fit 16 bits,
        // so seconds can be 1092 at most.
        const bool last = holdLast && i + 1 == places.size();
        moves.events.push_back(DemoPlaceKey(last ? 0 : static_cast<uint16_t>(seconds * kSecond), places[i]));
    }
    EveListDesc list;
    list.tracks = {moves};
    return list;
}
} // namespace

EveListDesc DemoShuttleTracks(const std::vector<Vec3>& places, uint16_t seconds)
{
    return PlacesTrack(places, seconds, kRunAndLoop, false);
}

EveListDesc DemoFlightTracks(const std::vector<Vec3>& places, uint16_t seconds)
{
    return PlacesTrack(places, seconds, kHold, true);
}

EveListDesc DemoStepTracks(uint16_t frames, float forward, float left, float turn)
{
    EveListDesc list;
    EveTrackDesc root;
    root.flags = kEveNoTarget;
    root.bone = 0xFFFF;
    // Forward is -y and left is +x in the character's frame: forward 2 and left 0.5 end at (0.5,
    // -2, 0).
    root.events = {DemoPlaceKey(frames, {0.0f, 0.0f, 0.0f}), DemoPlaceKey(0, {left, -forward, 0.0f})};
    list.tracks = {root};
    if (turn != 0.0f)
    {
        // Copying the root track keeps its flags and bone; only the events are replaced, over the
        // same number of frames.
        EveTrackDesc turning = root;
        turning.events = {DemoTurnKeyAbout(frames, 0.0f, kVertical), DemoTurnKeyAbout(0, turn, kVertical)};
        list.tracks.push_back(turning);
    }
    return list;
}

// Lays a wait and the sends end to end, so that each send starts on its event's frame: events at
// 10 and 25 in a list of 40 frames give durations of 10, 15 and 15.
EveTrackDesc DemoAnimationEventTrack(std::span<const DemoAnimationEvent> events, uint16_t frames)
{
    // The message goes to the object the track plays on (native 8067: id, first and second integer).
    constexpr uint16_t kSendToSelf = 8067;
    // Each call runs once as the track reaches it: an AI event without the flag runs every frame it lasts.
    constexpr uint16_t kAiCall = 0x0040, kOnce = 0x0001, kResolveAtLoad = 0x0010;
    EveTrackDesc track;
    track.flags = kResolveAtLoad | kEveNoTarget;
    track.bone = 0xFFFF;
    EveEventDesc wait;
    wait.duration = events.empty() ? 0 : events.front().frame;
    track.events = {wait};
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        const uint16_t next = i + 1 < events.size() ? events[i + 1].frame : frames;
        // Events on the same frame pass, the earlier one with a duration of 0. A falling frame
        // must not get through, as the cast below would wrap it: 25 followed by 10 would last
        // 65521 frames.
        if (next < events[i].frame)
        {
            throw std::invalid_argument("animation events go in the order of their frames, within their list");
        }
        AiAssembler a;
        a.Int(events[i].message).Int(events[i].event).Int(events[i].arg).Native(kSendToSelf);
        EveEventDesc send;
        // The last one lasts to the list's end: a track that ended before its list would play again at once.
        send.duration = static_cast<uint16_t>(next - events[i].frame);
        send.flags = kAiCall | kOnce;
        send.payload = EvePayload::AI;
        send.nodes = AiNodeBytes(a.Finish().nodes);
        track.events.push_back(send);
    }
    return track;
}

EveEventDesc DemoPlaceKey(uint16_t duration, const Vec3& at)
{
    EveEventDesc e;
    e.duration = duration;
    e.flags = kKey;
    e.payload = EvePayload::Key;
    e.key.format = 0x0001;
    e.key.vectors = {at};
    return e;
}

EveEventDesc DemoTurnKeyAbout(uint16_t duration, float degrees, const Vec3& axis)
{
    EveEventDesc e;
    e.duration = duration;
    e.flags = kKey;
    e.payload = EvePayload::Key;
    // The format has to match the field that is filled: 0x0010 goes with the rotation, 0x0001 with
    // the vectors of a place key.
    e.key.format = 0x0010;
    // A quaternion takes half the angle: 90 degrees about z gives (0, 0, 0.707, 0.707). It has
    // unit length only if the axis has.
    const float half = 0.5f * degrees * static_cast<float>(M_PI) / 180.0f;
    const float s = std::sin(half);
    e.key.rotation = {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    return e;
}

EveEventDesc DemoTurnKey(uint16_t duration, float degrees)
{
    return DemoTurnKeyAbout(duration, degrees, {1.0f, 0.0f, 0.0f});
}

EveTrackDesc DemoBoneTrack(uint16_t bone, std::vector<EveEventDesc> events)
{
    EveTrackDesc t;
    t.flags = kEveNoTarget;
    t.bone = bone;
    t.events = std::move(events);
    return t;
}

ActActionDesc DemoOneListAction(uint32_t list, uint8_t mode)
{
    ActItemDesc item;
    item.lists[0] = list;
    item.repeat = 1;
    item.mode = mode;
    ActActionDesc action;
    action.items = {item};
    return action;
}

} // namespace tvm_tools
