// stand-in: see pcrender.h.
#include "pc/render/pcrender.h"

PCRender g_PCRender;

long PCRender::SaveBackBufferToFile()
{
    ++m_screenshots;
    return 0;
}
