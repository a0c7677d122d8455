// Writes the water lattice seed corpus into a folder: water_lattice_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/modifiers/water_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_WaterLatticeSeeds()), ".bin");
}
