/*
 * Loads, saves and edits the shared unit catalogue kept in a file under a data root. The free
 * functions open, read or save the global catalogue. TUnitCatalogueEditor changes groups and units
 * in memory, writes the whole file, and undoes the memory change when that write throws, so that
 * memory and file stay in step. Each edit checks names, indices and built-in locks before it
 * changes anything.
 */
#include "app/unit_catalogue.h"

#include <system_error>
#include <utility>

#include "core/data_root.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "core/text_codec.h"

namespace ws {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Names are stored without surrounding blanks; a name of blanks only is no name.
std::string RequiredName(const std::string& text, const char* what) {
    // Trims first, so a name of blanks only is refused as no name at all.
    std::string name = Trim(text);
    if (name.empty()) throw Error(std::string(what) + " needs a name");
    return name;
}

} // namespace

// Unlike ReadUnitCatalogue, this goes through LoadOrCreateFile even when the file is missing.
void OpenUnitCatalogue(const std::filesystem::path& dataRoot) {
    SignalDefinitionManager().LoadOrCreateFile(UnitsFilePath(dataRoot));
}

void ReadUnitCatalogue(const std::filesystem::path& dataRoot) {
    const std::filesystem::path file = UnitsFilePath(dataRoot);
    std::error_code ec;
    // symlink_status makes a dangling link count as present, so LoadFile is still called for it; a
    // missing file leaves the catalogue as it is.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) SignalDefinitionManager().LoadFile(file);
}

bool SaveUnitCatalogueIfChanged(const std::filesystem::path& dataRoot) {
    const std::filesystem::path file = UnitsFilePath(dataRoot);
    tSignalDefinitionManager& catalogue = SignalDefinitionManager();
    // Nothing is written when the catalogue has not changed since the file, and false tells the
    // caller so.
    if (!catalogue.ChangedSince(file)) return false;
    catalogue.SaveFile(file);
    return true;
}

char GroupSymbolOfText(const std::string& text) {
    // Exactly one character, counted in UTF-8 code points; any other length, empty included, gives
    // a blank symbol. The character must exist in CP1252, whose single byte is stored; example:
    // 'é' is two UTF-8 bytes and becomes one byte.
    if (Utf8Length(text) != 1) return ' ';
    if (!FitsCp1252(text))
        throw Error("The group symbol \"" + text + "\" cannot be stored: units.ini keeps one Western European letter");
    return Utf8ToCp1252(text)[0];
}

TUnitCatalogueEditor::TUnitCatalogueEditor(tSignalDefinitionManager& catalogue, std::filesystem::path file)
    : catalogue_(catalogue), file_(std::move(file)) {}

TUnitCatalogueEditor DataRootUnitCatalogue(const std::filesystem::path& dataRoot) {
    return TUnitCatalogueEditor(SignalDefinitionManager(), UnitsFilePath(dataRoot));
}

// Messages number groups from one while the index counts from zero: index 4 reports group number
// 5.
SignalUnitGroupPtr TUnitCatalogueEditor::Group(int32_t index) const {
    if (index < 0 || index >= catalogue_.GetGroupCount())
        throw Error("There is no unit group number " + std::to_string(index + 1));
    return catalogue_.GetGroup(index);
}

// Writes the whole catalogue; if the write throws, undo restores the in-memory change and the same
// exception goes on to the caller.
template <class Undo>
void TUnitCatalogueEditor::Save(Undo undo) {
    try {
        catalogue_.SaveFile(file_);
    } catch (...) {
        undo();
        throw;
    }
}

// A negative GroupIndex makes a new group; any other index edits that group and throws when it is
// out of range.
TUnitCatalogueResult TUnitCatalogueEditor::StoreGroup(const TUnitGroupRequest& request) {
    const std::string name = RequiredName(request.Name, "A unit group");
    const char symbol = GroupSymbolOfText(request.Symbol);
    const SignalUnitGroupPtr existing = request.GroupIndex < 0 ? nullptr : Group(request.GroupIndex);
    // Two groups of one name would become one when the file is read again.
    for (int32_t i = 0; i < catalogue_.GetGroupCount(); ++i)
        if (catalogue_.GetGroup(i) != existing && catalogue_.GetGroup(i)->GetName() == name)
            throw Error("A unit group named " + Quoted(name) + " exists already");
    // A built-in group may still get new colours, but its name and symbol must stay.
    if (existing && existing->IsLocked() && (existing->GetName() != name || existing->GetSymbol() != symbol))
        throw Error("The unit group " + Quoted(existing->GetName()) +
                    " is built in: its name and symbol cannot be changed");

    // A new group starts with the default palette of a created group; the cells then go over it.
    SignalUnitGroupPtr group = existing ? existing : catalogue_.FindOrCreateGroup(name);
    // The old name, symbol and palette are kept for the undo before anything changes.
    const std::string oldName = group->GetName();
    const char oldSymbol = group->GetSymbol();
    std::vector<uint32_t> oldColors;
    for (int32_t i = 0; i < group->GetColorCount(); ++i) oldColors.push_back(group->GetColor(i));

    group->SetName(name);
    group->SetSymbol(symbol);
    // The colours overwrite the palette from its start and are added past its end; entries beyond
    // the request are kept. Example: a palette of 4 with 6 colours requested sets 4 and adds 2.
    for (size_t i = 0; i < request.Colors.size(); ++i) {
        const auto at = static_cast<int32_t>(i);
        if (at < group->GetColorCount()) group->SetColor(at, request.Colors[i]);
        else group->AddColor(request.Colors[i]);
    }
    // A failed save deletes a new group again, or gives an edited group back its name, symbol and
    // whole palette.
    Save([&] {
        if (!existing) {
            catalogue_.DeleteGroup(catalogue_.IndexOfGroup(group));
            return;
        }
        group->SetName(oldName);
        group->SetSymbol(oldSymbol);
        group->ClearColors();
        for (uint32_t c : oldColors) group->AddColor(c);
    });
    // The unit index is -1, since a group edit names no unit.
    return {catalogue_.IndexOfGroup(group), -1};
}

