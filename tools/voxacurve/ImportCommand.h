#pragma once
// voxacurve import: curve files from the texts other tools write.

#include <iosfwd>
#include <string>
#include <vector>

// import FILE -o OUT.EE|EA|AE|AA|OHM [--rate HZ] [--length N] [--columns F,M]
//        [--serial-resistor R]
// import FILE|DIR... -o DIR [--kind EA|EE|AE|AA] [the options above]
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
