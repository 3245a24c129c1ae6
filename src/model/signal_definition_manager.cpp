/*
 * Builds and keeps the unit catalogue: groups with palettes and units, a built-in set that is
 * created and locked in the constructor, and groups and units added by name lookups or read from a
 * units text file. LoadFromBytes parses "key=value" lines into the live catalogue, and SaveToBytes
 * writes the catalogue back in that same line form. LoadFile and SaveFile wrap those two and
 * record the file's bytes as last seen, so a later save can tell that another program wrote the
 * file. When it did, SaveFile merges through a temporary manager. One process-wide instance sits
 * behind a mutex and is created on first use.
 */
#include "model/signal_definition_manager.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/regional_settings.h"
#include "core/text_codec.h"
#include "core/text_lines.h"

namespace ws {

namespace {

// Upper bound on a catalogue file that is read: 16 << 20 = 16,777,216 bytes.
constexpr size_t kMaxUnitsFileBytes = size_t(16) << 20;

// Palettes are listed as #RRGGBB; stored as 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t rrggbb) {
    // Swaps the red and blue bytes and keeps green, e.g. #336699 (0x336699) becomes 0x996633.
    return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}

// Texts of one built-in unit, in the order TSignalUnit's constructor takes them: full name, short
// name, symbol.
struct UnitSpec {
    const char* name;
    const char* shortName;
    const char* symbol;
};

struct NamedColor {
    const char* name;
    uint32_t color;
};

// The standard named colours; the first name of a value is the one written.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},   {"clGreen", 0x008000},    {"clOlive", 0x008080},
    {"clNavy", 0x800000},      {"clPurple", 0x800080},   {"clTeal", 0x808000},     {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0x0000FF},      {"clLime", 0x00FF00},     {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},     {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},    {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},    {"clDkGray", 0x808080},
};

// Names and symbols go on one line each; a line break inside would split the entry.
std::string OneLine(const std::string& s) {
    // Only CR and LF are replaced; every other character, including tabs, is kept as it is.
    std::string out = s;
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// Serialises creation and replacement of g_manager only; the reference SignalDefinitionManager
// returns is used after this lock is released.
std::mutex g_managerMutex;
std::unique_ptr<tSignalDefinitionManager> g_manager;

} // namespace

// Exact match against the table in order, so 0xC0C0C0 is written as clSilver, not clLtGray; any
// other value becomes "$" plus 8 uppercase hex digits, e.g. 0x00123456 gives "$00123456".
std::string ColorToText(uint32_t color) {
    for (const auto& n : kNamedColors)
        if (n.color == color) return n.name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", color);
    return buf;
}

// The text is trimmed and compared to the names ignoring case first; only when no name matches is
// it parsed as a number.
bool TextToColor(std::string_view text, uint32_t& color) {
    const std::string t = Trim(text);
    for (const auto& n : kNamedColors)
        if (SameText(t, n.name)) {
            color = n.color;
            return true;
        }
    int64_t v;
    if (!TryStrToInt64(t, v)) return false;
    // The accepted range is INT32_MIN..UINT32_MAX, so -1 becomes 0xFFFFFFFF and 4294967296 is
    // refused.
    if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) return false;
    color = static_cast<uint32_t>(v);  // negative numbers name system colours by their bit pattern
    return true;
}

// Every manager starts with the built-in groups, including the temporary one SaveFile uses for
// merging, which clears them straight away.
tSignalDefinitionManager::tSignalDefinitionManager() { CreateBuiltInCatalogue(); }

tSignalDefinitionManager::~tSignalDefinitionManager() = default;

