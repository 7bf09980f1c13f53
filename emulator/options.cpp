/*
 * Turns the command line into an EmulatorOptions through a table that maps each option with a
 * value to a handler. The handlers come from four small builders, for numbers, texts, fault rules
 * and record positions; each checks its value and stores it straight into the result. Switches
 * without a value are dealt with in the loop itself. Checks that involve two options wait until
 * the loop has seen all arguments, and --help returns before them. On failure the result may
 * already be partly filled, so a caller should use it only after true.
 */
#include "options.h"

#include <functional>
#include <map>

#include "klv_common.h"

namespace {

// Both bounds are inclusive. The 64-bit type lets a value be compared before it is narrowed:
// 4294967296 is seen as too large for a 32-bit field instead of becoming 0. out may be written
// even when the answer is false.
bool ToInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    return ParseNumber(text, out) && out >= min && out <= max;
}

}  // namespace

// The defaults named here are plain text. They repeat the initial values in EmulatorOptions and
// the model codes chosen in BuildConfig, so a change there needs the same change here.
const char* UsageText() {
    return "usage: kelvor-emulator (--listen HOST:PORT | --serial PATH [--speed BAUD])\n"
           "                      (--image FILE | --records FILE) [options]\n"
           "Plays one fiscal device over the KELVOR framed protocol (man kelvor-emulator).\n"
           "Prints \"ready HOST:PORT\" (or \"ready PATH\") once it accepts requests;\n"
           "with port 0 the system picks a free port. Ends cleanly on SIGTERM.\n"
           "\n"
           "What it serves:\n"
           "  --image FILE           raw printer memory image (plain bytes)\n"
           "  --records FILE         cash-register record file (INI)\n"
           "  --header FILE.hdr      fiscal header, one line per header line (UTF-8)\n"
           "  --model CODE|NAME      model code 1..12, its name or a device name of the\n"
           "                         catalog (default 1 ZENTO for an image, 5 KAPRA 3.02\n"
           "                         for records)\n"
           "  --name TEXT            device name to report (default: the model's name)\n"
           "  --version TEXT         device version (default 1.00)\n"
           "  --unique TEXT          unique number (default: the record file's)\n"
           "  --printer-status N     status the printer reports (default 0, ready)\n"
           "  --service-mode N       third field of the service status record (default 0)\n"
           "  --start-address ADDR   device address of the image's first byte (default 0)\n"
           "\n"
           "Faults (KEY: request name or number, optionally @address or @position,\n"
           "e.g. 5000@0x40, !peekmem@256, svcrdmem@0, 405@7, sid, 18):\n"
           "  --fail KEY[:COUNT[:STATUS]]   answer with STATUS (default 0x430010) COUNT\n"
           "                                times (default 1, * for always)\n"
           "  --no-answer KEY[:COUNT]       stay silent (the caller times out)\n"
           "  --wrong-length KEY[:COUNT]    answer one memory byte short\n"
           "  --damaged POS                 record position POS is damaged (0x430033)\n"
           "  --skip POS[:STATUS]           record position POS is skipped (0x430404)\n"
           "  --close-after N               close the link instead of answering request N+1\n"
           "  --gone-after N                answer N requests, then drop the link and exit\n"
           "                                (a device switched off for good)\n"           "  --drop-every N                leave out every N-th answer frame\n"
           "  --corrupt-every N             damage a byte of every N-th answer frame\n"
           "  --garbage-every N             send random bytes before every N-th answer\n"
           "  --delay MS                    wait MS before every answer\n"
           "  --reorder                     answer requests that arrive together last first\n"
           "  --reset-after N               reset the device instead of answering request N+1:\n"
           "                                the link drops, requests in flight are lost\n"
           "  --reset-pause MS              a reset device answers again after MS (default 1000)\n"
           "  --noise N                     noisy line: about one byte in N, either way, is\n"
           "                                flipped, lost or has a random byte put before it\n"
           "  --seed N                      seed of the noise (default 1)\n"
           "\n"
           "Line:\n"
           "  --xonxoff              serial line with XON/XOFF flow control (escaped bytes)\n"
           "  --baud-limit BAUD      pace the line as a serial line at BAUD would\n"
           "  --bits-per-byte N      bits one byte takes on that line (default 10, 8N1)\n"
           "  -v                     log every request on standard error\n"
           "  --help                 this text\n";
}

