/*
 * Points the variable at a temporary folder, then unsets it.
 */
#include "tests/support/runtime_dir.h"

#include <cstdlib>

RuntimeDirScope::RuntimeDirScope()
{
    setenv("TVM_RUNTIME_DIR", Path().c_str(), 1);
}

RuntimeDirScope::~RuntimeDirScope()
{
    unsetenv("TVM_RUNTIME_DIR");
}
