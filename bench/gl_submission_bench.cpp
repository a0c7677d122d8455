// GL submission overhead: 20,000 draws of a small indexed mesh through the gl backend's device (a texture
// change every 4 draws, a render-state change and a constant upload every draw) against the same sequence
// issued as raw GL calls prepared beforehand (the same generated programs, the same buffers and textures),
// both offscreen through EGL with a 1 x 1 viewport so that rasterisation does not count.
// "speed_vs_raw_gl" is the device's throughput over raw GL's.
#include "bench/bench_device.h"
#include "platform/d3d9_control.h"
#include "platform/d3dx.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_rasteriser.h"
#include "platform/gl/gl_shader.h"
#include "platform/window.h"

// Must stand before the include: glcorearb.h declares callable prototypes only when this is
// defined, otherwise just the function pointer types.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kDraws = 20000;

// c0 to c3 hold the matrix and c4 the colour that changes with every draw; the colour stored in
// the vertices is never read, since only v0 and v1 are declared.
const char kVertexText[] = "vs_1_1\ndcl_position v0\ndcl_texcoord0 v1\nm4x4 oPos, v0, c0\nmov oD0, c4\n"
                           "mov oT0, v1\n";
const char kPixelText[] = "ps.1.1\ntex t0\nmul r0, t0, v0\n";

