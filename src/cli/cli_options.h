#pragma once
// The command line of kelvorro-cli, parsed once into what the commands need:
// a bad value is a usage error before any file is opened.
#include "core/fm_datetime.h"
#include "output/export_file.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CliOptions {
    enum class Command { None, Help, Info, Report, Read, Export, Devices, Compare };
    Command command = Command::None;
    bool help = false;  // COMMAND --help: that command's usage
    bool json = false;  // devices --json
    wxString className;   // --class
    wxString deviceName;  // --device
    std::optional<uint32_t> flags;
    // report range
    enum class Range { None, Numbers, Dates, Month, Settlement };
    Range range = Range::None;
    wxString numberFrom, numberTo;  // "FROM-TO"; an empty TO means the last report
    FMDateTime dateFrom, dateTo;    // whole days from YYYY-MM-DD, or the days of --month
    bool datesToLastReport = false;  // "--dates FROM..": to the day of the last daily report
    bool detailed = false;
    bool extendedHeader = false;
    wxString outFile;
    std::optional<ExportFormat> format;  // export
    wxString dataFile;
    bool force = false;  // load a data file that differs from its integrity record
    // read
    wxString tcpAddress;    // --tcp HOST:PORT
    wxString serialParams;  // --serial "COM1,115200,8,N,1,H,"
    bool overwrite = false;
    bool acceptDamaged = false;
    bool fresh = false;  // --fresh: never continue an interrupted read
    bool full = false;   // --full: read everything, even with an earlier complete read
    wxString outDir;
    // month-end figures
    wxString month;                       // --month YYYY-MM, a range like --dates
    bool byRate = false;                  // export --by-rate
    bool sum = false;                     // export --by-rate --sum
    std::vector<wxString> moreDataFiles;  // export: files after the first; compare: NEW.fm
};

// Empty on success; otherwise what is wrong with the command line.
std::string ParseCliOptions(const std::vector<std::string>& args, CliOptions& out);
const char* CliUsage();
// The usage of one command (all of them for None and Help).
std::string CliCommandUsage(CliOptions::Command command);
