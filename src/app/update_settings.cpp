/*
 * Keeps the update schedule in section "Settings_Update" and decides from it whether a check is
 * due at start; when read, missing keys default to checking at every start, every 30 days, never
 * checked and no server.
 */
#include "app/update_settings.h"

#include <cmath>

#include "core/date_time.h"

namespace ws {

namespace {
constexpr const char* Section = "Settings_Update";
}

TUpdateSettings ReadUpdateSettings(const TIniFile& ini) {
    TUpdateSettings s;
    s.Check = ini.ReadInteger(Section, "Check", 2);
    s.Days = ini.ReadInteger(Section, "Days", 30);
    s.Last = ini.ReadInteger(Section, "Last", 0);
    s.Server = ini.ReadString(Section, "Server", "");
    s.CaFile = ini.ReadString(Section, "CaFile", "");
    return s;
}

void WriteUpdateSettings(TIniFile& ini, const TUpdateSettings& s) {
    ini.WriteInteger(Section, "Check", s.Check);
    ini.WriteInteger(Section, "Days", s.Days);
    ini.WriteString(Section, "Server", s.Server);
    ini.WriteString(Section, "CaFile", s.CaFile);
}

void RecordUpdateCheck(TIniFile& ini, int today) { ini.WriteInteger(Section, "Last", today); }

// The day number is the whole part of Now().
int TodayDayNumber() { return int(std::floor(Now())); }

bool AutomaticUpdateCheckDue(const TUpdateSettings& s, int today) {
    if (s.Server.empty()) return false;
    if (s.Check == 2) return true;
    // Widened to 64 bits so that Last plus Days cannot overflow. For example, with Last 100 and
    // Days 30 a check is due from day 130.
    if (s.Check == 1) return int64_t(today) >= int64_t(s.Last) + s.Days;
    return false;
}

std::string LastCheckText(const TUpdateSettings& s, int today) {
    // A Last of 0 means never checked, so the day difference is not shown.
    if (s.Last == 0) return "Never checked for update";
    return "Last check was " + std::to_string(today - s.Last) + " days ago";
}

} // namespace ws
