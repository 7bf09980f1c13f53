/*
 * Turns the command line into CliOptions, or into a text that says what is wrong, and holds the
 * help texts. ParseCliOptions picks the command, looks for a help request, then walks an
 * OptionCursor over the arguments; each is offered in turn to the device, range and read readers,
 * and what none of them takes is a file name or an unknown option. Rules that involve several
 * options wait for CheckCommand at the end, so options may come in any order. An empty result
 * means success.
 */
#include "cli_options.h"

#include "cli_monthly_options.h"
#include "cli_range.h"
#include "cli_usage_errors.h"
#include "core/ui_text.h"

#include <wx/datetime.h>

#include <cstdlib>

namespace {

// One row per command. The name is both what ParseCliOptions matches and the heading in the full
// help, so apart from help itself a command missing from this table is refused as unknown.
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
    "sha256sum -c) naming the device it was saved for; a file that differs from\n"
    "it, or was saved for a device of other flags, is refused unless --force\n"
    "(then the exit code is 4). Data that do not fit the chosen device or look\n"
    "damaged are named on standard error; the report or export is still made\n"
    "and the exit code is 4.\n";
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

// A command in the table gets its own synopsis and text. Anything else, such as Help, falls
// through to the full help: first the synopses together, then the descriptions, each led by its
// command name.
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
    // Static, so that the returned pointer stays valid after the call and the text is built once.
    static const std::string text = CliCommandUsage(CliOptions::Command::Help);
    return text.c_str();
}

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

std::string Text(const wxString& s) { return UsageText(s); }

// out is written only when the whole text is a date: in "2024-01-31x" the parse stops before the
// x, so end is not the end of the text and the value is refused.
bool ParseDay(const std::string& text, FMDateTime& out) {
    wxDateTime day;
    const wxString wide = U(text);
    wxString::const_iterator end;
    if (!day.ParseFormat(wide, L"%Y-%m-%d", &end) || end != wide.end()) return false;
    out = FMDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
    return true;
}

// The options of one command read one at a time: each reader takes args[i]
// (and its value) when it knows it, sets problem when it is wrong.
struct OptionCursor {
    // A reference, so the argument list has to outlive the cursor; strings taken from Name stay
    // valid while i moves on.
    const std::vector<std::string>& args;
    // Index of the argument in hand. A reader leaves it on the last argument it used, and the loop
    // in ParseCliOptions steps on from there.
    size_t i;
    std::string problem;
    bool rangesDiffer = false;  // two kinds of range given

    const std::string& Name() const { return args[i]; }
    // Moves i onto the value. False means that the arguments have run out, with i and v unchanged;
    // a next argument with a leading dash is taken as a value like any other.
    bool Value(std::string& v) {
        if (i + 1 >= args.size()) return false;
        v = args[++i];
        return true;
    }
    // True here means that the option was recognised, not that it was right: it keeps the other
    // readers from being asked, and the loop then finds problem set.
    bool Fail(const std::string& text) {
        problem = text;
        return true;
    }
};

// --class, --device, --flags: every command but devices.
bool TakeDeviceOption(OptionCursor& c, CliOptions& out) {
    std::string v;
    if (c.Name() == "--class") {
        if (!c.Value(v)) return c.Fail(Needs("--class", "NAME"));
        out.className = U(v);
    } else if (c.Name() == "--device") {
        if (!c.Value(v)) return c.Fail(Needs("--device", "\"DEVICE NAME\""));
        out.deviceName = U(v);
    } else if (c.Name() == "--flags") {
        if (!c.Value(v)) return c.Fail(Needs("--flags", "0xHEX"));
        char* end = nullptr;
        // Base 0 lets the prefix choose the base: 0x1F and 31 both give 31, while 010 gives 8.
        const unsigned long f = std::strtoul(v.c_str(), &end, 0);
        // The number must run to the end of the text, so "0x1G" is refused. An empty value would
        // pass that test, hence its own. The upper bound matters where unsigned long has 64 bits.
        if (v.empty() || *end || f > 0xFFFFFFFFul) return c.Fail(Expected("--flags", "0xHEX", v));
        // The optional is set even for 0, so --flags 0 clears the catalog entry's flags while a
        // missing option leaves them.
        out.flags = static_cast<uint32_t>(f);
    } else if (c.Name() == "--force" && out.command != CliOptions::Command::Read) {
        // read has no --force, so there it ends as an unknown option.
        out.force = true;
    } else {
        return false;
    }
    return true;
}

