/*
 * Plays one Bink video at a time as a full-screen textured quad, with everything it needs kept in
 * the single g_layer record. VIDEO_Load takes the name from the shared playback record, opens the
 * video and creates its texture and quad. After that VIDEO_Advance decodes due frames into the
 * texture, VIDEO_Render draws the quad with the screen texts over it, and VIDEO_Close releases the
 * objects and clears the stop point. The loading-screen player may drive the same layer from its
 * own thread, so texture and drawing work takes the device lock, which nests when VIDEO_Load or
 * VIDEO_Render calls VIDEO_BuildQuad.
 */
#include "pc/app/videolayer.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/screentexts.h"
#include "menu/game/menutransition.h"
#include "pc/app/gamesettings.h"
#include "pc/app/loadingvideoplayer.h"
#include "pc/app/localsettings.h"
#include "pc/app/log.h"
#include "pc/app/shellstate.h"
#include "pc/app/streamingloader.h"
#include "pc/app/videostate.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstatecache.h"
#include "platform/d3d9_lock.h"
#include "platform/dsound.h"
#include "platform/files.h"
#include "platform/handle.h"

#include <atomic>
#include <cstring>
#include <string>

namespace
{
// XYZRHW positions are already in screen pixels, so no world, view or projection transform applies
// to the quad.
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// 16 bytes of position, 4 of colour and 8 of texture coordinates; it must match both kQuadFvf and
// QuadVertex.
constexpr std::uint32_t kQuadStride = 28;
constexpr DWORD kOpenFlags = 0x4000;
constexpr DWORD kReopenFlags = 0x8204000;
constexpr DWORD kCopyFlags = 0x80000005;
constexpr std::uint32_t kAnySizeTextures = 0x4000;
constexpr std::uint32_t kLargestPowerOfTwo = 4096;
// Bytes skipped at the start of a file that Bink cannot open by its path; the video data begins
// after them.
constexpr std::uint32_t kPrefixBytes = 30;

struct QuadVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(QuadVertex) == kQuadStride);

struct VideoLayer
{
    HBINK video = nullptr;
    // Valid only when the video was opened through a handle. Bink reads from it during playback,
    // so it has to stay open until the video is closed.
    HANDLE file = INVALID_HANDLE_VALUE;
    IDirect3DTexture9* texture = nullptr;
    IDirectSound8* sound = nullptr;
    // True only for an object created here by DirectSoundCreate8. The one borrowed from RDSound3D
    // must not be released by this layer.
    bool ownsSound = false;
    PCVertexBuffer* quad = nullptr;
    // The share of the texture that the picture covers, 1 when the two sizes are equal.
    float uScale = 1.0f;
    float vScale = 1.0f;
    // Good for one load: VIDEO_Load clears it again after skipping the black frame.
    bool skipNextClear = false;
    bool clearTextsOnClose = true;
    // Set when the device came back with no video open or requested; the rebuild then waits for a
    // later VIDEO_Render or VIDEO_Load.
    bool quadOutdated = false;
    std::atomic<bool> drivenByPlayer{false};
};

VideoLayer g_layer;

IDirect3DDevice9* Device()
{
    return g_PCRender.device;
}

// English 0, French 1, German 2, Spanish 3, Italian 4 in the local settings; the files' track order differs.
DWORD TrackForLanguage()
{
    static const DWORD kTracks[] = {0, 1, 4, 2, 3};
    const PCLocalSettings* local = APP_Shell().localSettings;
    const int language = local ? local->GetLanguage() : 0;
    // German (2) gives track 4, for example; a language outside 0 to 4 falls back to track 0.
    return language >= 0 && language < 5 ? kTracks[language] : 0;
}

float MusicVolume()
{
    const GameSettingsMgr* settings = APP_Shell().settings;
    return settings ? settings->GetVolume(0) : 1.0f;
}

bool AnySizeTextures()
{
    return (PC_Settings().capabilities & kAnySizeTextures) != 0;
}

std::uint32_t TextureSide(std::uint32_t videoSide)
{
    // Finds the smallest power of two that holds the side: 640 gives 1024 and 480 gives 512. A
    // side above 4096 is returned unchanged.
    for (std::uint32_t side = 1; side <= kLargestPowerOfTwo; side *= 2)
        if (side >= videoSide)
            return side;
    return videoSide;
}

std::string VideoPath()
{
    const VideoPlayback& request = VIDEO_Playback();
    // A configured folder must already end with a separator, because none is added before the
    // subfolder or file name.
    std::string path = APP_Shell().videoFolder.empty() ? "Video\\" : APP_Shell().videoFolder;
    if (request.hasSubfolder)
        path += std::string(request.subfolder) + "\\";
    return path + request.fileName;
}

