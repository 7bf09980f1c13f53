/*
 * Recognises the month-end options for the main option parser and checks how they combine. A true
 * result only means that the option was taken; the caller must still look at problem.
 */
#include "cli_monthly_options.h"

#include "cli_usage_errors.h"
#include "core/ui_text.h"

bool ParseMonthlyOption(const std::vector<std::string>& args, size_t& i, bool exporting,
                        CliOptions& out, std::string& problem) {
    const std::string& a = args[i];
    if (a == "--month") {
        if (i + 1 >= args.size()) {
            problem = Needs("--month", "YYYY-MM");
            return true;
        }
        // Kept as text here; the caller parses it as a month.
        out.month = wxString::FromUTF8(args[++i].c_str());
        return true;
    }
    if (exporting && a == "--by-rate") {
        out.byRate = true;
        return true;
    }
    if (exporting && a == "--sum") {
        out.sum = true;
        return true;
    }
    return false;
}

std::string CheckMonthlyOptions(const CliOptions& o) {
    if (o.sum && !o.byRate) return UsageText(TR("opcja --sum działa tylko z --by-rate"));
    // The first file is in dataFile, so one entry here already makes two.
    if (o.sum && o.moreDataFiles.empty()) return UsageText(TR("opcja --sum wymaga więcej niż jednego pliku FILE.fm"));
    return std::string();
}
