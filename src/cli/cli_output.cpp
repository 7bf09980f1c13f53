#include "cli_output.h"

#include "core/ui_text.h"

#include <cerrno>

namespace {

wxString Reason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return TR("brak miejsca na nośniku");
        case EBADF:
            return TR("standardowe wyjście jest zamknięte");
        default:
            return wxString::Format(TR("błąd zapisu (kod %d)"), error);
    }
}

}  // namespace

int FinishCliOutput(int code, std::ostream& out, std::ostream& err) {
    // A stream that failed earlier keeps its error in errno (nothing runs on a
    // failed stream); otherwise the flush tells.
    if (out) {
        errno = 0;
        out.flush();
        if (out) return code;
    }
    const int error = errno ? errno : EIO;
    if (error != EPIPE) err << (TR("Nie można zapisać wyniku: ") + Reason(error)).utf8_string() << "\n";
    return code == 0 ? 1 : code;
}