// For each spec, the five palette colours are converted to 0x00BBGGRR and added. Each unit is then
// added to its group and locked, and the group is locked last. The group is recorded in both
// groups_ and builtInGroups_, so DeleteGroup and DeleteUnit refuse these entries.
void tSignalDefinitionManager::CreateBuiltInCatalogue() {
    struct GroupSpec {
        const char* name;
        char symbol;
        uint32_t palette[5];
        std::vector<UnitSpec> units;
    };
    // Palettes are written here as #RRGGBB values; Rgb converts them when they are added to a
    // group.
    constexpr uint32_t temperature[5] = {0xFF0000, 0xFF6600, 0xFF9900, 0xFF3300, 0xFFCC00};
    constexpr uint32_t salinity[5] = {0x006600, 0x00FF00, 0x003300, 0x009900, 0x00CC00};
    constexpr uint32_t angle[5] = {0x996600, 0x663300, 0xCC9966, 0x996633, 0x663333};
    constexpr uint32_t compass[5] = {0x9900FF, 0xCC00FF, 0x9933FF, 0xCC33FF, 0x9966FF};
    constexpr uint32_t depth[5] = {0x0000FF, 0x0066FF, 0x0099FF, 0x0033FF, 0x00CCFF};
    constexpr uint32_t tesla[5] = {0x00FFFF, 0x00CCCC, 0x66FFFF, 0x009999, 0x66CCCC};
    constexpr uint32_t black[5] = {0x000000, 0x000000, 0x000000, 0x000000, 0x000000};
    constexpr uint32_t time[5] = {0xFF00CC, 0xFF99CC, 0xFF66CC, 0xFF33CC, 0xFFCCCC};
    constexpr uint32_t count[5] = {0x000000, 0x999999, 0x666666, 0x333333, 0xCCCCCC};
    // C arrays cannot be assigned, so pal copies the five entries into a value-initialised
    // GroupSpec one by one.
    auto pal = [](const uint32_t (&p)[5]) {
        GroupSpec g{};
        for (int i = 0; i < 5; ++i) g.palette[i] = p[i];
        return g;
    };
    auto make = [&](const char* name, char symbol, const uint32_t (&p)[5], std::vector<UnitSpec> units) {
        GroupSpec g = pal(p);
        g.name = name;
        g.symbol = symbol;
        g.units = std::move(units);
        return g;
    };
    // This order becomes the order of groups_ and therefore of the saved file. Several groups
    // reuse another's palette array, e.g. Pressure uses depth's colours.
    const std::vector<GroupSpec> specs = {
        make("Temperature", 'T', temperature,
             {{"Celsius", "Temp", "°C"}, {"Kelvin", "Temp", "K"}, {"Fahrenheit", "Temp", "°F"}}),
        make("Salinity", 'S', salinity, {{"Practical Salinity Unit", "Salt", "psu"}}),
        make("Angle", 'A', angle,
             {{"Tilt-X", "Tilt-X", "°"},
              {"Tilt-Y", "Tilt-Y", "°"},
              {"Tilt-Z", "Tilt-Z", "°"},
              {"Pitch", "Pitch", "°"},
              {"Roll", "Roll", "°"}}),
        make("Compass", 'H', compass,
             {{"Comp.Head", "Comp.H", "°"},
              {"Comp.4p", "Comp.4p", "°"},
              {"Comp.8p", "Comp.8p", "°"},
              {"Comp.16p", "Comp.16p", "°"}}),
        make("Depth", 'D', depth,
             {{"Meter", "Depth", "m"},
              {"Feet", "Depth", "ft"},
              {"Inch", "Depth", "in"},
              {"Yard", "Depth", "yd"},
              {"Fathom", "Depth", "fthm"}}),
        make("Pressure", 'P', depth,
             {{"Bar", "Press", "bar"},
              {"Psi", "Press", "psi"},
              {"Pascal", "Press", "Pa"},
              {"Torr", "Press", "Torr"},
              {"Technical atmosphere", "Press", "at"},
              {"Atmosphere", "Press", "atm"}}),
        make("Tesla", 'M', tesla, {{"NanoTesla", "F", "nT"}}),
        make("Inclination", 'I', black, {{"Inclination", "Inc.", "°"}}),
        make("Pasteurisation", 'U', salinity, {{"Pasteurisation unit", "Pasteur", "PU"}}),
        make("Co2", 'c', angle, {{"Carbon dioxide", "Co2", "g/l"}}),
        make("Time", 't', time, {{"Second", "Time", "s"}}),
        make("Count", 'N', count, {{"Point count", "Count", ""}}),
        make("Arbitrary", 'a', count, {{"No unit", "Arb.", ""}}),
        make("Conductivity", 'C', salinity, {{"Electrical Conductivity", "Con.", "mS/cm"}}),
        make("Light", 'L', tesla, {{"Lux", "Light", "lx"}, {"FootCandle", "Light", "lm/sqft"}}),
        make("Percent", '%', count,
             {{"Percent", "Percent", "%"}, {"Promille", "Promille", "‰"}, {"Part per million", "PartPer", "ppm"}}),
        make("Electric Potential", 'E', salinity, {{"volt", "Volt", "V"}}),
        make("Heart", 'H', depth, {{"Beats Per Minute", "Bpm", "Bpm"}, {"Heart", "Heart", " "}}),
        make("QI", ' ', salinity, {{"Quality Index", "QI", ""}}),
    };

    for (const auto& entry : specs) {
        auto group = std::make_shared<TSignalUnitGroup>(entry.name, entry.symbol);
        for (uint32_t c : entry.palette) group->AddColor(Rgb(c));
        for (const auto& u : entry.units) {
            auto unit = std::make_shared<TSignalUnit>(u.name, u.shortName, u.symbol);
            group->AddUnit(unit);
            unit->Lock();
            builtInUnits_.push_back(unit);
        }
        group->Lock();
        groups_.push_back(group);
        builtInGroups_.push_back(group);
    }
    // Each lookup returns the first built-in unit with that exact name, so these names must stay
    // unique among the built-in units.
    heartRate_ = BuiltInUnit("Beats Per Minute");
    pointCount_ = BuiltInUnit("Point count");
    percent_ = BuiltInUnit("Percent");
    second_ = BuiltInUnit("Second");
    noUnit_ = BuiltInUnit("No unit");
}

