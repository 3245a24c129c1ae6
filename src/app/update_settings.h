#pragma once
// The update schedule and server kept in the settings file, section "Settings_Update".
#include <string>

#include "core/ini_file.h"

namespace ws {

struct TUpdateSettings {
    int Check = 2;        // 0 manually, 1 every Days days, 2 at every start
    int Days = 30;
    int Last = 0;         // day number of the last successful check, 0 never
    std::string Server;   // https:// address of the update server; none is shipped
    std::string CaFile;   // certificates to trust for it instead of the system's; empty: the system's
};

TUpdateSettings ReadUpdateSettings(const TIniFile& ini);
// Writes Check, Days, Server and CaFile (Last only through RecordUpdateCheck).
void WriteUpdateSettings(TIniFile& ini, const TUpdateSettings& settings);
// Writes today as the last check; only after a check that succeeded.
void RecordUpdateCheck(TIniFile& ini, int today);

// Today's day number (local date).
int TodayDayNumber();
// Whether the program checks at start: never without a server; Check 2 always; Check 1 once Days days
// have passed since Last; Check 0 never.
bool AutomaticUpdateCheckDue(const TUpdateSettings& settings, int today);
// "Last check was N days ago" or "Never checked for update".
std::string LastCheckText(const TUpdateSettings& settings, int today);

} // namespace ws
