#pragma once
// voxacurve params: driver parameters from impedance curves, one line per
// curve, judged on production ranges (--limits) or summed up (--stats).

#include <iosfwd>
#include <string>
#include <vector>

int RunParams(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
