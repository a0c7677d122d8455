// The object dump's modifier fields (engine/modifiers/modifierdump.h) by object key, and the checks of
// the demo's core modifiers that both the in-process demo test and the running game's test make.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct DumpedModifier
{
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::string key;           // a strand's collided object ("%08x")
    std::vector<float> values; // what the type shows
};

struct ModifierDumpLine
{
    long long frame = 0;
    long long milliseconds = 0;
    float translation[3] = {};
    float xAxis[3] = {};
    // An animated object's line: the world translations of its channels 2 and 3.
    bool animated = false;
    float channels[2][3] = {};
    std::vector<DumpedModifier> modifiers;
};

using ModifierDump = std::map<std::string, std::vector<ModifierDumpLine>>;

// The lines that list modifiers, by the object's key as dumped ("%08x"), in file order.
// One line of the object dump, split at tabs (an empty last field is dropped).
std::vector<std::string> DumpFields(const std::string& line);
ModifierDump ReadModifierDump(const std::filesystem::path& path);
// The sound listener's position by frame number.
std::map<long long, std::array<float, 3>> ReadListenerDump(const std::filesystem::path& path);
// Adds a test failure for every record of the objects whose type and flag word differ from the demo's.
void CheckDemoModifierLists(const ModifierDump& objects);
// The lines of the demo actor's last bone (its IK record, then its trail); checks that in each both bone
// lengths stay within 1e-3 of the demo's and the end within 0.95 of their sum (+1e-3) from the root, and
// that at least one line shows the clamp acting.
void CheckDemoBoneReach(const ModifierDump& objects);
// Checks in every line of Gust (but a first one before the source's first update) that its source was
// updated at the line's game time, that its strength is the jittered wave of that time (computed here from
// the wave's definition) between its bounds, varying, and that its force is as long as its strength, in
// its object's horizontal plane.
void CheckDemoGustWave(const ModifierDump& objects);
// Checks in every line of the circling prop after a line of the frame before that its music zone's inside
// flag is what the zone made of the previous frame's prop matrix (a turn about Z) and the positions of the
// listener and of the main actor (the demo actor): entered when either lay in the zone's box, left when
// both lay outside the exit box (the frame bracket runs at the start of the update, before the prop
// moves). Both states and both changes must be seen.
void CheckDemoPropZone(const ModifierDump& objects, const std::map<long long, std::array<float, 3>>& listener);
// The demo's simulated modifiers, checked in every line after the first of each object:
// - the curtain lists one strand of 24 points whose tip starts within 0.05 of its bead's place and ends
//   within 0.05 of where it first was; it collides with the ball in some lines when the ball rolls (and
//   with nothing else), with nothing in its last line;
// - while nobody holds the rope (its lines before heldFrom ms), every segment stays within 5% of a segment
//   length of its predecessor, and Gust, blowing along x from beside the root, swings the tip more than
//   0.2 along x from the root in some line;
// - from 2 s on, the floating box's first sample takes the pool's height (within 0.03 of its rest level)
//   and the box rides kDemoFloatHeight above it (within 0.05);
// - the rainy pond is built with its 4 patches and from 1 s on has at least one awake patch in every line.
void CheckDemoSimulation(const ModifierDump& objects, bool ballRolls, long long heldFrom);
