#include "tests/support/video_requests.h"

namespace
{
std::vector<std::string> g_names;
} // namespace

VideoRequests::VideoRequests() : m_saved(AI_GetShellHooks())
{
    g_names.clear();
    AI_ShellHooks hooks = m_saved;
    hooks.requestVideo = [](const char* name, int, int, int, int, int, int, int, int)
    {
        g_names.emplace_back(name ? name : "");
        return 1;
    };
    AI_SetShellHooks(hooks);
}

VideoRequests::~VideoRequests()
{
    AI_SetShellHooks(m_saved);
}

const std::vector<std::string>& VideoRequests::names() const
{
    return g_names;
}

void VideoRequests::clear()
{
    g_names.clear();
}
