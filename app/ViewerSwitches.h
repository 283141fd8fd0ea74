#pragma once
// The viewer's switches that are handled before any window: "--help" and
// "--version" print and end the program; "--new-window" opens the files in a
// window of their own instead of handing them to a running viewer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text to print for the first "--help" or "--version" among the
// arguments after the program's name; nothing where neither is given.
std::optional<std::string> InformationRequested(
    const std::vector<std::string>& args, std::string_view version);

bool NewWindowRequested(const std::vector<std::string>& args);
