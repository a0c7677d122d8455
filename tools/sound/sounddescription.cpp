/*
 * Reads a line-based description of sound content into a SoundDescription and turns such a
 * description into named file contents. ParseSoundDescription feeds the lines in order to one
 * Parser, whose Statement passes a line on to Container and then Project until its first word is
 * known. Earlier statements prepare what later ones use: data waits to be encoded, stored as a
 * sample or queued as a track, and slots wait for a synth. Sounds, events and extra words go to
 * the bank or map opened last. SoundDescriptionFiles then runs the writers over the result.
 */
#include "tools/sound/sounddescription.h"

#include "tools/archive/filebytes.h"
#include "tools/archive/textlines.h"
#include "tools/sound/soundadpcm.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"
#include "tools/sound/soundima.h"
#include "tools/sound/soundmultitrack.h"
#include "tools/sound/soundvorbis.h"
#include "tools/sound/soundwav.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
// These go into sample descriptors and MultiTrack track tables as they are, and also tell Encode
// and Sample whether the pending bytes are still PCM.
constexpr std::uint32_t kDecoderPcm = 1;
constexpr std::uint32_t kDecoderAdpcm = 2;
constexpr std::uint32_t kDecoderIma = 3;
constexpr std::uint32_t kDecoderVorbis = 4;

// The token is copied because strtod needs a terminated string. The whole token must be consumed,
// so "1.5x" fails, and so do an empty token, "inf" and "nan".
double Real(const Line& line, std::string_view token)
{
    const std::string text(token);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
    {
        Fail(line, "'" + text + "' is not a number");
    }
    return value;
}

// The sign is taken off before Number reads the digits and put back in 64 bits, so the negation
// cannot wrap.
std::int64_t Integer(const Line& line, std::string_view token)
{
    const bool negative = !token.empty() && token.front() == '-';
    const std::string_view digits = negative ? token.substr(1) : token;
    const std::int64_t magnitude = Number(line, digits);
    return negative ? -magnitude : magnitude;
}

// A hexadecimal integer may end in the digit 'f'; it is never a real.
bool IsHexadecimal(std::string_view token)
{
    // The minus sign is skipped, so "-0x1f" counts as hexadecimal, while a bare "0x" with no
    // digits does not.
    const std::string_view digits = !token.empty() && token.front() == '-' ? token.substr(1) : token;
    return digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
}

// Reads one 32-bit word in any of three notations. A final 'r' gives 16.16 fixed point ("1.5r" is
// 98304), a final 'f' goes through SoundFloatWord, and the rest are integers. The hexadecimal test
// must come first, or "0x1f" would be read as a float instead of 31.
std::uint32_t Word(const Line& line, std::string_view token)
{
    if (!token.empty() && !IsHexadecimal(token) && (token.back() == 'r' || token.back() == 'f'))
    {
        const double value = Real(line, token.substr(0, token.size() - 1));
        if (token.back() == 'f')
        {
            return SoundFloatWord(static_cast<float>(value));
        }
        if (std::abs(value) >= 32768.0)
        {
            Fail(line, "'" + std::string(token) + "' does not fit 16.16");
        }
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 65536.0)));
    }
    const std::int64_t value = Integer(line, token);
    // The range joins the signed and the unsigned one, so both -1 and 0xFFFFFFFF are accepted and
    // give the same word.
    if (value < -2147483648LL || value > 0xFFFFFFFFLL)
    {
        Fail(line, "'" + std::string(token) + "' does not fit 32 bits");
    }
    return static_cast<std::uint32_t>(value);
}

// The same 16.16 scaling as Word's 'r' suffix, for statements whose value is written as a plain
// number: -6 becomes -393216.
std::int32_t RealWord(double value)
{
    return static_cast<std::int32_t>(std::lround(value * 65536.0));
}

// OFFSET=WORD pairs from the token at `first` on.
std::vector<std::pair<std::size_t, std::uint32_t>> Words(const Line& line, std::size_t first, std::size_t size)
{
    std::vector<std::pair<std::size_t, std::uint32_t>> words;
    for (std::size_t i = first; i < line.tokens.size(); ++i)
    {
        const std::string_view token = line.tokens[i];
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos)
        {
            Fail(line, "'" + std::string(token) + "' is not OFFSET=WORD");
        }
        const std::uint32_t offset = Number(line, token.substr(0, equals));
        // A word must lie wholly inside the record: with a size of 108 the last offset accepted is
        // 104. Checking here gives an error that names the line.
        if (offset % 4 != 0 || offset + 4 > size)
        {
            Fail(line, "word offset " + std::to_string(offset) + " outside the record");
        }
        // Pairs keep the order of the line and repeated offsets are not merged; for an event,
        // WriteSoundEvent lets the last one win.
        words.emplace_back(offset, Word(line, token.substr(equals + 1)));
    }
    return words;
}

