#include "platform/gl/gl_rasteriser.h"

#include "platform/d3d9_resources.h"
#include "platform/gl/gl_constant_fill.h"
#include "platform/gl/gl_copy.h"
#include "platform/gl/gl_fixed.h"
#include "platform/gl/gl_images.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_states.h"
#include "platform/gl/gl_texel_match.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace
{
std::atomic<bool> g_offscreenPresentation{false};
std::atomic<PLAT_GlFrameShow> g_frameShow{nullptr};

struct GlBuffer
{
    GLuint name = 0;
    unsigned version = ~0u;
};

class GlRasteriser final : public PLAT_D3DRasteriser
{
public:
    GlRasteriser();
    ~GlRasteriser() override;
    void Clear(const PLAT_D3DDrawState& state, const std::vector<RECT>& areas, DWORD flags, D3DCOLOR colour, float z,
               DWORD stencil) override;
    void Draw(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw) override;
    void Download(HeadlessSurface* surface) override;
    bool Stretch(HeadlessSurface* from, const RECT& source, HeadlessSurface* to, const RECT& destination) override;
    void Forget(const HeadlessResource* resource) override;
    void BeginQuery(const HeadlessQuery* query) override;
    void EndQuery(const HeadlessQuery* query) override;
    bool QueryResult(const HeadlessQuery* query, DWORD* samples) override;
    void ForgetQuery(const HeadlessQuery* query) override;
    bool Present(HeadlessSurface* back, HeadlessSurface* front, HWND window, const D3DGAMMARAMP& gamma) override;
    void EndFrame() override;
    bool ReadDepth(HeadlessSurface* surface, std::vector<float>* depths) override;

private:
    void Attach(GLenum attachment, HeadlessSurface* surface);
    // `usesDepth`: the call tests or writes depth or stencil.
    bool BindTarget(const PLAT_D3DDrawState& state, bool usesDepth);
    GLuint Buffer(GLenum target, const HeadlessResource* owner, const HeadlessBufferMemory& memory);
    void BindVertices(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw);
    // `texelForPixel`: bit per unit sampled one texel per pixel at texel centres (nearest filtering).
    void BindTextures(const PLAT_D3DDrawState& state, unsigned texelForPixel);
    void ApplyStateUniforms(const PLAT_D3DDrawState& state, PLAT_GlProgram& program);
    PLAT_GlProgram* Program(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw);
    // A draw that only sets every pixel of its target to one colour, done as a clear of the channels it
    // writes.
    void Fill(const PLAT_D3DDrawState& state, const float colour[4]);

    PLAT_GlOffscreen* context_;
    PLAT_GlImages images_;
    std::unordered_map<const HeadlessResource*, GlBuffer> buffers_;
    std::unordered_map<const HeadlessQuery*, GLuint> queries_;
    // An occlusion query counts the samples of the draws between its begin and end: no draw becomes a
    // clear meanwhile.
    bool queryRunning_ = false;
    PLAT_GlProgramCache programs_;
    PLAT_GlRenderStates renderStates_;
    GLuint program_ = 0;
    // The vertex layout last specified: unchanged layouts are not specified again.
    std::vector<D3DVERTEXELEMENT9> layoutElements_;
    GLuint layoutBuffers_[4] = {};
    PLAT_D3DStreamBinding layoutStreams_[4] = {};
    bool layoutKnown_ = false;
    GLuint boundIndices_ = 0;
    GLuint drawFramebuffer_ = 0;
    GLuint readFramebuffer_ = 0;
    GLuint vertexArray_ = 0;
    GLuint userBuffer_ = 0;
    GLuint samplers_[8] = {};
    // Each sampler's twin taking the nearest texel, and which of the two each unit has bound.
    GLuint nearestSamplers_[8] = {};
    GLuint boundSamplers_[8] = {};
    // What is attached and bound now: changing a framebuffer's attachments ends the driver's batch of
    // draws, so unchanged bindings are not made again. Reset whenever a texture goes (GL reuses names).
    struct Attached
    {
        GLuint colour = 0;
        GLint colourLevel = -1;
        GLuint depth = 0;
        GLenum depthPoint = 0;
    };
    Attached attached_;
    GLuint boundTextures_[8] = {};
    DWORD samplerCopies_[8][PLAT_D3D_SAMPLERSTATE_COUNT] = {};
    bool samplerKnown_[8] = {};
    D3DVIEWPORT9 viewport_{};
    // Surfaces whose pixels went to another surface with their GL texture instead of being copied: at an
    // offscreen presentation the front surface takes the back buffer's texture and the back buffer the
    // front's; a copy of a whole surface into another trades their textures likewise. Until something
    // writes the whole of such a surface again, its texture holds older pixels and the holder's texture its
    // own: any other use of it first copies them back, and so does a write to the holder.
    const PLAT_GlFrameShow show_ = g_frameShow;
    const bool presentsOffscreen_ = g_offscreenPresentation || show_;
    std::unique_ptr<PLAT_GlCopyPass> copyPass_;
    // The context copies texels between textures itself; else the copy pass draws them.
    bool copiesImages_ = false;
    // Both are surfaces of their own or the one level of a texture, of one size.
    struct Lag
    {
        HeadlessSurface* lagging;
        HeadlessSurface* holder;
        // The keys of their GL textures: the surface, or the texture holding it (what a going level's
        // lookup must not ask the half-destroyed surface for).
        const HeadlessResource* laggingOwner;
        const HeadlessResource* holderOwner;
        UINT width;
        UINT height;
    };
    std::vector<Lag> lags_;
    // Before a use of the surface: when its texture lags it gets its pixels back from the holder unless the
    // use writes every pixel of it.
    void CatchUp(const HeadlessSurface* surface, bool writesAll);
    // Before the surface's texels change: the surfaces whose pixels it holds get them back first.
    void BeforeWriting(const HeadlessSurface* surface);
    // A host copy newer than the texture replaces its texels.
    void Upload(HeadlessSurface* surface);
    // Before a draw or a clear binds its target: the textures it samples come up to date.
    void CatchUpSampled(const PLAT_D3DDrawState& state);
    // Copies level 0 of the GL texture `source` over the whole of `target` (of the same size and format)
    // texel for texel.
    void CopyOver(GLuint source, const PLAT_GlImage& target, int level, UINT width, UINT height);
    // A whole surface copied into the whole of another by trading their textures; false when they cannot
    // trade (levels of textures of several levels, or of other sizes or formats).
    bool TradeTextures(HeadlessSurface* from, HeadlessSurface* to);
    void ForgetBindings();
    // Binds this rasteriser's objects again and forgets what it knew of the context's state.
    void Rebind();
    // Makes the context current and, when another device's rasteriser drew last in it, binds this one's
    // objects again and forgets what it knew of the context's state. False when another thread holds it.
    bool Claim();
};

// The rasteriser whose objects are bound in the drawing context; read and written only with the context
// current, which one thread at a time can have.
std::atomic<GlRasteriser*> g_claimed{nullptr};

// A call that only forgets or reads back gives the context up again when it had to take it: a thread that
// releases resources without drawing (the main thread loading a world while the loading screen plays)
// would otherwise keep it, and the thread that draws could not take it until that one presented.
class ContextBorrow
{
public:
    explicit ContextBorrow(PLAT_GlOffscreen* context) : context_(context), borrowed_(!context->IsCurrent()) {}
    ~ContextBorrow()
    {
        if (borrowed_)
        {
            context_->Release();
        }
    }
    ContextBorrow(const ContextBorrow&) = delete;
    ContextBorrow& operator=(const ContextBorrow&) = delete;

private:
    PLAT_GlOffscreen* context_;
    bool borrowed_;
};

bool GlRasteriser::Claim()
{
    if (!context_->MakeCurrent())
    {
        return false;
    }
    if (g_claimed.exchange(this) != this)
    {
        Rebind();
    }
    return true;
}

void GlRasteriser::Rebind()
{
    glBindVertexArray(vertexArray_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    for (GLuint unit = 0; unit < 8; ++unit)
    {
        glBindSampler(unit, samplers_[unit]);
        boundSamplers_[unit] = samplers_[unit];
    }
    std::fill(std::begin(boundTextures_), std::end(boundTextures_), 0u);
    renderStates_.Forget();
    program_ = 0;
    viewport_ = {};
}

void GlRasteriser::ForgetBindings()
{
    attached_ = {};
    std::fill(std::begin(boundTextures_), std::end(boundTextures_), 0u);
    std::fill(std::begin(samplerKnown_), std::end(samplerKnown_), false);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
}

void GlRasteriser::CatchUp(const HeadlessSurface* surface, bool writesAll)
{
    const auto found = std::find_if(lags_.begin(), lags_.end(), [&](const Lag& lag) { return lag.lagging == surface; });
    if (found == lags_.end())
    {
        return;
    }
    const Lag lag = *found;
    lags_.erase(found);
    // A newer host copy is uploaded whole before the texture is used.
    if (writesAll || lag.lagging->Copy() == HeadlessSurface::Newer::Host)
    {
        return;
    }
    PLAT_GlImage* laggingImage = images_.Find(lag.laggingOwner);
    PLAT_GlImage* holderImage = images_.Find(lag.holderOwner);
    if (laggingImage && holderImage)
    {
        CopyOver(holderImage->name, *laggingImage, 0, lag.width, lag.height);
    }
}

void GlRasteriser::Upload(HeadlessSurface* surface)
{
    if (surface->Copy() == HeadlessSurface::Newer::Host)
    {
        BeforeWriting(surface);
    }
    images_.Upload(surface);
}

void GlRasteriser::CatchUpSampled(const PLAT_D3DDrawState& state)
{
    if (lags_.empty())
    {
        return;
    }
    for (HeadlessTexture* texture : state.textures)
    {
        for (UINT level = 0; texture && level < texture->Levels(); ++level)
        {
            CatchUp(texture->Level(level), false);
            Upload(texture->Level(level));
        }
    }
}

void GlRasteriser::BeforeWriting(const HeadlessSurface* surface)
{
    for (std::size_t i = lags_.size(); i-- > 0;)
    {
        if (lags_[i].holder == surface)
        {
            CatchUp(lags_[i].lagging, false);
        }
    }
}

void GlRasteriser::CopyOver(GLuint source, const PLAT_GlImage& target, int level, UINT width, UINT height)
{
    // Copying the texels costs the driver a wait for the queued draws into the two textures and a move of
    // the bytes, where a drawn copy runs every pixel through a program and a target change: between two
    // full-screen passes on the software rasteriser, 0.4 ms against 2.2 ms.
    if (copiesImages_)
    {
        glCopyImageSubData(source, GL_TEXTURE_2D, 0, 0, 0, 0, target.name, GL_TEXTURE_2D, level, 0, 0, 0,
                           GLsizei(width), GLsizei(height), 1);
        return;
    }
    if (!copyPass_)
    {
        copyPass_ = std::make_unique<PLAT_GlCopyPass>();
    }
    if (attached_.colour != target.name || attached_.colourLevel != level)
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.name, level);
        attached_.colour = target.name;
        attached_.colourLevel = level;
    }
    if (attached_.depth != 0)
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        attached_.depth = 0;
        attached_.depthPoint = 0;
    }
    copyPass_->Draw(source, int(width), int(height), PLAT_GlImages::kScratchUnit);
    Rebind();
}

