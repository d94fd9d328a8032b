#pragma once
// Numbers in preset documents are written and read in the C locale, whatever locale the host
// application set: "1.500000" must not turn into "1,500000" inside a host that runs in German.
#include <string>

// value as the C format "%f" prints it (six digits after the point).
std::string FormatDoubleFixed(double value);

// The C conversion "%lf" on text: leading blanks skipped, the longest number prefix read.
// False (value untouched) when the text does not start with a number.
bool ScanDouble(const char* text, double& value);
