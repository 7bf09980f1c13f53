#include "cli_monthly_options.h"

bool ParseMonthlyOption(const std::vector<std::string>& args, size_t& i, bool exporting,
                        CliOptions& out, std::string& problem) {
    const std::string& a = args[i];
    if (a == "--month") {
        if (i + 1 >= args.size()) {
            problem = "--month needs YYYY-MM";
            return true;
        }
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
    if (o.sum && !o.byRate) return "--sum needs --by-rate";
    if (o.sum && o.moreDataFiles.empty()) return "--sum needs more than one data file";
    return std::string();
}