bool GlRasteriser::TradeTextures(HeadlessSurface* from, HeadlessSurface* to)
{
    const D3DSURFACE_DESC& a = from->Desc();
    const D3DSURFACE_DESC& b = to->Desc();
    auto alone = [](const HeadlessSurface* surface)
    { return !surface->Container() || surface->Container()->Levels() == 1; };
    if (a.Width != b.Width || a.Height != b.Height || a.Format != b.Format || !alone(from) || !alone(to))
    {
        return false;
    }
    // The destination's old pixels are not kept; the source's pixels move to it, and what the source held
    // for others with them.
    BeforeWriting(to);
    CatchUp(to, true);
    auto owner = [](const HeadlessSurface* surface)
    { return surface->Container() ? static_cast<const HeadlessResource*>(surface->Container()) : surface; };
    for (Lag& lag : lags_)
    {
        if (lag.holder == from)
        {
            lag.holder = to;
            lag.holderOwner = owner(to);
        }
    }
    images_.Swap(from, to);
    lags_.push_back({from, to, owner(from), owner(to), a.Width, a.Height});
    to->SetCopy(HeadlessSurface::Newer::Rasterised);
    return true;
}

GlRasteriser::GlRasteriser() : context_(PLAT_GlOffscreen::Drawing())
{
    context_->MakeCurrent();
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &userBuffer_);
    glGenSamplers(8, samplers_);
    glGenSamplers(8, nearestSamplers_);
    copiesImages_ = PLAT_Gl_CopiesImages();
    Claim();
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Direct3D's flat shading takes the first vertex's colour.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Sprite coordinates start at the top row, which is stored first.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

