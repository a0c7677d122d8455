#include "platform/gl/gl_rasteriser.h"

#include "platform/d3d9_format.h"
#include "platform/d3d9_resources.h"
#include "platform/gl/gl_fixed.h"
#include "platform/gl/gl_formats.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_states.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <bit>
#include <cstring>
#include <map>
#include <unordered_map>

namespace
{
// The drawing context: one for the process, never destroyed (a presenting thread may outlive statics).
PLAT_GlOffscreen* DrawContext()
{
    static PLAT_GlOffscreen* const context = PLAT_GlOffscreen::Create().release();
    return context;
}

struct GlImage
{
    GLuint name = 0;
    PLAT_GlTextureFormat format{};
};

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
    void Clear(const PLAT_D3DDrawState& state, const std::vector<RECT>& areas, DWORD flags, D3DCOLOR colour,
               float z, DWORD stencil) override;
    void Draw(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw) override;
    void Download(HeadlessSurface* surface) override;
    void Forget(const void* resource) override;
    void BeginQuery(const HeadlessQuery* query) override;
    void EndQuery(const HeadlessQuery* query) override;
    bool QueryResult(const HeadlessQuery* query, DWORD* samples) override;
    void ForgetQuery(const HeadlessQuery* query) override;
    void EndFrame() override;

private:
    // The GL texture holding a surface (a texture's level, or a surface of its own) and the level in it.
    GlImage* Image(HeadlessSurface* surface, GLint* level);
    GlImage* TextureImage(HeadlessTexture* texture);
    GlImage* MakeImage(const void* owner, D3DFORMAT format, UINT width, UINT height, UINT levels);
    void Upload(HeadlessSurface* surface);
    void Attach(GLenum attachment, HeadlessSurface* surface);
    bool BindTarget(const PLAT_D3DDrawState& state);
    GLuint Buffer(GLenum target, const void* owner, const HeadlessBufferMemory& memory);
    void BindVertices(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw);
    void BindTextures(const PLAT_D3DDrawState& state);
    void ApplyStateUniforms(const PLAT_D3DDrawState& state, PLAT_GlProgram& program);
    PLAT_GlProgram* Program(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw);

    PLAT_GlOffscreen* context_;
    std::unordered_map<const void*, GlImage> images_;
    std::unordered_map<const void*, GlBuffer> buffers_;
    std::unordered_map<const void*, GLuint> queries_;
    PLAT_GlProgramCache programs_;
    GLuint drawFramebuffer_ = 0;
    GLuint readFramebuffer_ = 0;
    GLuint vertexArray_ = 0;
    GLuint userBuffer_ = 0;
    GLuint samplers_[8] = {};
};

GlRasteriser::GlRasteriser() : context_(DrawContext())
{
    context_->MakeCurrent();
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &userBuffer_);
    glGenSamplers(8, samplers_);
    glBindVertexArray(vertexArray_);
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Direct3D's flat shading takes the first vertex's colour.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Sprite coordinates start at the top row, which is stored first.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLuint unit = 0; unit < 8; ++unit)
    {
        glBindSampler(unit, samplers_[unit]);
    }
}

GlRasteriser::~GlRasteriser()
{
    if (!context_->MakeCurrent())
    {
        return;
    }
    for (auto& [owner, image] : images_)
    {
        glDeleteTextures(1, &image.name);
    }
    for (auto& [owner, buffer] : buffers_)
    {
        glDeleteBuffers(1, &buffer.name);
    }
    for (auto& [owner, query] : queries_)
    {
        glDeleteQueries(1, &query);
    }
    programs_.Clear();
    glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &userBuffer_);
    glDeleteSamplers(8, samplers_);
    context_->Release();
}

GlImage* GlRasteriser::MakeImage(const void* owner, D3DFORMAT format, UINT width, UINT height, UINT levels)
{
    GlImage image;
    if (!PLAT_Gl_TextureFormat(format, &image.format))
    {
        return nullptr;
    }
    glGenTextures(1, &image.name);
    glBindTexture(GL_TEXTURE_2D, image.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, image.format.swizzle);
    for (UINT level = 0; level < levels; ++level)
    {
        const GLsizei w = GLsizei(std::max(1u, width >> level));
        const GLsizei h = GLsizei(std::max(1u, height >> level));
        if (image.format.compressed)
        {
            const GLsizei size = GLsizei(PLAT_D3DFormatRowBytes(format, UINT(w)) * PLAT_D3DFormatRows(format, UINT(h)));
            std::vector<BYTE> zeros(std::size_t(size), 0);
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), image.format.internalFormat, w, h, 0, size,
                                   zeros.data());
        }
        else
        {
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(image.format.internalFormat), w, h, 0,
                         image.format.format, image.format.type, nullptr);
        }
    }
    return &(images_[owner] = image);
}

