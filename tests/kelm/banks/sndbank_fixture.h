// The sound library started over a written bank project ("BANK", one table-of-contents entry per bank,
// the given bank sets) with the banks as files of "sound/"; helpers that serve the bank loading a bounded
// number of times, as the engine's per-frame poll does.
#pragma once

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "tests/kelm/project/sndproject_fixture.h"
#include "tools/sound/soundbank.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SndBankFixture : public SndProjectFixture
{
protected:
    // Every poll helper gives up after this many calls: a load that hangs fails the test instead.
    static constexpr int kPollLimit = 200000;

    // Writes and loads the project; banks are named without their ".sb0".
    void LoadProject(const std::map<std::string, std::vector<std::uint8_t>>& banks,
                     const std::vector<tvm_tools::SoundBankSet>& sets = {}, tvm_tools::SoundProject project = {});
    // Requests the bank's load and serves the queue until the load ends: its load status.
    std::int32_t LoadBank(const char* name, std::int32_t keepCopies = 0);
    // Serves the queue (or the sets) until nothing is busy; false when the limit ran out.
    static bool PollUntilIdle();
    // Serves the bank requests until none is left (in scheme 2 too, where the busy test watches only the
    // sets); false when the limit ran out.
    static bool ServeQueue();

    // A 16-bit mono tone of the given frames with the resource id: its descriptor (data at `offset` in
    // sub-block 0) and its bytes.
    static std::vector<std::uint8_t> ToneDescriptor(std::uint32_t id, std::uint32_t frames, std::uint32_t offset = 0);
    static std::vector<std::uint8_t> Tone(std::uint32_t frames);
    // A bank of one tone resource in sub-block 0 and the events {editor id, kind 1 on resource 0}.
    static tvm_tools::SoundBank ToneBank(const std::vector<std::uint32_t>& editorIds, std::uint32_t frames = 400);
};
