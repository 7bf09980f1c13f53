// The windows the user guide shows, each with a report on screen, written as
// PNG files from what the X server shows of them.
#include "core/report_clock.h"
#include "kelvorro_main_dialog.h"
#include "language.h"
#include "support/message_answers.h"
#include "preview_report.h"
#include "progress_dlg.h"
#include "report_printout.h"
#include "devices/driver_library.h"
#include "support/emulator_harness.h"
#include "support/device_samples.h"
#include "support/fm_image_builder.h"
#include "support/temp_dir.h"
#include "support/zento_data_file.h"

#include "support/gui_pump.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/timer.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

class ShotDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using MainDialog::connectionChoice;
    using MainDialog::dateFromPicker;
    using MainDialog::dateToPicker;
    using MainDialog::detailedCheck;
    using MainDialog::deviceChoice;
    using MainDialog::numberFromText;
    using MainDialog::numberToText;
    using MainDialog::reportKindRadio;
};

wxString ShotFolder() {
    wxString folder;
    if (!wxGetEnv(L"KELVORRO_SCREENSHOTS", &folder) || folder.empty()) folder = KELVORRO_SCREENSHOT_DIR;
    return folder;
}

// The window's own pixels as the X server holds them.
wxImage Grab(wxWindow* window) {
    GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
    if (!gdk || !gdk_window_is_viewable(gdk)) return wxImage();
    const int width = gdk_window_get_width(gdk), height = gdk_window_get_height(gdk);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, width, height);
    if (!pixbuf) return wxImage();
    wxImage image(width, height);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// The window once its drawing has settled (the X server maps and draws a
// new window a while after Show()); an invalid image when it cannot be read.
wxImage Capture(wxWindow* window) {
    window->Refresh();
    window->Update();
    // A window that is still being mapped can look still for a moment, so
    // the picture must hold for a while, after a while.
    wxImage last;
    int still = 0;
    for (int i = 0; i < 60; ++i) {
        Pump(20, 10);
        wxImage now = Grab(window);
        still = SamePixels(now, last) ? still + 1 : 0;
        last = now;
        if (i >= 5 && still >= 3 && window->IsShownOnScreen()) break;
    }
    return last;
}

// A picture of a drawn window has text and frames: many colours, not one.
size_t ColourCount(const wxImage& image) {
    std::set<unsigned long> colours;
    const unsigned char* p = image.GetData();
    for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n && colours.size() < 64; ++i, p += 3)
        colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    return colours.size();
}

void SaveImage(wxWindow* window, const wxImage& image, const wxString& name) {
    ASSERT_TRUE(image.IsOk()) << name;
    EXPECT_EQ(window->GetSize(), image.GetSize()) << name;
    EXPECT_GE(ColourCount(image), 16u) << name << ": an empty picture";
    ASSERT_TRUE(wxFileName::Mkdir(ShotFolder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString path = wxFileName(ShotFolder(), name).GetFullPath();
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

void SaveShot(wxWindow* window, const wxString& name) { SaveImage(window, Capture(window), name); }

// The main dialog with a saved printer memory loaded and a fiscal report by
// numbers made, as after the steps the guide walks through.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The report prints when it was made: a fixed time keeps the pictures still.
        const FMDateTime made(2024, 3, 2, 10, 15, 0);  // 2 April
        SetReportNow(&made);
        cwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(KELVORRO_BIN_DIR));
        // Polish as the program starts: our catalog and the toolkit's.
        locale.reset(CreateLocale(L"pl_PL"));
        dialog = new ShotDialog(nullptr);
        dialog->Show();
        Pump(20, 10);
        dialog->deviceChoice->SetStringSelection(L"ZENTO EJ 1.01");
        dialog->RefreshControls();
        dialog->connectionChoice->SetStringSelection(L"RS232");
        dialog->LoadFromFile(SaveSample());
        ASSERT_EQ(1, dialog->DataState());
        dialog->dateFromPicker->SetDate(wxDateTime(1, wxDateTime::Mar, 2024));
        dialog->dateToPicker->SetDate(wxDateTime(31, wxDateTime::Mar, 2024));
        dialog->reportKindRadio->SetSelection(0);
        dialog->detailedCheck->SetValue(true);
        dialog->RefreshControls();
        dialog->MakeReport();
        ASSERT_EQ(2, dialog->DataState());
        Pump(20, 10);
    }
    void TearDown() override {
        dialog->Destroy();
        Pump(20, 10);
        wxSetWorkingDirectory(cwd);
        SetReportNow(nullptr);
        locale.reset();
    }

    wxString SaveSample() {
        const FmImageBuilder b = SmallZentoEjMemory(20, [](int n, DailyReportRecord& d) {
            Cents12(d.sales[0], 12300 + 1700 * n);
            Cents12(d.sales[1], 4100 * (n % 4));
            d.receiptCount = static_cast<uint32_t>(10 + n);
        });
        return SaveZentoEjDataFile(b.bytes(), folder,
                                   wxString::FromUTF8("SKLEP SPOŻYWCZY\nul. Polna 2, Łódź\n"));
    }

    std::unique_ptr<wxLocale> locale;
    ShotDialog* dialog = nullptr;
    TempDir temp;
    const wxString folder = temp.WxPath();
    wxString cwd;
    MessageAnswers messages;
};

