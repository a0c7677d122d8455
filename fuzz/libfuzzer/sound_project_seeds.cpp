// Writes the sound project loader's seed corpus into a folder: sound_project_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/sound/project_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_SoundProjectSeeds(), ".sp0");
}
