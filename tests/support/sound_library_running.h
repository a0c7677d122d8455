// The sound library's playback layer running over the headless device on the real clock for the life of
// the scope, with or without the card's EAX: what the shell's sound settings reach while sound is on.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "platform/sound_control.h"
#include "tests/kelm/sndlayers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

class LibraryRunning
{
public:
    explicit LibraryRunning(bool eax)
    {
        PLAT_SoundResetControls();
        PLAT_SoundSetEaxRuntime(eax);
        SndStartLayers(folder_.Path());
        EXPECT_EQ(SND_fn_bInitPlaybackSnd(nullptr), 1);
    }
    ~LibraryRunning()
    {
        SND_fn_vDesInitPlaybackSnd();
        SndStopLayers();
        PLAT_SoundResetControls();
    }
    LibraryRunning(const LibraryRunning&) = delete;
    LibraryRunning& operator=(const LibraryRunning&) = delete;

    static bool EaxOn() { return SND_GetRenderer() && SND_GetRenderer()->eax.IsEnabled(); }

private:
    TempDir folder_;
};