GlRasteriser::~GlRasteriser()
{
    if (!context_->MakeCurrent())
    {
        return;
    }
    GlRasteriser* self = this;
    g_claimed.compare_exchange_strong(self, nullptr);
    images_.Clear();
    for (auto& [owner, buffer] : buffers_)
    {
        glDeleteBuffers(1, &buffer.name);
    }
    for (auto& [owner, query] : queries_)
    {
        glDeleteQueries(1, &query);
    }
    programs_.Clear();
    copyPass_.reset();
    glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &userBuffer_);
    glDeleteSamplers(8, samplers_);
    glDeleteSamplers(8, nearestSamplers_);
    context_->Release();
}

void GlRasteriser::Download(HeadlessSurface* surface)
{
    const ContextBorrow borrow(context_);
    if (context_->MakeCurrent())
    {
        if (!lags_.empty() && Claim())
        {
            CatchUp(surface, false);
        }
        images_.Download(surface, readFramebuffer_);
    }
    surface->SetCopy(HeadlessSurface::Newer::Neither);
}

bool GlRasteriser::Stretch(HeadlessSurface* from, const RECT& source, HeadlessSurface* to, const RECT& destination)
{
    if (!Claim())
    {
        return false;
    }
    int fromLevel = 0;
    int toLevel = 0;
    PLAT_GlImage* fromImage = images_.Of(from, &fromLevel);
    PLAT_GlImage* toImage = images_.Of(to, &toLevel);
    // Only copies of the same size: GL's nearest texel for a pixel centre on a texel edge is not the one
    // the device takes.
    const bool sameSize = source.right - source.left == destination.right - destination.left &&
                          source.bottom - source.top == destination.bottom - destination.top;
    if (!sameSize || !fromImage || !toImage || fromImage->format.depth || fromImage->format.compressed)
    {
        return false;
    }
    CatchUp(from, false);
    Upload(from);
    const D3DSURFACE_DESC& whole = to->Desc();
    const bool writesAll = destination.left == 0 && destination.top == 0 && UINT(destination.right) == whole.Width &&
                           UINT(destination.bottom) == whole.Height;
    const bool readsAll = source.left == 0 && source.top == 0 && UINT(source.right) == from->Desc().Width &&
                          UINT(source.bottom) == from->Desc().Height;
    // No texel moves: the copy is the source's texture, and the source gets its pixels back only where it
    // is used before it is written whole again.
    if (writesAll && readsAll && TradeTextures(from, to))
    {
        return true;
    }
    BeforeWriting(to);
    CatchUp(to, writesAll);
    images_.Upload(to);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fromImage->name, fromLevel);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The destination alone: a smaller depth surface attached would cut the copy to its size.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, toImage->name, toLevel);
    attached_ = {toImage->name, toLevel, 0, 0};
    // The scissor test is the one per-fragment operation a blit goes through.
    glDisable(GL_SCISSOR_TEST);
    renderStates_.Forget();
    // Both images keep their top row first, so the rectangles need no turning over.
    glBlitFramebuffer(source.left, source.top, source.right, source.bottom, destination.left, destination.top,
                      destination.right, destination.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    to->SetCopy(HeadlessSurface::Newer::Rasterised);
    return true;
}