GlImage* GlRasteriser::TextureImage(HeadlessTexture* texture)
{
    const auto found = images_.find(texture);
    if (found != images_.end())
    {
        return &found->second;
    }
    const D3DSURFACE_DESC& desc = texture->Level(0)->Desc();
    return MakeImage(texture, texture->Format(), desc.Width, desc.Height, texture->Levels());
}

GlImage* GlRasteriser::Image(HeadlessSurface* surface, GLint* level)
{
    *level = 0;
    if (HeadlessTexture* texture = surface->Container())
    {
        for (UINT i = 0; i < texture->Levels(); ++i)
        {
            if (texture->Level(i) == surface)
            {
                *level = GLint(i);
            }
        }
        return TextureImage(texture);
    }
    const auto found = images_.find(surface);
    if (found != images_.end())
    {
        return &found->second;
    }
    return MakeImage(surface, surface->Desc().Format, surface->Desc().Width, surface->Desc().Height, 1);
}

void GlRasteriser::Upload(HeadlessSurface* surface)
{
    if (surface->Copy() != HeadlessSurface::Newer::Host)
    {
        return;
    }
    GLint level = 0;
    GlImage* image = Image(surface, &level);
    surface->SetCopy(HeadlessSurface::Newer::Neither);
    if (!image || image->format.depth)
    {
        return;
    }
    const D3DSURFACE_DESC& desc = surface->Desc();
    glBindTexture(GL_TEXTURE_2D, image->name);
    if (image->format.compressed)
    {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, GLsizei(desc.Width), GLsizei(desc.Height),
                                  image->format.internalFormat, GLsizei(surface->Size()), surface->Bits());
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, GLsizei(desc.Width), GLsizei(desc.Height), image->format.format,
                    image->format.type, surface->Bits());
}

void GlRasteriser::Download(HeadlessSurface* surface)
{
    surface->SetCopy(HeadlessSurface::Newer::Neither);
    GLint level = 0;
    GlImage* image = context_->MakeCurrent() ? Image(surface, &level) : nullptr;
    if (!image || image->format.depth || image->format.compressed)
    {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image->name, level);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, GLsizei(surface->Desc().Width), GLsizei(surface->Desc().Height), image->format.format,
                 image->format.type, surface->Bits());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

void GlRasteriser::Forget(const void* resource)
{
    const auto image = images_.find(resource);
    const auto buffer = buffers_.find(resource);
    if ((image == images_.end() && buffer == buffers_.end()) || !context_->MakeCurrent())
    {
        return;
    }
    if (image != images_.end())
    {
        glDeleteTextures(1, &image->second.name);
        images_.erase(image);
    }
    if (buffer != buffers_.end())
    {
        glDeleteBuffers(1, &buffer->second.name);
        buffers_.erase(buffer);
    }
}

void GlRasteriser::Attach(GLenum attachment, HeadlessSurface* surface)
{
    GLint level = 0;
    GlImage* image = surface ? Image(surface, &level) : nullptr;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, image ? image->name : 0, level);
}

