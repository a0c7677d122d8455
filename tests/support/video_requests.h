// The video files the shell is asked to play while the guard lives, by name, in order.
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
    void clear();

private:
    const AI_ShellHooks m_saved;
};
