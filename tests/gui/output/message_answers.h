#pragma once
// Answers message boxes in-process, in turn, and records what they said.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>
#include <vector>

struct ShownBox {
    wxString title;
    wxString text;
    long style = 0;
};

class MessageAnswers : public wxModalDialogHook {
public:
    MessageAnswers() { Register(); }
    ~MessageAnswers() override { Unregister(); }

    // When the answers run out a question is answered No, anything else OK.
    void Answer(int id) { answers.push_back(id); }

    std::vector<ShownBox> shown;

protected:
    int Enter(wxDialog* dialog) override {
        ShownBox box;
        box.title = dialog->GetTitle();
        if (auto* m = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            box.text = m->GetMessage();
            box.style = m->GetMessageDialogStyle();
        } else {
            return wxID_NONE;  // not a message box: show it
        }
        shown.push_back(box);
        if (!answers.empty()) {
            const int id = answers.front();
            answers.pop_front();
            return id;
        }
        return (box.style & wxYES_NO) ? wxID_NO : wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<int> answers;
};
