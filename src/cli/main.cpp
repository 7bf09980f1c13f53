// kelvorro-cli: device reads and reports from saved fiscal data without a window.
#include "cli_commands.h"
#include "cli_compare.h"
#include "cli_devices.h"
#include "cli_options.h"
#include "cli_output.h"
#include "cli_read.h"

#include <wx/init.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// Returns the exit code instead of exiting, so that main can still check the output.
int RunCli(const std::vector<std::string>& args) {
    CliOptions options;
    const std::string problem = ParseCliOptions(args, options);
    // 2 marks a bad command line, apart from the 1 of a failed start or output.
    if (!problem.empty()) {
        std::cerr << "kelvorro-cli: " << problem << "\n\n" << CliUsage();
        return 2;
    }
    // Tested before the commands, so that COMMAND --help only prints and never runs the command.
    if (options.command == CliOptions::Command::Help || options.help) {
        std::cout << CliCommandUsage(options.command);
        return 0;
    }
    if (options.command == CliOptions::Command::Devices) return RunCliDevices(options, std::cout, std::cerr);
    if (options.command == CliOptions::Command::Read) return RunCliRead(options, std::cout, std::cerr);
    if (options.command == CliOptions::Command::Compare)
        return RunCliCompare(options, std::cout, std::cerr);
    return RunCliCommand(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // Lives until main returns, so wxWidgets stays initialised for the whole command.
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::cerr << "kelvorro-cli: cannot initialise\n";
        return 1;
    }
    const int code = RunCli(std::vector<std::string>(argv + 1, argv + argc));
    // Help and usage errors pass through here too: even a 0 from help becomes 1 when its text
    // could not be written.
    return FinishCliOutput(code, std::cout, std::cerr);
}
