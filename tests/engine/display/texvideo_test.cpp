/*
 * Plays small MPEG-2 streams through the video texture generator and reads the resulting texture
 * pixels back. A test encodes a stream in memory, stores it in an archive under one fixed key,
 * opens that archive through the loader fixture and then attaches a 32 x 16 dynamic texture to it.
 * Calls to the generator's update then step through the pictures, and the generator's state shows
 * what the decoder made of the stream. The archive has to be open before the texture is added, and
 * a test that goes through several streams closes the dynamic textures before it opens the next
 * one, because texture 0 is used again each time.
 */
#include "engine/display/texvideo.h"

#include "engine/display/dyntexture.h"
#include "engine/display/texture.h"
#include "platform/mpeg2_decoder.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/texture_table.h"
#include "tools/video/mpeg2writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace texvideo_test
{
using namespace tvm_tools;

constexpr std::uint32_t kStreamKey = 0x31000001;

// Red, green and blue pictures, one after the other.
std::vector<std::uint8_t> ThreeColourStream(unsigned frames)
{
    // The picture is twice the 32 x 16 texture in each direction, so a plain copy of its rows
    // would not pass for sampling.
    mpeg2w::StreamOptions options;
    options.width = 64;
    options.height = 32;
    options.frames = frames;
    options.groupLength = 3;
    options.anchorDistance = 1;
    options.colour = [](unsigned frame, unsigned, unsigned)
    {
        static const mpeg2w::Ycc colours[3] = {mpeg2w::FromRgb(255, 0, 0), mpeg2w::FromRgb(0, 255, 0),
                                               mpeg2w::FromRgb(0, 0, 255)};
        return colours[frame % 3];
    };
    return mpeg2w::Encode(options).bytes;
}

// Builds the generator's eight bytes as two little-endian words, the length first and the key
// second: key 0x31000001 becomes 01 00 00 31 in bytes 4 to 7. The data is 8 bytes long whatever
// lengthWord says, so a value other than 8 contradicts the real size.
std::vector<std::uint8_t> GeneratorData(std::uint32_t lengthWord, std::uint32_t key)
{
    std::vector<std::uint8_t> data(8);
    for (int i = 0; i < 4; ++i)
    {
        data[i] = static_cast<std::uint8_t>(lengthWord >> (8 * i));
        data[4 + i] = static_cast<std::uint8_t>(key >> (8 * i));
    }
    return data;
}

// Near a primary colour: the channel of the colour high, the others low (the decoder rounds).
bool Near(std::uint32_t pixel, int channel)
{
    for (int c = 0; c < 3; ++c)
    {
        // Shifts of 16, 8 and 0 pick red, green and blue for c = 0, 1 and 2; the top byte is
        // ignored.
        const int value = static_cast<int>((pixel >> (8 * (2 - c))) & 0xFF);
        // The limits themselves pass: 0x00E61919 (230, 25, 25) is near red. Black fails for each
        // channel and so does white, so neither an untouched texture nor white padding can be
        // taken for a picture's colour.
        if (c == channel ? value < 230 : value > 25)
        {
            return false;
        }
    }
    return true;
}

class TexVideoTest : public LoaderTest
{
protected:
    // Registers the generators and puts one texture in the table, at index 0, which AddVideo then
    // names. Its 32 and 16 must agree with the size AddVideo gives the generator.
    void SetUp() override
    {
        LoaderTest::SetUp();
        TEX_InitGenerators();
        TEX_Texture texture{};
        texture.key = 0x2000;
        texture.wordA = 32;
        texture.wordB = 16;
        TextureTable_Set({texture});
    }
    // The dynamic textures are closed while the context and the loader are still up. Taking the
    // display output empties it, so one test's messages do not reach the next.
    void TearDown() override
    {
        TEX_CloseDynamicTextures(m_context.get());
        TextureTable_Set({});
        TakeDisplayOutput();
        LoaderTest::TearDown();
    }

    // Makes an archive whose single item is the stream, found under kStreamKey. A failed assertion
    // here leaves only this helper; the calling test runs on with the failure recorded.
    void OpenStream(const std::vector<std::uint8_t>& stream)
    {
        BigArchive archive;
        archive.items.push_back({stream, false});
        archive.fatBlocks = {{{kStreamKey, ItemTarget(0)}}};
        ASSERT_TRUE(Open(archive));
    }

    // Carries the generator's state from its creation to texture 0 and prepares it, so the
    // returned texture is ready for update. The pointer is good until TEX_CloseDynamicTextures; a
    // caller wanting a second video closes the first, since the lookup is by index 0.
    TEX_DynamicTexture* AddVideo(const std::vector<std::uint8_t>& data)
    {
        void* state = TEX_InitGenerator(3, data.data(), static_cast<std::uint32_t>(data.size()), 32, 16);
        TEX_AddDynamicTexture(0, 3, 0, state);
        TEX_PrepareDynamicTextures(m_context.get());
        return TEX_FindDynamicTexture(0);
    }

    DisplayContextScope m_context;
};

TEST_F(TexVideoTest, DecodesEveryPictureToItsColourAndWraps)
{
    OpenStream(ThreeColourStream(3));
    TEX_DynamicTexture* texture = AddVideo(GeneratorData(8, kStreamKey));
    ASSERT_NE(texture->pixels, nullptr);
    // Seven updates over three pictures pass the end of the stream twice: steps 3 and 6 must be
    // red again, with no update lost to the wrap.
    const int expected[] = {0, 1, 2, 0, 1, 2, 0};
    for (int step = 0; step < 7; ++step)
    {
        ASSERT_EQ(texture->generator->update(texture), 1);
        // The samples are the two ends of the first row, row 8 column 17, and the last pixel of
        // the texture.
        for (const int pixel : {0, 31, 8 * 32 + 17, 16 * 32 - 1})
        {
            EXPECT_TRUE(Near(texture->pixels[pixel], expected[step]))
                << "update " << step << " pixel " << pixel << std::hex << " 0x" << texture->pixels[pixel];
        }
    }
    // The state keeps the stream's own picture size, not the texture's 32 x 16.
    const auto* stream = static_cast<const TEX_VideoStream*>(texture->state);
    EXPECT_EQ(stream->pictureWidth, 64u);
    EXPECT_EQ(stream->pictureHeight, 32u);
    EXPECT_EQ(stream->optionFlags, 0xC00u);
}

// A picture whose width is not a whole number of macroblocks has rows longer than its width: each texture
// row samples its own picture row, never the padding. Columns 0-15 red, 16-31 green, the rest blue up to the
// picture's width, white padding.
TEST_F(TexVideoTest, PicturesAreSampledRowByRowAtTheirPitch)
{
    // Macroblocks are 16 pixels wide, so 40 is padded to 48 and 72 to 80, while 48 has no padding
    // and serves as the plain case.
    for (const unsigned width : {40u, 48u, 72u})
    {
        mpeg2w::StreamOptions options;
        options.width = width;
        options.height = 16;
        options.frames = 1;
        options.groupLength = 1;
        options.anchorDistance = 1;
        options.colour = [width](unsigned, unsigned bx, unsigned)
        {
            // The callback is given 8-pixel blocks. At width 40, block 4 starts at 32 and is blue,
            // and block 5 starts at 40 and is white. Stepping rows by 40 instead of 48 would start
            // texture row 1 in that white, which Near rejects.
            const unsigned x = bx * 8;
            return x < 16      ? mpeg2w::FromRgb(255, 0, 0)
                   : x < 32    ? mpeg2w::FromRgb(0, 255, 0)
                   : x < width ? mpeg2w::FromRgb(0, 0, 255)
                               : mpeg2w::FromRgb(255, 255, 255);
        };
        OpenStream(mpeg2w::Encode(options).bytes);
        TEX_DynamicTexture* texture = AddVideo(GeneratorData(8, kStreamKey));
        ASSERT_EQ(texture->generator->update(texture), 1) << width;
        for (unsigned row = 0; row < 16; ++row)
        {
            for (unsigned column = 0; column < 32; ++column)
            {
                // Multiplying before dividing keeps the fraction until the end: at width 40,
                // column 12 samples x = 15 (red), column 13 samples x = 16 (green) and column 31
                // samples x = 38 (blue).
                const unsigned x = column * width / 32;
                const int channel = x < 16 ? 0 : x < 32 ? 1 : 2;
                ASSERT_TRUE(Near(texture->pixels[row * 32 + column], channel))
                    << width << " row " << row << " column " << column << std::hex << " 0x"
                    << texture->pixels[row * 32 + column];
            }
        }
        TEX_CloseDynamicTextures(m_context.get());
    }
}

TEST_F(TexVideoTest, ALengthWordThatDiffersGivesNoStream)
{
    OpenStream(ThreeColourStream(3));
    for (const std::uint32_t lengthWord : {7u, 9u, 0u})
    {
        TEX_DynamicTexture* texture = AddVideo(GeneratorData(lengthWord, kStreamKey));
        const auto* stream = static_cast<const TEX_VideoStream*>(texture->state);
        // All ones in both fields marks a state without a stream. Update then returns 0, whereas a
        // stream that is found but holds no decodable picture still returns 1.
        EXPECT_EQ(stream->streamKey, 0xFFFFFFFFu);
        EXPECT_EQ(stream->position, 0xFFFFFFFFu);
        EXPECT_EQ(texture->generator->update(texture), 0);
        EXPECT_EQ(texture->pixels[0], 0u);
        TEX_CloseDynamicTextures(m_context.get());
    }
    // A key the archive does not hold: no data either.
    TEX_DynamicTexture* texture = AddVideo(GeneratorData(8, 0x31000002));
    EXPECT_EQ(texture->generator->update(texture), 0);
}

// A cut or damaged stream plays what it holds and never writes what it could not decode: cut before its first
// picture the texture stays as it was; cut after its last picture, without its end code, it still plays every
// picture and wraps; with a damaged byte the first picture still shows and comes back when the stream wraps.
TEST_F(TexVideoTest, TruncatedOrDamagedStreamsPlayWhatTheyHold)
{
    const std::vector<std::uint8_t> whole = ThreeColourStream(3);
    struct Case
    {
        std::size_t cut;
        std::size_t damagedByte; // 0: none
        enum
        {
            Nothing,
            EveryPicture,
            FirstPictureComesBack
        } plays;
    };
    // The first number is how many bytes are kept. Cutting 4 bytes removes the whole end code,
    // cutting 3 leaves its first byte behind. The last two cases also damage a byte part of the
    // way into what is kept.
    for (const Case& c : {Case{1, 0, Case::Nothing}, Case{40, 0, Case::Nothing},
                          Case{whole.size() - 4, 0, Case::EveryPicture}, Case{whole.size() - 3, 0, Case::EveryPicture},
                          Case{whole.size() / 2, whole.size() / 6, Case::FirstPictureComesBack},
                          Case{whole.size() - 3, (whole.size() - 3) / 3, Case::FirstPictureComesBack}})
    {
        SCOPED_TRACE(testing::Message() << "cut " << c.cut << " damaged " << c.damagedByte);
        std::vector<std::uint8_t> stream(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.cut));
        if (c.damagedByte != 0)
        {
            // Flipping all eight bits guarantees that the byte changes, whatever it held.
            stream[c.damagedByte] ^= 0xFF;
        }
        OpenStream(stream);
        TEX_DynamicTexture* texture = AddVideo(GeneratorData(8, kStreamKey));
        const auto* state = static_cast<const TEX_VideoStream*>(texture->state);
        int redUpdates = 0;
        for (int step = 0; step < 8; ++step)
        {
            ASSERT_EQ(texture->generator->update(texture), 1) << step;
            // Row 6, column 8. One pixel is enough because each picture has a single colour.
            const std::uint32_t pixel = texture->pixels[200];
            redUpdates += Near(pixel, 0) ? 1 : 0;
            if (c.plays == Case::Nothing)
            {
                EXPECT_EQ(state->picture, nullptr);
                EXPECT_EQ(state->pictureWidth, 0u);
                for (unsigned i = 0; i < 32 * 16; ++i)
                {
                    ASSERT_EQ(texture->pixels[i], 0u) << step << " pixel " << i;
                }
            }
            else if (c.plays == Case::EveryPicture)
            {
                EXPECT_TRUE(Near(pixel, step % 3)) << step << std::hex << " 0x" << pixel;
            }
            else if (step == 0)
            {
                EXPECT_TRUE(Near(pixel, 0)) << std::hex << "0x" << pixel;
                EXPECT_EQ(state->pictureWidth, 64u);
            }
        }
        if (c.plays == Case::FirstPictureComesBack)
        {
            // Step 0 is already required to be red, so a count of two needs a red update later on.
            // An intact stream would give three, at steps 0, 3 and 6; what the damaged pictures
            // look like is left open.
            EXPECT_GE(redUpdates, 2);
        }
        TEX_CloseDynamicTextures(m_context.get());
    }
}