bool GlRasteriser::ReadDepth(HeadlessSurface* surface, std::vector<float>* depths)
{
    if (!Claim())
    {
        return false;
    }
    int level = 0;
    PLAT_GlImage* image = images_.Of(surface, &level);
    if (!image || !image->format.depth)
    {
        return false;
    }
    const GLsizei width = GLsizei(surface->Desc().Width);
    const GLsizei height = GLsizei(surface->Desc().Height);
    const GLenum point = surface->Desc().Format == D3DFMT_D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    depths->resize(std::size_t(width) * std::size_t(height));
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, point, GL_TEXTURE_2D, image->name, level);
    glReadBuffer(GL_NONE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Rows come out in the order the images keep them: top first, as in the host copies.
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths->data());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, point, GL_TEXTURE_2D, 0, 0);
    return glGetError() == GL_NO_ERROR;
}

void GlRasteriser::Forget(const HeadlessResource* resource)
{
    // Another thread may hold the context: then the GL objects stay, but the entries go all the same.
    const ContextBorrow borrow(context_);
    const bool current = Claim();
    // The pixels a going surface holds for others go back to them; those it lacks are gone with it.
    auto holds = [&](const Lag& lag) { return lag.holder == resource || lag.holderOwner == resource; };
    auto lacks = [&](const Lag& lag) { return lag.lagging == resource || lag.laggingOwner == resource; };
    for (std::size_t i = lags_.size(); i-- > 0;)
    {
        if (i < lags_.size() && current && holds(lags_[i]) && !lacks(lags_[i]))
        {
            CatchUp(lags_[i].lagging, false);
        }
    }
    lags_.erase(std::remove_if(lags_.begin(), lags_.end(), [&](const Lag& lag) { return holds(lag) || lacks(lag); }),
                lags_.end());
    if (images_.Forget(resource, current) && current)
    {
        ForgetBindings();
    }
    const auto buffer = buffers_.find(resource);
    if (buffer != buffers_.end())
    {
        if (current)
        {
            glDeleteBuffers(1, &buffer->second.name);
        }
        buffers_.erase(buffer);
        layoutKnown_ = false;
        boundIndices_ = 0;
    }
}

