// The 3-D interface started over a loaded bank project: the bank "events" holds the events a test gives
// (their records by editor id, sorted as the library expects) over three resources: 0 a looping tone of
// 0.1 s, 1 a one-shot tone of 10 ms, 2 a looping 3-D tone that asks for the listener's reverb; the extra
// data holds what the test gives (case tables). Objects are small numbers that the test's callbacks answer from.
#pragma once

#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndinstance.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "tests/kelm/banks/sndbank_fixture.h"
#include "tests/kelm/sndlayers.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One event of the bank: editor id, kind and the words to set ({byte offset, value}).
struct Snd3DEvent
{
    std::uint32_t editorId;
    std::int32_t kind;
    std::vector<std::pair<std::size_t, std::uint32_t>> words;
};

class Snd3DFixture : public SndBankFixture
{
public:
    static constexpr std::uint32_t kLooping = 0;
    static constexpr std::uint32_t kOneShot = 1;
    static constexpr std::uint32_t kLooping3D = 2;

    static const SndEvent* Event(std::uint32_t editorId);
    // The words of a resource event on the resource: follows its object, stoppable, the given ones after.
    static std::vector<std::pair<std::size_t, std::uint32_t>>
    Resource(std::uint32_t resource, std::vector<std::pair<std::size_t, std::uint32_t>> more = {});
    // A binary id of the bank's event at that index (the records sorted by editor id).
    static std::uint32_t EventRef(std::uint32_t index) { return index; }

protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the project (with the given default pairs) and the bank of the events.
    void LoadEvents(const std::vector<Snd3DEvent>& events, const std::vector<std::uint8_t>& extra = {},
                    const tvm_tools::SoundProject& project = {});
    // Moves the fake clock and runs the frame.
    void Frame(int milliseconds = 0);
    static bool Reported(const std::string& text);
    static bool ReportedCode(std::int32_t code);
    static std::vector<SndObject> ListedObjects();
};

inline std::uint32_t SndWord(double value)
{
    return static_cast<std::uint32_t>(SndTestReal(value));
}