// 24 bytes with no padding: position at 0, colour at 12, texture coordinates at 16. The raw
// attribute offsets and the device's vertex format both depend on this layout.
struct Vertex
{
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

// A cube: 24 vertices, 36 indices.
void Cube(std::vector<Vertex>* vertices, std::vector<WORD>* indices)
{
    for (int face = 0; face < 6; ++face)
    {
        // Faces come in pairs, one pair per axis. Face 3 gives axis 1 and side 0.5, so y is fixed
        // at 0.5 while corner bit 0 moves z and bit 1 moves x: corner 2 lands at (0.5, 0.5, -0.5)
        // with texture coordinates (0, 1).
        const int axis = face / 2;
        const float side = face % 2 ? 0.5f : -0.5f;
        for (int corner = 0; corner < 4; ++corner)
        {
            float p[3];
            p[axis] = side;
            p[(axis + 1) % 3] = corner & 1 ? 0.5f : -0.5f;
            p[(axis + 2) % 3] = corner & 2 ? 0.5f : -0.5f;
            vertices->push_back({p[0], p[1], p[2], 0xFFFFFFFF, float(corner & 1), float(corner >> 1)});
        }
        const WORD base = WORD(face * 4);
        // Two triangles sharing the edge between corners 1 and 2. Face 2 starts at vertex 8 and so
        // adds 8, 9, 10, 10, 9, 11.
        for (WORD i : {0, 1, 2, 2, 1, 3})
        {
            indices->push_back(WORD(base + i));
        }
    }
}

std::vector<DWORD> Tokens(const char* text)
{
    ID3DXBuffer* buffer = nullptr;
    D3DXAssembleShader(text, UINT(std::strlen(text) + 1), nullptr, nullptr, 0, &buffer, nullptr);
    const DWORD* tokens = static_cast<const DWORD*>(buffer->GetBufferPointer());
    // GetBufferSize counts bytes, hence the division. The tokens are copied out because the buffer
    // that owns them is released next.
    std::vector<DWORD> out(tokens, tokens + buffer->GetBufferSize() / sizeof(DWORD));
    buffer->Release();
    return out;
}

// One row per register. The third maps z to 0.5z + 0.5, so the cube's -0.5 to 0.5 becomes a depth
// of 0.25 to 0.75, and w stays 1.
const float kMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1};
const BYTE kTexels[2][16] = {{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
                             {9, 9, 9, 255, 90, 90, 90, 255, 200, 0, 200, 255, 1, 2, 3, 255}};

// The devices made while it lives draw through OpenGL.
struct GlRasteriser
{
    GlRasteriser() { PLAT_D3D_SetRasteriserFactory(PLAT_Gl_MakeRasteriser); }
    ~GlRasteriser() { PLAT_D3D_SetRasteriserFactory(nullptr); }
    // A copy's destructor would reset the factory while the first object still counted on it.
    GlRasteriser(const GlRasteriser&) = delete;
    GlRasteriser& operator=(const GlRasteriser&) = delete;
};

// The device's side of the comparison. Everything is created in the constructor, so that Run
// spends its time on state changes and draws alone.
class DeviceRun
{
public:
    DeviceRun()
    {
        std::vector<Vertex> vertices;
        std::vector<WORD> indices;
        Cube(&vertices, &indices);
        void* data = nullptr;
        device_->CreateVertexBuffer(UINT(vertices.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_MANAGED,
                                    &vertexBuffer_, nullptr);
        vertexBuffer_->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
        vertexBuffer_->Unlock();
        device_->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                   &indexBuffer_, nullptr);
        indexBuffer_->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * 2);
        indexBuffer_->Unlock();
        for (int i = 0; i < 2; ++i)
        {
            device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures_[i], nullptr);
            D3DLOCKED_RECT locked{};
            textures_[i]->LockRect(0, &locked, nullptr, 0);
            // A single copy fills both rows, which takes the locked rows to lie 2 x 4 = 8 bytes
            // apart.
            std::memcpy(locked.pBits, kTexels[i], sizeof kTexels[i]);
            textures_[i]->UnlockRect(0);
        }
        const std::vector<DWORD> vs = Tokens(kVertexText);
        const std::vector<DWORD> ps = Tokens(kPixelText);
        device_->CreateVertexShader(vs.data(), &vertexShader_);
        device_->CreatePixelShader(ps.data(), &pixelShader_);
    }

    ~DeviceRun()
    {
        // The last draw leaves a texture set on stage 0; it is unset before the textures are
        // released.
        device_->SetTexture(0, nullptr);
        for (IDirect3DTexture9* texture : textures_)
        {
            texture->Release();
        }
        vertexBuffer_->Release();
        indexBuffer_->Release();
        vertexShader_->Release();
        pixelShader_->Release();
    }

    void Run()
    {
        device_->BeginScene();
        const D3DVIEWPORT9 viewport{0, 0, 1, 1, 0.0f, 1.0f};
        device_->SetViewport(&viewport);
        device_->SetFVF(0x142);
        device_->SetStreamSource(0, vertexBuffer_, 0, sizeof(Vertex));
        device_->SetIndices(indexBuffer_);
        device_->SetVertexShader(vertexShader_);
        device_->SetPixelShader(pixelShader_);
        device_->SetVertexShaderConstantF(0, kMatrix, 4);
        for (int i = 0; i < kDraws; ++i)
        {
            // Draws 0 to 3 use texture 0, 4 to 7 texture 1, 8 to 11 texture 0 again, so within a
            // run each later change really switches textures.
            if (i % 4 == 0)
            {
                device_->SetTexture(0, textures_[(i / 4) & 1]);
            }
            // Alternating on the low bit gives every draw a different value from the one before,
            // so none of these calls repeats the state already set.
            device_->SetRenderState(D3DRS_ZFUNC, i & 1 ? D3DCMP_LESSEQUAL : D3DCMP_LESS);
            // Red climbs from 0 at draw 0 to 1 at draw 255 and starts again at 256, so the
            // constant differs between neighbouring draws too.
            const float colour[4] = {float(i % 256) / 255.0f, 0.5f, 0.5f, 1.0f};
            device_->SetVertexShaderConstantF(4, colour, 1);
            device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 24, 0, 12);
        }
        device_->EndScene();
        // Presenting reads the target back, which waits for every draw.
        device_->Present(nullptr, nullptr, nullptr, nullptr);
    }

private:
    // Declared before device_ on purpose: members are built in order, so the factory is set when
    // the device is made, and it is reset only after the device has gone.
    GlRasteriser rasteriser_;
    BenchDevice device_{true};
    IDirect3DVertexBuffer9* vertexBuffer_ = nullptr;
    IDirect3DIndexBuffer9* indexBuffer_ = nullptr;
    IDirect3DTexture9* textures_[2] = {};
    IDirect3DVertexShader9* vertexShader_ = nullptr;
    IDirect3DPixelShader9* pixelShader_ = nullptr;
};