// Linear search with a case-sensitive exact comparison; it searches the built-in units only, not
// units added later.
SignalUnitPtr tSignalDefinitionManager::BuiltInUnit(std::string_view name) const {
    for (const auto& u : builtInUnits_)
        if (u->GetName() == name) return u;
    return nullptr;
}

SignalUnitGroupPtr tSignalDefinitionManager::BuiltInGroup(std::string_view name) const {
    for (const auto& g : builtInGroups_)
        if (g->GetName() == name) return g;
    return nullptr;
}

SignalUnitGroupPtr tSignalDefinitionManager::GetGroup(int32_t index) const {
    if (index < 0 || index >= GetGroupCount()) throw ERangeError();
    return groups_[static_cast<size_t>(index)];
}

// Compares shared pointers, so a different group object with the same name is not found.
int32_t tSignalDefinitionManager::IndexOfGroup(const SignalUnitGroupPtr& group) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i] == group) return static_cast<int32_t>(i);
    return -1;
}

// The first group with an exactly equal name anywhere in the catalogue, built-in ones included;
// otherwise NewGroup appends one and it gets three grey palette entries.
SignalUnitGroupPtr tSignalDefinitionManager::FindOrCreateGroup(const std::string& name) {
    for (const auto& g : groups_)
        if (g->GetName() == name) return g;
    auto g = NewGroup(name);
    g->AddColor(Rgb(0x000000));
    g->AddColor(Rgb(0x999999));
    g->AddColor(Rgb(0x666666));
    return g;
}

// Always appends, even when a group of that name exists; the symbol is blank.
SignalUnitGroupPtr tSignalDefinitionManager::NewGroup(const std::string& name) {
    auto g = std::make_shared<TSignalUnitGroup>(name, ' ');
    groups_.push_back(g);
    return g;
}

// Checks the index before the lock. The erased group stays alive while others still hold its
// shared_ptr, which lets InsertGroup put it back.
bool tSignalDefinitionManager::DeleteGroup(int32_t index) {
    if (index < 0 || index >= GetGroupCount()) return false;
    if (groups_[static_cast<size_t>(index)]->IsLocked()) return false;
    groups_.erase(groups_.begin() + index);
    return true;
}

void tSignalDefinitionManager::InsertGroup(int32_t index, const SignalUnitGroupPtr& group) {
    if (!group) return;
    // E.g. index 99 with 5 groups inserts at 5 (the end), and -3 inserts at 0.
    const int32_t at = std::clamp(index, 0, GetGroupCount());
    groups_.insert(groups_.begin() + at, group);
}

bool tSignalDefinitionManager::DeleteUnit(int32_t groupIndex, int32_t unitIndex) {
    if (groupIndex < 0 || groupIndex >= GetGroupCount()) return false;
    const auto& g = groups_[static_cast<size_t>(groupIndex)];
    if (unitIndex < 0 || unitIndex >= g->GetUnitCount()) return false;
    // Locked units, such as every built-in one, are refused before the group is asked to delete.
    if (g->GetUnit(unitIndex)->IsLocked()) return false;
    g->DeleteUnit(unitIndex);
    return true;
}