bool GlRasteriser::BindTarget(const PLAT_D3DDrawState& state, bool usesDepth)
{
    if (!Claim())
    {
        return false;
    }
    CatchUpSampled(state);
    CatchUp(state.renderTarget, false);
    BeforeWriting(state.renderTarget);
    images_.Upload(state.renderTarget);
    GLint colourLevel = 0;
    PLAT_GlImage* colour = images_.Of(state.renderTarget, &colourLevel);
    // A depth surface smaller than the target would cut every draw to its size (a framebuffer draws only
    // where all its attachments reach), where Direct3D 9 draws the whole target: such a target is drawn
    // without it.
    const D3DSURFACE_DESC& target = state.renderTarget->Desc();
    HeadlessSurface* depth = state.depthStencil && state.depthStencil->Desc().Width >= target.Width &&
                                     state.depthStencil->Desc().Height >= target.Height
                                 ? state.depthStencil
                                 : nullptr;
    GLint depthLevel = 0;
    PLAT_GlImage* depthImage = depth ? images_.Of(depth, &depthLevel) : nullptr;
    const GLenum depthPoint =
        depth && depth->Desc().Format == D3DFMT_D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    const GLuint colourName = colour ? colour->name : 0;
    const bool newColour = attached_.colour != colourName || attached_.colourLevel != colourLevel;
    // The driver draws every pixel about twice as slowly while a depth surface is attached, tested or
    // not, so a target's depth surface joins it only once a call uses it (the full-screen passes never
    // do). Once joined it stays until the target changes: taking it off between draws would end the
    // driver's batch each time.
    const bool keepsDepth = !newColour && attached_.depth != 0;
    const GLuint depthName = depthImage && (usesDepth || keepsDepth) ? depthImage->name : 0;
    if (newColour)
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourName, colourLevel);
        attached_.colour = colourName;
        attached_.colourLevel = colourLevel;
    }
    if (attached_.depth != depthName || (depthName != 0 && attached_.depthPoint != depthPoint))
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, depthPoint, GL_TEXTURE_2D, depthName, depthLevel);
        attached_.depth = depthName;
        attached_.depthPoint = depthPoint;
    }
    const D3DVIEWPORT9& v = state.viewport;
    if (std::memcmp(&viewport_, &v, sizeof v) != 0)
    {
        glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
        glDepthRange(v.MinZ, v.MaxZ);
        viewport_ = v;
    }
    state.renderTarget->SetCopy(HeadlessSurface::Newer::Rasterised);
    if (depthName != 0)
    {
        depth->SetCopy(HeadlessSurface::Newer::Rasterised);
    }
    return colourName != 0;
}