// The same draws as plain GL calls with everything prepared beforehand.
class RawRun
{
public:
    RawRun() : context_(PLAT_GlOffscreen::Create())
    {
        context_->Bind(64, 64);
        const PLAT_GlProgramKey key{};
        program_ = PLAT_Gl_LinkProgram(PLAT_Gl_TranslateVertexShader(Tokens(kVertexText), key),
                                       PLAT_Gl_FragmentSource(key, PLAT_Gl_TranslatePixelShader(Tokens(kPixelText))));
        // glUniform calls write to the program in use, so this has to come before them.
        glUseProgram(program_);
        glUniform4f(glGetUniformLocation(program_, "uViewport"), 0, 0, 1, 1);
        glUniform2f(glGetUniformLocation(program_, "uDepthRange"), 0, 1);
        glUniform3f(glGetUniformLocation(program_, "uPointSize"), 1, 1, 64);
        // The array's own name gives the location of element 0, and the count of 4 fills uVC[0] to
        // uVC[3], the device's c0 to c3.
        glUniform4fv(glGetUniformLocation(program_, "uVC"), 4, kMatrix);
        colour_ = glGetUniformLocation(program_, "uVC[4]");
        const GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        glUniform1iv(glGetUniformLocation(program_, "uSampler"), 8, units);

        std::vector<Vertex> vertices;
        std::vector<WORD> indices;
        Cube(&vertices, &indices);
        glGenVertexArrays(1, &vertexArray_);
        // The vertex array records the element buffer binding and the attribute pointers made
        // below, which is why Run can draw without binding either again.
        glBindVertexArray(vertexArray_);
        glGenBuffers(2, buffers_);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        // Offset 16 skips 12 bytes of position and 4 of colour. Each pointer also captures the
        // buffer bound to GL_ARRAY_BUFFER at the time of the call.
        glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(7);
        glGenTextures(2, textures_);
        for (int i = 0; i < 2; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            // The default minifying filter expects mipmaps; with level 0 alone the texture would
            // be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, kTexels[i]);
        }
        glViewport(0, 0, 1, 1);
        // Without the depth test the glDepthFunc changes in Run would have no effect on the draws.
        glEnable(GL_DEPTH_TEST);
        context_->Release();
    }

    ~RawRun()
    {
        // The delete calls act on the current context, so it is made current first; context_
        // itself is destroyed after this body.
        context_->MakeCurrent();
        glDeleteTextures(2, textures_);
        glDeleteBuffers(2, buffers_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
        context_->Release();
    }

    // Relies on the program, vertex array, viewport and fixed uniforms the constructor left in the
    // context. The loop must keep the same pattern of changes as DeviceRun::Run, or the ratio
    // stops comparing like with like.
    void Run()
    {
        context_->MakeCurrent();
        for (int i = 0; i < kDraws; ++i)
        {
            if (i % 4 == 0)
            {
                glBindTexture(GL_TEXTURE_2D, textures_[(i / 4) & 1]);
            }
            glDepthFunc(i & 1 ? GL_LEQUAL : GL_LESS);
            const float colour[4] = {float(i % 256) / 255.0f, 0.5f, 0.5f, 1.0f};
            glUniform4fv(colour_, 1, colour);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        // The counterpart of the device's Present: reading the pixels back needs the draws
        // finished, so their completion falls inside the measured time.
        benchmark::DoNotOptimize(context_->ReadPixels());
        context_->Release();
    }

private:
    std::unique_ptr<PLAT_GlOffscreen> context_;
    GLuint program_ = 0;
    // GL silently ignores uniform writes to location -1.
    GLint colour_ = -1;
    GLuint vertexArray_ = 0;
    GLuint buffers_[2] = {};
    GLuint textures_[2] = {};
};
} // namespace

static void BM_GlSubmissionVsRawGl(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    DeviceRun device;
    RawRun raw;
    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        // The two runs follow each other in every iteration, with t1 ending one and starting the
        // other, so a change in the machine's load tends to touch both.
        const auto t0 = Clock::now();
        device.Run();
        const auto t1 = Clock::now();
        raw.Run();
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    // Time over time gives relative throughput because both sides make the same number of draws:
    // 10 ms raw against 20 ms for the device reads 0.5. The denominator falls back to 1 so that it
    // cannot be zero.
    state.counters["speed_vs_raw_gl"] =
        static_cast<double>(theirs.count()) / static_cast<double>(ours.count() > 0 ? ours.count() : 1);
}
// The time the library reports per iteration covers both runs together; the counter is what
// separates them. Five iterations make 100,000 draws a side.
BENCHMARK(BM_GlSubmissionVsRawGl)->Unit(benchmark::kMillisecond)->Iterations(5);