bool GlRasteriser::BindTarget(const PLAT_D3DDrawState& state)
{
    if (!context_->MakeCurrent())
    {
        return false;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    Upload(state.renderTarget);
    Attach(GL_COLOR_ATTACHMENT0, state.renderTarget);
    HeadlessSurface* depth = state.depthStencil;
    const bool stencil = depth && depth->Desc().Format == D3DFMT_D24S8;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    Attach(stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth);
    const D3DVIEWPORT9& v = state.viewport;
    glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
    state.renderTarget->SetCopy(HeadlessSurface::Newer::Rasterised);
    if (depth)
    {
        depth->SetCopy(HeadlessSurface::Newer::Rasterised);
    }
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlRasteriser::Clear(const PLAT_D3DDrawState& state, const std::vector<RECT>& areas, DWORD flags,
                         D3DCOLOR colour, float z, DWORD stencil)
{
    if (!BindTarget(state))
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
}

GLuint GlRasteriser::Buffer(GLenum target, const void* owner, const HeadlessBufferMemory& memory)
{
    GlBuffer& buffer = buffers_[owner];
    if (buffer.name == 0)
    {
        glGenBuffers(1, &buffer.name);
    }
    glBindBuffer(target, buffer.name);
    if (buffer.version != memory.Version())
    {
        glBufferData(target, memory.Length(), memory.Bytes(), GL_DYNAMIC_DRAW);
        buffer.version = memory.Version();
    }
    return buffer.name;
}

void GlRasteriser::BindVertices(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    bool enabled[PLAT_GL_ATTRIBUTE_COUNT] = {};
    for (const D3DVERTEXELEMENT9& element : *state.elements)
    {
        const int location = PLAT_Gl_AttributeLocation(element.Usage, element.UsageIndex);
        if (location < 0)
        {
            continue;
        }
        const PLAT_D3DStreamBinding& stream = state.streams[element.Stream];
        std::size_t base = stream.offset + element.Offset;
        if (draw.userVertices)
        {
            glBindBuffer(GL_ARRAY_BUFFER, userBuffer_);
            base = element.Offset;
        }
        else
        {
            Buffer(GL_ARRAY_BUFFER, stream.buffer, stream.buffer->Memory());
        }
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
            glVertexAttribPointer(GLuint(location), GLint(element.Type - D3DDECLTYPE_FLOAT1 + 1), GL_FLOAT,
                                  GL_FALSE, stride, at);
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
    if (draw.indexed)
    {
        Buffer(GL_ELEMENT_ARRAY_BUFFER, state.indices, state.indices->Memory());
    }
}

void GlRasteriser::BindTextures(const PLAT_D3DDrawState& state)
{
    for (GLuint unit = 0; unit < 8; ++unit)
    {
        HeadlessTexture* texture = state.textures[unit];
        glActiveTexture(GL_TEXTURE0 + unit);
        if (!texture)
        {
            glBindTexture(GL_TEXTURE_2D, 0);
            continue;
        }
        for (UINT level = 0; level < texture->Levels(); ++level)
        {
            Upload(texture->Level(level));
        }
        GlImage* image = TextureImage(texture);
        glBindTexture(GL_TEXTURE_2D, image ? image->name : 0);
        PLAT_Gl_ApplySamplerStates(samplers_[unit], state.samplerStates[unit]);
    }
    glActiveTexture(GL_TEXTURE0);
}

PLAT_GlProgram* GlRasteriser::Program(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    const DWORD* rs = state.renderStates;
    PLAT_GlProgramKey key{};
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    key.sprite = rs[D3DRS_POINTSPRITEENABLE] != 0 && draw.type == D3DPT_POINTLIST;
    key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] ? rs[D3DRS_ALPHAFUNC] : 0;
    key.fog = !rs[D3DRS_FOGENABLE] ? 0 : rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE ? 1 : 2;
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
    PLAT_GlProgramSource source;
    source.key = key;
    source.vertexShader = state.vertexShader;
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
    glUniform4f(program.viewport, float(v.X), float(v.Y), float(v.Width), float(v.Height));
    glUniform2f(program.depthRange, v.MinZ, v.MaxZ);
    glUniform3f(program.pointSize, std::bit_cast<float>(rs[D3DRS_POINTSIZE]),
                std::bit_cast<float>(rs[D3DRS_POINTSIZE_MIN]), std::bit_cast<float>(rs[D3DRS_POINTSIZE_MAX]));
    program.UploadConstants(state.vertexConstants, state.pixelConstants);
    float colour[4];
    PLAT_Gl_Colour(rs[D3DRS_TEXTUREFACTOR], colour);
    glUniform4fv(program.textureFactor, 1, colour);
    PLAT_Gl_Colour(rs[D3DRS_FOGCOLOR], colour);
    glUniform4fv(program.fogColour, 1, colour);
    glUniform2f(program.fogRange, std::bit_cast<float>(rs[D3DRS_FOGSTART]), std::bit_cast<float>(rs[D3DRS_FOGEND]));
    glUniform1f(program.alphaRef, float(rs[D3DRS_ALPHAREF] & 0xFF));
    float constants[8][4];
    float bump[8][4];
    for (int stage = 0; stage < 8; ++stage)
    {
        const DWORD* ts = state.stageStates[stage];
        PLAT_Gl_Colour(ts[D3DTSS_CONSTANT], constants[stage]);
        bump[stage][0] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT00]);
        bump[stage][1] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT01]);
        bump[stage][2] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT10]);
        bump[stage][3] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT11]);
    }
    glUniform4fv(program.stageConstants, 8, &constants[0][0]);
    glUniform4fv(program.bump, 8, &bump[0][0]);
}

void GlRasteriser::Draw(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    if (!BindTarget(state))
    {
        return;
    }
    PLAT_GlProgram* program = Program(state, draw);
    if (!program)
    {
        return;
    }
    glUseProgram(program->name);
    ApplyStateUniforms(state, *program);
    BindTextures(state);
    HeadlessSurface* depth = state.depthStencil;
    const unsigned depthBits = !depth ? 0 : depth->Desc().Format == D3DFMT_D16 ? 16 : 24;
    PLAT_Gl_ApplyRenderStates(state.renderStates, depthBits);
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
}

void GlRasteriser::EndQuery(const HeadlessQuery* query)
{
    if (queries_.count(query) && context_->MakeCurrent())
    {
        glEndQuery(GL_SAMPLES_PASSED);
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
    const auto found = queries_.find(query);
    if (found != queries_.end() && context_->MakeCurrent())
    {
        glDeleteQueries(1, &found->second);
        queries_.erase(found);
    }
}

void GlRasteriser::EndFrame()
{
    // Another thread (the loading-video player) may present the next frame.
    glFlush();
    context_->Release();
}
} // namespace

std::unique_ptr<PLAT_D3DRasteriser> PLAT_Gl_MakeRasteriser()
{
    if (!DrawContext())
    {
        return nullptr;
    }
    return std::make_unique<GlRasteriser>();
}
