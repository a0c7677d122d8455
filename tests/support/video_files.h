// Video files for the video library's and the video layer's tests, written by the video writer.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/video/videowriter.h"

// Writes a synthetic video (the writer's test pattern and tones) under the folder; returns its path.
std::filesystem::path WriteVideoFile(const TempDir& folder, const std::string& relative,
                                     const videow::SyntheticOptions& options, const videow::Knobs& knobs = {});
