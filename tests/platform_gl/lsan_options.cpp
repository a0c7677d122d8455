// LeakSanitizer's options of the GL and SDL tests: the driver stack's own allocations (Mesa, LLVM) and the
// desktop bus's stay until the process ends and are suppressed by library name from the project's
// suppression file, whatever the environment holds.
extern "C" const char* __lsan_default_options()
{
    return TVM_LSAN_SUPPRESSIONS;
}
