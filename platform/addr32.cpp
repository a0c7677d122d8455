/*
 * Kept out of line, so the inlined ADDR32_FromPtr carries only a call.
 */
#include "platform/addr32.h"

#include "platform/fatal.h"

void ADDR32_ReportWide(const void* pointer)
{
    PLAT_Fatal("address %p does not fit in a 32-bit field", pointer);
}
