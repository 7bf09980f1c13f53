/*
 * Declares the controls, window ids and event handlers that a derived main dialog builds on. A
 * derived class reads and changes the controls through the protected pointers and supplies
 * behaviour by overriding the virtual handlers, whose bodies here just pass the event on.
 * Connecting events to handlers stays private to this class, so the two sides meet only at the
 * handlers and the control pointers.
 */
#pragma once
// Layout of the main dialog, in the shape of a generated form class: the
// controls as members and one overridable handler per bound event. The
// behaviour lives in KelvorROMainDialog.
#include "date_field.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/spinbutt.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "date_field.h"

class MainDialog : public wxDialog {
public:
    // The fixed client area; the dialog cannot be resized.
    static wxSize FixedClientSize() { return wxSize(670, 570); }
    // Values run on by one from 1000, so ID_DEVICE_CHOICE is 1001 and ID_PREVIOUS_MONTH_BUTTON is
    // 1030. The preview dialog's own ids start at 1031, so one more entry at the end would collide
    // with ID_PREVIEW_DIALOG. An entry put in the middle shifts the ones after it.
    enum {
        ID_MAIN_DIALOG = 1000,
        ID_DEVICE_CHOICE,
        ID_CONNECTION_CHOICE,
        ID_SERIAL_PANEL,
        ID_PORT_CHOICE,
        ID_SPEED_CHOICE,
        ID_DATA_BITS_CHOICE,
        ID_PARITY_CHOICE,
        ID_STOP_BITS_CHOICE,
        ID_FLOW_CHOICE,
        ID_TCP_PANEL,
        ID_IP_TEXT,
        ID_TCP_PORT_TEXT,
        ID_TCP_PORT_SPIN,
        ID_READ_BUTTON,
        ID_LOAD_BUTTON,
        ID_REPORT_BUTTON,
        ID_REPORT_KIND_RADIO,
        ID_DETAILED_CHECK,
        ID_DATES_PANEL,
        ID_DATE_FROM_PICKER,
        ID_DATE_TO_PICKER,
        ID_NUMBERS_PANEL,
        ID_NUMBER_FROM_TEXT,
        ID_NUMBER_TO_TEXT,
        ID_PREVIEW_BUTTON,
        ID_PRINT_BUTTON,
        ID_SAVE_BUTTON,
        ID_CLOSE_BUTTON,
        ID_VERSION_LABEL,
        ID_PREVIOUS_MONTH_BUTTON,
    };

    // The 670 x 570 here repeats FixedClientSize(), so a change to one has to be made in the
    // other. The style has neither wxRESIZE_BORDER nor wxMAXIMIZE_BOX.
    MainDialog(wxWindow* parent, wxWindowID id = ID_MAIN_DIALOG, const wxString& title = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(670, 570),
               long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
    ~MainDialog() override;

protected:
    // These pointers have no initialisers, so they hold nothing usable until they are assigned.
    // wxWidgets destroys child windows together with their parent, so a derived class must not
    // delete them.
    wxChoice* deviceChoice;
    wxTextCtrl* protocolText;
    wxChoice* connectionChoice;
    wxPanel* serialPanel;
    wxChoice* portChoice;
    wxChoice* speedChoice;
    wxChoice* dataBitsChoice;
    wxChoice* parityChoice;
    wxChoice* stopBitsChoice;
    wxChoice* flowChoice;
    wxPanel* tcpPanel;
    wxTextCtrl* ipText;
    wxTextCtrl* tcpPortText;
    wxSpinButton* tcpPortSpin;
    wxButton* readButton;
    // The enum has no id for this box, so code has to reach it through the pointer.
    wxCheckBox* fullReadCheck;
    wxButton* loadButton;
    wxPanel* reportPanel;
    wxButton* reportButton;
    wxRadioBox* reportKindRadio;
    wxCheckBox* detailedCheck;
    wxPanel* datesPanel;
    DateField* dateFromPicker;
    DateField* dateToPicker;
    wxButton* previousMonthButton;
    wxPanel* numbersPanel;
    wxTextCtrl* numberFromText;
    wxTextCtrl* numberToText;
    wxPanel* outputPanel;
    wxButton* previewButton;
    wxButton* printButton;
    wxButton* saveButton;
    wxButton* closeButton;
    wxStaticText* dataNoteLabel;  // what the user should know about the data held
    wxStaticText* versionLabel;

    // Skip() lets wxWidgets go on to its own processing, such as the default closing or sizing. An
    // override that handles the event without calling Skip() ends the processing there.
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    virtual void OnSize(wxSizeEvent& event) { event.Skip(); }
    virtual void OnDeviceChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnConnectionChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPortText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPortSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void OnReadFromDevice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLoadFromFile(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMakeReport(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReportKind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPreview(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPrint(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCloseButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPreviousMonth(wxCommandEvent& event) { event.Skip(); }

private:
    void BindHandlers();
    void UnbindHandlers();
};
