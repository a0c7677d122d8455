// Writes the texture block reading's seed corpus into a folder: texblock_seeds FOLDER.
#include "fuzz/display/texblock_target.h"
#include "fuzz/libfuzzer/seedfolder.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_TexBlockSeeds()), ".bin");
}
