// Writes the navigation-grid seed corpus into a folder: grid_seeds FOLDER.
#include "fuzz/collision/grid_target.h"
#include "fuzz/libfuzzer/seedfolder.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_GridSeeds()), ".bin");
}
