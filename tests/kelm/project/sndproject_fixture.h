// The sound library started as the game starts it before its project load (lower layers, playback layer
// over the headless device, project settings, an enabled table of contents, master directory "sound/"),
// with the project file written into the sound archive as "sound/gamesnd.sp0".
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "tests/kelm/directories/snddirectory_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sound_fixture.h"
#include "tools/sound/soundproject.h"

#include <cstdint>
#include <vector>

class SndProjectFixture : public SndDirectoryFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the archives anew with the project's bytes and other files of "sound/" (closing them first).
    void SaveProject(const std::vector<std::uint8_t>& bytes, const std::vector<SndArchiveFile>& others = {});
    // A project with one entry in every table, two bank sets and a table of contents.
    static tvm_tools::SoundProject FullProject();

    SoundScope sound_;
    DialogScript dialogs_;

private:
    // A project's roll-off becomes the library's default: given back for the suites that follow.
    SndRollOff savedRollOff_{};
};
