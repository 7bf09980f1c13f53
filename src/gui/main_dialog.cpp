/*
 * Builds the whole window in code: the constructor creates the controls from top to bottom
 * (connection settings, three command sections, bottom row), puts them into nested sizers and
 * keeps the ones needed later in members. Controls that are switched on and off together sit on a
 * panel of their own, which also repairs the Tab order when it is enabled. Once every control
 * exists, BindHandlers connects their events to virtual methods, so a derived class supplies the
 * behaviour by overriding and binds nothing itself. The destructor takes the same connections off
 * again while the controls are still alive.
 */
#include "main_dialog.h"

#include "compact_style.h"
#include "date_field.h"
#include "core/ui_text.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

// The order of the texts becomes the selection index of the control that shows them, so reordering
// a list changes what each index means.
wxArrayString Items(std::initializer_list<wxString> texts) {
    wxArrayString items;
    for (const wxString& t : texts) items.Add(t);
    return items;
}

// A new wxChoice has nothing selected, so the first item is selected here. A list that is still
// empty (devices, connections, ports) stays at wxNOT_FOUND and needs a selection once it is
// filled. A minWidth of 0 or less leaves the natural width, and the height is left to the control
// either way.
wxChoice* NewChoice(wxWindow* parent, wxWindowID id, const wxArrayString& items, int minWidth = -1) {
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items);
    if (!items.empty()) choice->SetSelection(0);
    if (minWidth > 0) choice->SetMinSize(wxSize(minWidth, -1));
    return choice;
}

// Asks for the container's focus chain to be built again at the next idle
// time (a no-op move is enough to mark it out of date).
void RebuildFocusChain(wxWindow* container) {
    // The second child already follows the first, so A, B, C stays A, B, C. A container with fewer
    // than two children has nothing to move and is left alone.
    const wxWindowList& children = container->GetChildren();
    if (children.size() > 1) children[1]->MoveAfterInTabOrder(children[0]);
}

// GTK builds a panel's focus chain from the controls that can take the focus
// at that moment: a section disabled then (the dates while "Według numerów"
// is chosen) would stay out of Tab's reach once enabled. A section enabled
// has its own chain and its parent's built again.
class SectionPanel : public wxPanel {
public:
    // A style passed in replaces the default instead of adding to it, so a caller that wants a
    // border must repeat wxTAB_TRAVERSAL, as the date and number panels do.
    SectionPanel(wxWindow* parent, wxWindowID id, long style = wxTAB_TRAVERSAL)
        : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, style) {}

protected:
    // The base call comes first: the controls must already be enabled when the chain is built
    // again, or they would be left out once more. The parent is the dialog for the outer sections
    // but reportPanel for the date and number panels.
    void DoEnable(bool enable) override {
        wxPanel::DoEnable(enable);
        if (!enable) return;
        RebuildFocusChain(this);
        RebuildFocusChain(GetParent());
    }
};

// An & in the text marks the accelerator letter, so a literal ampersand has to be written as &&.
wxStaticText* Label(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
}

}  // namespace

