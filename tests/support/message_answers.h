#pragma once
// Answers the program's message boxes in-process, in turn, and records what
// they said. Any other dialog is left to show itself.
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

class MessageAnswers : public wxModalDialogHook {
public:
    MessageAnswers() { Register(); }
    ~MessageAnswers() override { Unregister(); }
    MessageAnswers(const MessageAnswers&) = delete;
    MessageAnswers& operator=(const MessageAnswers&) = delete;

    // Answers given in turn; when they run out a question is answered No,
    // anything else OK.
    void Answer(int id) { answers.push_back(id); }

    std::vector<ShownMessage> shown;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box) return wxID_NONE;
        ShownMessage m;
        m.title = dialog->GetTitle();
        m.text = box->GetMessage();
        m.style = box->GetMessageDialogStyle();
        m.yes = box->GetYesLabel();
        m.no = box->GetNoLabel();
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
