/*
 * Handles the switches that are answered before any window opens. Both functions skip the
 * program's name in args[0] and match only whole arguments, so "-h" or "--help=x" counts as
 * nothing.
 */
#include "app/ViewerSwitches.h"

#include <algorithm>

namespace
{

constexpr std::string_view kUsage
    = "usage: voxa32vw [/Init] [/:] [--new-window] [FILE...]\n"
      "Shows audio measurement curves: frequency responses and impedance curves.\n"
      "  /Init         write a fresh configuration before it is read\n"
      "  /:            start without the splash picture\n"
      "  --new-window  open the FILEs in a new window, even where a viewer of this\n"
      "                display and configuration runs already\n"
      "  --help        print this help and exit\n"
      "  --version     print the version and exit\n"
      "  FILE          a curve file to open after the start; where a viewer runs\n"
      "                already, the files open in its window instead\n";

} // namespace

std::optional<std::string> InformationRequested(
    const std::vector<std::string>& args, std::string_view version)
{
    // The arguments are scanned in order, so with "--version --help" the version text is printed.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help")
            return std::string(kUsage);
        if (args[i] == "--version")
            return "voxa32vw " + std::string(version) + " (VOXA 32 Curve Viewer)\n";
    }
    return std::nullopt;
}

bool NewWindowRequested(const std::vector<std::string>& args)
{
    // The size check keeps begin() + 1 in range when args is empty.
    return args.size() > 1 && std::find(args.begin() + 1, args.end(), "--new-window") != args.end();
}
