/*
 * Saves a memory image through the real device class, so tests get files laid out as the program
 * writes them. The descriptor supplies the device's name and flags, and the caller may replace its
 * class name.
 */
#include "zento_data_file.h"

#include "blob_bytes.h"

#include "devices/printer_devices.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

DeviceDescriptor ZentoEjDescriptor() {
    DeviceDescriptor d;
    d.className = L"ZentoEJ";
    d.devName = L"ZENTO EJ 1.01";
    d.flags = FLAG_FM_1MEG | FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015 | FLAG_ENABLE_STOP_BITS;
    return d;
}

wxString SaveZentoEjDataFile(const std::vector<uint8_t>& memory, const wxString& folder,
                             const wxString& header, const wxString& className) {
    DeviceDescriptor descriptor = ZentoEjDescriptor();
    descriptor.className = className;
    DevZentoEV reader(descriptor, 1);
    reader.SetImage(Blob(memory));
    reader.SetHeaderText(header);
    // EXPECT does not stop the function, so a failed save is reported and the path still returned.
    EXPECT_EQ(0, reader.SaveData(folder, 0)) << folder;
    return wxFileName(folder, reader.GetUniqueNumber() + L".fm").GetFullPath();
}
