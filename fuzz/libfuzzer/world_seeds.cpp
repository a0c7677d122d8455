// Writes the world loading's seed corpus into a folder: world_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/world/world_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_WorldSeeds()), ".bin");
}