// A negative UnitIndex adds a unit; only an index past the group's last unit is refused.
TUnitCatalogueResult TUnitCatalogueEditor::StoreUnit(const TUnitRequest& request) {
    const SignalUnitGroupPtr group = Group(request.GroupIndex);
    const std::string name = RequiredName(request.Name, "A unit");
    if (request.UnitIndex >= group->GetUnitCount())
        throw Error("The unit group " + Quoted(group->GetName()) + " has no unit number " +
                    std::to_string(request.UnitIndex + 1));
    const SignalUnitPtr existing = request.UnitIndex < 0 ? nullptr : group->GetUnit(request.UnitIndex);
    // Reading the file finds a group's unit by its name: a second unit of that name would vanish.
    for (int32_t i = 0; i < group->GetUnitCount(); ++i)
        if (group->GetUnit(i) != existing && group->GetUnit(i)->GetName() == name)
            throw Error("The unit group " + Quoted(group->GetName()) + " has a unit named " + Quoted(name) +
                        " already");
    if (existing && existing->IsLocked())
        throw Error("The unit " + Quoted(existing->GetName()) + " is built in and cannot be changed");

    const SignalUnitPtr unit = existing ? existing : group->NewUnit(name);
    const std::string oldName = unit->GetName(), oldShort = unit->GetShortName(), oldSymbol = unit->GetSymbol();
    unit->SetName(name);
    unit->SetShortName(request.ShortName);
    unit->SetSymbol(request.Symbol);
    // The undo of a new unit removes the group's last unit; an edited unit gets its three old
    // texts back.
    Save([&] {
        if (!existing) {
            group->DeleteUnit(group->GetUnitCount() - 1);
            return;
        }
        unit->SetName(oldName);
        unit->SetShortName(oldShort);
        unit->SetSymbol(oldSymbol);
    });
    // The unit's position is looked up after the save; -1 remains only if the unit is not in the
    // group.
    int32_t index = -1;
    for (int32_t i = 0; i < group->GetUnitCount(); ++i)
        if (group->GetUnit(i) == unit) index = i;
    return {catalogue_.IndexOfGroup(group), index};
}

// Out-of-range indices and a refusal by the catalogue's DeleteGroup return false, and nothing is
// saved then.
bool TUnitCatalogueEditor::DeleteGroup(int32_t groupIndex) {
    if (groupIndex < 0 || groupIndex >= catalogue_.GetGroupCount()) return false;
    const SignalUnitGroupPtr group = catalogue_.GetGroup(groupIndex);
    if (!catalogue_.DeleteGroup(groupIndex)) return false;
    // A failed save inserts the group back at its old index.
    Save([&] { catalogue_.InsertGroup(groupIndex, group); });
    return true;
}

bool TUnitCatalogueEditor::DeleteUnit(int32_t groupIndex, int32_t unitIndex) {
    if (groupIndex < 0 || groupIndex >= catalogue_.GetGroupCount()) return false;
    const SignalUnitGroupPtr group = catalogue_.GetGroup(groupIndex);
    // A unit index outside the group returns false before anything is deleted.
    if (unitIndex < 0 || unitIndex >= group->GetUnitCount()) return false;
    const SignalUnitPtr unit = group->GetUnit(unitIndex);
    if (!catalogue_.DeleteUnit(groupIndex, unitIndex)) return false;
    Save([&] {
        // Back into its place: the later units follow it again.
        std::vector<SignalUnitPtr> later;
        // Takes off the units from the old position to the end, appends the deleted unit, then
        // appends them again, so it is back at unitIndex. Example: A B C with B deleted leaves A
        // C; the undo takes C off, adds B, then C.
        while (group->GetUnitCount() > unitIndex) {
            later.push_back(group->GetUnit(unitIndex));
            group->DeleteUnit(unitIndex);
        }
        group->AddUnit(unit);
        for (const auto& u : later) group->AddUnit(u);
    });
    return true;
}

} // namespace ws
