// Writes the seed corpus of the MultiTrack reader into a folder: sound_multitrack_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/sound/multitrack_target.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    FUZZ_WriteSeeds(argv[1], FUZZ_SoundMultiTrackSeeds(), ".mtk");
    return 0;
}
