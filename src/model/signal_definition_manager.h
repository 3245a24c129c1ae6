#pragma once
// The unit catalogue: the built-in groups and units (locked) plus those the user or the files add,
// persisted in settings/units.ini.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/signal_unit.h"
#include "model/signal_unit_group.h"

namespace ws {

class tSignalDefinitionManager {
public:
    tSignalDefinitionManager();  // built-in catalogue only, no file I/O
    ~tSignalDefinitionManager();
    tSignalDefinitionManager(const tSignalDefinitionManager&) = delete;
    tSignalDefinitionManager& operator=(const tSignalDefinitionManager&) = delete;

    // Reads units.ini (Windows-1252 on disk) over the current catalogue; bad lines are skipped.
    // Throws ws::Error when the file cannot be read.
    void LoadFile(const std::filesystem::path& path);
    // Loads the file when it exists, otherwise writes the catalogue to it (creating its folder).
    void LoadOrCreateFile(const std::filesystem::path& path);
    // Writes every group and its units; atomic. Creates the folder when missing. The save holds the
    // file's lock (core/file_lock.h); when another program changed the file since this catalogue read or
    // wrote it, the file is read again under the lock and this catalogue is laid over it: groups and
    // units only the other program added are kept (and join this catalogue), ours win where both have one.
    void SaveFile(const std::filesystem::path& path);
    // The bytes SaveFile writes.
    std::string SaveToBytes() const;
    // True when the catalogue holds what it did not when path was last read or written by it (a unit
    // a file named was added while the file was read), or when it never read or wrote path.
    bool ChangedSince(const std::filesystem::path& path) const;
    void LoadFromBytes(std::string_view bytes);

    int32_t GetGroupCount() const { return static_cast<int32_t>(groups_.size()); }
    SignalUnitGroupPtr GetGroup(int32_t index) const;  // ERangeError outside the catalogue
    // The first group of that name, else a new unlocked group (blank symbol, palette #000000 #999999
    // #666666) appended to the catalogue.
    SignalUnitGroupPtr FindOrCreateGroup(const std::string& name);
    SignalUnitGroupPtr NewGroup(const std::string& name);
    // Refused (false) for a locked group or unit or an index outside the catalogue.
    bool DeleteGroup(int32_t index);
    // Puts a group back at the index (clamped to the catalogue), as after an undone delete.
    void InsertGroup(int32_t index, const SignalUnitGroupPtr& group);
    bool DeleteUnit(int32_t groupIndex, int32_t unitIndex);

    // First unit of the catalogue matching the given texts (absent ones are not compared); when none
    // and create is set, a new unlocked unit in FindOrCreateGroup(groupName) named unitName (or
    // groupName), with the symbol and the short name (or the group's name). nullptr otherwise.
    SignalUnitPtr FindOrCreateUnit(const std::string& groupName, const std::optional<std::string>& unitName,
                                   bool create, const std::optional<std::string>& shortName,
                                   const std::optional<std::string>& symbol);
    // Unit of the product of two signals: symbol "a·b" (a symbol holding "/" or "-" in parentheses),
    // name "a·b", short name of a, in the group of a.
    SignalUnitPtr ProductUnit(const SignalUnitPtr& a, const SignalUnitPtr& b);

    SignalUnitPtr HeartRateUnit() const { return heartRate_; }    // "Beats Per Minute"
    SignalUnitPtr PointCountUnit() const { return pointCount_; }  // "Point count"
    SignalUnitPtr PercentUnit() const { return percent_; }        // "Percent"
    SignalUnitPtr SecondUnit() const { return second_; }          // "Second"
    SignalUnitPtr NoUnit() const { return noUnit_; }              // "No unit" (Arbitrary): the neutral unit
    // A built-in unit by its name ("Celsius", "Meter" ...); nullptr when there is none.
    SignalUnitPtr BuiltInUnit(std::string_view name) const;
    // A built-in group by its name; nullptr when there is none.
    SignalUnitGroupPtr BuiltInGroup(std::string_view name) const;

    // Index of the group by identity, -1 when absent.
    int32_t IndexOfGroup(const SignalUnitGroupPtr& group) const;

private:
    void CreateBuiltInCatalogue();

    std::vector<SignalUnitGroupPtr> groups_;
    std::vector<SignalUnitGroupPtr> builtInGroups_;
    std::vector<SignalUnitPtr> builtInUnits_;
    SignalUnitPtr heartRate_, pointCount_, percent_, second_, noUnit_;
    // The file as last read or written, to tell another program's change.
    std::filesystem::path baselineFile_;
    std::string baselineBytes_;
    // This catalogue's own bytes at that moment.
    std::string cleanBytes_;
};

// Colour texts of units.ini: "clRed" for the standard named colours, else "$" + 8 hex digits.
std::string ColorToText(uint32_t color);
// Accepts the names (ignoring case), "$hex", "0xhex" and decimal; false when the text is none of these.
bool TextToColor(std::string_view text, uint32_t& color);

// The process-wide catalogue: created on first use with the built-in catalogue only.
tSignalDefinitionManager& SignalDefinitionManager();
void SetSignalDefinitionManager(std::unique_ptr<tSignalDefinitionManager> manager);

} // namespace ws
