#pragma once
// Command line of kelvor-emulator.
#include <string>
#include <vector>

#include "device_model.h"
#include "faults.h"
#include "line.h"

struct EmulatorOptions {
    std::string listen;      // HOST:PORT
    std::string serialPath;  // or a serial line
    unsigned speed = 115200;
    std::string imagePath;
    std::string recordsPath;
    std::string headerPath;
    std::string model;       // code or name; empty: the default of the kind served
    std::string name;        // reported device name; empty: the model's
    std::string version = "1.00";
    std::string uniqueNumber;
    int32_t printerStatus = 0;
    int32_t serviceMode = 0;
    uint32_t startAddress = 0;
    FaultPlan faults;
    LineOptions line;
    bool help = false;
};

// False with `error` set on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, EmulatorOptions& out, std::string& error);
const char* UsageText();
