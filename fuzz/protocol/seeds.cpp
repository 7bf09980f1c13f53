// Writes seed frames of every kind into the folder given as the first argument.
#include <fstream>
#include <string>

#include "frame.h"

using klv::Value;

// Each frame becomes a file of its own, and all of them together form one stream.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::vector<klv::Frame> frames(5);
    frames[0].type = klv::FrameType::Hello;
    frames[1].type = klv::FrameType::Request;
    frames[1].name = "!peekmem";
    frames[1].values = {Value::Named("id", "1"), Value::Named("ln", "256"), Value::Named("of", "0")};
    frames[2].type = klv::FrameType::Request;
    frames[2].kind = klv::RequestKind::Numbered;
    frames[2].number = 5000;
    frames[2].values = {Value::Byte(3), Value::Long(64), Value::Word(64), Value::Byte(128), Value::Byte(3)};
    frames[3].type = klv::FrameType::Answer;
    frames[3].status = 0x430404;
    frames[4].type = klv::FrameType::Answer;
    // The 512-character value takes the body past 255 bytes, so the high byte of the frame's
    // length is in use too.
    frames[4].values = {Value::Word(3), Value::Byte(1), Value::Text('S', "ABC"), Value::Text('N', "1.50"),
                        Value::Long(-1), Value::Named("dt", std::string(512, 'F'))};
    // The fuzzer feeds 1 + data[0] % 64 bytes at a time, so 0 delivers the stream byte by byte and
    // splits every frame.
    std::vector<uint8_t> all = {0x00};  // chunk size byte
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].seq = static_cast<uint32_t>(i + 1);
        // The index doubles as the chunk size byte: frame3 arrives in pieces of 4.
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(i)};
        klv::EncodeFrame(frames[i], bytes);
        std::ofstream(std::string(argv[1]) + "/frame" + std::to_string(i), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Leaves out the frame's own chunk byte, as the stream has one at its front.
        all.insert(all.end(), bytes.begin() + 1, bytes.end());
    }
    std::ofstream(std::string(argv[1]) + "/stream", std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
    return 0;
}