SignalUnitPtr tSignalDefinitionManager::FindOrCreateUnit(const std::string& groupName,
                                                         const std::optional<std::string>& unitName, bool create,
                                                         const std::optional<std::string>& shortName,
                                                         const std::optional<std::string>& symbol) {
    // groupName plays no part in the search: a matching unit in any group, in catalogue order, is
    // returned.
    for (const auto& g : groups_)
        if (auto u = g->FindUnit(unitName, shortName, symbol)) return u;
    if (!create) return nullptr;
    auto group = FindOrCreateGroup(groupName);
    // With no unit name the new unit takes the group's name; the short name defaults to the
    // group's stored name.
    auto unit = group->NewUnit(unitName ? *unitName : groupName);
    unit->SetSymbol(symbol ? *symbol : std::string());
    unit->SetShortName(shortName ? *shortName : group->GetName());
    return unit;
}

SignalUnitPtr tSignalDefinitionManager::ProductUnit(const SignalUnitPtr& a, const SignalUnitPtr& b) {
    // A null operand counts as the neutral "No unit" unit.
    const SignalUnitPtr ua = a ? a : noUnit_;
    const SignalUnitPtr ub = b ? b : noUnit_;
    auto wrap = [](const std::string& s) {
        return s.find_first_of("/-") != std::string::npos ? "(" + s + ")" : s;
    };
    const std::string dot = "·";
    // E.g. symbols "m/s" and "s" give "(m/s)·s", because only a symbol holding '/' or '-' is
    // wrapped.
    const std::string symbol = wrap(ua->GetSymbol()) + dot + wrap(ub->GetSymbol());
    const std::string name = ua->GetName() + dot + ub->GetName();
    const auto group = ua->GetGroup();
    // A unit whose catalogue is gone lands in the neutral group.
    const std::string groupName = group ? group->GetName() : noUnit_->GetGroup()->GetName();
    // The lookup first matches on name, short name and symbol, so computing the same product again
    // returns the existing unit instead of adding another.
    return FindOrCreateUnit(groupName, name, true, ua->GetShortName(), symbol);
}

// Per group: "[group]", its name and symbol, one "group color" line per palette entry, then for
// each unit "[unit]" and three text lines, each ending in CRLF. The whole text is then encoded to
// a single-byte form.
std::string tSignalDefinitionManager::SaveToBytes() const {
    std::string text;
    auto line = [&](const std::string& s) { text += s + "\r\n"; };
    for (const auto& g : groups_) {
        line("[group]");
        line("group name=" + OneLine(g->GetName()));
        // The group symbol is one byte; it is read as Windows-1252 and turned into UTF-8 here,
        // like the rest of the text before the final single-byte encoding.
        line("group symbol=" + OneLine(Cp1252ToUtf8(std::string(1, g->GetSymbol()))));
        for (int32_t i = 0; i < g->GetColorCount(); ++i) line("group color=" + ColorToText(g->GetColor(i)));
        for (int32_t i = 0; i < g->GetUnitCount(); ++i) {
            const auto u = g->GetUnit(i);
            line("[unit]");
            line("unit name=" + OneLine(u->GetName()));
            line("unit short=" + OneLine(u->GetShortName()));
            line("unit symbol=" + OneLine(u->GetSymbol()));
        }
    }
    return EncodeSingleByteText(text);
}

