/*
 * Turns a COMn name into its number, and a number into a device path. ReadConfiguredPorts passes
 * each [Porty] value through Unescape and then ExpandEnvironment; the caller keeps the resulting
 * map and hands it to PathFor, which tries the environment first, the map second and the ttyS
 * default last. Nothing is cached here, so a changed variable shows on the next call.
 */
#include "com_path.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace comport {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && IsSpace(s[end - 1])) --end;
    return s.substr(0, end);
}

// Quotes and backslash escapes as wxFileConfig takes them off a value.
std::string Unescape(const std::string& v) {
    std::string out;
    size_t i = 0;
    // A leading quote marks the value as quoted, and then every bare quote is dropped, not just
    // the last: "a"b gives ab, while a"b keeps its quote.
    const bool quoted = !v.empty() && v[0] == '"';
    if (quoted) ++i;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\\') {
            if (++i == v.size()) break;
            switch (v[i]) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                default: break;
            }
        } else if (c != '"' || !quoted) {
            out += c;
        }
    }
    return out;
}

// $NAME, ${NAME} and $(NAME) replaced by the environment; an unset name and a
// "\$" stay as they are written.
std::string ExpandEnvironment(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == '$') {
            out += '$';
            ++i;
            continue;
        }
        if (v[i] != '$') {
            out += v[i];
            continue;
        }
        size_t start = i + 1;
        char close = 0;
        if (start < v.size() && (v[start] == '{' || v[start] == '(')) {
            close = v[start] == '{' ? '}' : ')';
            ++start;
        }
        size_t end = start;
        while (end < v.size() && (std::isalnum(static_cast<unsigned char>(v[end])) || v[end] == '_'))
            ++end;
        const bool closed = !close || (end < v.size() && v[end] == close);
        const std::string name = v.substr(start, end - start);
        const char* value = name.empty() || !closed ? nullptr : std::getenv(name.c_str());
        // Only the dollar sign is copied here; the rest follows as plain text on later passes, so
        // ${NOPE} comes out unchanged when NOPE is unset.
        if (!value) {
            out += v[i];
            continue;
        }
        out += value;
        // The loop's own ++i still follows: for $AB/x end is 3 and i becomes 2, so the slash is
        // read next; with a bracket i stops on the closing one, which is skipped.
        i = close ? end : end - 1;
    }
    return out;
}

}  // namespace

int PortNumber(const std::string& name) {
    // At most two digits pass, so n cannot overflow; COM99 gets through the loop and is refused by
    // the range check.
    if (name.size() < 4 || name.size() > 5 || Lower(name.substr(0, 3)) != "com") return 0;
    const std::string digits = name.substr(3);
    if (digits[0] == '0') return 0;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= kFirst && n <= kLast ? n : 0;
}

std::map<int, std::string> ReadConfiguredPorts(const std::string& iniPath) {
    std::map<int, std::string> ports;
    std::ifstream in(iniPath);
    std::string line;
    bool inPorts = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t p = 0;
        while (p < line.size() && IsSpace(line[p])) ++p;
        if (p == line.size() || line[p] == ';' || line[p] == '#') continue;
        if (line[p] == '[') {
            const size_t close = line.find(']', p);
            // A header without its closing bracket also ends the section.
            inPorts = close != std::string::npos && Lower(line.substr(p + 1, close - p - 1)) == "porty";
            continue;
        }
        const size_t eq = line.find('=', p);
        if (!inPorts || eq == std::string::npos) continue;
        const int n = PortNumber(TrimRight(line.substr(p, eq - p)));
        size_t v = eq + 1;
        while (v < line.size() && IsSpace(line[v])) ++v;
        // Unescaping runs first, so a literal dollar sign needs two backslashes in the file: \\$X
        // becomes \$X and then $X.
        const std::string path = ExpandEnvironment(Unescape(line.substr(v)));
        if (n == 0) continue;
        // An empty value removes an earlier entry for the same port, so PathFor no longer finds
        // one; otherwise the last duplicate wins.
        if (path.empty())
            ports.erase(n);
        else
            ports[n] = path;
    }
    return ports;
}

std::string EnvironmentPath(int n) {
    const char* env = std::getenv(("KELVORRO_COM" + std::to_string(n)).c_str());
    // A variable set to nothing counts as unset.
    return env ? env : "";
}

std::string PathFor(int n, const std::map<int, std::string>& configured,
                    const std::string& devDir) {
    if (n < kFirst || n > kLast) return {};
    const std::string env = EnvironmentPath(n);
    if (!env.empty()) return env;
    const auto it = configured.find(n);
    if (it != configured.end()) return it->second;
    return devDir + "/ttyS" + std::to_string(n - 1);
}

}  // namespace comport