// report and export: the range, the output and the checks of the data file.
bool TakeRangeOption(OptionCursor& c, CliOptions& out) {
    const bool report = out.command == CliOptions::Command::Report;
    const bool exporting = out.command == CliOptions::Command::Export;
    // For other commands the range and output options stay unrecognised and end as unknown
    // options.
    if (!report && !exporting) return false;
    // Bound to the option's name, not to the position, so it still reads --month after
    // ParseMonthlyOption has moved i to the value.
    const std::string& a = c.Name();
    std::string v;
    // Giving the same kind twice is allowed and the later one wins. Once two different kinds were
    // seen, rangesDiffer stays set whatever follows.
    auto setRange = [&](CliOptions::Range range) {
        // Two kinds are reported once all options are read.
        if (out.range != CliOptions::Range::None && out.range != range) c.rangesDiffer = true;
        out.range = range;
    };
    if (ParseMonthlyOption(c.args, c.i, exporting, out, c.problem)) {
        if (c.problem.empty() && a == "--month") {
            // A month ends up in the same two date fields as --dates, with the range kind telling
            // them apart.
            if (!ParseMonth(out.month, out.dateFrom, out.dateTo))
                return c.Fail(Expected("--month", "YYYY-MM", out.month.utf8_string()));
            setRange(CliOptions::Range::Month);
        }
    } else if (a == "--numbers") {
        if (!c.Value(v)) return c.Fail(Needs("--numbers", "FROM-TO"));
        // The search starts at the second character, so FROM can't be empty: "12-40" gives dash 2,
        // then "12" and "40"; "12-" gives an empty TO; "-40" is refused. Whether the parts are
        // numbers isn't checked here.
        const size_t dash = v.find('-', 1);
        if (dash == std::string::npos) return c.Fail(Expected("--numbers", "FROM-TO", v));
        setRange(CliOptions::Range::Numbers);
        out.numberFrom = U(v.substr(0, dash));
        out.numberTo = U(v.substr(dash + 1));
    } else if (a == "--dates") {
        if (!c.Value(v)) return c.Fail(Needs("--dates", "YYYY-MM-DD..YYYY-MM-DD"));
        // In "2024-01-01..2024-01-31" the dots are at 10 and TO starts at 12. "2024-01-01.." is 12
        // characters long, so there TO isn't parsed and datesToLastReport becomes true.
        const size_t dots = v.find("..");
        // An empty TO runs to the last daily report, known once the data are loaded.
        if (dots == std::string::npos || !ParseDay(v.substr(0, dots), out.dateFrom) ||
            (dots + 2 < v.size() && !ParseDay(v.substr(dots + 2), out.dateTo)))
            return c.Fail(Expected("--dates", "YYYY-MM-DD..YYYY-MM-DD", v));
        out.datesToLastReport = dots + 2 >= v.size();
        setRange(CliOptions::Range::Dates);
    } else if (report && a == "--settlement") {
        setRange(CliOptions::Range::Settlement);
    } else if (report && a == "--detailed") {
        out.detailed = true;
    } else if (report && a == "--extended-header") {
        out.extendedHeader = true;
    } else if (a == "--out") {
        if (!c.Value(v)) return c.Fail(Needs("--out", "FILE"));
        out.outFile = U(v);
    } else if (exporting && a == "--format") {
        if (!c.Value(v) || (v != "csv" && v != "json")) return c.Fail(Needs("--format", "csv|json"));
        out.format = v == "csv" ? ExportFormat::Csv : ExportFormat::Json;
    } else {
        return false;
    }
    return true;
}

// read: the connection and what to do with the data.
bool TakeReadOption(OptionCursor& c, CliOptions& out) {
    if (out.command != CliOptions::Command::Read) return false;
    const std::string& a = c.Name();
    std::string v;
    if (a == "--tcp") {
        if (!c.Value(v) || v.find(':') == std::string::npos) return c.Fail(Needs("--tcp", "HOST:PORT"));
        out.tcpAddress = U(v);
    } else if (a == "--serial") {
        if (!c.Value(v) || v.empty()) return c.Fail(Needs("--serial", "\"COM1,115200,8,N,1,H,\""));
        out.serialParams = U(v);
    } else if (a == "--overwrite") {
        out.overwrite = true;
    } else if (a == "--accept-damaged") {
        out.acceptDamaged = true;
    } else if (a == "--fresh") {
        out.fresh = true;
    } else if (a == "--full") {
        out.full = true;
    } else if (a == "--out-dir") {
        if (!c.Value(v)) return c.Fail(Needs("--out-dir", "DIR"));
        out.outDir = U(v);
    } else {
        return false;
    }
    return true;
}

