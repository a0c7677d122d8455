#include "tools/demo/demosound.h"

#include "tools/archive/filebytes.h"
#include "tools/demo/demolevelsounds.h"
#include "tools/demo/startworld.h"
#include "tools/sound/sounddisk.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tvm_tools
{
namespace
{

// Words of a resource event on the bank's resource (binary id): pitch 1, no roll-off of its own, stoppable,
// following its object (only such instances get the per-frame updates that end a start fade).
std::string ResourceEvent(uint32_t editorId, int resource, const char* more)
{
    char line[160];
    std::snprintf(line, sizeof line, "event 0x%08x 1 8=%d 16=1.0r 28=-2 32=-2 36=-2 40=-2 52=1 56=1%s\n", editorId,
                  resource, more);
    return line;
}

std::string Description()
{
    // The one bank serves every world list the demo loads.
    std::string set;
    for (const uint32_t list : {kDemoStartList, kDemoMainMenuList, kDemoLevelList, kDemoRouteList})
    {
        char line[64];
        std::snprintf(line, sizeof line, "bankset 0x%08x demo\n", list);
        set += line;
    }
    char stop[64];
    std::snprintf(stop, sizeof stop, "event 0x%08x 2 8=0\n", kDemoStopThemeEvent);
    // The library finds an event by a binary search of the bank's records: they go in editor-id order.
    std::vector<std::pair<uint32_t, std::string>> events = {
        {kDemoMenuThemeEvent, ResourceEvent(kDemoMenuThemeEvent, 2, "")},
        {kDemoNoiseEvent, ResourceEvent(kDemoNoiseEvent, 3, " 68=1 76=1")},
        {kDemoBlipEvent, ResourceEvent(kDemoBlipEvent, 4, "")},
        {kDemoStopThemeEvent, stop}};
    int resource = 5; // the level's samples follow the five above
    for (const DemoLevelSound& sound : DemoLevelSounds())
    {
        events.emplace_back(sound.editorId, ResourceEvent(sound.editorId, resource++, sound.onObject ? " 76=1" : ""));
    }
    std::sort(events.begin(), events.end());
    std::string eventLines;
    for (const auto& event : events)
    {
        eventLines += event.second;
    }
    return std::string("project gamesnd\n"
                       "loadtype BANK\n"
                       "maxstreams 4\n"
                       "reverb 1\n"
                       "toc demo.sb0\n") +
           set +
           "bank demo\n"
           // The theme's parts: A streamed from its own entry of the disk, B in the bank's memory at half the
           // output rate (so the pitch node resamples it); both mixed in software, as theme parts must be.
           "data tone 44100 1 16 660 0.5 44100\n"
           "encode vorbis 0.4\n"
           "sample 0x00010000 software streamed themea.ogg\n"
           "data tone 22050 1 16 880 0.5 22050\n"
           "encode ima\n"
           "sample 0x00010001 software\n"
           // The theme: from part 0, A then B, looping (repeat count 0), no fades of its own between parts.
           "resource 0x00010002 5 here 0 28=2 40=2 44=-1\n"
           "extra 0 0 0 0 0 1 0 0 0 0\n"
           "data noise 44100 1 16 0.5 11025 7\n"
           "sample 0x00010003 3d\n"
           "data tone 44100 1 16 880 0.5 4410\n"
           "sample 0x00010004\n" +
           DemoLevelSoundSamples() + eventLines;
}

void SaveDisk(const std::filesystem::path& folder, const char* name, const std::vector<SoundFileOut>& files)
{
    const NamedLayout disk = LayOutSoundDisk(files);
    SaveFile(folder / "Sound" / (std::string(name) + ".FAT"), disk.indexFile);
    SaveFile(folder / "Sound" / (std::string(name) + ".BIG"), disk.bigFile);
}

} // namespace

void WriteDemoSound(const std::filesystem::path& folder)
{
    SaveDisk(folder, "Sound", SoundDescriptionFiles(ParseSoundDescription(Description(), folder)));
    SaveDisk(folder, "SoundLocal", {});
}

} // namespace tvm_tools