// A stream may declare pictures up to 4095 x 4095 whatever the texture: up to four times the texture's size
// each way it plays, beyond that it is refused at its sequence header, before a picture is decoded, and
// said once for that stream, however many updates follow.
TEST_F(TexVideoTest, PicturesLargerThanFourTimesTheTextureAreRefused)
{
    struct Case
    {
        unsigned width;
        unsigned height;
        bool plays;
    };
    // Four times 32 x 16 is 128 x 64, which still plays. 144 x 64 and 128 x 80 each go one
    // macroblock over in one direction only, so either direction alone is enough to refuse.
    for (const Case& c :
         {Case{128, 64, true}, Case{32, 16, true}, Case{144, 64, false}, Case{128, 80, false}, Case{1024, 1024, false}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        mpeg2w::StreamOptions options;
        options.width = c.width;
        options.height = c.height;
        options.frames = 3;
        options.groupLength = 3;
        options.anchorDistance = 1;
        options.colour = [](unsigned, unsigned, unsigned) { return mpeg2w::FromRgb(255, 0, 0); };
        OpenStream(mpeg2w::Encode(options).bytes);
        TEX_DynamicTexture* texture = AddVideo(GeneratorData(8, kStreamKey));
        for (int step = 0; step < 3; ++step)
        {
            // A refused stream still returns 1, so the refusal shows in the state and the output,
            // not in this result.
            EXPECT_EQ(texture->generator->update(texture), 1);
        }
        const auto* stream = static_cast<const TEX_VideoStream*>(texture->state);
        EXPECT_EQ(stream->pictureWidth, c.plays ? c.width : 0u);
        EXPECT_EQ(stream->picture != nullptr, c.plays);
        EXPECT_EQ(stream->decoder->Refused(), !c.plays);
        TEX_CloseDynamicTextures(m_context.get());
    }
    // Output is gathered over the whole loop: nine updates of refused streams must leave three
    // lines, in the order of the cases, and the streams that play must leave none.
    const std::vector<std::string> said = TakeDisplayOutput();
    const std::vector<std::string> refused = {"(144 x 64)", "(128 x 80)", "(1024 x 1024)"};
    ASSERT_EQ(said.size(), refused.size());
    for (std::size_t i = 0; i < said.size(); ++i)
    {
        EXPECT_EQ(said[i], "Video texture 0: the stream's pictures " + refused[i] +
                               " are too large for the texture (32 x 16): not played\n");
    }
}

TEST_F(TexVideoTest, TheReadCallbackServesChunksOfTheStreamAndRewinds)
{
    std::vector<std::uint8_t> bytes(5000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // The product wraps at 256: byte 1 is 7 and byte 37 is 259 - 256 = 3. It is not a video,
        // only bytes to be read back.
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    OpenStream(bytes);
    // Needed for its effect alone: the read and rewind calls take no stream, so they work on
    // shared state that has to be set up first.
    TEX_DynamicTexture* texture = AddVideo(GeneratorData(8, kStreamKey));
    (void)texture;
    std::uint8_t chunk[TEX_VIDEO_CHUNK];
    // The decoder may have read ahead at its start: rewind first.
    TEX_VideoRewind();
    EXPECT_EQ(TEX_VideoRead(chunk), 2048u);
    EXPECT_EQ(chunk[1], 7);
    EXPECT_EQ(TEX_VideoRead(chunk), 2048u);
    // The last chunk is short, 5000 - 4096 = 904 bytes. The read after it gives 0 and goes on
    // giving nothing until a rewind; reading does not wrap by itself.
    EXPECT_EQ(TEX_VideoRead(chunk), 5000u - 4096u);
    EXPECT_EQ(chunk[0], static_cast<std::uint8_t>(4096 * 7));
    EXPECT_EQ(TEX_VideoRead(chunk), 0u);
    TEX_VideoRewind();
    EXPECT_EQ(TEX_VideoRead(chunk), 2048u);
    EXPECT_EQ(chunk[1], 7);
}

} // namespace texvideo_test