// Controls made with new belong to their parent window, and sizers to the window or sizer they are
// given to, so nothing here is deleted by hand.
MainDialog::MainDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog() {
    // The base is default-constructed and then created in a second step, which lets the style be
    // applied before the native window exists.
    ApplyCompactStyle();
    Create(parent, id, title, pos, size, style);
    // The client area is fixed; the window's size follows its frame, which a
    // window manager makes known only later (the derived class keeps it).
    SetClientSize(FixedClientSize());
    // Minimum and maximum are the same, so the user cannot resize the window. GetSize includes the
    // frame, so this has to follow SetClientSize.
    SetSizeHints(GetSize(), GetSize());

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    // Connection grid.
    auto* connectionGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // With 0 rows the grid grows by one row for every two items added, so labels and controls must
    // be added strictly in turn: eight items make the four rows. Spare width goes to column 1, the
    // controls.
    connectionGrid->AddGrowableCol(1);
    connectionGrid->SetFlexibleDirection(wxBOTH);
    connectionGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    connectionGrid->Add(Label(this, TR("Rodzaj &urządzenia")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* deviceRow = new wxBoxSizer(wxHORIZONTAL);
    deviceChoice = NewChoice(this, ID_DEVICE_CHOICE, wxArrayString());
    deviceRow->Add(deviceChoice, 2, wxALL, 2);
    // An empty stretch item of proportion 1 beside the choice's 2: of a row 300 pixels wide the
    // choice gets 200, borders included. The protocol row below is divided in the same way, so the
    // two fields line up.
    deviceRow->Add(0, 0, 1, wxEXPAND, 5);
    connectionGrid->Add(deviceRow, 1, wxEXPAND, 5);

    connectionGrid->Add(Label(this, TR("Protokół komunikacyjny")), 0, wxALL, 5);
    auto* protocolRow = new wxBoxSizer(wxHORIZONTAL);
    protocolText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    // The button-face colour sets the read-only field apart from the fields that accept input.
    protocolText->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    protocolRow->Add(protocolText, 2, wxALL, 2);
    protocolRow->Add(0, 0, 1, wxEXPAND, 5);
    connectionGrid->Add(protocolRow, 1, wxEXPAND, 5);

    connectionGrid->Add(Label(this, TR("Sposób podł&ączenia")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    connectionChoice = NewChoice(this, ID_CONNECTION_CHOICE, wxArrayString());
    connectionGrid->Add(connectionChoice, 0, wxALL, 2);

    connectionGrid->Add(Label(this, TR("Parametry połączenia")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* paramsGrid = new wxFlexGridSizer(0, 2, 0, 0);
    paramsGrid->AddGrowableCol(1);
    paramsGrid->SetFlexibleDirection(wxBOTH);
    paramsGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    paramsGrid->Add(Label(this, TR("Port szeregowy")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The controls of a section are children of its panel, not of the dialog, so enabling or
    // disabling the panel acts on all of them at once.
    serialPanel = new SectionPanel(this, ID_SERIAL_PANEL);
    auto* serialGrid = new wxFlexGridSizer(2, 6, 0, 0);
    // Columns 0 and 3, the port and the parity, share the spare width.
    serialGrid->AddGrowableCol(0);
    serialGrid->AddGrowableCol(3);
    serialGrid->SetFlexibleDirection(wxBOTH);
    serialGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    // Each heading is made just before its choice: GTK gives a label's
    // accelerator to the control that follows it.
    const wxString headings[] = {TR("&Port"), TR("Szybko&ść"), TR("&Bity"), TR("Pa&rz."), TR("&Stop"), TR("&Kontrola")};
    wxStaticText* headingLabels[6];
    // Pointers to the member pointers, so that the loop below can store each new control in its
    // member. The arrays run in parallel: an added setting needs an entry in each of them, and the
    // array size, the loop bound and the grid's column count raised from 6.
    wxChoice** const choices[] = {&portChoice, &speedChoice, &dataBitsChoice, &parityChoice, &stopBitsChoice, &flowChoice};
    // NewChoice selects the first item, so the order also fixes the starting values: 115200, 8,
    // Brak, 1, RTS/CTS. The port list starts empty.
    const wxArrayString items[] = {
        wxArrayString(),
        Items({TR("115200"), TR("57600"), TR("38400"), TR("19200"), TR("9600"), TR("4800"), TR("2400"), TR("1200")}),
        Items({TR("8"), TR("7")}),
        Items({TR("Brak"), TR("Parz."), TR("Niep.")}),
        Items({TR("1"), TR("2")}),
        Items({TR("RTS/CTS"), TR("Brak"), TR("XON/XOFF")})};
    const int ids[] = {ID_PORT_CHOICE, ID_SPEED_CHOICE, ID_DATA_BITS_CHOICE, ID_PARITY_CHOICE, ID_STOP_BITS_CHOICE, ID_FLOW_CHOICE};
    const int minWidths[] = {60, 70, 35, 50, 35, -1};
    for (int i = 0; i < 6; ++i) {
        headingLabels[i] = Label(serialPanel, headings[i]);
        *choices[i] = NewChoice(serialPanel, ids[i], items[i], minWidths[i]);
    }
    // The grid fills row by row, so all six headings are added before the six choices: heading 3
    // then stands above choice 3. Layout order is independent of the creation order that the
    // accelerators depend on.
    for (wxStaticText* heading : headingLabels) serialGrid->Add(heading, 0, wxALL, 1);
    for (wxChoice** c : choices) serialGrid->Add(*c, 0, wxALL | wxEXPAND, 1);
    serialPanel->SetSizer(serialGrid);
    serialPanel->Layout();
    serialGrid->Fit(serialPanel);
    paramsGrid->Add(serialPanel, 1, wxEXPAND | wxALL, 1);

    paramsGrid->Add(Label(this, TR("TCP/IP")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    tcpPanel = new SectionPanel(this, ID_TCP_PANEL);
    auto* tcpRow = new wxBoxSizer(wxHORIZONTAL);
    tcpRow->Add(Label(tcpPanel, TR("&IP")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    ipText = new wxTextCtrl(tcpPanel, ID_IP_TEXT, L"192.168.168.168");
    ipText->SetMinSize(wxSize(130, -1));  // room for "255.255.255.255"
    tcpRow->Add(ipText, 0, wxALL, 5);
    tcpRow->Add(Label(tcpPanel, TR("Por&t")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The same number as the initial portValue of KelvorROMainDialog, so field and value agree
    // before the first edit.
    tcpPortText = new wxTextCtrl(tcpPanel, ID_TCP_PORT_TEXT, L"1000");
    tcpPortText->SetMinSize(wxSize(60, -1));
    tcpPortText->SetMaxSize(wxSize(60, -1));
    tcpRow->Add(tcpPortText, 0, wxALL, 5);
    // A bare spin button has no text of its own. It and the field beside it are separate controls
    // that report changes through OnPortSpin and OnPortText.
    tcpPortSpin = new wxSpinButton(tcpPanel, ID_TCP_PORT_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    tcpRow->Add(tcpPortSpin, 0, wxALL, 1);
    tcpPanel->SetSizer(tcpRow);
    tcpPanel->Layout();
    tcpRow->Fit(tcpPanel);
    paramsGrid->Add(tcpPanel, 1, wxEXPAND, 0);

    connectionGrid->Add(paramsGrid, 1, wxEXPAND, 5);
    mainSizer->Add(connectionGrid, 0, wxEXPAND, 5);
    mainSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
                   wxEXPAND | wxALL, 5);

    // Command row: three sections of equal width.
    auto* commandRow = new wxBoxSizer(wxHORIZONTAL);

    // Each of the three sections has proportion 1 and the lines between them 0, which is what
    // divides the row evenly.
    auto* section1 = new wxBoxSizer(wxHORIZONTAL);
    section1->Add(Label(this, TR("1.")), 0, wxALL, 5);
    auto* readLoad = new wxBoxSizer(wxVERTICAL);
    readButton = new wxButton(this, ID_READ_BUTTON, TR("&Odczytaj dane z urządzenia"));
    readLoad->Add(readButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    readLoad->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
                  wxEXPAND | wxALL, 5);
    loadButton = new wxButton(this, ID_LOAD_BUTTON, TR("&Wczytaj dane z pliku"));
    readLoad->Add(loadButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // "Pełny odczyt" belongs to the read; under the buttons it moves none of
    // them and keeps the three sections as wide as they were.
    fullReadCheck = new wxCheckBox(this, wxID_ANY, TR("Pe&łny odczyt"));
    readLoad->Add(fullReadCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    section1->Add(readLoad, 1, wxEXPAND, 5);
    commandRow->Add(section1, 1, wxEXPAND, 5);
    commandRow->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
                    wxEXPAND | wxALL, 5);

    // The date and number panels are nested in this one, so disabling it greys them too, while
    // each keeps its own enabled state for when it is enabled again.
    reportPanel = new SectionPanel(this, wxID_ANY);
    auto* reportSizer = new wxBoxSizer(wxVERTICAL);
    auto* reportHead = new wxBoxSizer(wxHORIZONTAL);
    reportHead->Add(Label(reportPanel, TR("2.")), 0, wxALL, 5);
    reportButton = new wxButton(reportPanel, ID_REPORT_BUTTON, TR("Wykona&j raport okresowy"));
    reportHead->Add(reportButton, 0, wxALL, 5);
    reportSizer->Add(reportHead, 0, wxEXPAND, 5);
    // One column, so the kinds stand below each other: index 0 is by numbers, 1 by dates, 2 the
    // settlement report.
    reportKindRadio = new wxRadioBox(reportPanel, ID_REPORT_KIND_RADIO, TR("Wyb&ór raportów"), wxDefaultPosition,
                                     wxDefaultSize, Items({TR("Według numerów"), TR("Według dat"), TR("Rozliczeniowy")}), 1,
                                     wxRA_SPECIFY_COLS);
    reportKindRadio->SetSelection(0);
    reportSizer->Add(reportKindRadio, 0, wxALL | wxEXPAND, 5);
    detailedCheck = new wxCheckBox(reportPanel, ID_DETAILED_CHECK, TR("Raport szcze&gółowy"));
    detailedCheck->SetValue(true);
    reportSizer->Add(detailedCheck, 0, wxALL, 5);

    datesPanel = new SectionPanel(reportPanel, ID_DATES_PANEL, wxTAB_TRAVERSAL | wxBORDER_STATIC);
    auto* datesGrid = new wxFlexGridSizer(2, 2, 0, 0);
    datesGrid->SetFlexibleDirection(wxBOTH);
    datesGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    wxStaticText* dateFromLabel = Label(datesPanel, TR("&Data od"));
    datesGrid->Add(dateFromLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    dateFromPicker = new DateField(datesPanel, ID_DATE_FROM_PICKER);
    // The date labels are handed to their fields explicitly, whereas the number labels further
    // down rely on being created directly before their text fields.
    dateFromPicker->TakeAcceleratorOf(dateFromLabel);
    datesGrid->Add(dateFromPicker, 0, wxALL, 5);
    wxStaticText* dateToLabel = Label(datesPanel, TR("D&ata do"));
    datesGrid->Add(dateToLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    dateToPicker = new DateField(datesPanel, ID_DATE_TO_PICKER);
    dateToPicker->TakeAcceleratorOf(dateToLabel);
    datesGrid->Add(dateToPicker, 0, wxALL, 5);
    datesPanel->SetSizer(datesGrid);
    datesPanel->Layout();
    datesGrid->Fit(datesPanel);
    reportSizer->Add(datesPanel, 0, wxEXPAND | wxALL, 5);
    // A child of reportPanel rather than of datesPanel, so it stays usable while the dates are
    // disabled; SelectPreviousMonth can then switch to the report by dates itself.
    previousMonthButton = new wxButton(reportPanel, ID_PREVIOUS_MONTH_BUTTON, TR("Poprzedni miesią&c"));
    reportSizer->Add(previousMonthButton, 0, wxLEFT | wxRIGHT, 5);

    // A disabled window keeps its place in the sizer, so changing which of the two panels is
    // enabled moves nothing.
    numbersPanel = new SectionPanel(reportPanel, ID_NUMBERS_PANEL, wxTAB_TRAVERSAL | wxBORDER_STATIC);
    auto* numbersGrid = new wxFlexGridSizer(2, 2, 0, 0);
    numbersGrid->SetFlexibleDirection(wxBOTH);
    numbersGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    numbersGrid->Add(Label(numbersPanel, TR("&Numer od")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    numberFromText = new wxTextCtrl(numbersPanel, ID_NUMBER_FROM_TEXT, wxString());
    numbersGrid->Add(numberFromText, 0, wxALL, 5);
    numbersGrid->Add(Label(numbersPanel, TR("Num&er do")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    numberToText = new wxTextCtrl(numbersPanel, ID_NUMBER_TO_TEXT, wxString());
    numbersGrid->Add(numberToText, 0, wxALL, 5);
    numbersPanel->SetSizer(numbersGrid);
    numbersPanel->Layout();
    numbersGrid->Fit(numbersPanel);
    reportSizer->Add(numbersPanel, 0, wxEXPAND | wxALL, 5);

    reportPanel->SetSizer(reportSizer);
    reportPanel->Layout();
    reportSizer->Fit(reportPanel);
    commandRow->Add(reportPanel, 1, wxEXPAND, 5);
    commandRow->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
                    wxEXPAND | wxALL, 5);

    outputPanel = new SectionPanel(this, wxID_ANY);
    auto* outputRow = new wxBoxSizer(wxHORIZONTAL);
    outputRow->Add(Label(outputPanel, TR("3.")), 0, wxALL, 5);
    auto* outputButtons = new wxBoxSizer(wxVERTICAL);
    previewButton = new wxButton(outputPanel, ID_PREVIEW_BUTTON, TR("Podg&ląd raportu"));
    outputButtons->Add(previewButton, 0, wxALL | wxEXPAND, 5);
    printButton = new wxButton(outputPanel, ID_PRINT_BUTTON, TR("W&ydruk raportu"));
    outputButtons->Add(printButton, 0, wxALL | wxEXPAND, 5);
    saveButton = new wxButton(outputPanel, ID_SAVE_BUTTON, TR("&Zapis raportu"));
    outputButtons->Add(saveButton, 0, wxALL | wxEXPAND, 5);
    outputRow->Add(outputButtons, 1, wxEXPAND, 5);
    outputPanel->SetSizer(outputRow);
    outputPanel->Layout();
    outputRow->Fit(outputPanel);
    commandRow->Add(outputPanel, 1, wxEXPAND, 5);

    // The only item of the main sizer with a proportion above 0: any height left over in the fixed
    // client area goes to the command row.
    mainSizer->Add(commandRow, 1, wxEXPAND, 5);

    // Bottom row.
    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    closeButton = new wxButton(this, ID_CLOSE_BUTTON, TR("Za&mknij"));
    bottomRow->Add(closeButton, 0, wxALL, 5);
    dataNoteLabel = new wxStaticText(this, wxID_ANY, wxString());
    bottomRow->Add(dataNoteLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The stretch item takes up the width left over, keeping the close button and the note at the
    // left edge and the version label at the right.
    bottomRow->Add(0, 0, 1, wxEXPAND, 5);
    // wxST_NO_AUTORESIZE keeps the 300 pixels when the text changes. Without it the label would
    // shrink to its new text and the right alignment would have no effect.
    versionLabel = new wxStaticText(this, ID_VERSION_LABEL, TR("MyLabel"), wxDefaultPosition, wxSize(300, -1),
                                    wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    versionLabel->SetFont(wxFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, L"Tahoma"));
    bottomRow->Add(versionLabel, 0, wxALIGN_BOTTOM | wxALL, 1);
    mainSizer->Add(bottomRow, 0, wxEXPAND, 5);

    // The sizer is set without fitting the window to it: the client size stays fixed, so added
    // controls or longer translations must find room inside it.
    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);

    // Must come last, since it dereferences the controls. Size events raised while the window was
    // being built therefore reach no handler of this class.
    BindHandlers();
}

// Runs before the wxDialog destructor deletes the child windows, so the control pointers are still
// valid here.
MainDialog::~MainDialog() { UnbindHandlers(); }

void MainDialog::BindHandlers() {
    // These handlers are found before the event tables of wxDialog, so an override that still
    // wants the default handling, such as the sizer layout on a size event, must call Skip on the
    // event.
    Bind(wxEVT_CLOSE_WINDOW, &MainDialog::OnClose, this);
    Bind(wxEVT_INIT_DIALOG, &MainDialog::OnInitDialog, this);
    Bind(wxEVT_SIZE, &MainDialog::OnSize, this);
    // Bound on the control itself, with the dialog as the receiver, so no window id is needed to
    // tell the senders apart.
    deviceChoice->Bind(wxEVT_CHOICE, &MainDialog::OnDeviceChoice, this);
    connectionChoice->Bind(wxEVT_CHOICE, &MainDialog::OnConnectionChoice, this);
    tcpPortText->Bind(wxEVT_TEXT, &MainDialog::OnPortText, this);
    // wxEVT_SPIN is the spin button's thumb-track event, typed as a spin event.
    tcpPortSpin->Bind(wxEVT_SPIN, &MainDialog::OnPortSpin, this);
    readButton->Bind(wxEVT_BUTTON, &MainDialog::OnReadFromDevice, this);
    loadButton->Bind(wxEVT_BUTTON, &MainDialog::OnLoadFromFile, this);
    reportButton->Bind(wxEVT_BUTTON, &MainDialog::OnMakeReport, this);
    reportKindRadio->Bind(wxEVT_RADIOBOX, &MainDialog::OnReportKind, this);
    previewButton->Bind(wxEVT_BUTTON, &MainDialog::OnPreview, this);
    printButton->Bind(wxEVT_BUTTON, &MainDialog::OnPrint, this);
    saveButton->Bind(wxEVT_BUTTON, &MainDialog::OnSave, this);
    closeButton->Bind(wxEVT_BUTTON, &MainDialog::OnCloseButton, this);
    previousMonthButton->Bind(wxEVT_BUTTON, &MainDialog::OnPreviousMonth, this);
}

// Unbind matches on event type, method and receiver, and merely returns false when nothing fits.
// Each line must therefore mirror one in BindHandlers, and a new binding needs its counterpart
// here.
void MainDialog::UnbindHandlers() {
    Unbind(wxEVT_CLOSE_WINDOW, &MainDialog::OnClose, this);
    Unbind(wxEVT_INIT_DIALOG, &MainDialog::OnInitDialog, this);
    Unbind(wxEVT_SIZE, &MainDialog::OnSize, this);
    deviceChoice->Unbind(wxEVT_CHOICE, &MainDialog::OnDeviceChoice, this);
    connectionChoice->Unbind(wxEVT_CHOICE, &MainDialog::OnConnectionChoice, this);
    tcpPortText->Unbind(wxEVT_TEXT, &MainDialog::OnPortText, this);
    tcpPortSpin->Unbind(wxEVT_SPIN, &MainDialog::OnPortSpin, this);
    readButton->Unbind(wxEVT_BUTTON, &MainDialog::OnReadFromDevice, this);
    loadButton->Unbind(wxEVT_BUTTON, &MainDialog::OnLoadFromFile, this);
    reportButton->Unbind(wxEVT_BUTTON, &MainDialog::OnMakeReport, this);
    reportKindRadio->Unbind(wxEVT_RADIOBOX, &MainDialog::OnReportKind, this);
    previewButton->Unbind(wxEVT_BUTTON, &MainDialog::OnPreview, this);
    printButton->Unbind(wxEVT_BUTTON, &MainDialog::OnPrint, this);
    saveButton->Unbind(wxEVT_BUTTON, &MainDialog::OnSave, this);
    closeButton->Unbind(wxEVT_BUTTON, &MainDialog::OnCloseButton, this);
    previousMonthButton->Unbind(wxEVT_BUTTON, &MainDialog::OnPreviousMonth, this);
}
