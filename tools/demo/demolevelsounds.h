// The level's sounds in the demo bank: the events the game's own code asks for by their fixed keys (the
// menus' and the shell pages' moves and choices, the save's success, the player's blows, parries and sparks, the
// Disciple's finish, the fight's end) and the events the level's objects name in their sound variables (the door, the
// lever). Each is a short tone of its own pitch, so a listener (and a test) tells them apart; the sounds played on an
// object are 3-D, the menus' 2-D.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tvm_tools
{

struct DemoLevelSound
{
    uint32_t editorId;
    const char* name;
    int frequency; // Hz, a multiple of 10: a 100-ms window holds whole periods
    int frames;    // at 44100 Hz
    bool onObject; // 3-D, following its object
};

// Sound keys (the editor id with the top four bits set) of the door's and the lever's sound variables.
inline constexpr uint32_t kDemoDoorOpenStartSound = 0xF0140032;
inline constexpr uint32_t kDemoDoorMoveSound = 0xF0140033;
inline constexpr uint32_t kDemoDoorOpenEndSound = 0xF0140034;
inline constexpr uint32_t kDemoLeverStartSound = 0xF0140035;
inline constexpr uint32_t kDemoLeverLimitSound = 0xF0140036;
inline constexpr uint32_t kDemoLeverStopSound = 0xF0140037;
// The game's own keys of the script menus' choice and of the player's blow that lands.
inline constexpr uint32_t kDemoMenuChoiceSound = 0xF0190001;
inline constexpr uint32_t kDemoBlowLandsSound = 0xF0170040;

std::span<const DemoLevelSound> DemoLevelSounds();
// The sound for the editor id; throws std::out_of_range when the level has none.
const DemoLevelSound& DemoLevelSoundOf(uint32_t editorId);

// The bank's data and sample lines of the level's sounds, one descriptor each in the table's order.
std::string DemoLevelSoundSamples();

} // namespace tvm_tools
