// Writes the graphic-object block readers' seed corpus into a folder: gobjblock_seeds FOLDER.
#include "fuzz/display/gobjblock_target.h"
#include "fuzz/libfuzzer/seedfolder.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_GobjBlockSeeds(), ".bin");
}
