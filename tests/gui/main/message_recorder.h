#pragma once
// Answers the program's message boxes in-process and records what they said.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>
#include <vector>

struct ShownMessage {
    wxString title;
    wxString text;
    long style = 0;
    wxString yes, no;  // button labels of a question
};

class MessageRecorder : public wxModalDialogHook {
public:
    MessageRecorder() { Register(); }
    ~MessageRecorder() override { Unregister(); }

    // Answers given in turn; when they run out a box is answered OK (or No).
    void Answer(int id) { answers.push_back(id); }

    std::vector<ShownMessage> shown;

protected:
    int Enter(wxDialog* dialog) override {
        ShownMessage m;
        m.title = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            m.text = box->GetMessage();
            m.style = box->GetMessageDialogStyle();
            m.yes = box->GetYesLabel();
            m.no = box->GetNoLabel();
        }
        shown.push_back(m);
        if (!answers.empty()) {
            const int id = answers.front();
            answers.pop_front();
            return id;
        }
        return (m.style & wxYES_NO) ? wxID_NO : wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<int> answers;
};
