#pragma once
// What the caller of a read sees while the worker runs: the window's progress
// dialog, the command line's status line, or a test. The worker never sees it.
#include <wx/string.h>

// "Znaleziono przerwany odczyt tego urządzenia (NN %). Kontynuować odczyt?"
wxString ResumeQuestion(int percent);

// How much of the device a running read holds: bytes of a printer's memory
// of known size, or a cash register's records (their number is not known
// before the end).
struct ReadAmount {
    enum class Unit { None, Bytes, Records };
    Unit unit = Unit::None;
    unsigned long long done = 0;
    unsigned long long total = 0;  // bytes only
};

// A running read as its monitor may look at it from the calling thread.
class ReadWatch {
public:
    virtual ~ReadWatch() = default;
    virtual int Progress() const = 0;  // 0..100
    virtual bool Running() const = 0;
    // Passed on to the worker, which stops at its next step.
    virtual void RequestCancel() = 0;
    // The device has answered and its memory is being read; before that
    // the read is still connecting.
    virtual bool Connected() const { return false; }
    // The share an interrupted read was continued from; -1: a fresh read.
    virtual int ResumedFrom() const { return -1; }
    // The read's last note ("Odczyt przyrostowy: …"), empty without one.
    virtual wxString Note() const { return wxString(); }
    virtual ReadAmount Amount() const { return ReadAmount(); }
};

class ReadMonitor {
public:
    virtual ~ReadMonitor() = default;
    // Returns once watch.Running() is false; shows the progress on the way
    // and passes a cancel by the user on.
    virtual void Follow(ReadWatch& watch) = 0;
    // A yes/no question after the worker has ended; true only for consent.
    virtual bool Confirm(const wxString& question) = 0;
    // An interrupted read of this device holds `percent` % of it: continue
    // it? Asked while the worker waits; by default as a Confirm question.
    virtual bool ConfirmResume(int percent) { return Confirm(ResumeQuestion(percent)); }
};
