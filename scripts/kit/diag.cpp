/*
 * Passes diagnostic texts to one process-wide observer; setting another replaces both function and
 * context.
 */
#include "scripts/kit/diag.h"

namespace scripts
{
namespace
{
DiagObserver g_observer = nullptr;
void* g_context = nullptr;
} // namespace

void Diag_Hook(const char* text, std::initializer_list<float> values)
{
    if (g_observer)
    {
        // The values array may die after this call, so observers copy it.
        g_observer(g_context, text, values.begin(), static_cast<int>(values.size()));
    }
}

void Diag_SetObserver(DiagObserver observer, void* context)
{
    g_observer = observer;
    g_context = context;
}

} // namespace scripts
