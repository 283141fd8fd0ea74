#pragma once
// What voxacurve --help and voxacurve COMMAND --help print: each command's
// use in one line, its forms and its options with a line each.

#include <iosfwd>
#include <string>
#include <vector>

struct OptionHelp {
    std::string option; // with its value, as "--rate HZ"
    std::string what; // one line
};

struct CommandHelp {
    std::string name;
    std::string summary; // what the command does, one line
    std::vector<std::string> forms; // the arguments after the name, one form each
    std::vector<OptionHelp> options;
    std::vector<std::string> notes; // lines printed after the options
};

// Every command, in the order voxacurve --help lists them.
const std::vector<CommandHelp>& CommandHelps();

// The help of the command of that name; nullptr for none.
const CommandHelp* FindCommandHelp(const std::string& name);

// "usage:" and a line "voxacurve NAME FORM" per form, as a wrong command
// line is answered.
void PrintCommandUsage(const CommandHelp& help, std::ostream& out);

// The usage, the summary, the options with their lines and the notes.
void PrintCommandHelp(const CommandHelp& help, std::ostream& out);

// Every command with its summary, then every form of every command, and
// how to get a command's help.
void PrintOverview(std::ostream& out);
