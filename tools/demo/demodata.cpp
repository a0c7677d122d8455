#include "tools/demo/demodata.h"

#include "pc/launcher/hardwareini.h"
#include "tools/archive/filebytes.h"
#include "tools/demo/startworld.h"

#include <stdexcept>

namespace tvm_tools
{

std::string DemoLocalSettingsText()
{
    return "; Local texts and options of the demo data set\r\n"
           "[General]\r\n"
           "Language=English\r\n"
           "Region=EMEA\r\n"
           "\r\n"
           "[P_MainMenu]\r\n"
           "Version=1.00.999 demo\r\n"
           "\r\n"
           "[Messages]\r\n"
           "SafeMode=The game did not end normally last time. Start with the safe mode settings?\r\n";
}

NamedArchive DemoDataArchive()
{
    const std::string text = DemoLocalSettingsText();
    NamedArchive archive;
    archive.files.push_back({"tvm4pclocal.dat", std::vector<uint8_t>(text.begin(), text.end())});
    return archive;
}

BigArchive DemoEngineArchive()
{
    WorldArchive world = DemoStartWorld();
    world.Add(kDescriptionKey, WrittenItem{DescriptionRecord("Talvan of Meravo demo data", 288).bytes, {}, {}});
    BigArchive archive = world.Build();
    archive.universeKey = kNoKey;
    return archive;
}

void WriteDemoDataSet(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / "Sound");
    std::filesystem::create_directories(folder / "TVMSBProfiles");
    SaveFile(folder / "TVMData.BF", LayOutNamed(DemoDataArchive(), NamedForm::SingleFile).indexFile);
    SaveFile(folder / "Talvan.bf", LayOutBig(DemoEngineArchive()).bytes);
    NamedArchive emptyDisk;
    emptyDisk.namesEndWithNul = true;
    const NamedLayout disk = LayOutNamed(emptyDisk, NamedForm::TwoFiles);
    for (const char* name : {"Sound", "SoundLocal"})
    {
        SaveFile(folder / "Sound" / (std::string(name) + ".FAT"), disk.indexFile);
        SaveFile(folder / "Sound" / (std::string(name) + ".BIG"), disk.bigFile);
    }
    const std::filesystem::path hardwareIni = folder / LCH_HARDWARE_INI;
    std::filesystem::remove(hardwareIni);
    if (!LCH_WriteDefaultHardwareIni(hardwareIni.c_str()))
    {
        throw std::runtime_error("cannot write " + hardwareIni.string());
    }
}

} // namespace tvm_tools
