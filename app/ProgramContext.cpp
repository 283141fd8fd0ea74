/*
 * Defines the start-up globals; SettingsAsRead begins value-initialized, before any read.
 */
#include "app/ProgramContext.h"

std::vector<std::string> CommandLine;
std::string ProgramDir;
ConfigLocation SettingsLocation;
SettingsRecord SettingsAsRead {};