void GlRasteriser::Clear(const PLAT_D3DDrawState& state, const std::vector<RECT>& areas, DWORD flags, D3DCOLOR colour,
                         float z, DWORD stencil)
{
    const D3DSURFACE_DESC& target = state.renderTarget->Desc();
    const bool clearsAll = (flags & D3DCLEAR_TARGET) && areas.size() == 1 && areas[0].left == 0 && areas[0].top == 0 &&
                           UINT(areas[0].right) == target.Width && UINT(areas[0].bottom) == target.Height;
    if (clearsAll && Claim())
    {
        CatchUp(state.renderTarget, true);
    }
    if (!BindTarget(state, (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0))
    {
        return;
    }
    float rgba[4];
    PLAT_Gl_Colour(colour, rgba);
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    glClearDepth(z);
    glClearStencil(GLint(stencil));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    const GLbitfield mask = ((flags & D3DCLEAR_TARGET) ? GL_COLOR_BUFFER_BIT : 0) |
                            ((flags & D3DCLEAR_ZBUFFER) ? GL_DEPTH_BUFFER_BIT : 0) |
                            ((flags & D3DCLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0);
    glEnable(GL_SCISSOR_TEST);
    for (const RECT& area : areas)
    {
        if (area.right <= area.left || area.bottom <= area.top)
        {
            continue;
        }
        glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    renderStates_.Forget();
}

GLuint GlRasteriser::Buffer(GLenum target, const HeadlessResource* owner, const HeadlessBufferMemory& memory)
{
    GlBuffer& buffer = buffers_[owner];
    const bool made = buffer.name == 0;
    if (made)
    {
        glGenBuffers(1, &buffer.name);
    }
    if (made || buffer.version != memory.Version())
    {
        glBindBuffer(target, buffer.name);
        // A copy one unlock behind takes only what that unlock changed: a dynamic buffer filled a draw at
        // a time would otherwise be sent whole for every draw. Writing into storage that queued draws read
        // makes the driver wait until they are drawn, which a dynamic buffer's locks would do a hundred
        // times a frame: what a no-overwrite lock changed is written beside what they read, without
        // waiting; a discard, or a copy further behind, gets new storage and leaves the old to them.
        const HeadlessBufferMemory::Promise promise = memory.ChangedPromise();
        const bool next = !made && buffer.version + 1 == memory.Version();
        if (next && promise == HeadlessBufferMemory::Promise::NoOverwrite)
        {
            void* bytes = glMapBufferRange(target, memory.ChangedOffset(), memory.ChangedLength(),
                                           GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
            if (bytes)
            {
                std::memcpy(bytes, memory.Bytes() + memory.ChangedOffset(), memory.ChangedLength());
            }
            if (!bytes || !glUnmapBuffer(target))
            {
                glBufferSubData(target, memory.ChangedOffset(), memory.ChangedLength(),
                                memory.Bytes() + memory.ChangedOffset());
            }
        }
        else if (next && promise == HeadlessBufferMemory::Promise::None)
        {
            glBufferSubData(target, memory.ChangedOffset(), memory.ChangedLength(),
                            memory.Bytes() + memory.ChangedOffset());
        }
        else
        {
            glBufferData(target, memory.Length(), nullptr, GL_DYNAMIC_DRAW);
            glBufferSubData(target, 0, memory.Length(), memory.Bytes());
        }
        buffer.version = memory.Version();
        if (target == GL_ELEMENT_ARRAY_BUFFER)
        {
            boundIndices_ = buffer.name;
        }
    }
    if (target == GL_ELEMENT_ARRAY_BUFFER && boundIndices_ != buffer.name)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.name);
        boundIndices_ = buffer.name;
    }
    return buffer.name;
}

void GlRasteriser::BindVertices(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    GLuint names[4] = {};
    for (UINT stream = 0; stream < 4; ++stream)
    {
        const HeadlessVertexBuffer* buffer = state.streams[stream].buffer;
        names[stream] = draw.userVertices && stream == 0 ? userBuffer_
                        : buffer                         ? Buffer(GL_ARRAY_BUFFER, buffer, buffer->Memory())
                                                         : 0;
    }
    if (draw.indexed)
    {
        Buffer(GL_ELEMENT_ARRAY_BUFFER, state.indices, state.indices->Memory());
    }
    const bool same = layoutKnown_ && layoutElements_.size() == state.elements->size() &&
                      std::equal(layoutElements_.begin(), layoutElements_.end(), state.elements->begin(),
                                 [](const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b)
                                 { return std::memcmp(&a, &b, sizeof a) == 0; }) &&
                      std::memcmp(layoutBuffers_, names, sizeof names) == 0 &&
                      std::equal(std::begin(layoutStreams_), std::end(layoutStreams_), std::begin(state.streams),
                                 [](const PLAT_D3DStreamBinding& a, const PLAT_D3DStreamBinding& b)
                                 { return a.offset == b.offset && a.stride == b.stride; });
    if (same)
    {
        return;
    }
    bool enabled[PLAT_GL_ATTRIBUTE_COUNT] = {};
    for (const D3DVERTEXELEMENT9& element : *state.elements)
    {
        const int location = PLAT_Gl_AttributeLocation(element.Usage, element.UsageIndex);
        if (location < 0)
        {
            continue;
        }
        const PLAT_D3DStreamBinding& stream = state.streams[element.Stream];
        glBindBuffer(GL_ARRAY_BUFFER, names[element.Stream]);
        // The caller's memory of DrawPrimitiveUP starts at the buffer's start.
        const std::size_t base = (names[element.Stream] == userBuffer_ ? 0 : stream.offset) + element.Offset;
        const void* at = reinterpret_cast<const void*>(base);
        const GLsizei stride = GLsizei(stream.stride);
        switch (element.Type)
        {
        case D3DDECLTYPE_D3DCOLOR:
            // B, G, R, A bytes in memory.
            glVertexAttribPointer(GLuint(location), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
            break;
        case D3DDECLTYPE_SHORT4:
            glVertexAttribPointer(GLuint(location), 4, GL_SHORT, GL_FALSE, stride, at);
            break;
        default:
            glVertexAttribPointer(GLuint(location), GLint(element.Type - D3DDECLTYPE_FLOAT1 + 1), GL_FLOAT, GL_FALSE,
                                  stride, at);
            break;
        }
        glEnableVertexAttribArray(GLuint(location));
        enabled[location] = true;
    }
    // What a declaration leaves out reads as Direct3D's defaults: white diffuse, zero elsewhere.
    for (int location = 0; location < PLAT_GL_ATTRIBUTE_COUNT; ++location)
    {
        if (!enabled[location])
        {
            glDisableVertexAttribArray(GLuint(location));
            const float value = location == 5 ? 1.0f : 0.0f;
            glVertexAttrib4f(GLuint(location), value, value, value, location == 5 || location >= 7 ? 1.0f : value);
        }
    }
    layoutElements_ = *state.elements;
    std::copy(std::begin(names), std::end(names), layoutBuffers_);
    std::copy(std::begin(state.streams), std::end(state.streams), layoutStreams_);
    layoutKnown_ = true;
}

void GlRasteriser::BindTextures(const PLAT_D3DDrawState& state, unsigned texelForPixel)
{
    for (GLuint unit = 0; unit < 8; ++unit)
    {
        HeadlessTexture* texture = state.textures[unit];
        GLuint name = 0;
        if (texture)
        {
            for (UINT level = 0; level < texture->Levels(); ++level)
            {
                images_.Upload(texture->Level(level));
            }
            PLAT_GlImage* image = images_.OfTexture(texture);
            name = image ? image->name : 0;
            const DWORD* states = state.samplerStates[unit];
            if (!samplerKnown_[unit] || std::memcmp(samplerCopies_[unit], states, sizeof samplerCopies_[unit]) != 0)
            {
                PLAT_Gl_ApplySamplerStates(samplers_[unit], states, false);
                PLAT_Gl_ApplySamplerStates(nearestSamplers_[unit], states, true);
                std::memcpy(samplerCopies_[unit], states, sizeof samplerCopies_[unit]);
                samplerKnown_[unit] = true;
            }
        }
        if (boundTextures_[unit] != name)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, name);
            boundTextures_[unit] = name;
        }
        const GLuint sampler = (texelForPixel >> unit) & 1 ? nearestSamplers_[unit] : samplers_[unit];
        if (boundSamplers_[unit] != sampler)
        {
            glBindSampler(unit, sampler);
            boundSamplers_[unit] = sampler;
        }
    }
}

PLAT_GlProgram* GlRasteriser::Program(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    const DWORD* rs = state.renderStates;
    PLAT_GlProgramKey key{};
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    key.sprite = rs[D3DRS_POINTSPRITEENABLE] != 0 && draw.type == D3DPT_POINTLIST;
    key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] ? rs[D3DRS_ALPHAFUNC] : 0;
    DWORD textured = 0;
    for (DWORD stage = 0; stage < 8; ++stage)
    {
        if (state.stageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED)
        {
            key.projected |= 1u << stage;
        }
        textured |= state.textures[stage] ? 1u << stage : 0;
    }
    bool pretransformed = false;
    bool pointSizes = false;
    for (const D3DVERTEXELEMENT9& element : *state.elements)
    {
        pretransformed = pretransformed || element.Usage == D3DDECLUSAGE_POSITIONT;
        pointSizes = pointSizes || element.Usage == D3DDECLUSAGE_PSIZE;
    }
    // Pre-transformed positions are window pixels already: the device passes them by any vertex shader.
    const HeadlessVertexShader* vertexShader = pretransformed ? nullptr : state.vertexShader;
    // A vertex shader's fog output is the fog factor even under a table mode (the renderer's shaders work out
    // the whole factor for a table of 0 to 1); only the fixed vertex stage is fogged by the pixel's depth.
    key.fog = !rs[D3DRS_FOGENABLE] ? 0 : rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE || vertexShader ? 1 : 2;
    PLAT_GlProgramSource source;
    source.key = key;
    source.vertexShader = vertexShader;
    source.pixelShader = state.pixelShader;
    source.pretransformed = pretransformed;
    source.pointSizes = pointSizes;
    source.stageStates = state.stageStates;
    source.textured = textured;
    source.specularAdd = rs[D3DRS_SPECULARENABLE] != 0;
    return programs_.Get(source);
}

