// The video files the shell is asked to play while the guard lives, by name, in order, and the stop marks
// it is given.
#pragma once

#include "engine/ai/aishellhooks.h"

#include <string>
#include <vector>

class VideoRequests
{
public:
    VideoRequests();
    ~VideoRequests();
    VideoRequests(const VideoRequests&) = delete;
    VideoRequests& operator=(const VideoRequests&) = delete;

    const std::vector<std::string>& names() const;
    // The second value of each request: 1 for a video that may be skipped.
    const std::vector<int>& skippable() const;
    const std::vector<float>& marks() const;
    void clear();

private:
    const AI_ShellHooks m_saved;
};
