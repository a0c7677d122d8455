// stand-in: see caption_display.h.
#include "scripts/levels/caption_display.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Caption_Display
{

void fn_Caption_Show(ObjRef caption, std::int32_t key)
{
    Talvan::LogStandIn("Caption_Display::fn_Caption_Show", caption, {static_cast<double>(key)});
}

} // namespace scripts::Caption_Display
