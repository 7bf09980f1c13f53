#include "cli_options.h"

#include "cli_monthly_options.h"

#include <cstdlib>

namespace {

struct CommandHelp {
    CliOptions::Command command;
    const char* name;
    const char* synopsis;
    const char* text;
};

const CommandHelp kCommands[] = {
    {CliOptions::Command::Info, "info",
     "  kelvorro-cli info   (--class NAME | --device \"DEVICE NAME\") [--flags 0xHEX]\n"
     "                      [--force] FILE.fm\n",
     "Prints the unique number, the last daily report's number, the fiscalisation\n"
     "date, the work mode and whether the memory is read-only (1: the settlement\n"
     "report is available).\n"},
    {CliOptions::Command::Report, "report",
     "  kelvorro-cli report (--class NAME | --device \"DEVICE NAME\") [--flags 0xHEX]\n"
     "                      (--numbers FROM-TO | --dates YYYY-MM-DD..YYYY-MM-DD | --month YYYY-MM\n"
     "                       | --settlement)\n"
     "                      [--detailed] [--extended-header] [--out FILE.txt|FILE.pdf]\n"
     "                      [--force] FILE.fm\n",
     "Makes the periodic report from a saved .fm file (with its .hdr). An empty TO\n"
     "in --numbers or --dates means up to the last daily report; --month is the\n"
     "first to the last day of that month. Without --out the report goes\n"
     "to standard output as UTF-8; .txt is saved in windows-1250, .pdf as PDF.\n"},
    {CliOptions::Command::Export, "export",
     "  kelvorro-cli export (--class NAME | --device \"DEVICE NAME\") [--flags 0xHEX]\n"
     "                      (--numbers FROM-TO | --dates YYYY-MM-DD..YYYY-MM-DD | --month YYYY-MM)\n"
     "                      --format csv|json [--by-rate [--sum]] [--out FILE] [--force]\n"
     "                      FILE.fm...\n",
     "Writes the daily reports of the range as figures per VAT slot, one row (CSV)\n"
     "or object (JSON) each, to standard output without --out. --by-rate writes\n"
     "instead one row per month, currency and rate with the fields of the VAT\n"
     "return (pole_jpk). Several data files of the same device kind: rows per\n"
     "device; --sum adds rows summed over them, refused for different NIPs.\n"},
    {CliOptions::Command::Read, "read",
     "  kelvorro-cli read   (--class NAME | --device \"DEVICE NAME\") [--flags 0xHEX]\n"
     "                      (--tcp HOST:PORT | --serial \"COM1,115200,8,N,1,H,\")\n"
     "                      [--overwrite] [--accept-damaged] [--fresh] [--full] [--out-dir DIR]\n",
     "Reads the device and saves the data file named by its unique number into DIR\n"
     "(default: the working directory, made when missing), then prints the unique\n"
     "number and the saved path. A save that fails after the read goes to a new\n"
     "folder in the user's data folder or the temporary folder, whose path is\n"
     "printed. Ctrl-C cancels; after the read it waits for the save and exits\n"
     "128 + the signal. A unique number that is no safe file name is saved under a\n"
     "safe form of it. Damaged cash-register records are accepted only\n"
     "with --accept-damaged. A read that stops early is kept in DIR and the next\n"
     "read of the device continues it (\"wznowiono odczyt: NN %\" on standard\n"
     "error); --fresh reads anew. A complete data file of the same device in DIR\n"
     "is the read's starting point: only what the device wrote since is read\n"
     "(\"Odczyt przyrostowy: NN % pamięci z poprzedniego odczytu (DD.MM.RRRR)\" on\n"
     "standard error); --full reads everything. The past the earlier file held is\n"
     "compared with the new read: the same, the file is replaced; otherwise the\n"
     "new read is saved beside it under a name with the date, the differences go\n"
     "to standard error and the exit code is 3.\n"},
    {CliOptions::Command::Compare, "compare",
     "  kelvorro-cli compare (--class NAME | --device \"DEVICE NAME\") [--flags 0xHEX] OLD.fm NEW.fm\n",
     "Compares two data files of one device: what OLD.fm held must be the same in\n"
     "NEW.fm (a fiscal memory is written once). Prints \"Pamięć zgodna z odczytem z\n"
     "DD.MM.RRRR\" (exit 0) or the differences, each with the record's kind,\n"
     "number, date and both values (exit 3).\n"},
    {CliOptions::Command::Devices, "devices", "  kelvorro-cli devices [--json]\n",
     "Lists the devices the catalog offers: name (--device), class (--class),\n"
     "catalog type, each connection with its default parameters, and flags.\n"},
};

const char kDataFileText[] =
    "A data file saved by the program has an integrity record (NAME.sha256, for\n"
    "sha256sum -c); a file that differs from it is refused unless --force. Data\n"
    "that do not fit the chosen device or look damaged are named on standard\n"
    "error; the report or export is still made and the exit code is 4.\n";
const char kCatalogText[] =
    "The device comes from the signed catalog (devices.jz, caps.jz) beside the\n"
    "program; `kelvorro-cli devices` lists the names and classes. --flags replaces\n"
    "the catalog entry's flag bits.\n";
const char kExitText[] =
    "Exit codes: 0 done, 1 refused or failed (message on standard error), 2 usage,\n"
    "3 the memory's past differs from the earlier read (read, compare), 4 made\n"
    "from implausible data (the findings on standard error), 18 and 19 a catalog\n"
    "that fails its signature or cannot be read.\n";

}  // namespace