// devices takes no device name, file or range, so it has this short loop instead of the cursor;
// args[0] is the command itself.
std::string ParseDevicesOptions(const std::vector<std::string>& args, CliOptions& out) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--json") return Text(TR("nieznana opcja: ")) + args[i];
        out.json = true;
    }
    return std::string();
}

// What the options read say about their command as a whole.
std::string CheckCommand(const CliOptions& out, bool rangesDiffer) {
    // Equal emptiness means that both or neither were given, and either is wrong. An option given
    // with an empty value counts as not given.
    if (out.className.empty() == out.deviceName.empty()) return ExactlyOne("--class, --device");
    if (out.command == CliOptions::Command::Read) {
        if (!out.dataFile.empty()) return Text(TR("polecenie read nie przyjmuje pliku FILE.fm"));
        if (out.tcpAddress.empty() == out.serialParams.empty()) return ExactlyOne("--tcp, --serial");
        return std::string();
    }
    if (out.dataFile.empty()) return Text(TR("nie podano pliku FILE.fm"));
    // The first file is in dataFile, so compare has its two files when exactly one more was
    // collected.
    if (out.command == CliOptions::Command::Compare && out.moreDataFiles.size() != 1)
        return Text(TR("polecenie compare potrzebuje dwóch plików: OLD.fm i NEW.fm"));
    // No range at all and two kinds of range are judged together, as both get the same message.
    const bool oneRange = out.range != CliOptions::Range::None && !rangesDiffer;
    if (out.command == CliOptions::Command::Report && !oneRange)
        return ExactlyOne("--numbers, --dates, --month, --settlement");
    if (out.command == CliOptions::Command::Export && !oneRange)
        return ExactlyOne("--numbers, --dates, --month");
    // Info and compare reach this too, but can't have these options set.
    const std::string monthly = CheckMonthlyOptions(out);
    if (!monthly.empty()) return monthly;
    // WriteCliExport reads the format without testing for it, so export may not go on without one.
    if (out.command == CliOptions::Command::Export && !out.format) return Needs("--format", "csv|json");
    return std::string();
}

}  // namespace

std::string ParseCliOptions(const std::vector<std::string>& args, CliOptions& out) {
    // Clears whatever an earlier parse left in out, since the option readers only set fields.
    out = CliOptions();
    if (args.empty()) return Text(TR("nie podano polecenia (COMMAND)"));
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out.command = CliOptions::Command::Help;
        return std::string();
    }
    for (const CommandHelp& c : kCommands)
        if (command == c.name) out.command = c.command;
    if (out.command == CliOptions::Command::None) return Text(TR("nieznane polecenie: ")) + command;
    // "read --tcp X --help" still asks for help, whatever else is there.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--help" || args[i] == "-h") {
            // The command stays set beside help, so the caller can tell whose usage is wanted.
            out.help = true;
            return std::string();
        }
    if (out.command == CliOptions::Command::Devices) return ParseDevicesOptions(args, out);
    OptionCursor c{args, 1, std::string(), false};
    for (; c.i < args.size(); ++c.i) {
        if (TakeDeviceOption(c, out) || TakeRangeOption(c, out) || TakeReadOption(c, out)) {
            if (!c.problem.empty()) return c.problem;
            continue;
        }
        const std::string& a = c.Name();
        if (!a.empty() && a[0] == '-') return Text(TR("nieznana opcja: ")) + a;
        // The first file goes to dataFile, and further ones to moreDataFiles for the two commands
        // that take several. A file given to read is stored here as well and refused in
        // CheckCommand.
        if (out.dataFile.empty())
            out.dataFile = U(a);
        else if (out.command == CliOptions::Command::Export ||
                 out.command == CliOptions::Command::Compare)
            out.moreDataFiles.push_back(U(a));
        else
            return Text(TR("podano więcej niż jeden plik FILE.fm"));
    }
    return CheckCommand(out, c.rangesDiffer);
}
