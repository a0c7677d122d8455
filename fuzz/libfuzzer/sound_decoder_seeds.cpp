// Writes the seed corpus of one sound decoder type into a folder: sound_decoder_seeds TYPE FOLDER (type 1
// PCM, 2 ADPCM, 3 IMA-ADPCM, 4 Ogg Vorbis).
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/sound/decoder_target.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s TYPE FOLDER\n", argv[0]);
        return 2;
    }
    FUZZ_WriteSeeds(argv[2], FUZZ_SoundDecoderSeeds(std::atoi(argv[1])), ".snd");
    return 0;
}
