// The shell's video playback on the headless device: an 800 x 600 device with the renderer on it, a
// scene kept open between frames as the game keeps it, local settings whose language a test sets, and a
// video folder that the test writes synthetic videos into. The tear-down closes whatever still plays.
#pragma once

#include "pc/app/localsettings.h"
#include "tests/support/d3d_device.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tools/video/videowriter.h"

#include <string>

class VideoShellTest : public D3DDeviceTest
{
protected:
    class LanguageSettings : public PCLocalSettings
    {
    public:
        int GetLanguage() const override { return language; }
        int language = 0;
    };

    void SetUp() override;
    void TearDown() override;

    // Writes the video as "Video/<name>" in the test's folder.
    void Write(const std::string& name, const videow::SyntheticOptions& options, const videow::Knobs& knobs = {});
    static videow::SyntheticOptions Frames(unsigned frames, unsigned width = 64, unsigned height = 48);

    // The device's largest texture side; 0 keeps the default profile's.
    UINT maxTextureSide_ = 0;
    FakeClockScope clock_;
    TempDir folder_;
    LanguageSettings local_;
};