// The key is the text before the first '=', trimmed and compared ignoring case; the value is the
// rest, not trimmed. Lines before the first "[group]" find no group, and unknown keys are ignored.
void tSignalDefinitionManager::LoadFromBytes(std::string_view bytes) {
    const std::string text = DecodeSingleByteText(bytes);
    SignalUnitGroupPtr group;  // the current group; a "[group]" starts one not yet in the catalogue
    SignalUnitPtr unit;
    size_t pos = 0;
    std::string_view ln;
    while (NextLine(text, pos, ln)) {

        const size_t eq = ln.find('=');
        const std::string key = Trim(ln.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string() : std::string(ln.substr(eq + 1));
        try {
            if (SameText(key, "[group]")) {
                // A detached group that is not in the catalogue, so symbol or colour lines that
                // come before "group name" land here and are lost.
                group = std::make_shared<TSignalUnitGroup>();
                unit.reset();
            } else if (SameText(key, "[unit]")) {
                // Keeps a stray "unit short" before the next "unit name" off the previous unit.
                unit.reset();
            } else if (SameText(key, "group name")) {
                if (!group || value.empty()) continue;
                // From here on, lines go to the catalogue's group of that name. Its palette is
                // cleared so that the file's colour lines replace it, while its units are kept and
                // merged with the file's.
                group = FindOrCreateGroup(value);
                group->ClearColors();
                unit.reset();
            } else if (SameText(key, "group symbol")) {
                if (!group || value.empty()) continue;
                const std::string b = Utf8ToCp1252(value);
                // Only the first byte of the converted value is used.
                group->SetSymbol(b[0]);
            } else if (SameText(key, "group color")) {
                uint32_t c;
                if (group && TextToColor(value, c)) group->AddColor(c);
            } else if (SameText(key, "unit name")) {
                if (!group) continue;
                // An existing unit with the same name is reused, so loading a file that is already
                // merged adds no duplicates.
                unit = group->FindUnit(value, std::nullopt, std::nullopt);
                if (!unit) unit = group->NewUnit(value);
            } else if (SameText(key, "unit short")) {
                if (unit) unit->SetShortName(value);
            } else if (SameText(key, "unit symbol")) {
                if (unit) unit->SetSymbol(value);
            }
        } catch (const std::exception&) {
            // A bad line is skipped; reading goes on.
        }
    }
}

void tSignalDefinitionManager::LoadFile(const std::filesystem::path& path) {
    std::string bytes;
    try {
        // The read is capped at kMaxUnitsFileBytes; a read error is thrown again with the path in
        // front.
        bytes = ReadFileBytes(path, kMaxUnitsFileBytes);
    } catch (const Error& e) {
        throw Error("Cannot read the unit catalogue \"" + path.string() + "\": " + e.what());
    }
    LoadFromBytes(bytes);
    // The baseline is set only after a successful read. cleanBytes_ is this catalogue's own output
    // after the merge, so it may differ from the file's bytes.
    baselineFile_ = path;
    baselineBytes_ = std::move(bytes);
    cleanBytes_ = SaveToBytes();
}

bool tSignalDefinitionManager::ChangedSince(const std::filesystem::path& path) const {
    // A path other than the baseline file always counts as changed, including when nothing was
    // read or written yet.
    return baselineFile_ != path || SaveToBytes() != cleanBytes_;
}

void tSignalDefinitionManager::LoadOrCreateFile(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status makes a dangling link count as existing, so LoadFile is tried. When the
    // status cannot be read, exists is false and the file is written instead.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) LoadFile(path);
    else SaveFile(path);
}

void tSignalDefinitionManager::SaveFile(const std::filesystem::path& path) {
    if (path.has_parent_path()) {
        std::error_code ec;
        // Errors from creating the folder are ignored here.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // The lock is held for the rest of the function, across the re-read and the write, and
    // released by the destructor.
    TFileLock lock(path);
    std::error_code ec;
    // A merge is considered only when this manager last read or wrote this same path.
    if (baselineFile_ == path && std::filesystem::is_regular_file(path, ec)) {
        const std::string disk = ReadFileBytes(path, kMaxUnitsFileBytes);
        // Another program's catalogue with ours laid over it; this catalogue then holds the same.
        if (disk != baselineBytes_) {
            // The temporary manager drops its built-in groups, reads the disk copy, then reads our
            // bytes over it, so ours win where both name the same group or unit. The merged result
            // is then loaded into this catalogue.
            tSignalDefinitionManager merged;
            merged.groups_.clear();
            merged.LoadFromBytes(disk);
            merged.LoadFromBytes(SaveToBytes());
            LoadFromBytes(merged.SaveToBytes());
        }
    }
    std::string bytes = SaveToBytes();
    WriteFileAtomic(path, bytes);
    baselineFile_ = path;
    // Both baselines now equal the written bytes, so ChangedSince(path) stays false until the
    // catalogue changes.
    cleanBytes_ = bytes;
    baselineBytes_ = std::move(bytes);
}

tSignalDefinitionManager& SignalDefinitionManager() {
    std::lock_guard lock(g_managerMutex);
    // Created lazily under the lock, holding only the built-in catalogue.
    if (!g_manager) g_manager = std::make_unique<tSignalDefinitionManager>();
    return *g_manager;
}

void SetSignalDefinitionManager(std::unique_ptr<tSignalDefinitionManager> manager) {
    std::lock_guard lock(g_managerMutex);
    // The previous manager is destroyed here, so references obtained from SignalDefinitionManager
    // before this call must not be used after it. Passing null makes the next call create a fresh
    // manager.
    g_manager = std::move(manager);
}

} // namespace ws
