// The work-mode check that refuses data read with the wrong catalog entry.
#include <gtest/gtest.h>

#include "catalog/device_descriptor.h"
#include "devices/report_request.h"

namespace {

// Checks the rule that decides whether the mode read from a device fits the catalog entry, and the
// message built when it does not. Expecting makes a descriptor with just the two members this
// depends on, the flags and the required mode. An empty message means there is nothing to object
// to.
DeviceDescriptor Expecting(uint32_t flags, int32_t mode) {
    DeviceDescriptor d;
    d.flags = flags;
    d.workMode = mode;
    return d;
}

TEST(WorkMode, CompatibleModes) {
    // 0 and 5 are accepted for each other, and so are 3 and 8, in either order. 0 is no wildcard:
    // {1, 0} and {0, 3} both fail.
    const struct {
        int expected, actual;
        bool compatible;
    } cases[] = {{0, 0, true}, {0, 5, true}, {5, 0, true}, {3, 8, true}, {8, 3, true},
                 {1, 1, true}, {1, 0, false}, {0, 3, false}, {2, 5, false}, {3, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.compatible, WorkModesCompatible(c.expected, c.actual)) << c.expected << c.actual;
}

TEST(WorkMode, MismatchMessage) {
    // No check without FLAG_MULTIMODE or without a required mode.
    EXPECT_TRUE(WorkModeMismatch(Expecting(0, WORKMODE_BILET), 0, true).empty());
    EXPECT_TRUE(WorkModeMismatch(Expecting(FLAG_MULTIMODE, WORKMODE_NONE), 3, true).empty());
    // The check applies here, but 8 is compatible with the required mode, so no message results.
    EXPECT_TRUE(WorkModeMismatch(Expecting(FLAG_MULTIMODE, WORKMODE_BILET), 8, false).empty());

    EXPECT_EQ(wxString::FromUTF8(
                  "Wybrany rodzaj urządzenia jest nieprawidłowy (niezgodny tryb pracy). Oczekiwany "
                  "tryb pracy urządzenia : Biletowy odczytany tryb: Apteczny. Proszę wybrać "
                  "poprawne urządzenie i wczytać dane ponownie."),
              WorkModeMismatch(Expecting(FLAG_MULTIMODE, WORKMODE_BILET), 1, true));
    // The last argument picks the closing advice: true asks for a new read, false says the data
    // were saved and can be loaded from the file.
    EXPECT_EQ(wxString::FromUTF8(
                  "Wybrany rodzaj urządzenia jest nieprawidłowy (niezgodny tryb pracy). Oczekiwany "
                  "tryb pracy urządzenia : Standardowy odczytany tryb: Wolnocłowy. Dane zostały "
                  "zapisane, proszę wybrać poprawne urządzenie i wczytać dane fiskalne z pliku."),
              WorkModeMismatch(Expecting(FLAG_MULTIMODE, WORKMODE_STANDARD), 2, false));

    // A mode the device did not tell, or one without a name, never reads as
    // the expected one.
    for (const int actual : {int{WORKMODE_NONE}, 4, 6}) {
        const wxString text = WorkModeMismatch(Expecting(FLAG_MULTIMODE, WORKMODE_STANDARD), actual, true);
        // The number in brackets still tells which mode was read.
        EXPECT_NE(text.find(wxString::Format(wxString::FromUTF8("odczytany tryb: nieznany (%d). "), actual)),
                  wxString::npos)
            << text;
    }
}

TEST(WorkMode, DocumentLabel) {
    EXPECT_EQ(wxString::FromUTF8("FISKALNY RAPORT OKRESOWY / ABC 123"),
              DocumentLabel(wxString::FromUTF8("FISKALNY RAPORT OKRESOWY"), wxString::FromUTF8("ABC 123")));
    // Without a title the label stays empty rather than becoming a bare separator and number.
    EXPECT_TRUE(DocumentLabel(wxString(), wxString::FromUTF8("ABC 123")).empty());
}

}  // namespace