TEST_F(ScreenshotTest, MainWindow) { SaveShot(dialog, L"okno-glowne.png"); }

TEST_F(ScreenshotTest, ReadProgress) {
    auto* progress = new KelvorROProgressDlg(dialog);
    ReadProgressState state;
    state.connected = true;
    state.percent = 40;
    state.readingMs = 20000;
    state.amount = {ReadAmount::Unit::Bytes, 40 * 1048576ull / 100, 1048576};
    progress->ShowTexts(DescribeReadProgress(state));
    progress->gauge->SetValue(40);
    progress->Show();
    SaveShot(progress, L"postep-odczytu.png");
    progress->Destroy();
}

TEST_F(ScreenshotTest, ReportPreview) {
    auto* preview = new KelvorROPreviewReport(dialog);
    preview->SetLines(dialog->ReportLines());
    preview->Show();
    SaveShot(preview, L"podglad-raportu.png");
    preview->Destroy();
}

TEST_F(ScreenshotTest, PrintPreview) {
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    wxPageSetupDialogData setup(print);
    setup.SetMarginTopLeft(wxPoint(15, 15));
    setup.SetMarginBottomRight(wxPoint(15, 15));
    wxPrintDialogData data(print);
    const wxArrayString& lines = dialog->ReportLines();
    const wxString label = dialog->DocumentLabelText();
    auto* preview = new wxPrintPreview(new ROPrintout(L"KELVOR RKT", lines, setup, label),
                                       new ROPrintout(L"KELVOR RKT", lines, setup, label), &data);
    myPreviewFrame* frame = OpenPreviewFrame(dialog, preview);
    ASSERT_NE(frame, nullptr);
    SaveShot(frame, L"wydruk-podglad.png");
    frame->Close(true);
    Pump(20, 10);
}

// What make demo shows, in-process: the sample served by kelvor-emulator as
// scripts/demo serves it, the window preset by the start options, the read
// with its progress window, and the preview of the report made from it.
TEST(DemoShots, PresetReadAndReport) {
    const FMDateTime made(2025, 3, 1, 9, 0, 0);  // 2025-04-01, month from 0
    SetReportNow(&made);
    const wxString bin = KELVORRO_BIN_DIR;
    const std::string sample = bin.utf8_string() + "/samples/ZEJ 00004242";
    // A fixed port keeps the picture still from run to run; any free one will do.
    auto serve = [&](const char* listen) {
        return std::make_unique<EmulatorProcess>(std::vector<std::string>{
            "--listen", listen, "--image", sample + ".fm", "--header", sample + ".hdr", "--model",
            "ZENTO EJ 1.01", "--delay", "2"});
    };
    std::unique_ptr<EmulatorProcess> emulator = serve("127.0.0.1:6017");
    if (!emulator->Ready()) emulator = serve("127.0.0.1:0");
    ASSERT_TRUE(emulator->Ready());
    SetDriverLibraryFolder(bin);
    // The read saves into the working directory, which holds the catalog.
    TempDir work;
    for (const wchar_t* name : {L"devices.jz", L"devices.sign", L"caps.jz", L"caps.sign"})
        ASSERT_TRUE(wxCopyFile(wxFileName(bin, name).GetFullPath(),
                               wxFileName(wxString::FromUTF8(work.Path()), name).GetFullPath()));
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(work.Path())));
    MessageAnswers messages;

    auto* dialog = new ShotDialog(nullptr);
    dialog->Show();
    Pump(20, 10);
    ASSERT_EQ(L"", dialog->PresetConnection(L"ZENTO EJ 1.01", L"127.0.0.1",
                                            std::stoi(emulator->Port())));
    SaveShot(dialog, L"demo-okno.png");

    // The read runs its own event loop while the progress window is up.
    bool progressShown = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<KelvorROProgressDlg*>(w)) {
                progressShown = true;
                // The read moves on: no still picture to wait for, so the
                // window is grabbed at once, its gauge and texts from one tick.
                Pump(3, 10);
                SaveImage(progress, Grab(progress), L"demo-postep.png");
            }
    });
    timer.StartOnce(1000);
    dialog->ReadFromDevice();
    EXPECT_TRUE(progressShown);
    ASSERT_EQ(1, dialog->DataState());
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(L"Dane odczytane, numer unikatowy: ZEJ 00004242.", messages.shown.back().text);

    dialog->reportKindRadio->SetSelection(0);
    dialog->numberFromText->ChangeValue(L"385");
    dialog->numberToText->ChangeValue(L"390");
    dialog->detailedCheck->SetValue(true);
    dialog->RefreshControls();
    dialog->MakeReport();
    ASSERT_EQ(2, dialog->DataState());
    auto* preview = new KelvorROPreviewReport(dialog);
    preview->SetLines(dialog->ReportLines());
    preview->Show();
    SaveShot(preview, L"demo-podglad.png");
    preview->Destroy();
    dialog->Destroy();
    Pump(20, 10);
    wxSetWorkingDirectory(cwd);
    SetReportNow(nullptr);
}

}  // namespace