// A name that is too long is refused, not shortened. The limit itself is still allowed, and it
// counts bytes.
std::string Name(const Line& line, std::string_view token, std::size_t limit)
{
    if (token.size() > limit)
    {
        Fail(line, "'" + std::string(token) + "' is longer than " + std::to_string(limit) + " characters");
    }
    return std::string(token);
}

// One piece of audio between the statement that makes it and the one that stores it. Encode
// replaces bytes, frames and decoder but leaves pcm alone, so pcm goes on describing the source
// format of coded data.
struct PendingData
{
    SoundPcm pcm;
    std::uint32_t frames = 0;
    std::uint32_t decoder = kDecoderPcm;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::int16_t> Samples16(const std::vector<std::uint8_t>& bytes)
{
    // An odd last byte is dropped. Copying the bytes avoids reading the byte buffer through a
    // 16-bit pointer.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Carries the state from one statement to the next. A sample leaves data in place, so several
// samples can store the same audio; a track moves it out. Tracks pile up until a multitrack takes
// them, and slots until a synth does. The folder is held by reference and must outlive the parser.
struct Parser
{
    const std::filesystem::path& folder;
    SoundDescription out;
    // At most one of these two is set: opening a bank clears map and opening a map clears bank.
    // They point into the vectors of out, which must not reallocate while parsing goes on.
    SoundBank* bank = nullptr;
    SoundMap* map = nullptr;
    std::optional<PendingData> data;
    std::vector<PendingData> tracks;
    std::vector<SoundSynthSlot> slots;

    // At least that many tokens.
    static void Need(const Line& line, std::size_t count)
    {
        // For statements with optional values; those of a fixed length use RequireTokens. The
        // token reads that follow rely on Fail not returning.
        if (line.tokens.size() < count)
        {
            Fail(line, "'" + std::string(line.tokens[0]) + "' takes more values");
        }
    }

    void RequireContainer(const Line& line)
    {
        if (bank == nullptr && map == nullptr)
        {
            Fail(line, "'" + std::string(line.tokens[0]) + "' needs a bank or a map before it");
        }
    }

    // These three pick the open container and dereference map when there is no bank, so a
    // statement must pass RequireContainer before it uses them.
    std::vector<std::vector<std::uint8_t>>& Events() { return bank ? bank->events : map->events; }
    std::vector<std::vector<std::uint8_t>>& Descriptors() { return bank ? bank->descriptors : map->descriptors; }
    std::vector<std::uint8_t>& Extra() { return bank ? bank->extra : map->extra; }

    SoundSubmap& Submap(const Line& line)
    {
        // The submap opened last in the current map. An open bank leaves map null, so submap
        // statements fail there as well.
        if (map == nullptr || map->submaps.empty())
        {
            Fail(line, "'" + std::string(line.tokens[0]) + "' needs a submap before it");
        }
        return map->submaps.back();
    }

    // The sub-block of that memory kind of the bank or the submap (made when missing), 4-byte aligned.
    std::vector<std::uint8_t>& SubBlock(const Line& line, std::int32_t kind)
    {
        // Finds the block by a linear search, and a new one goes at the end, so blocks are written
        // in order of first use. The callers do the padding to 4 bytes. The reference is good
        // until another block is added to the same container.
        if (bank != nullptr)
        {
            for (SoundSubBlock& block : bank->subBlocks)
            {
                if (block.id == kind)
                {
                    return block.data;
                }
            }
            bank->subBlocks.push_back({kind, {}});
            return bank->subBlocks.back().data;
        }
        SoundSubmap& submap = Submap(line);
        for (SoundSubmapBlock& block : submap.subBlocks)
        {
            if (block.id == kind)
            {
                return block.data;
            }
        }
        submap.subBlocks.push_back({kind, {}, 0});
        return submap.subBlocks.back().data;
    }

    // The last stop of the dispatch, so a word that no handler knows fails here. These statements
    // change project-wide values and need no open bank or map.
    void Project(const Line& line)
    {
        const std::string_view what = line.tokens[0];
        SoundProject& p = out.project;
        if (what == "project")
        {
            RequireTokens(line, 2);
            out.name = Name(line, line.tokens[1], 32);
        }
        else if (what == "loadtype")
        {
            RequireTokens(line, 2);
            p.loadType = Name(line, line.tokens[1], 8);
        }
        else if (what == "localised")
        {
            RequireTokens(line, 2);
            p.localised = Word(line, line.tokens[1]);
        }
        else if (what == "maxstreams")
        {
            RequireTokens(line, 2);
            p.maxStreams = Word(line, line.tokens[1]);
        }
        else if (what == "streamtime")
        {
            RequireTokens(line, 2);
            p.streamTime = Word(line, line.tokens[1]);
        }
        else if (what == "eventnames")
        {
            RequireTokens(line, 2);
            p.eventNames = Word(line, line.tokens[1]);
        }
        else if (what == "obstruction")
        {
            RequireTokens(line, 2);
            p.obstructionRatio = static_cast<float>(Real(line, line.tokens[1]));
        }
        else if (what == "setting")
        {
            RequireTokens(line, 3);
            const std::uint32_t offset = Number(line, line.tokens[1]);
            if (offset < 20 || offset > 56 || offset % 4 != 0 || offset == 24 || offset == 28)
            {
                Fail(line, "a setting is a header word at 20 or 32 to 52");
            }
            // Settings are addressed by their header offset: 20 is index 0 and 32 is index 3.
            p.settings[(offset - 20) / 4] = Word(line, line.tokens[2]);
        }
        else if (what == "reverb")
        {
            RequireTokens(line, 2);
            p.reverbs.push_back({static_cast<std::int32_t>(Word(line, line.tokens[1])), {}});
        }
        else if (what == "occlusion")
        {
            RequireTokens(line, 6);
            p.occlusions.push_back(
                {static_cast<std::int32_t>(Word(line, line.tokens[1])),
                 static_cast<std::int32_t>(Word(line, line.tokens[2])), static_cast<float>(Real(line, line.tokens[3])),
                 static_cast<float>(Real(line, line.tokens[4])), static_cast<float>(Real(line, line.tokens[5]))});
        }
        else if (what == "channel")
        {
            RequireTokens(line, 3);
            p.channels.push_back(
                {Name(line, line.tokens[2], 255), static_cast<std::int32_t>(Word(line, line.tokens[1]))});
        }
        else if (what == "texture")
        {
            RequireTokens(line, 5);
            p.textures.push_back({static_cast<std::int32_t>(Word(line, line.tokens[1])), Word(line, line.tokens[2]),
                                  static_cast<float>(Real(line, line.tokens[3])),
                                  static_cast<float>(Real(line, line.tokens[4]))});
        }
        else if (what == "toc")
        {
            Need(line, 2);
            // A third token other than 'localised' leaves the flag false, so the count check below
            // turns it down; no separate test is needed.
            const bool localised = line.tokens.size() > 2 && line.tokens[2] == "localised";
            if (line.tokens.size() > (localised ? 3u : 2u))
            {
                Fail(line, "'toc' takes a name and 'localised'");
            }
            p.toc.push_back({Name(line, line.tokens[1], 40), localised});
        }
        else if (what == "bankset")
        {
            Need(line, 2);
            SoundBankSet set{Name(line, line.tokens[1], 36), {}};
            for (std::size_t i = 2; i < line.tokens.size(); ++i)
            {
                set.members.push_back(Name(line, line.tokens[i], 36));
            }
            p.bankSets.push_back(std::move(set));
        }
        else if (what == "default")
        {
            RequireTokens(line, 4);
            const std::uint32_t pair = Number(line, line.tokens[1]);
            if (pair < 1 || pair > 6)
            {
                Fail(line, "default pairs are 1 to 6");
            }
            // Pairs are numbered from 1 in the description and from 0 in the arrays. The first
            // value is a plain number stored as 16.16, the second an ordinary word.
            p.defaultTimes[pair - 1] = RealWord(Real(line, line.tokens[2]));
            p.defaultWords[pair - 1] = static_cast<std::int32_t>(Word(line, line.tokens[3]));
        }
        else if (what == "rolloff")
        {
            RequireTokens(line, 5);
            for (std::size_t i = 0; i < 4; ++i)
            {
                p.rollOff[i] = static_cast<std::int32_t>(Word(line, line.tokens[i + 1]));
            }
        }
        else
        {
            Fail(line, "unknown statement '" + std::string(what) + "'");
        }
    }

    void Data(const Line& line)
    {
        Need(line, 2);
        const std::string_view kind = line.tokens[1];
        // The new audio is built aside and replaces data at the very end, so a line that fails
        // leaves the earlier data as it was.
        PendingData pending;
        if (kind == "wav")
        {
            RequireTokens(line, 3);
            SoundWavData wav;
            // Errors from loading or reading the file know nothing of the description, so they are
            // raised again through Fail with the line. The path is taken relative to folder,
            // unless it is absolute, in which case folder is ignored.
            try
            {
                wav = ReadSoundWav(LoadFile(folder / std::string(line.tokens[2])));
            }
            catch (const std::runtime_error& e)
            {
                Fail(line, e.what());
            }
            pending.pcm = wav.pcm;
            pending.bytes = std::move(wav.data);
        }
        else
        {
            Need(line, 5);
            // Generated data has rate, channels and bits in tokens 2 to 4, so the generator's own
            // values start at token 5. In "data tone 44100 1 16 440 0.5 4410" those are the
            // frequency, the level and the frame count.
            pending.pcm = {Number(line, line.tokens[2]), Number(line, line.tokens[3]), Number(line, line.tokens[4])};
            if (pending.pcm.rate == 0 || (pending.pcm.channels != 1 && pending.pcm.channels != 2) ||
                (pending.pcm.bits != 8 && pending.pcm.bits != 16))
            {
                Fail(line, "data is 8- or 16-bit PCM of 1 or 2 channels at a rate above 0");
            }
            const SoundPcm& pcm = pending.pcm;
            const auto real = [&](std::size_t i) { return Real(line, line.tokens[i]); };
            const auto number = [&](std::size_t i) { return Number(line, line.tokens[i]); };
            if (kind == "tone")
            {
                RequireTokens(line, 8);
                pending.bytes = SoundTone(pcm, real(5), real(6), number(7));
            }
            else if (kind == "noise")
            {
                RequireTokens(line, 8);
                pending.bytes = SoundNoise(pcm, real(5), number(6), number(7));
            }
            else if (kind == "click")
            {
                RequireTokens(line, 8);
                pending.bytes = SoundClick(pcm, real(5), number(6), number(7));
            }
            else if (kind == "sweep")
            {
                RequireTokens(line, 9);
                pending.bytes = SoundSweep(pcm, real(5), real(6), real(7), number(8));
            }
            else
            {
                Fail(line, "unknown data '" + std::string(kind) + "'");
            }
        }
        // Counted from the bytes, so one rule serves files and generators: 8820 bytes of 16-bit
        // mono are 4410 frames. The product comes before the division by 8, giving the bytes of
        // one frame.
        pending.frames =
            static_cast<std::uint32_t>(pending.bytes.size() / (pending.pcm.channels * pending.pcm.bits / 8));
        data = std::move(pending);
    }

    void Encode(const Line& line)
    {
        Need(line, 2);
        // Coded data no longer has the PCM decoder, so a second encode without new data fails
        // here. The encoders take 16-bit samples, which rules out 8-bit data.
        if (!data || data->decoder != kDecoderPcm || data->pcm.bits != 16)
        {
            Fail(line, "'encode' needs 16-bit PCM data before it");
        }
        const std::string_view codec = line.tokens[1];
        const std::vector<std::int16_t> samples = Samples16(data->bytes);
        const std::uint32_t channels = data->pcm.channels;
        if (codec == "ima")
        {
            RequireTokens(line, 2);
            const SoundImaEncoded ima = EncodeSoundIma(samples, channels);
            data->bytes = ima.bytes;
            // The frame count comes from what the encoder says can be decoded, not from the
            // source, since the two may differ.
            data->frames = static_cast<std::uint32_t>(ima.decoded.size() / channels);
            data->decoder = kDecoderIma;
        }
        else if (codec == "adpcm")
        {
            Need(line, 3);
            SoundAdpcmSettings settings;
            settings.bits = Number(line, line.tokens[2]);
            settings.channels = channels;
            settings.midSide = line.tokens.size() > 3 && line.tokens[3] == "midside";
            // EncodeSoundAdpcm does not check these itself: it codes anything but 4 bits with the
            // 6-bit coder, and would set the mid/side flag in the header of mono data without
            // coding that way.
            if ((settings.bits != 4 && settings.bits != 6) || (settings.midSide && channels != 2))
            {
                Fail(line, "block ADPCM is of 4 or 6 bits; mid/side needs stereo data");
            }
            const SoundAdpcmEncoded adpcm = EncodeSoundAdpcm(samples, settings);
            data->bytes = adpcm.bytes;
            // The coder cuts its input to whole words of codes, so the count can shrink: 1001 mono
            // samples at 4 bits leave 1000 frames. Block size, group size and version keep the
            // defaults of SoundAdpcmSettings.
            data->frames = static_cast<std::uint32_t>(adpcm.decoded.size() / channels);
            data->decoder = kDecoderAdpcm;
        }
        else if (codec == "vorbis")
        {
            RequireTokens(line, 3);
            const double quality = Real(line, line.tokens[2]);
            if (quality < -0.1 || quality > 1.0)
            {
                Fail(line, "the Vorbis quality is -0.1 to 1.0");
            }
            // The frame count of the PCM source is kept here, unlike in the two branches above.
            data->bytes = EncodeSoundVorbis(samples, channels, data->pcm.rate, static_cast<float>(quality));
            data->decoder = kDecoderVorbis;
        }
        else
        {
            Fail(line, "unknown encoding '" + std::string(codec) + "'");
        }
    }

    void Sample(const Line& line)
    {
        Need(line, 2);
        RequireContainer(line);
        if (!data)
        {
            Fail(line, "'sample' needs data before it");
        }
        // The format fields come from the pending data, so options can change how a sound is
        // stored and played but not what its audio is said to be.
        SoundSampleDescriptor s;
        s.id = Word(line, line.tokens[1]);
        s.frequency = data->pcm.rate;
        s.bits = data->pcm.bits;
        s.channels = data->pcm.channels;
        s.decoder = data->decoder;
        s.totalBytes = static_cast<std::uint32_t>(data->bytes.size());
        s.totalFrames = data->frames;
        std::uint32_t attackFrames = 0;
        std::int32_t kind = 0;
        for (std::size_t i = 2; i < line.tokens.size(); ++i)
        {
            const std::string_view option = line.tokens[i];
            // Fetches the value of the current option and moves the loop index past it, so the
            // value is not taken for the next option. It must therefore be called just once per
            // option.
            const auto value = [&]() -> std::string_view
            {
                if (i + 1 >= line.tokens.size())
                {
                    Fail(line, "'" + std::string(option) + "' takes a value");
                }
                return line.tokens[++i];
            };
            if (option == "looping")
            {
                s.looping = true;
            }
            else if (option == "3d")
            {
                s.is3D = true;
            }
            else if (option == "software")
            {
                s.software = true;
            }
            else if (option == "kind1")
            {
                s.inKind1 = true;
            }
            else if (option == "kind2")
            {
                kind = 2;
            }
            else if (option == "attack")
            {
                attackFrames = Number(line, value());
            }
            else if (option == "volume")
            {
                s.volume = RealWord(Real(line, value()));
            }
            else if (option == "voices")
            {
                s.voiceLimit = static_cast<std::int32_t>(Word(line, value()));
            }
            else if (option == "pairs")
            {
                s.pairs = Number(line, value());
            }
            else if (option == "pan")
            {
                s.pan = Number(line, value());
            }
            else if (option == "reverb")
            {
                s.reverb = Number(line, value());
            }
            else if (option == "streamed")
            {
                s.streamed = true;
                s.fileName = Name(line, value(), kSampleFileNameLimit);
            }
            else
            {
                Fail(line, "unknown sample option '" + std::string(option) + "'");
            }
        }
        // The attack is turned into bytes below by the size of a PCM frame, which means nothing
        // for coded data. An attack as long as the whole sound is allowed.
        if (attackFrames > s.totalFrames || (attackFrames != 0 && s.decoder != kDecoderPcm))
        {
            Fail(line, "an attack is a part of PCM data");
        }
        // Words 124 and 128 choose kind 2 when equal (or 128 is 1); word 44 chooses kind 1 before them.
        kind = s.inKind1 ? 1 : kind;
        s.kind2Right = kind == 2 ? 0 : 2;
        s.attackFrames = attackFrames;
        // 100 frames of 16-bit stereo are 100 * 2 * 16 / 8 = 400 bytes.
        s.attackBytes = attackFrames * s.channels * s.bits / 8;
        if (s.streamed)
        {
            // Streamed audio becomes a file of its own, copied unchanged, and takes no room in a
            // sub-block; the descriptor carries the file name and dataOffset is not set.
            out.streams.push_back({s.fileName, data->bytes});
        }
        else
        {
            std::vector<std::uint8_t>& block = SubBlock(line, kind);
            // Pads to the next multiple of 4 before the offset is taken: a block of 5 bytes grows
            // to 8 and the sample starts at 8. Taking the offset first would point it at the
            // padding.
            block.resize((block.size() + 3) / 4 * 4, 0);
            s.dataOffset = static_cast<std::uint32_t>(block.size());
            block.insert(block.end(), data->bytes.begin(), data->bytes.end());
        }
        Descriptors().push_back(WriteSampleDescriptor(s));
    }

    void Track(const Line& line)
    {
        RequireTokens(line, 1);
        if (!data)
        {
            Fail(line, "'track' needs data before it");
        }
        if (data->pcm.bits != 16)
        {
            Fail(line, "a track is 16-bit data, coded or not");
        }
        // Moving the contents out leaves the optional engaged, so it is reset as well. Without
        // that a following 'sample' or 'track' would pass its check with emptied audio; now it
        // needs a new 'data' line.
        tracks.push_back(std::move(*data));
        data.reset();
    }

    // multitrack ID CHANNEL [looping] [3d] [chunk BYTES] [preload BYTES] [volume DB] [streamed FILE]
    void MultiTrack(const Line& line)
    {
        Need(line, 3);
        RequireContainer(line);
        // The tracks are those queued since the last multitrack, even if another bank or map was
        // opened in between.
        if (tracks.size() < 2 || tracks.size() > 8)
        {
            Fail(line, "a MultiTrack has 2 to 8 tracks");
        }
        const std::uint32_t id = Word(line, line.tokens[1]);
        const std::uint32_t channel = Word(line, line.tokens[2]);
        bool looping = false;
        bool is3D = false;
        std::uint32_t chunk = 4096;
        std::uint32_t preload = 0;
        std::int32_t volume = 0;
        std::string fileName;
        for (std::size_t i = 3; i < line.tokens.size(); ++i)
        {
            const std::string_view option = line.tokens[i];
            if (option == "looping" || option == "3d")
            {
                (option == "looping" ? looping : is3D) = true;
                continue;
            }
            if (i + 1 >= line.tokens.size())
            {
                Fail(line, "'" + std::string(option) + "' takes a value");
            }
            // All the options left take a value, so it is fetched once here, before the name is
            // known to be valid.
            const std::string_view value = line.tokens[++i];
            if (option == "chunk")
            {
                chunk = Number(line, value);
            }
            else if (option == "preload")
            {
                preload = Number(line, value);
            }
            else if (option == "volume")
            {
                volume = RealWord(Real(line, value));
            }
            else if (option == "streamed")
            {
                fileName = Name(line, value, kSampleFileNameLimit);
            }
            else
            {
                Fail(line, "unknown MultiTrack option '" + std::string(option) + "'");
            }
        }
        // Whole 16-bit stereo frames per chunk, so a PCM track never splits a frame.
        if (chunk == 0 || chunk % 4 != 0)
        {
            Fail(line, "a track's bytes per chunk are a positive multiple of 4");
        }
        if (preload % 4 != 0)
        {
            Fail(line, "a track's preloaded bytes are a multiple of 4");
        }
        std::vector<std::vector<std::uint8_t>> trackBytes;
        std::vector<std::uint32_t> entries;
        std::uint32_t frames = 0;
        for (PendingData& track : tracks)
        {
            // Six words per track, in queue order, make up the table that goes to the extra data
            // at the end. A coded track still gives the bits and channels of its source.
            entries.insert(entries.end(),
                           {track.pcm.rate, track.pcm.bits, track.pcm.channels, track.decoder, 0, track.frames});
            // The sound lasts as long as its longest track: 1000 and 800 frames give 1000.
            frames = std::max(frames, track.frames);
            trackBytes.push_back(std::move(track.bytes));
        }
        SoundMultiTrackSettings settings;
        // Chunk and preload sizes are given once and apply to every track. With no preload the
        // list stays empty instead of holding zeros.
        settings.bytesPerChunk.assign(tracks.size(), chunk);
        if (preload != 0)
        {
            settings.preloadBytes.assign(tracks.size(), preload);
        }
        // The count is taken before the queue is emptied, because the descriptor below needs it.
        // Emptying it lets the next multitrack start afresh.
        const std::uint32_t count = static_cast<std::uint32_t>(tracks.size());
        tracks.clear();
        const SoundMultiTrackEncoded encoded = EncodeSoundMultiTrack(trackBytes, settings);
        const bool streamed = !fileName.empty();
        // Word 92 is the distance between the first two chunks, or the whole size when there is
        // just one chunk. Word 44 is set exactly when a file name was given.
        std::vector<std::pair<std::size_t, std::uint32_t>> words = {
            {24, channel},
            {28, count},
            {36, looping ? 1u : 0u},
            {40, is3D ? 1u : 0u},
            {44, streamed ? 1u : 0u},
            {92, static_cast<std::uint32_t>(encoded.chunkOffsets.size() > 1
                                                ? encoded.chunkOffsets[1] - encoded.chunkOffsets[0]
                                                : encoded.bytes.size())},
            {96, static_cast<std::uint32_t>(encoded.bytes.size())},
            {100, frames}};
        if (streamed)
        {
            for (std::size_t i = 0; i < fileName.size(); ++i)
            {
                // Packs the name into words from offset 48, first character in the lowest byte:
                // "ABCDE" gives 0x44434241 at 48 and 0x45 at 52. The list ends with offset 100 at
                // first, so the first character opens a new word. The unsigned cast keeps
                // characters above 127 from spilling into the higher bytes.
                const std::size_t at = 48 + i / 4 * 4;
                if (words.back().first != at)
                {
                    words.emplace_back(at, 0);
                }
                words.back().second |= std::uint32_t{static_cast<std::uint8_t>(fileName[i])} << (8 * (i % 4));
            }
            out.streams.push_back({fileName, encoded.bytes});
        }
        else
        {
            // The loader hands a MultiTrack in a bank the start of sub-block 1 (a map binds an offset).
            std::vector<std::uint8_t>& block = SubBlock(line, 1);
            if (bank != nullptr && !block.empty())
            {
                Fail(line, "a MultiTrack in memory starts its bank's sub-block 1: no kind1 data before it");
            }
            // In a bank the block is empty at this point and nothing is padded; in a map the audio
            // follows what is already there, on a multiple of 4.
            block.resize((block.size() + 3) / 4 * 4, 0);
            block.insert(block.end(), encoded.bytes.begin(), encoded.bytes.end());
        }
        // The table offset is the present end of the extra data, so the descriptor must be built
        // before the table is appended. Three tracks then add 18 words.
        Descriptors().push_back(WriteSoundDescriptor(id, 6, static_cast<std::uint32_t>(Extra().size()), volume, words));
        const std::vector<std::uint8_t> table = WriteSoundWords(entries);
        Extra().insert(Extra().end(), table.begin(), table.end());
    }

    // slot KEY [F A D]... [coefficients C...]
    void Slot(const Line& line)
    {
        Need(line, 2);
        SoundSynthSlot slot;
        slot.key = static_cast<std::int32_t>(Word(line, line.tokens[1]));
        std::size_t i = 2;
        // Takes values in threes and stops at 'coefficients' or when fewer than three tokens are
        // left. A slot may have no modes at all.
        for (; i + 2 < line.tokens.size() && line.tokens[i] != "coefficients"; i += 3)
        {
            slot.modes.push_back({static_cast<float>(Real(line, line.tokens[i])),
                                  static_cast<float>(Real(line, line.tokens[i + 1])),
                                  static_cast<float>(Real(line, line.tokens[i + 2]))});
        }
        // One or two values left over are an unfinished mode, as in "slot 1 440 0.5".
        if (i < line.tokens.size() && line.tokens[i] != "coefficients")
        {
            Fail(line, "a mode is three values: frequency, amplitude, decay");
        }
        // The first step passes the word 'coefficients'. Without that word i is already at the end
        // and the loop does not run.
        for (++i; i < line.tokens.size(); ++i)
        {
            slot.coefficients.push_back(static_cast<float>(Real(line, line.tokens[i])));
        }
        slots.push_back(std::move(slot));
    }

    void Synth(const Line& line)
    {
        Need(line, 3);
        RequireContainer(line);
        SoundSynthDescriptor synth;
        synth.id = Word(line, line.tokens[1]);
        synth.frequency = Number(line, line.tokens[2]);
        // Takes the slots gathered since the last synth. A moved-from vector has no guaranteed
        // contents, so it is cleared explicitly for the next one.
        synth.slots = std::move(slots);
        slots.clear();
        // Ties an option name to the field it sets, so a new real-valued option needs one more row
        // in the table. The pointers refer to the local synth and must not outlive this call.
        struct Real32
        {
            const char* name;
            float* value;
        };
        const Real32 reals[] = {
            {"damping", &synth.dampingOffset},    {"maxspeed", &synth.maxSpeed},     {"gain", &synth.objectGain},
            {"burstlevel", &synth.burstLevel},    {"noisedecay", &synth.noiseDecay}, {"burstgain", &synth.burstGain},
            {"grainlevel", &synth.grainMaxLevel}, {"rolling", &synth.rollingLevel},  {"low", &synth.lowFrequency},
            {"high", &synth.highFrequency},       {"scraping", &synth.scrapingLevel}};
        for (std::size_t i = 3; i < line.tokens.size(); ++i)
        {
            const std::string_view option = line.tokens[i];
            // Flags take no value and must be handled before the check below, or a flag at the end
            // of the line would fail.
            if (option == "3d" || option == "burst" || option == "lowpass")
            {
                (option == "3d" ? synth.is3D : option == "burst" ? synth.burstVoice : synth.lowPass) = true;
                continue;
            }
            if (i + 1 >= line.tokens.size())
            {
                Fail(line, "'" + std::string(option) + "' takes a value");
            }
            const std::string_view value = line.tokens[++i];
            if (option == "volume")
            {
                synth.volume = RealWord(Real(line, value));
                continue;
            }
            if (option == "channels")
            {
                synth.channels = Number(line, value);
                continue;
            }
            const Real32* found = nullptr;
            for (const Real32& r : reals)
            {
                found = option == r.name ? &r : found;
            }
            if (found == nullptr)
            {
                Fail(line, "unknown synth option '" + std::string(option) + "'");
            }
            *found->value = static_cast<float>(Real(line, value));
        }
        // As with MultiTrack, the extra data's size is read before the synth's own part is
        // appended, so the descriptor points at the start of that part.
        const SoundSynthWritten written = WriteSynthDescriptor(synth, static_cast<std::uint32_t>(Extra().size()));
        Descriptors().push_back(written.descriptor);
        Extra().insert(Extra().end(), written.extra.begin(), written.extra.end());
    }

    // Handles the statements that open a container or add plain records to one, and passes the
    // rest to Project. Opening a bank or map redirects the sounds that follow, while pending data,
    // tracks and slots stay as they are.
    void Container(const Line& line)
    {
        const std::string_view what = line.tokens[0];
        if (what == "bank")
        {
            RequireTokens(line, 2);
            out.banks.emplace_back(Name(line, line.tokens[1], 36), SoundBank{});
            bank = &out.banks.back().second;
            map = nullptr;
        }
        else if (what == "map")
        {
            Need(line, 3);
            // The map is completed before it is stored, so a bad option leaves the previous
            // container open and adds nothing.
            SoundMap made;
            made.name = Name(line, line.tokens[1], 36);
            made.id = static_cast<std::int32_t>(Word(line, line.tokens[2]));
            bool localised = false;
            for (std::size_t i = 3; i < line.tokens.size(); ++i)
            {
                if (line.tokens[i] == "fixed")
                {
                    made.fixed = 1;
                }
                else if (line.tokens[i] == "localised")
                {
                    localised = true;
                }
                else
                {
                    Fail(line, "unknown map option '" + std::string(line.tokens[i]) + "'");
                }
            }
            // Localised maps go to a list of their own, which ends up in a separate file; the
            // statements that fill them are the same.
            std::vector<SoundMap>& maps = localised ? out.localisedMaps : out.maps;
            maps.push_back(std::move(made));
            map = &maps.back();
            bank = nullptr;
        }
        else if (what == "submap")
        {
            RequireTokens(line, 2);
            if (map == nullptr)
            {
                Fail(line, "'submap' needs a map before it");
            }
            map->submaps.push_back({static_cast<std::int32_t>(Word(line, line.tokens[1])), {}, {}});
        }
        else if (what == "bind")
        {
            RequireTokens(line, 3);
            Submap(line).bindings.emplace_back(Word(line, line.tokens[1]), Word(line, line.tokens[2]));
        }
        else if (what == "event")
        {
            Need(line, 3);
            RequireContainer(line);
            // The words start at token 3, after the id and the kind. Words has already checked the
            // offsets against the record size, so the range error in WriteSoundEvent is not
            // reached from here.
            Events().push_back(WriteSoundEvent(Word(line, line.tokens[1]),
                                               static_cast<std::int32_t>(Word(line, line.tokens[2])),
                                               Words(line, 3, kSoundEventSize)));
        }
        else if (what == "resource")
        {
            Need(line, 5);
            RequireContainer(line);
            // 'here' stands for the present end of the extra data, so the 'extra' line that
            // supplies the array must come after its resource, with no other extra data added
            // between them.
            const std::uint32_t array =
                line.tokens[3] == "here" ? static_cast<std::uint32_t>(Extra().size()) : Word(line, line.tokens[3]);
            Descriptors().push_back(WriteSoundDescriptor(
                Word(line, line.tokens[1]), static_cast<std::int32_t>(Word(line, line.tokens[2])), array,
                RealWord(Real(line, line.tokens[4])), Words(line, 5, kSoundDescriptorSize)));
        }
        else if (what == "extra")
        {
            RequireContainer(line);
            std::vector<std::uint32_t> words;
            for (std::size_t i = 1; i < line.tokens.size(); ++i)
            {
                words.push_back(Word(line, line.tokens[i]));
            }
            const std::vector<std::uint8_t> bytes = WriteSoundWords(words);
            Extra().insert(Extra().end(), bytes.begin(), bytes.end());
        }
        else
        {
            Project(line);
        }
    }

    // Handles the statements that make or store audio. The order of the three handlers does not
    // matter as long as they share no word; a name used in two of them would reach the earlier
    // one.
    void Statement(const Line& line)
    {
        const std::string_view what = line.tokens[0];
        if (what == "data")
        {
            Data(line);
        }
        else if (what == "encode")
        {
            Encode(line);
        }
        else if (what == "sample")
        {
            Sample(line);
        }
        else if (what == "track")
        {
            Track(line);
        }
        else if (what == "multitrack")
        {
            MultiTrack(line);
        }
        else if (what == "slot")
        {
            Slot(line);
        }
        else if (what == "synth")
        {
            Synth(line);
        }
        else
        {
            Container(line);
        }
    }
};

} // namespace

SoundDescription ParseSoundDescription(std::string_view text, const std::filesystem::path& folder)
{
    Parser parser{folder, {}, nullptr, nullptr, std::nullopt, {}, {}};
    // Banks and maps are kept by address while their statements run.
    parser.out.banks.reserve(256);
    parser.out.maps.reserve(256);
    parser.out.localisedMaps.reserve(256);
    for (const Line& line : SplitLines(text))
    {
        // Checked before the statement runs, so no list grows past its reserved 256 and the
        // parser's pointers hold. The two map lists are counted together, which is stricter than
        // either needs. Reading tokens[0] relies on SplitLines giving lines with at least one
        // token.
        if ((line.tokens[0] == "bank" && parser.out.banks.size() == 256) ||
            (line.tokens[0] == "map" && parser.out.maps.size() + parser.out.localisedMaps.size() >= 256))
        {
            Fail(line, "at most 256 banks and 256 maps");
        }
        parser.Statement(line);
    }
    // A member of a local object is not moved on return by itself, so the move is written out to
    // avoid copying all the audio.
    return std::move(parser.out);
}

// The project file comes first, then one file per bank, the maps and the streamed audio under the
// names given in the description.
std::vector<SoundFileOut> SoundDescriptionFiles(const SoundDescription& d)
{
    std::vector<SoundFileOut> files;
    files.push_back({d.name + ".SP0", WriteSoundProject(d.project)});
    for (const auto& [name, bank] : d.banks)
    {
        files.push_back({name + ".SB0", WriteSoundBank(bank)});
    }
    // One map of either sort brings out both files, so one of them may hold no maps; a description
    // without maps gives neither.
    if (!d.maps.empty() || !d.localisedMaps.empty())
    {
        files.push_back({"MAPS.SM0", WriteSoundMaps(d.maps)});
        files.push_back({"MAPS.LM0", WriteSoundMaps(d.localisedMaps)});
    }
    files.insert(files.end(), d.streams.begin(), d.streams.end());
    return files;
}

} // namespace tvm_tools
