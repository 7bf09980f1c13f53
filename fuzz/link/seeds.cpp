// Seeds for fuzz_link: answers to three requests (sequence numbers 1..3) as a
// device sends them, clean and with faults of the line, and the same answers
// as bodies for the framed mode.
#include <fstream>
#include <string>
#include <vector>

#include "frame.h"

namespace {

std::vector<uint8_t> Answer(uint32_t seq, int32_t status, std::vector<klv::Value> values) {
    klv::Frame f;
    f.type = klv::FrameType::Answer;
    f.seq = seq;
    f.status = status;
    f.values = std::move(values);
    std::vector<uint8_t> out;
    klv::EncodeFrame(f, out);
    return out;
}

void Write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    std::string hex;
    for (int i = 0; i < 256; ++i) hex += (i ? " " : "") + std::string("A5");
    std::vector<uint8_t> clean = {7};  // the first byte picks the piece size
    for (const auto& part : {Answer(1, 0, {klv::Value::Byte(2), klv::Value::Byte(0), klv::Value::Text('S', "FIRMA"),
                                           klv::Value::Byte(0), klv::Value::Text('S', "\xA3\xF3\x64\x9F")}),
                             Answer(3, 0, {klv::Value::Text('S', hex)}), Answer(2, 0x430010, {})})
        clean.insert(clean.end(), part.begin(), part.end());
    Write(dir, "clean", clean);
    std::vector<uint8_t> damaged = clean;
    damaged[40] ^= 0x5A;
    damaged.insert(damaged.begin() + 20, {0xA5, 0x4B, 0x13, 0x11});
    Write(dir, "damaged", damaged);
    Write(dir, "cut", std::vector<uint8_t>(clean.begin(), clean.begin() + 60));
    // Framed mode: the top bit of the first byte; each body after its length.
    std::vector<uint8_t> bodies = {0x80 | 7};
    for (size_t pos = 1; pos + klv::kFrameOverhead <= clean.size();) {
        const size_t length = size_t{clean[pos + 2]} << 8 | clean[pos + 3];
        bodies.push_back(clean[pos + 2]);
        bodies.push_back(clean[pos + 3]);
        bodies.insert(bodies.end(), clean.begin() + pos + 6, clean.begin() + pos + 6 + length);
        pos += klv::kFrameOverhead + length;
    }
    Write(dir, "bodies", bodies);
    return 0;
}
