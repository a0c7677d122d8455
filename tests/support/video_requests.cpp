/*
 * Replaces two shell hooks with recorders while a guard lives and puts the saved set back at its
 * end. The recorders capture nothing, so the records stand at file scope: guards share them, and
 * making a new one empties them.
 */
#include "tests/support/video_requests.h"

namespace
{
std::vector<std::string> g_names;
std::vector<int> g_skippable;
std::vector<float> g_marks;
} // namespace

VideoRequests::VideoRequests() : m_saved(AI_GetShellHooks())
{
    clear();
    AI_ShellHooks hooks = m_saved;
    hooks.requestVideo = [](const char* name, int skippable, int, int, int, int, int, int, int)
    {
        // A null name is kept as an empty string, so the names and the skippable values stay equal
        // in number.
        g_names.emplace_back(name ? name : "");
        g_skippable.push_back(skippable);
        return 1;
    };
    hooks.setSkipMark = [](float mark) { g_marks.push_back(mark); };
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

const std::vector<int>& VideoRequests::skippable() const
{
    return g_skippable;
}

const std::vector<float>& VideoRequests::marks() const
{
    return g_marks;
}

void VideoRequests::clear()
{
    g_marks.clear();
    g_names.clear();
    g_skippable.clear();
}