std::string CliCommandUsage(CliOptions::Command command) {
    std::string out = "usage:\n";
    for (const CommandHelp& c : kCommands)
        if (command == c.command)
            return out + c.synopsis + "\n" + c.text + "\n" + kDataFileText + kCatalogText + kExitText;
    for (const CommandHelp& c : kCommands) out += c.synopsis;
    out += "  kelvorro-cli COMMAND --help\n\n";
    for (const CommandHelp& c : kCommands) out += c.name + std::string(": ") + c.text;
    return out + "\n" + kDataFileText + kCatalogText + kExitText;
}

const char* CliUsage() {
    static const std::string text = CliCommandUsage(CliOptions::Command::Help);
    return text.c_str();
}

namespace {
wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
}  // namespace

std::string ParseCliOptions(const std::vector<std::string>& args, CliOptions& out) {
    out = CliOptions();
    if (args.empty()) return "no command given";
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out.command = CliOptions::Command::Help;
        return std::string();
    }
    for (const CommandHelp& c : kCommands)
        if (command == c.name) out.command = c.command;
    if (out.command == CliOptions::Command::None) return "unknown command: " + command;
    // "read --tcp X --help" still asks for help, whatever else is there.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--help" || args[i] == "-h") {
            out.help = true;
            return std::string();
        }
    if (out.command == CliOptions::Command::Devices) {
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] != "--json") return "unknown option: " + args[i];
            out.json = true;
        }
        return std::string();
    }
    const bool report = out.command == CliOptions::Command::Report;
    const bool exporting = out.command == CliOptions::Command::Export;
    const bool ranged = report || exporting;
    const bool read = out.command == CliOptions::Command::Read;
    const bool compare = out.command == CliOptions::Command::Compare;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        std::string problem;
        if (ranged && ParseMonthlyOption(args, i, exporting, out, problem)) {
            if (!problem.empty()) return problem;
        } else if (a == "--class") {
            if (!value(v)) return "--class needs a class name";
            out.className = U(v);
        } else if (a == "--device") {
            if (!value(v)) return "--device needs a device name";
            out.deviceName = U(v);
        } else if (a == "--flags") {
            if (!value(v)) return "--flags needs a value";
            char* end = nullptr;
            const unsigned long f = std::strtoul(v.c_str(), &end, 0);
            if (v.empty() || *end || f > 0xFFFFFFFFul) return "--flags: not a 32-bit number: " + v;
            out.flags = static_cast<uint32_t>(f);
        } else if (ranged && a == "--numbers") {
            if (!value(v)) return "--numbers needs FROM-TO";
            const size_t dash = v.find('-', 1);
            if (dash == std::string::npos) return "--numbers: expected FROM-TO, got " + v;
            out.byNumbers = true;
            out.numberFrom = U(v.substr(0, dash));
            out.numberTo = U(v.substr(dash + 1));
        } else if (ranged && a == "--dates") {
            if (!value(v)) return "--dates needs FROM..TO";
            const size_t dots = v.find("..");
            if (dots == std::string::npos) return "--dates: expected YYYY-MM-DD..YYYY-MM-DD, got " + v;
            out.byDates = true;
            out.dateFrom = U(v.substr(0, dots));
            out.dateTo = U(v.substr(dots + 2));
        } else if (report && a == "--settlement") {
            out.settlement = true;
        } else if (report && a == "--detailed") {
            out.detailed = true;
        } else if (report && a == "--extended-header") {
            out.extendedHeader = true;
        } else if (ranged && a == "--out") {
            if (!value(v)) return "--out needs a file name";
            out.outFile = U(v);
        } else if (exporting && a == "--format") {
            if (!value(v) || (v != "csv" && v != "json")) return "--format needs csv or json";
            out.format = U(v);
        } else if (read && a == "--tcp") {
            if (!value(v) || v.find(':') == std::string::npos) return "--tcp needs HOST:PORT";
            out.tcpAddress = U(v);
        } else if (read && a == "--serial") {
            if (!value(v) || v.empty()) return "--serial needs the serial parameters";
            out.serialParams = U(v);
        } else if (read && a == "--overwrite") {
            out.overwrite = true;
        } else if (read && a == "--accept-damaged") {
            out.acceptDamaged = true;
        } else if (read && a == "--fresh") {
            out.fresh = true;
        } else if (read && a == "--full") {
            out.full = true;
        } else if (!read && a == "--force") {
            out.force = true;
        } else if (read && a == "--out-dir") {
            if (!value(v)) return "--out-dir needs a folder";
            out.outDir = U(v);
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option: " + a;
        } else if (out.dataFile.empty()) {
            out.dataFile = U(a);
        } else if (exporting || (compare && out.moreDataFiles.empty())) {
            out.moreDataFiles.push_back(U(a));
        } else {
            return "more than one data file given";
        }
    }
    if (out.className.empty() == out.deviceName.empty())
        return "give exactly one of --class and --device";
    if (read) {
        if (!out.dataFile.empty()) return "read takes no data file";
        if (out.tcpAddress.empty() == out.serialParams.empty())
            return "give exactly one of --tcp and --serial";
        return std::string();
    }
    if (out.dataFile.empty()) return "no data file given";
    if (compare && out.moreDataFiles.size() != 1) return "compare needs OLD.fm and NEW.fm";
    const int month = out.month.empty() ? 0 : 1;
    if (report && out.byNumbers + out.byDates + month + out.settlement != 1)
        return "give exactly one of --numbers, --dates, --month and --settlement";
    if (exporting && out.byNumbers + out.byDates + month != 1)
        return "give exactly one of --numbers, --dates and --month";
    const std::string monthly = CheckMonthlyOptions(out);
    if (!monthly.empty()) return monthly;
    if (exporting && out.format.empty()) return "export needs --format csv|json";
    return std::string();
}
