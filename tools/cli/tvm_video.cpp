// Writes the game's video files.
//   tvm-video make OUT [width W] [height H] [frames N] [rate R] [divisor D] [tracks T] [texture A] [prefix P]
//       a synthetic video: a flat colour of its own per frame with a frame-number bar, a tone per track
//   tvm-video pack OUT STREAM.m2v RATE DIVISOR [TRACK.ogg...]
//       an MPEG-2 elementary stream (closed groups, each after a sequence header) and Ogg Vorbis files
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/video/videowriter.h"

namespace
{
// Throws when the file cannot be opened; an empty file gives an empty vector.
std::vector<std::uint8_t> ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream's failure state persists, so this one check catches a failed open as well as a
    // failed write.
    if (!out)
        throw std::runtime_error(std::string("cannot write ") + path);
}

// Base 0 lets the prefix choose the notation: "32" and "0x20" both give 32, while "010" is octal
// and gives 8. Parsing must consume the whole text, so "12a" throws. The empty string needs its
// own test, because there the end pointer also rests on a terminator.
std::uint32_t Number(const char* text)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (!*text || *end || value > 0xFFFFFFFFul)
        throw std::runtime_error(std::string("not a number: ") + text);
    return static_cast<std::uint32_t>(value);
}

// Returns the exit status as well, so that callers can write "return Usage()".
int Usage()
{
    std::fprintf(stderr, "usage: tvm-video make OUT [width W] [height H] [frames N] [rate R] [divisor D] "
                         "[tracks T] [texture A] [prefix P]\n"
                         "       tvm-video pack OUT STREAM.m2v RATE DIVISOR [TRACK.ogg...]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    try
    {
        const std::string command = argv[1];
        if (command == "make")
        {
            videow::SyntheticOptions options;
            options.width = 320;
            options.height = 240;
            options.frames = 75;
            videow::Knobs knobs;
            // Options are key and value pairs after OUT. The bound keeps argv[i + 1] valid, and a
            // repeated key takes its last value.
            for (int i = 3; i + 1 < argc; i += 2)
            {
                const std::string key = argv[i];
                const std::uint32_t value = Number(argv[i + 1]);
                if (key == "width")
                    options.width = value;
                else if (key == "height")
                    options.height = value;
                else if (key == "frames")
                    options.frames = value;
                else if (key == "rate")
                    options.rate = value;
                else if (key == "divisor")
                    options.divisor = value;
                else if (key == "tracks")
                    options.tracks = value;
                else if (key == "texture")
                    options.texture = static_cast<int>(value);
                else if (key == "prefix")
                    knobs.prefix = value;
                else
                    return Usage();
            }
            // With three fixed arguments plus pairs, a complete command has an odd argc: "make OUT
            // width 64" gives 5. A key left without its value makes it even, which the loop above
            // skips silently, so it is refused here before anything is written.
            if (argc % 2 == 0)
                return Usage();
            // The prefix is passed to the writer through knobs, whereas the other options shape
            // the synthetic video itself.
            WriteAll(argv[2], videow::Write(videow::Synthetic(options), knobs));
            return 0;
        }
        // Six covers the program name, the command, OUT, the stream, the rate and the divisor.
        // Tracks start at index 6 and there may be none.
        if (command == "pack" && argc >= 6)
        {
            std::vector<std::vector<std::uint8_t>> tracks;
            for (int i = 6; i < argc; ++i)
                tracks.push_back(ReadAll(argv[i]));
            // The inputs are read and packed before WriteAll opens OUT, so a missing file or a bad
            // number leaves OUT untouched.
            WriteAll(argv[2], videow::Write(
                                  videow::Pack(ReadAll(argv[3]), Number(argv[4]), Number(argv[5]), std::move(tracks))));
            return 0;
        }
        return Usage();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tvm-video: %s\n", e.what());
        return 1;
    }
}
