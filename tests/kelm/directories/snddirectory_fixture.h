// The sound library's lower layers started over a test folder with its sound archives, the master
// directory "sound/", no language and an enabled, empty table of contents.
#pragma once

#include "tests/kelm/files/sndfiles_fixture.h"
#include "tools/sound/soundtoc.h"

#include <vector>

class SndDirectoryFixture : public SndFilesTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the table of contents from its written form.
    void LoadToc(const std::vector<tvm_tools::SoundTocEntry>& entries);
};