void CloseVideoAndFile()
{
    // The video goes first because Bink may still be reading from the handle. Both callers make
    // sure that a video is open.
    BinkClose(g_layer.video);
    g_layer.video = nullptr;
    if (g_layer.file != INVALID_HANDLE_VALUE)
    {
        CloseHandle(g_layer.file);
        g_layer.file = INVALID_HANDLE_VALUE;
    }
}

void ReleaseTexture()
{
    if (g_layer.texture)
    {
        g_layer.texture->Release();
        g_layer.texture = nullptr;
    }
}

void ReleaseOwnedSound()
{
    if (g_layer.sound && g_layer.ownsSound)
    {
        g_layer.sound->Release();
        g_layer.sound = nullptr;
        g_layer.ownsSound = false;
        // Bink was handed this pointer in TakeSoundObject, so it is reset once the object is gone.
        BinkSetSoundSystem(BinkOpenDirectSound, 0);
    }
}

void ReleaseQuad()
{
    if (g_layer.quad)
    {
        g_layer.quad->Release();
        g_layer.quad = nullptr;
    }
}

void ClearAndPresent()
{
    // Direct3D 9 does not allow Present inside a scene, so the open scene is ended here and begun
    // again below. The second clear blackens the buffer that becomes current after the present.
    g_PCRender.EndScene();
    if (IDirect3DDevice9* device = Device())
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    }
    g_PCRender.BeginScene();
}

void TakeSoundObject()
{
    // An object kept from an earlier video is used again, and Bink already knows it.
    if (g_layer.sound)
        return;
    if (SNDG_SoundOn)
    {
        g_layer.sound = RDSound3D::GetDSObject();
        g_layer.ownsSound = false;
    }
    else if (SUCCEEDED(DirectSoundCreate8(nullptr, &g_layer.sound, nullptr)))
        g_layer.ownsSound = true;
    BinkSetSoundSystem(BinkOpenDirectSound, reinterpret_cast<std::uintptr_t>(g_layer.sound));
}
} // namespace

HBINK VIDEO_OpenBink(const char* path, DWORD flags)
{
    // Tries the path as an ordinary Bink file first. If that fails, it opens the file itself,
    // moves past the prefix and passes the handle instead of a name; BINKFILEHANDLE makes Bink
    // read from the current position.
    if (HBINK video = BinkOpen(path, flags))
        return video;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    HBINK video = nullptr;
    if (SetFilePointer(file, kPrefixBytes, nullptr, FILE_BEGIN) == kPrefixBytes)
        video = BinkOpen(reinterpret_cast<const char*>(file), flags | BINKFILEHANDLE);
    if (!video)
    {
        CloseHandle(file);
        return nullptr;
    }
    // There is one slot for a handle, so two videos opened this way cannot be in use together.
    if (g_layer.file != INVALID_HANDLE_VALUE)
        CloseHandle(g_layer.file);
    g_layer.file = file;
    return video;
}

bool VIDEO_Load()
{
    TakeSoundObject();
    // With a video already in place, for instance through VIDEO_SetBink, opening is skipped and
    // only volume, texture and quad are prepared.
    if (!g_layer.video && VIDEO_Playback().fileName[0] == '\0')
        return false;
    const std::string path = VideoPath();
    // Bink's full volume is 32768, so a setting of 0.5 becomes 16384.
    const LONG volume = static_cast<LONG>(MusicVolume() * 32768.0f);
    if (!g_layer.video)
    {
        // The first open only serves to count the sound tracks. BinkSetSoundTrack affects later
        // opens, so the video is closed and opened again once the track is chosen.
        HBINK probe = VIDEO_OpenBink(path.c_str(), kOpenFlags);
        if (!probe)
            return false;
        const DWORD track = probe->NumTracks > 1 ? TrackForLanguage() : 0;
        BinkSetSoundTrack(1, &track);
        BinkClose(probe);
        if (g_layer.file != INVALID_HANDLE_VALUE)
        {
            CloseHandle(g_layer.file);
            g_layer.file = INVALID_HANDLE_VALUE;
        }
        g_layer.video = VIDEO_OpenBink(path.c_str(), kReopenFlags);
        if (!g_layer.video)
            return false;
    }
    for (DWORD track = 0; track < g_layer.video->NumTracks; ++track)
        BinkSetVolume(g_layer.video, track, volume);

    IDirect3DDevice9* device = Device();
    PLAT_D3DDeviceLock hold(device);
    ReleaseTexture();
    std::uint32_t width = g_layer.video->Width;
    std::uint32_t height = g_layer.video->Height;
    if (!AnySizeTextures())
    {
        width = TextureSide(width);
        height = TextureSide(height);
    }
    // Without any-size textures, a 640x480 video sits in a 1024x512 texture, giving scales of
    // 0.625 and 0.9375.
    g_layer.uScale = static_cast<float>(g_layer.video->Width) / static_cast<float>(width);
    g_layer.vScale = static_cast<float>(g_layer.video->Height) / static_cast<float>(height);
    if (!device ||
        FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_layer.texture, nullptr)))
    {
        g_layer.texture = nullptr;
        // Closing here makes the next VIDEO_Load start from the file again instead of finding a
        // half-prepared video.
        CloseVideoAndFile();
        APP_DebugPrintf("VIDEO_Load(): Unable to create textures\n");
        return false;
    }
    if (!g_layer.skipNextClear)
        ClearAndPresent();
    g_layer.skipNextClear = false;
    VIDEO_BuildQuad();
    return true;
}

