// LeakSanitizer's options of the GL tests: the driver stack's own allocations (Mesa, LLVM) stay until the
// process ends and are suppressed by library name from the project's suppression file, whatever the
// environment holds.
extern "C" const char* __lsan_default_options()
{
    return TVM_LSAN_SUPPRESSIONS;
}
