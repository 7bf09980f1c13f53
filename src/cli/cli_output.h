#pragma once
// The end of every kelvorro-cli command: what it wrote to standard output
// must have reached its file, or the command has failed.
#include <ostream>

// Flushes out; when a write to it failed, tells why on err ("Nie można
// zapisać wyniku: …") and turns a success into 1. A closed pipe ends quietly
// with 1: the reader went away on purpose (head, less).
int FinishCliOutput(int code, std::ostream& out, std::ostream& err);