void GlRasteriser::ApplyStateUniforms(const PLAT_D3DDrawState& state, PLAT_GlProgram& program)
{
    const DWORD* rs = state.renderStates;
    const D3DVIEWPORT9& v = state.viewport;
    PLAT_GlStateUniforms u{};
    u.viewport[0] = float(v.X);
    u.viewport[1] = float(v.Y);
    u.viewport[2] = float(v.Width);
    u.viewport[3] = float(v.Height);
    u.depthRange[0] = v.MinZ;
    u.depthRange[1] = v.MaxZ;
    u.pointSize[0] = std::bit_cast<float>(rs[D3DRS_POINTSIZE]);
    u.pointSize[1] = std::bit_cast<float>(rs[D3DRS_POINTSIZE_MIN]);
    u.pointSize[2] = std::bit_cast<float>(rs[D3DRS_POINTSIZE_MAX]);
    PLAT_Gl_Colour(rs[D3DRS_TEXTUREFACTOR], u.textureFactor);
    PLAT_Gl_Colour(rs[D3DRS_FOGCOLOR], u.fogColour);
    u.fogRange[0] = std::bit_cast<float>(rs[D3DRS_FOGSTART]);
    u.fogRange[1] = std::bit_cast<float>(rs[D3DRS_FOGEND]);
    u.alphaRef = float(rs[D3DRS_ALPHAREF] & 0xFF);
    for (int stage = 0; stage < 8; ++stage)
    {
        const DWORD* ts = state.stageStates[stage];
        PLAT_Gl_Colour(ts[D3DTSS_CONSTANT], u.stageConstants[stage]);
        u.bump[stage][0] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT00]);
        u.bump[stage][1] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT01]);
        u.bump[stage][2] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT10]);
        u.bump[stage][3] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT11]);
    }
    program.Upload(u, state.vertexConstants, state.pixelConstants);
}

void GlRasteriser::Fill(const PLAT_D3DDrawState& state, const float colour[4])
{
    const DWORD mask = state.renderStates[D3DRS_COLORWRITEENABLE] & 0xF;
    if (mask == 0xF && Claim())
    {
        CatchUp(state.renderTarget, true);
    }
    if (!BindTarget(state, false))
    {
        return;
    }
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    renderStates_.Forget();
}