bool VIDEO_Advance()
{
    if (!g_layer.video)
        return false;
    VideoPlayback& request = VIDEO_Playback();
    // Bink counts frames from 1, so equality means that the last frame has been shown. A looping
    // video never ends here.
    if (!request.loop && g_layer.video->LastFrameNum == g_layer.video->Frames)
        return false;
    // The player's thread never reads the main thread's pause flag.
    if (BinkWait(g_layer.video) || (!g_layer.drivenByPlayer && (request.held || GamePaused != 0)))
        return true;
    // At the stop frame nothing is decoded or stepped, yet the video still counts as playing. With
    // a stop frame of 100, frame 99 is decoded, FrameNum becomes 100 and the picture of 99 stays.
    // The value -1 matches no frame.
    if (static_cast<std::int32_t>(g_layer.video->FrameNum) != request.stopFrame)
    {
        VIDEO_DecodeFrame();
        BinkNextFrame(g_layer.video);
    }
    return true;
}

void VIDEO_DecodeFrame()
{
    if (!g_layer.video)
        return;
    // Decoding comes before the texture check, so playback goes on while the texture is released.
    // The device lock is needed only for the copy below.
    BinkDoFrame(g_layer.video);
    if (!g_layer.texture)
        return;
    PLAT_D3DDeviceLock hold(Device());
    D3DLOCKED_RECT locked{};
    if (FAILED(g_layer.texture->LockRect(0, &locked, nullptr, 0)))
        return;
    D3DSURFACE_DESC description{};
    g_layer.texture->GetLevelDesc(0, &description);
    // The copy never writes past the locked level: at most its rows.
    const DWORD rows = std::min<DWORD>(g_layer.video->Height, description.Height);
    BinkCopyToBuffer(g_layer.video, locked.pBits, locked.Pitch, rows, 0, 0, kCopyFlags);
    g_layer.texture->UnlockRect(0);
}

void VIDEO_BuildQuad()
{
    PLAT_D3DDeviceLock hold(Device());
    if (!g_layer.quad)
    {
        g_layer.quad = g_PCBufferRegistry.CreateVertexBuffer(4, kQuadStride, kQuadFvf);
        if (!g_layer.quad)
            return;
    }
    const float w = static_cast<float>(PCGetBackBufferWidth());
    const float h = static_cast<float>(PCGetBackBufferHeight());
    const float u = g_layer.uScale;
    const float v = g_layer.vScale;
    // Corners run clockwise from the top left. The far ones use the scales so that the unused
    // texture border stays off screen. Colour 0 is harmless because the colour stage takes the
    // texture alone and blending is off.
    const QuadVertex vertices[4] = {
        {0, 0, 0, 1, 0, 0, 0}, {w, 0, 0, 1, 0, u, 0}, {w, h, 0, 1, 0, u, v}, {0, h, 0, 1, 0, 0, v}};
    std::memcpy(g_layer.quad->host, vertices, sizeof vertices);
    g_layer.quad->Init(true);
    g_layer.quadOutdated = false;
}

