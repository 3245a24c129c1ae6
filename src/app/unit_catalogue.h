#pragma once
// The user's unit catalogue of a data root: opened at start by the workbench and the command line,
// and changed group by group and unit by unit, each change written to settings/units.ini at once.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/signal_definition_manager.h"

namespace ws {

// Loads the data root's units.ini over the process-wide catalogue, or writes the catalogue to it when
// the file is missing (creating the settings folder). ws::Error naming the file when it cannot be read
// or written; the catalogue then stays as it was.
void OpenUnitCatalogue(const std::filesystem::path& dataRoot);

// Reads the data root's units.ini over the process-wide catalogue when the file exists, writing
// nothing: for commands that only look at files. ws::Error naming the file when it cannot be read.
void ReadUnitCatalogue(const std::filesystem::path& dataRoot);

// Writes the process-wide catalogue to the data root's units.ini when it changed since it was read or
// written there (units the files named, added while they were read), so that they survive a restart.
// False when nothing had to be written; ws::Error naming the file when it cannot be written.
bool SaveUnitCatalogueIfChanged(const std::filesystem::path& dataRoot);

// A group to store: GroupIndex -1 creates one (with the default palette of a created group). The
// colours go over the palette cell by cell; cells beyond its end are appended.
struct TUnitGroupRequest {
    int32_t GroupIndex = -1;
    std::string Name;
    std::string Symbol;  // one character, or blank when the text does not hold exactly one
    std::vector<uint32_t> Colors;
};

// A unit to store in its group: UnitIndex -1 creates one.
struct TUnitRequest {
    int32_t GroupIndex = -1;
    int32_t UnitIndex = -1;
    std::string Name;
    std::string ShortName;
    std::string Symbol;
};

// Where the stored item now is in the catalogue.
struct TUnitCatalogueResult {
    int32_t GroupIndex = -1;
    int32_t UnitIndex = -1;  // -1 for a group
};

// Changes a catalogue and writes it to its file after each change. A change that is refused (ws::Error
// with the reason) or cannot be written leaves the catalogue as it was.
class TUnitCatalogueEditor {
public:
    TUnitCatalogueEditor(tSignalDefinitionManager& catalogue, std::filesystem::path file);

    TUnitCatalogueResult StoreGroup(const TUnitGroupRequest& request);
    TUnitCatalogueResult StoreUnit(const TUnitRequest& request);
    // False when the catalogue refuses (a built-in item, or an index outside it); nothing is written.
    bool DeleteGroup(int32_t groupIndex);
    bool DeleteUnit(int32_t groupIndex, int32_t unitIndex);

    tSignalDefinitionManager& Catalogue() { return catalogue_; }
    const std::filesystem::path& File() const { return file_; }

private:
    SignalUnitGroupPtr Group(int32_t index) const;
    // Writes the catalogue; on failure runs undo and throws again.
    template <class Undo> void Save(Undo undo);

    tSignalDefinitionManager& catalogue_;
    std::filesystem::path file_;
};

// The editor of the process-wide catalogue on the data root's units.ini.
TUnitCatalogueEditor DataRootUnitCatalogue(const std::filesystem::path& dataRoot);

// The group symbol a text stands for: its one character, blank when it holds none or more than one.
// ws::Error when that character has no single-byte form.
char GroupSymbolOfText(const std::string& text);

} // namespace ws