void GlRasteriser::Draw(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    const DWORD* rs = state.renderStates;
    float fill[4];
    if (!queryRunning_ && PLAT_Gl_ConstantFill(state, draw, fill))
    {
        Fill(state, fill);
        return;
    }
    if (!Claim())
    {
        return;
    }
    PLAT_GlProgram* program = Program(state, draw);
    if (!program)
    {
        return;
    }
    // A target whose older pixels the draw replaces all needs none of them back.
    if (PLAT_Gl_WritesEveryPixel(state, draw))
    {
        CatchUp(state.renderTarget, true);
    }
    if (!BindTarget(state, rs[D3DRS_ZENABLE] != 0 || rs[D3DRS_STENCILENABLE] != 0))
    {
        return;
    }
    if (program_ != program->name)
    {
        glUseProgram(program->name);
        program_ = program->name;
    }
    ApplyStateUniforms(state, *program);
    BindTextures(state, PLAT_Gl_TexelForPixelUnits(state, draw, program->sampled));
    HeadlessSurface* depth = state.depthStencil;
    const unsigned depthBits = !depth ? 0 : depth->Desc().Format == D3DFMT_D16 ? 16 : 24;
    renderStates_.Apply(state.renderStates, depthBits);
    if (draw.userVertices)
    {
        glBindBuffer(GL_ARRAY_BUFFER, userBuffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(draw.count) * state.streams[0].stride, draw.userVertices,
                     GL_STREAM_DRAW);
    }
    BindVertices(state, draw);
    const GLenum mode = PLAT_Gl_Primitive(draw.type);
    if (draw.indexed)
    {
        const bool wide = state.indices->Format() == D3DFMT_INDEX32;
        const std::size_t offset = std::size_t(draw.start) * (wide ? 4 : 2);
        glDrawElementsBaseVertex(mode, GLsizei(draw.count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(offset), draw.baseVertex);
    }
    else
    {
        glDrawArrays(mode, draw.userVertices ? 0 : GLint(draw.start), GLsizei(draw.count));
    }
}

void GlRasteriser::BeginQuery(const HeadlessQuery* query)
{
    if (!context_->MakeCurrent())
    {
        return;
    }
    GLuint& name = queries_[query];
    if (name == 0)
    {
        glGenQueries(1, &name);
    }
    glBeginQuery(GL_SAMPLES_PASSED, name);
    queryRunning_ = true;
}

void GlRasteriser::EndQuery(const HeadlessQuery* query)
{
    if (queries_.count(query) && context_->MakeCurrent())
    {
        glEndQuery(GL_SAMPLES_PASSED);
        queryRunning_ = false;
    }
}

bool GlRasteriser::QueryResult(const HeadlessQuery* query, DWORD* samples)
{
    const auto found = queries_.find(query);
    if (found == queries_.end() || !context_->MakeCurrent())
    {
        *samples = 0;
        return true;
    }
    GLuint available = 0;
    glGetQueryObjectuiv(found->second, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available)
    {
        return false;
    }
    GLuint count = 0;
    glGetQueryObjectuiv(found->second, GL_QUERY_RESULT, &count);
    *samples = count;
    return true;
}

void GlRasteriser::ForgetQuery(const HeadlessQuery* query)
{
    const ContextBorrow borrow(context_);
    const auto found = queries_.find(query);
    if (found != queries_.end() && context_->MakeCurrent())
    {
        glDeleteQueries(1, &found->second);
        queries_.erase(found);
    }
}

bool GlRasteriser::Present(HeadlessSurface* back, HeadlessSurface* front, HWND window, const D3DGAMMARAMP& gamma)
{
    if (!presentsOffscreen_ || !Claim())
    {
        return false;
    }
    CatchUp(back, false);
    int frameLevel = 0;
    int copyLevel = 0;
    PLAT_GlImage* frame = images_.Of(back, &frameLevel);
    PLAT_GlImage* copy = images_.Of(front, &copyLevel);
    if (!frame || !copy || frame->format.depth || frame->format.compressed || back->Container() || front->Container())
    {
        return false;
    }
    Upload(back);
    // The frame goes into the front surface as the back buffer's channels read (the gamma ramp is for a
    // screen), and from there into the window when there is one.
    if (!TradeTextures(back, front))
    {
        return false;
    }
    if (show_)
    {
        // The trade gave the front surface's image the frame's texture.
        show_(window, copy->name, front->Desc().Width, front->Desc().Height, gamma);
    }
    return true;
}

void GlRasteriser::EndFrame()
{
    // Another thread (the loading-video player) may present the next frame.
    glFlush();
    context_->Release();
}
} // namespace

void PLAT_Gl_SetOffscreenPresentation(bool offscreen)
{
    g_offscreenPresentation = offscreen;
}

void PLAT_Gl_SetFrameShow(PLAT_GlFrameShow show)
{
    g_frameShow = show;
}

bool PLAT_Gl_DrawingFeatures(PLAT_GlContextFeatures* features)
{
    PLAT_GlOffscreen* context = PLAT_GlOffscreen::Drawing();
    if (!context || !context->MakeCurrent())
    {
        return false;
    }
    *features = PLAT_Gl_QueryFeatures();
    context->Release();
    return true;
}

std::unique_ptr<PLAT_D3DRasteriser> PLAT_Gl_MakeRasteriser()
{
    if (!PLAT_GlOffscreen::Drawing())
    {
        return nullptr;
    }
    return std::make_unique<GlRasteriser>();
}
