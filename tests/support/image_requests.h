// A display context, made current, whose driver keeps the requests it is sent with the texture and pixels
// that the image requests (12 and 37) carry.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct DISP_DisplayContext;

struct ImageRequest
{
    std::uint32_t id;
    std::int16_t texture;
    const std::uint32_t* pixels;
};

class ImageRequestContext
{
public:
    ImageRequestContext();
    // Leaves no context current.
    ~ImageRequestContext();

    DISP_DisplayContext* Get() const { return m_context.get(); }
    // The requests since this context was made, oldest first.
    static std::vector<ImageRequest>& Requests();

private:
    std::unique_ptr<DISP_DisplayContext> m_context;
};
