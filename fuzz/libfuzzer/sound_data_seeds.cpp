// Writes the seed corpora of the bank and maps targets: sound_data_seeds BANK-FOLDER MAPS-FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/sound/data_target.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s BANK-FOLDER MAPS-FOLDER\n", argv[0]);
        return 2;
    }
    FUZZ_WriteSeeds(argv[1], FUZZ_SoundBankSeeds(), ".sb0");
    FUZZ_WriteSeeds(argv[2], FUZZ_SoundMapsSeeds(), ".bin");
    return 0;
}