void VIDEO_Render()
{
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    {
        // The whole draw under the device's lock: a call of the loading main thread between the states and
        // the draw would change what is drawn.
        PLAT_D3DDeviceLock hold(device);
        if (!g_layer.quad)
            return;
        if (!g_layer.drivenByPlayer && g_PCRender.CheckLostDevice())
            ClearAndPresent();
        else if (g_layer.quadOutdated)
            VIDEO_BuildQuad();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // The calls below set states directly on the device, bypassing this cache.
        g_RenderStateCache.Reset();
        device->SetStreamSource(0, g_layer.quad->device, 0, kQuadStride);
        device->SetFVF(kQuadFvf);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        // No pixel shader: the fixed-function stages set above produce the picture.
        device->SetPixelShader(nullptr);
        if (PCIndexBuffer* indices = g_PCBufferRegistry.GetQuadIndexBuffer(1))
        {
            device->SetIndices(indices->device);
            device->SetTexture(0, g_layer.texture);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        APP_MenuTransition.fade = 1.0f;
        TXT_GetScreenTexts().Draw();
        g_PCRender.EndScene();
    }
    // Present waits for the display's tick outside the lock: the main thread loads meanwhile.
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // The scene is open on entry and must be open again on return, so the lock is taken once more
    // for BeginScene.
    PLAT_D3DDeviceLock hold(device);
    g_PCRender.BeginScene();
}

void VIDEO_Close()
{
    VideoPlayback& request = VIDEO_Playback();
    request.closed = true;
    // Asked before ClearInterstitial below; in the other order the answer would be lost. This part
    // and the stop point reset run even when no video is open.
    if (StreamingLoader* loader = APP_StreamingLoader(); loader && !LoadingVideoPlayer::GetInstance().HasInterstitial())
        loader->SetLoadAllowed(true);
    if (g_layer.video)
    {
        PLAT_D3DDeviceLock hold(Device());
        g_PCRender.RestoreMainTarget();
        if (IDirect3DDevice9* device = Device())
            device->SetPixelShader(nullptr);
        CloseVideoAndFile();
        ReleaseTexture();
        if (!SNDG_SoundOn)
            ReleaseOwnedSound();
        ReleaseQuad();
        g_RenderStateCache.Reset();
        LoadingVideoPlayer::GetInstance().ClearInterstitial();
    }
    request.stopTime = -1.0f;
    request.stopFrame = -1;
    if (g_layer.clearTextsOnClose)
        TXT_GetScreenTexts().Reset();
}

int VIDEO_GetFrameCount()
{
    return g_layer.video ? static_cast<int>(g_layer.video->Frames) : -1;
}

int VIDEO_GetFrameNum()
{
    return g_layer.video ? static_cast<int>(g_layer.video->FrameNum) : -1;
}

float VIDEO_GetFrameRate()
{
    // Bink stores the rate as a fraction: 2997 over 100 gives 29.97 frames per second.
    return g_layer.video
               ? static_cast<float>(g_layer.video->FrameRate) / static_cast<float>(g_layer.video->FrameRateDiv)
               : -1.0f;
}

void VIDEO_GotoFrame(int frame)
{
    if (g_layer.video)
    {
        // BinkGoto only moves the position, so the frame is decoded at once to bring the texture
        // up to date. The frame number is not range-checked.
        BinkGoto(g_layer.video, static_cast<DWORD>(frame), 0);
        VIDEO_DecodeFrame();
    }
}

void VIDEO_Pause()
{
    if (g_layer.video)
        BinkPause(g_layer.video, 1);
}

void VIDEO_Hold()
{
    // Unlike VIDEO_Pause, this leaves Bink running and only keeps VIDEO_Advance from stepping; it
    // has no effect while the player drives the layer.
    VIDEO_Playback().held = true;
}

void VIDEO_Unhold()
{
    VIDEO_Playback().held = false;
}

void VIDEO_SetBink(HBINK bink)
{
    // The previous video is not closed here. The new one belongs to the layer from now on, and
    // VIDEO_Close will close it.
    g_layer.video = bink;
}

void VIDEO_SkipNextClear()
{
    g_layer.skipNextClear = true;
}

void VIDEO_SetKeepScreenTexts(int keep)
{
    g_layer.clearTextsOnClose = keep == 0;
}

void VIDEO_OnDeviceRestored()
{
    // The quad is sized in back buffer pixels, so a restored device may need new corners.
    if (VIDEO_Playback().openRequested || g_layer.video)
        VIDEO_BuildQuad();
    else
        g_layer.quadOutdated = true;
}

void VIDEO_ReleaseDeviceObjects()
{
    PLAT_D3DDeviceLock hold(Device());
    // The video and its quad stay; a later VIDEO_Load can make a new texture for the video that is
    // still open.
    ReleaseTexture();
    if (!SNDG_SoundOn)
        ReleaseOwnedSound();
}

void VIDEO_SetDrivenByPlayer(bool driven)
{
    g_layer.drivenByPlayer = driven;
}

IDirect3DTexture9* VIDEO_GetTexture()
{
    return g_layer.texture;
}

void VIDEO_GetScales(float* u, float* v)
{
    *u = g_layer.uScale;
    *v = g_layer.vScale;
}

IDirectSound8* VIDEO_GetSoundObject()
{
    return g_layer.sound;
}

HBINK VIDEO_GetBink()
{
    return g_layer.video;
}

const void* VIDEO_GetQuadVertices()
{
    // Points into the quad's own memory, so it is valid only until the quad is released.
    return g_layer.quad ? g_layer.quad->host : nullptr;
}
