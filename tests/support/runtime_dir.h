// A private runtime folder (TVM_RUNTIME_DIR) for a test's named mutexes and events, so that tests that run
// in parallel never share a name. Set while the object lives; programs started meanwhile inherit it.
#pragma once

#include "tests/support/temp_dir.h"

#include <filesystem>

class RuntimeDirScope
{
public:
    RuntimeDirScope();
    ~RuntimeDirScope();
    RuntimeDirScope(const RuntimeDirScope&) = delete;
    RuntimeDirScope& operator=(const RuntimeDirScope&) = delete;

    std::filesystem::path Path() const { return m_temp.Path() / "run"; }

private:
    TempDir m_temp;
};