// Arguments are taken from left to right. When an option is repeated, a number or text replaces
// the earlier one, while fault rules add up. The handlers keep references to o, which is fine
// because the table lives only as long as this call.
bool ParseOptions(const std::vector<std::string>& args, EmulatorOptions& o, std::string& error) {
    using Handler = std::function<bool(const std::string&)>;
    // The inner lambda copies min, max and store, since the parameters of this builder are gone by
    // the time the handler runs. store is called only with a number in range, so its narrowing
    // cast loses nothing.
    auto number = [&](int64_t min, int64_t max, auto store) {
        return Handler([=](const std::string& v) {
            int64_t n = 0;
            if (!ToInt(v, min, max, n)) return false;
            store(n);
            return true;
        });
    };
    // An empty value is refused, because an empty field means "not given" to the checks at the end
    // and to BuildConfig. So --name "" is an error, not a request for a blank name.
    auto text = [](std::string& field) {
        return Handler([&field](const std::string& v) {
            field = v;
            return !v.empty();
        });
    };
    // status is the one used when the rule text names none. The rule goes into the plan only after
    // it has parsed, so a bad one adds nothing.
    auto fault = [&o](FaultKind kind, int32_t status) {
        return Handler([&o, kind, status](const std::string& v) {
            FaultRule r;
            if (!ParseFaultRule(kind, v, status, r)) return false;
            o.faults.Add(r);
            return true;
        });
    };
    // A shorthand for --fail on request 405 at one position. --damaged takes no status of its own,
    // so 7:2 is refused there, while --skip accepts one after the colon.
    auto position = [&o](int32_t status, bool withStatus) {
        return Handler([&o, status, withStatus](const std::string& v) {
            const size_t colon = v.find(':');
            if (!withStatus && colon != std::string::npos) return false;
            FaultRule r;
            // The position is wrapped into a full rule with * as the count, so the fault holds for
            // always. 12 becomes 405@12:* and gets the default status; 12:99 becomes 405@12:*:99,
            // as the second substr keeps its colon.
            const std::string rule = "405@" + v.substr(0, colon) + ":*" +
                                     (colon == std::string::npos ? "" : v.substr(colon));
            if (!ParseFaultRule(FaultKind::Fail, rule, status, r)) return false;
            o.faults.Add(r);
            return true;
        });
    };
    // The ranges fit the field each number is cast to, so keep them in step when a field changes
    // its type. Counts start at 1 and --noise at 2; the two times in milliseconds may be 0 and end
    // at 600000, ten minutes.
    const std::map<std::string, Handler> withValue = {
        {"--listen", text(o.listen)},
        {"--serial", text(o.serialPath)},
        {"--speed", number(1, 4000000, [&o](int64_t n) { o.speed = static_cast<unsigned>(n); })},
        {"--image", text(o.imagePath)},
        {"--records", text(o.recordsPath)},
        {"--header", text(o.headerPath)},
        {"--model", text(o.model)},
        {"--name", text(o.name)},
        {"--version", text(o.version)},
        {"--unique", text(o.uniqueNumber)},
        {"--printer-status", number(INT32_MIN, INT32_MAX, [&o](int64_t n) { o.printerStatus = static_cast<int32_t>(n); })},
        {"--service-mode", number(INT32_MIN, INT32_MAX, [&o](int64_t n) { o.serviceMode = static_cast<int32_t>(n); })},
        {"--start-address", number(0, UINT32_MAX, [&o](int64_t n) { o.startAddress = static_cast<uint32_t>(n); })},
        {"--fail", fault(FaultKind::Fail, KLV_S_BUSY)},
        {"--no-answer", fault(FaultKind::NoAnswer, 0)},
        {"--wrong-length", fault(FaultKind::WrongLength, 0)},
        {"--damaged", position(KLV_S_DAMAGED, false)},
        {"--skip", position(KLV_S_NO_RECORD, true)},
        {"--close-after", number(1, INT32_MAX, [&o](int64_t n) { o.line.closeAfter = static_cast<int>(n); })},
        {"--gone-after", number(1, INT32_MAX, [&o](int64_t n) { o.line.goneAfter = static_cast<int>(n); })},
        {"--drop-every", number(1, INT32_MAX, [&o](int64_t n) { o.line.dropEvery = static_cast<int>(n); })},
        {"--corrupt-every", number(1, INT32_MAX, [&o](int64_t n) { o.line.corruptEvery = static_cast<int>(n); })},
        {"--garbage-every", number(1, INT32_MAX, [&o](int64_t n) { o.line.garbageEvery = static_cast<int>(n); })},
        {"--reset-after", number(1, INT32_MAX, [&o](int64_t n) { o.line.resetAfter = static_cast<int>(n); })},
        {"--reset-pause", number(0, 600000, [&o](int64_t n) { o.line.resetPauseMs = static_cast<int>(n); })},
        {"--noise", number(2, INT32_MAX, [&o](int64_t n) { o.line.noiseEvery = static_cast<int>(n); })},
        {"--seed", number(0, UINT32_MAX, [&o](int64_t n) { o.line.seed = static_cast<unsigned>(n); })},
        {"--delay", number(0, 600000, [&o](int64_t n) { o.line.delayMs = static_cast<int>(n); })},
        {"--baud-limit", number(1, 4000000, [&o](int64_t n) { o.line.baudLimit = static_cast<unsigned>(n); })},
        {"--bits-per-byte", number(7, 12, [&o](int64_t n) { o.line.bitsPerByte = static_cast<unsigned>(n); })},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns at once, so --help works without a link or a file to serve. A bad option before
        // it still fails first, and whatever follows it is not looked at.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return true;
        }
        if (a == "-v") {
            o.line.verbose = true;
            continue;
        }
        if (a == "--xonxoff") {
            o.line.xonXoff = true;
            continue;
        }
        if (a == "--reorder") {
            o.line.reorder = true;
            continue;
        }
        const auto it = withValue.find(a);
        if (it == withValue.end()) {
            error = "nieznana opcja: " + a;
            return false;
        }
        // The bounds test must come first, as the handler call reads args[i + 1]. The next
        // argument is taken as the value whatever it looks like: --name -v sets the name to -v and
        // does not turn on the log.
        if (i + 1 >= args.size() || !it->second(args[i + 1])) {
            error = "zła lub brakująca wartość opcji " + a;
            return false;
        }
        // Steps over the value, which would otherwise be read as an option in the next round.
        ++i;
    }
    // The two are equal when both are empty or both are set, so one comparison catches none given
    // as well as two given.
    if (o.listen.empty() == o.serialPath.empty()) {
        error = "podaj dokładnie jedną z opcji: --listen, --serial";
        return false;
    }
    if (o.imagePath.empty() == o.recordsPath.empty()) {
        error = "podaj dokładnie jedną z opcji: --image, --records";
        return false;
    }
    return true;
}
