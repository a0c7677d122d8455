/*
 * One constant table holds the level's tones, and everything here reads from it: the whole list as
 * a span, one entry looked up by editor id, and the bank text built by walking it in order.
 * Nothing changes the table, so spans and references into it stay valid for the whole run. Sample
 * numbers come from table positions, so inserting or moving a row renumbers the samples after it.
 */
#include "tools/demo/demolevelsounds.h"

#include <cstdio>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
// Clears a sound key's top four bits: 0xF0140032 becomes 0x00140032.
constexpr uint32_t kEditorIdBits = 0x0FFFFFFF;

// Pitches apart from the menu theme's 660 and 880 Hz and their harmonics.
constexpr DemoLevelSound kSounds[] = {
    {0x0006007F, "the blade off a wall", 1700, 4410, true},
    {0x000A0008, "the game saved", 1000, 17640, false},
    {0x000E0005, "a page's choice", 2200, 4410, false},
    {0x000E0006, "a page's move", 2800, 4410, false},
    {kDemoDoorOpenStartSound & kEditorIdBits, "the door starts", 300, 8820, true},
    {kDemoDoorMoveSound & kEditorIdBits, "the door moves", 200, 44100, true},
    {kDemoDoorOpenEndSound & kEditorIdBits, "the door stops", 250, 13230, true},
    {kDemoLeverStartSound & kEditorIdBits, "the lever starts", 500, 6615, true},
    {kDemoLeverLimitSound & kEditorIdBits, "the lever at its limit", 560, 11025, true},
    {kDemoLeverStopSound & kEditorIdBits, "the lever stops", 450, 6615, true},
    {0x00170024, "sparks off the blade", 1600, 6615, true},
    {kDemoBlowLandsSound & kEditorIdBits, "a blow lands", 1500, 6615, true},
    {0x001700EB, "a deflect", 1900, 8820, true},
    {0x001700EC, "a parry", 1800, 8820, true},
    {0x00170108, "the Disciple's finish", 400, 22050, true},
    {kDemoMenuChoiceSound & kEditorIdBits, "a menu choice", 2400, 4410, false},
    {0x00190002, "a menu move", 2000, 4410, false},
    {0x002200BD, "the fight is over", 700, 13230, true},
};
} // namespace

std::span<const DemoLevelSound> DemoLevelSounds()
{
    return kSounds;
}

// Takes the masked id: 0x00140033 finds the moving door, while the full key 0xF0140033 throws.
const DemoLevelSound& DemoLevelSoundOf(uint32_t editorId)
{
    for (const DemoLevelSound& sound : kSounds)
    {
        if (sound.editorId == editorId)
        {
            return sound;
        }
    }
    throw std::out_of_range("the level has no such sound");
}

std::string DemoLevelSoundSamples()
{
    std::string lines;
    for (const DemoLevelSound& sound : kSounds)
    {
        char line[160];
        // The row's index is its address less the table's start, so the loop must bind by
        // reference; the second row gets 0x00010101.
        std::snprintf(line, sizeof line, "data tone 44100 1 16 %d 0.5 %d\nsample 0x%08x%s\n", sound.frequency,
                      sound.frames, 0x00010100 + static_cast<unsigned>(&sound - kSounds), sound.onObject ? " 3d" : "");
        lines += line;
    }
    return lines;
}

} // namespace tvm_tools
