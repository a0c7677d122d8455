// The object dump's modifier fields (engine/modifiers/modifierdump.h) by object key, and the checks of
// the demo's core modifiers that both the in-process demo test and the running game's test make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct DumpedModifier
{
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::vector<float> values; // what the type shows
};

struct ModifierDumpLine
{
    long long milliseconds = 0;
    std::vector<DumpedModifier> modifiers;
};

// The lines that list modifiers, by the object's key as dumped ("%08x"), in file order.
std::map<std::string, std::vector<ModifierDumpLine>> ReadModifierDump(const std::filesystem::path& path);
// Adds a test failure for every record of the objects whose type and flag word differ from the demo's.
void CheckDemoModifierLists(const std::map<std::string, std::vector<ModifierDumpLine>>& objects);
// The lines of the demo actor's last bone (its IK record); checks that in each both bone lengths stay
// within 1e-3 of the demo's and the end within 0.95 of their sum (+1e-3) from the root, and that at
// least one line shows the clamp acting.
void CheckDemoBoneReach(const std::map<std::string, std::vector<ModifierDumpLine>>& objects);
// Checks in every line of Gust that its source was updated at the line's game time, that its strength is
// the jittered wave of that time (computed here from the wave's definition) between its bounds, varying,
// and that its force is as long as its strength, in its object's horizontal plane.
void CheckDemoGustWave(const std::map<std::string, std::vector<ModifierDumpLine>>& objects);
