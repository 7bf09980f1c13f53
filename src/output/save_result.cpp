/*
 * Turns a save outcome into the user's message and folds the finer write results into the three
 * outcomes a user is told about.
 */
#include "save_result.h"

#include "core/ui_text.h"

wxString SaveErrorText(SaveResult result, const wxString& path) {
    switch (result) {
        case SaveResult::Saved:
            return wxString();
        case SaveResult::NoAccess:
            return TR("Nie można zapisać pliku - brak dostępu") + L": " + path;
        // Leaves the switch for the last return, so a value outside the enum also gets a message.
        case SaveResult::CannotCreate:
            break;
    }
    return TR("Nie można zapisać pliku - nie można utworzyć pliku") + L": " + path;
}

SaveResult SaveResultOf(WriteResult result) {
    switch (result) {
        case WriteResult::Ok:
            return SaveResult::Saved;
        case WriteResult::Exists:
        case WriteResult::NoAccess:
            return SaveResult::NoAccess;
        case WriteResult::CreateFailed:
        case WriteResult::WriteFailed:
            break;
    }
    return SaveResult::CannotCreate;
}
