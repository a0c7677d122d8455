/*
 * Makes a synthetic video in memory and writes it out as one file.
 */
#include "tests/support/video_files.h"

std::filesystem::path WriteVideoFile(const TempDir& folder, const std::string& relative,
                                     const videow::SyntheticOptions& options, const videow::Knobs& knobs)
{
    const std::vector<std::uint8_t> bytes = videow::Write(videow::Synthetic(options), knobs);
    // Built from a byte range, so zero bytes do not end the string early.
    return folder.Write(relative, std::string(bytes.begin(), bytes.end()));
}
