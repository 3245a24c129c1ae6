// wavesifter-cli units: the unit catalogue of the data root, listed, or changed by one group or unit.
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/data_root_request.h"
#include "app/unit_catalogue.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/text_codec.h"

namespace ws::cli {

namespace {

// Implements the units subcommand. It resolves the data root, opens that root's unit catalogue
// through an editor, applies at most one add or delete action, and then lists the whole catalogue
// as tab-separated lines or as JSON. Group and unit names from the command line are turned into
// indexes by FindGroup and a position search, because the editor's store and delete calls take
// indexes. Colours are #RRGGBB text on the command line and in the listing, but 0x00BBGGRR numbers
// in the catalogue; ParseRgb and RgbText convert between the two. With no action option the
// command only lists.
struct UnitsOptions {
    std::optional<std::string> home;
    std::optional<std::string> addGroup, addUnit, deleteGroup, deleteUnit;
    std::optional<std::string> shortName, symbol;
    std::vector<std::string> colors;
    bool json = false;
};

// This is a linear search by exact name, and the first match wins. A missing name throws, so
// callers never receive an invalid index.
int32_t FindGroup(const tSignalDefinitionManager& m, const std::string& name) {
    for (int32_t i = 0; i < m.GetGroupCount(); ++i)
        if (m.GetGroup(i)->GetName() == name) return i;
    throw Error("There is no unit group named \"" + name + "\"");
}

// "GROUP:UNIT"; the group's name may not hold ':', the unit's may.
std::pair<std::string, std::string> GroupAndUnit(const std::string& text, const char* option) {
    // Only the first colon splits the text. For example, "Speed:m:s" gives group "Speed" and unit
    // "m:s".
    const size_t colon = text.find(':');
    if (colon == std::string::npos) throw Error(std::string(option) + " takes GROUP:UNIT, not '" + text + "'");
    return {text.substr(0, colon), text.substr(colon + 1)};
}

// #RRGGBB (or RRGGBB) as the 0x00BBGGRR colour the catalogue keeps.
uint32_t ParseRgb(const std::string& text) {
    // A leading # is dropped, and exactly six characters must remain.
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    unsigned v = 0;
    char rest = 0;
    // sscanf returns 1 only when the hex read succeeds and nothing follows it. For example,
    // "12G456" reads 0x12, stores 'G' in rest, returns 2 and is rejected.
    if (hex.size() != 6 || std::sscanf(hex.c_str(), "%6x%c", &v, &rest) != 1)
        throw Error("--color takes #RRGGBB, not '" + text + "'");
    // Red and blue bytes are swapped: #1A2B3C is read as 0x1A2B3C and stored as 0x3C2B1A.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

std::string RgbText(uint32_t bgr) {
    char buf[8];
    // This is the inverse of ParseRgb: 0x3C2B1A prints as #1A2B3C. The buffer holds those seven
    // characters plus the terminator.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return buf;
}

// The group symbol is a single CP1252 byte. It is converted to UTF-8 so that a non-ASCII letter
// prints and serialises correctly.
std::string GroupSymbol(const SignalUnitGroupPtr& g) { return Cp1252ToUtf8(std::string(1, g->GetSymbol())); }

void List(const tSignalDefinitionManager& m, bool json) {
    if (json) {
        nlohmann::json groups = nlohmann::json::array();
        for (int32_t i = 0; i < m.GetGroupCount(); ++i) {
            const SignalUnitGroupPtr g = m.GetGroup(i);
            nlohmann::json colors = nlohmann::json::array(), units = nlohmann::json::array();
            for (int32_t c = 0; c < g->GetColorCount(); ++c) colors.push_back(RgbText(g->GetColor(c)));
            for (int32_t u = 0; u < g->GetUnitCount(); ++u) {
                const SignalUnitPtr unit = g->GetUnit(u);
                units.push_back({{"name", unit->GetName()},
                                 {"short", unit->GetShortName()},
                                 {"symbol", unit->GetSymbol()},
                                 {"builtIn", unit->IsLocked()}});
            }
            groups.push_back({{"name", g->GetName()},
                              {"symbol", GroupSymbol(g)},
                              {"colors", colors},
                              {"builtIn", g->IsLocked()},
                              {"units", units}});
        }
        std::cout << nlohmann::json{{"groups", groups}}.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
        return;
    }
    // One line per unit: group, group symbol, unit, short name, symbol, and "user" for the user's own.
    for (int32_t i = 0; i < m.GetGroupCount(); ++i) {
        const SignalUnitGroupPtr g = m.GetGroup(i);
        for (int32_t u = 0; u < g->GetUnitCount(); ++u) {
            const SignalUnitPtr unit = g->GetUnit(u);
            std::cout << g->GetName() << "\t" << GroupSymbol(g) << "\t" << unit->GetName() << "\t"
                      << unit->GetShortName() << "\t" << unit->GetSymbol() << "\t"
                      << (unit->IsLocked() ? "built-in" : "user") << "\n";
        }
    }
}

void RunUnits(const UnitsOptions& o) {
    // Each optional counts 1 when given. Zero actions is allowed and only lists; more than one is
    // refused before the catalogue is opened.
    const int actions = int(bool(o.addGroup)) + int(bool(o.addUnit)) + int(bool(o.deleteGroup)) + int(bool(o.deleteUnit));
    if (actions > 1) throw Error("Give one of --add-group, --add-unit, --delete-group, --delete-unit at a time");
    // --short needs --add-unit, --color needs --add-group, and --symbol needs one of the two add
    // options.
    if ((o.shortName && !o.addUnit) || (!o.colors.empty() && !o.addGroup) || (o.symbol && !o.addGroup && !o.addUnit))
        throw Error("--short and --symbol go with --add-unit, --symbol and --color with --add-group");
    const auto root = DataRootForHomeOption(o.home);
    OpenUnitCatalogue(root);
    TUnitCatalogueEditor editor = DataRootUnitCatalogue(root);
    tSignalDefinitionManager& m = editor.Catalogue();
    if (o.addGroup) {
        TUnitGroupRequest r;
        r.Name = *o.addGroup;
        r.Symbol = o.symbol.value_or("");
        for (const std::string& c : o.colors) r.Colors.push_back(ParseRgb(c));
        editor.StoreGroup(r);
    } else if (o.addUnit) {
        const auto [group, unit] = GroupAndUnit(*o.addUnit, "--add-unit");
        // The group must already exist. FindGroup throws otherwise, before anything is stored.
        editor.StoreUnit({FindGroup(m, group), -1, unit, o.shortName.value_or(""), o.symbol.value_or("")});
    } else if (o.deleteGroup) {
        const int32_t g = FindGroup(m, *o.deleteGroup);
        // A false return from DeleteGroup is reported as a built-in group.
        if (!editor.DeleteGroup(g)) throw Error("The unit group \"" + *o.deleteGroup + "\" is built in and cannot be deleted");
    } else if (o.deleteUnit) {
        const auto [group, unit] = GroupAndUnit(*o.deleteUnit, "--delete-unit");
        const int32_t g = FindGroup(m, group);
        const SignalUnitPtr u = m.GetGroup(g)->FindUnit(unit, std::nullopt, std::nullopt);
        if (!u) throw Error("The unit group \"" + group + "\" has no unit named \"" + unit + "\"");
        int32_t index = 0;
        while (m.GetGroup(g)->GetUnit(index) != u) ++index;
        if (!editor.DeleteUnit(g, index)) throw Error("The unit \"" + unit + "\" is built in and cannot be deleted");
    }
    // The listing reads m, the editor's catalogue, after any change, so it shows the catalogue as
    // it now stands.
    List(m, o.json);
    std::cout.flush();
    SetExitCode(0);
}

const bool units_registered = RegisterCommand(
    "units", "List the unit catalogue, or add or delete a group or unit (written to settings/units.ini)",
    [](CLI::App& sub) {
        auto o = std::make_shared<UnitsOptions>();
        sub.add_option("--add-group", o->addGroup, "Add a unit group of this name");
        sub.add_option("--add-unit", o->addUnit, "Add the unit GROUP:NAME");
        sub.add_option("--delete-group", o->deleteGroup, "Delete the user's unit group of this name");
        sub.add_option("--delete-unit", o->deleteUnit, "Delete the user's unit GROUP:NAME");
        sub.add_option("--short", o->shortName, "Short name of the added unit");
        sub.add_option("--symbol", o->symbol, "Symbol of the added unit, or the added group's letter");
        sub.add_option("--color", o->colors, "A palette colour #RRGGBB of the added group (repeatable)");
        sub.add_option("--home", o->home, "Data root (default: WAVESIFTER_HOME, ...)");
        sub.add_flag("--json", o->json, "Print the catalogue as JSON");
        sub.callback([o] { RunUnits(*o); });
    });

} // namespace

} // namespace ws::cli
