/*
 * Routes the driver's request callback into one static list, and makes the context that does so
 * current for as long as the object lives.
 */
#include "tests/support/image_requests.h"

#include "engine/display/displaycontext.h"
#include "engine/display/dyntexture.h"

namespace
{
std::intptr_t Keep(std::uint32_t id, std::intptr_t parameter)
{
    const auto* image = reinterpret_cast<const TEX_PixelsChanged*>(parameter);
    ImageRequestContext::Requests().push_back({id, image->textureIndex, image->pixels});
    return 0;
}
} // namespace

ImageRequestContext::ImageRequestContext() : m_context(std::make_unique<DISP_DisplayContext>())
{
    Requests().clear();
    m_context->driver.l_Request = Keep;
    DISP_CurrentContext = m_context.get();
}

ImageRequestContext::~ImageRequestContext()
{
    DISP_CurrentContext = nullptr;
}

std::vector<ImageRequest>& ImageRequestContext::Requests()
{
    // The callback gets no object pointer, so the list is static; constructing another context
    // empties it.
    static std::vector<ImageRequest> requests;
    return requests;
}
