/*
 * Wraps a body so that it changes the current folder first and runs second, inside the child. The
 * calling test's own current folder therefore stays as it was, and relative paths in the body
 * resolve against the given folder.
 */
#include "tests/support/folder_child.h"

ChildResult RunInFolder(const std::filesystem::path& folder, const std::function<int()>& body)
{
    return RunInChild(
        [&]
        {
            std::filesystem::current_path(folder);
            return body();
        });
}

void ExpectPassesInFolder(const std::filesystem::path& folder, const std::function<void()>& body)
{
    ExpectPassesInChild(
        [&]
        {
            std::filesystem::current_path(folder);
            body();
        });
}

void ExpectPassesInFreshProcessIn(const std::filesystem::path& folder, const std::function<void()>& body)
{
    ExpectPassesInFreshProcess(
        [&]
        {
            std::filesystem::current_path(folder);
            body();
        });
}
