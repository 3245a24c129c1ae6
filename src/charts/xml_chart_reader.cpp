/*
 * Imports a chart document from its older XML form. Import reads the whole file, chooses an
 * encoding and parses it with pugixml, then hands each top-level element in order to
 * HandleXmlNode, and calls AfterXmlImport once every element is done. ReadXmlSignalDefinition
 * builds a signal definition and settles its unit, trying explicit unit elements first, then the
 * table and axis titles, then a channel-definition provider, and finally the neutral unit.
 * ReadXmlSignalData reads points from POINT elements, and ReadXmlSignalDataBin reads them from a
 * ".BIN" side file of 24-byte records. A single TXmlImportContext is passed through all of these
 * calls and carries the file name, the regional number and date formats, and counters. The Xml*
 * helpers return a fallback for absent text and throw Error for text they cannot parse.
 */
#include "charts/xml_chart_reader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/text_codec.h"
#include "model/channel_definitions.h"
#include "model/extended.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"
#include "model/signal_point.h"

namespace ws {

namespace fs = std::filesystem;


namespace {

// A null pointer and an empty string both count as absent, so each Xml* helper returns its
// fallback for either one.
bool HasText(const char* text) { return text != nullptr && *text != '\0'; }

// Splits "Temperature(°C)" into "Temperature" and "°C" (the rest without its last character).
void SplitTitle(const std::string& title, std::string& name, std::string& unitText) {
    // Only the first '(' splits the title. "Temperature (°C)" gives the name "Temperature " with
    // its trailing space kept. "Temp(C" loses its last character and gives an empty unit.
    const size_t open = title.find('(');
    if (open == std::string::npos) {
        name = title;
        unitText.clear();
        return;
    }
    name = title.substr(0, open);
    unitText = title.substr(open + 1);
    if (!unitText.empty()) unitText.pop_back();
}

// Searches the groups in index order and returns the first unit found. Returns nullptr when no
// group finds one.
SignalUnitPtr FindUnitBySymbolOrShortName(const std::optional<std::string>& shortName,
                                          const std::optional<std::string>& symbol) {
    tSignalDefinitionManager& catalogue = SignalDefinitionManager();
    for (int32_t g = 0; g < catalogue.GetGroupCount(); ++g) {
        if (SignalUnitPtr u = catalogue.GetGroup(g)->FindUnit(std::nullopt, shortName, symbol)) return u;
    }
    return nullptr;
}

} // namespace

void TWavesifterResultData::Import(const fs::path& fileName, bool loadData,
                                   IChannelDefinitionProvider* channelDefinitions) {
    // The whole file is read into memory so that its first bytes can be checked for a byte-order
    // mark before parsing.
    std::string bytes = ReadFileBytes(fileName);
    // Older files are single-byte text whatever their declaration says; UTF-8 stays as it is.
    const bool utf16 = bytes.size() >= 2 && ((static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) ||
                                             (static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF));
    pugi::xml_document doc;
    pugi::xml_parse_result parsed;
    // A UTF-16 byte-order mark in either byte order lets pugixml detect the encoding itself.
    if (utf16) {
        parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    } else {
        // Text that is already valid UTF-8 is left alone. Anything else is converted from
        // Windows-1252 before parsing.
        if (!IsValidUtf8(bytes)) bytes = Cp1252ToUtf8(bytes);
        parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    }
    const pugi::xml_node root = doc.document_element();
    // A parse error or a document without a root element both throw eInvalidFormat, before any
    // state of the document is changed.
    if (!parsed || !root) throw eInvalidFormat();

    // The load mode and file name are set before any element is handled, so element handlers
    // already see them.
    container_->SetLoadMode(loadData ? LoadFull : LoadSummary);
    SetFileName(fileName);
    TXmlImportContext context;
    context.FileName = fileName;
    context.Format = Regional();
    context.ChannelDefinitions = channelDefinitions;
    context.LoadData = loadData;
    // Only element children are handled; comments and other node types are skipped. The value
    // HandleXmlNode returns is not used here.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        HandleXmlNode(child, context);
    }
    // Runs once, after every top-level element has been handled.
    AfterXmlImport(context);
}

// Returns true when it handled the element and false for any element name it does not know.
bool TWavesifterResultData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext&) {
    const std::string name = node.name();
    if (name == "FILE-FORMAT") {
        // A FILE-FORMAT without TYPE is accepted. When TYPE is present, it must map to this
        // document's own kind, or Error is thrown.
        const pugi::xml_attribute type = node.attribute("TYPE");
        if (type) {
            const TFileKind named = KindFromCodeWord(type.value());
            if (named != Kind())
                throw Error("Invalid file type: " + KindCodeWord(Kind()) + " expected " + KindCodeWord(named));
        }
        if (const pugi::xml_attribute alias = node.attribute("ALIAS")) SetDescription(alias.value());
        return true;
    }
    if (name == "PROCESS-HISTORY") {
        THistoryList& history = OperationHistory();
        // The history is replaced rather than appended to. OP elements are added in document
        // order, and a missing attribute gives an empty string.
        history.clear();
        for (pugi::xml_node op = node.child("OP"); op; op = op.next_sibling("OP")) {
            history.push_back({op.attribute("SIGNALDESC").value(), op.attribute("SHORTDESC").value(),
                               op.attribute("LONGDESC").value()});
        }
        return true;
    }
    return false;
}

std::unique_ptr<TSignalDefinition> TWavesifterResultData::ReadXmlSignalDefinition(const pugi::xml_node& node,
                                                                                  TXmlImportContext& context,
                                                                                  std::string& recorder) {
    // Counts the definitions read during this import, so the first definition is number 1. The
    // number appears in the provider's caption and in the warning.
    const int32_t number = ++context.DefinitionNumber;
    recorder = node.child_value("RECORDER");
    // An absent DECIMALS or INVERTED element gives 0 or false. These values may later be replaced
    // by the provider's answer.
    int32_t decimals = XmlInteger(node.child("DECIMALS") ? node.child_value("DECIMALS") : nullptr, 0);
    bool inverted = XmlBoolean(node.child("INVERTED") ? node.child_value("INVERTED") : nullptr, false);

    tSignalDefinitionManager& catalogue = SignalDefinitionManager();
    SignalUnitPtr unit;
    // An explicit UNIT-NAME wins: the unit is found or created from the group name, unit name and
    // symbol elements, and the titles are not consulted.
    if (node.child("UNIT-NAME")) {
        unit = catalogue.FindOrCreateUnit(node.child_value("UNIT-GROUPNAME"), std::string(node.child_value("UNIT-NAME")),
                                          true, std::nullopt, std::string(node.child_value("UNIT-SYMBOL")));
    } else {
        const std::string tableTitle = node.child_value("TABLE-TITLE");
        const std::string axisTitle = node.child_value("AXIS-TITLE");
        std::string tableName, tableUnit, axisName, axisUnit;
        SplitTitle(tableTitle, tableName, tableUnit);
        SplitTitle(axisTitle, axisName, axisUnit);
        // The table title is tried before the axis title, and the first match stops the loop.
        // Within each title, the unit text is looked up as a symbol first, then the name as a
        // short name. For example, "Pressure(bar)" tries the symbol "bar" first and then the short
        // name "Pressure".
        for (const auto* title : {&tableTitle, &axisTitle}) {
            if (unit) break;
            const bool table = title == &tableTitle;
            const std::string& name = table ? tableName : axisName;
            const std::string& unitText = table ? tableUnit : axisUnit;
            if (!unitText.empty()) unit = FindUnitBySymbolOrShortName(std::nullopt, unitText);
            if (!unit && !name.empty()) unit = FindUnitBySymbolOrShortName(name, std::nullopt);
        }
        // Runs only when no title matched. The axis supplies the group and the table supplies the
        // short name where present. For example, table "Flow(l/min)" and axis "Rate(l/s)" create
        // group "Rate", short name "Flow", symbol "l/s".
        const std::string& unitText = !axisUnit.empty() ? axisUnit : tableUnit;
        if (!unit && !unitText.empty() && (!axisName.empty() || !tableName.empty())) {
            const std::string group = !axisName.empty() ? axisName : tableName;
            const std::string shortName = !tableName.empty() ? tableName : axisName;
            unit = catalogue.FindOrCreateUnit(group, std::nullopt, true, shortName, unitText);
        }
        if (!unit) {
            if (context.ChannelDefinitions != nullptr) {
                TChannelDefinitionRequest request;
                request.Caption = "Signal: " + std::to_string(number);
                request.FileName = context.FileName.string();
                request.Inverted = inverted;
                request.Decimals = decimals;
                request.TableTitle = tableTitle;
                request.AxisTitle = axisTitle;
                const auto answer = context.ChannelDefinitions->DefineChannel(request);
                // An empty answer, or an answer without a unit, ends the whole import with Error.
                // An accepted answer replaces the decimals and inverted values read from the file.
                if (!answer || !answer->Unit) throw Error("User cancel");
                unit = answer->Unit;
                decimals = answer->Decimals;
                inverted = answer->Inverted;
            } else {
                // Nobody to ask: the neutral unit keeps the signal readable.
                unit = catalogue.NoUnit();
                importWarnings_.push_back("Signal " + std::to_string(number) + " names no unit; \"" +
                                          unit->GetName() + "\" used");
            }
        }
    }
    // The decimals and inverted values here are either those read from the file or those from the
    // provider's answer.
    auto definition = std::make_unique<TSignalDefinition>(unit);
    definition->SetDecimals(decimals);
    definition->Inverted = inverted;
    definition->Description = node.child_value("DESCRIPTION");
    definition->FileSource = node.child_value("FILE-SOURCE");
    return definition;
}

std::unique_ptr<ArrayOfSignalPoint> TWavesifterResultData::ReadXmlSignalData(const pugi::xml_node& node,
                                                                            TXmlImportContext& context) {
    // Points are added in POINT order. A missing NUM, VALUE or TIME attribute becomes 0, but
    // malformed text throws.
    auto array = std::make_unique<ArrayOfSignalPoint>(100);
    for (pugi::xml_node p = node.child("POINT"); p; p = p.next_sibling("POINT")) {
        const pugi::xml_attribute num = p.attribute("NUM");
        const pugi::xml_attribute time = p.attribute("TIME");
        const pugi::xml_attribute value = p.attribute("VALUE");
        array->Add(XmlInteger(num ? num.value() : nullptr, 0), XmlFloat(value ? value.value() : nullptr, context, 0),
                   XmlDateTime(time ? time.value() : nullptr, context));
    }
    return array;
}

void TWavesifterResultData::ReadXmlSignalDataBin(const pugi::xml_node& node, TXmlImportContext& context,
                                                 MultiArrayOfSignalPoint& arrays) {
    constexpr size_t kRecord = 24;
    // The side file name is the chart's full path with ".BIN" appended, so "a.xml" is read from
    // "a.xml.BIN".
    const fs::path side = fs::path(context.FileName.string() + ".BIN");
    const std::string bytes = ReadFileBytes(side, size_t(1) << 34);
    // The read position is shared by every readInto call, so each signal's records follow directly
    // after the previous signal's records.
    size_t pos = 0;
    auto readInto = [&](ArrayOfSignalPoint& array, size_t count) {
        // The count must fit in the remaining bytes. For example, with 48 bytes left a count of 3
        // needs 72 and throws eInvalidFormat.
        if (count > (bytes.size() - pos) / kRecord) throw eInvalidFormat();
        const int32_t start = array.Count();
        // Guards the int32 sum of the existing point count and the new count before Reserve is
        // called.
        if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max() - start)) throw eInvalidFormat();
        array.Reserve(start + static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i, pos += kRecord) {
            const char* r = bytes.data() + pos;
            double time;
            int32_t number;
            // Each record holds the time as a double at offset 0, the extended value from offset
            // 8, and the point number as an int32 at offset 20. All are copied in native byte
            // order.
            std::memcpy(&time, r, 8);
            std::memcpy(&number, r + 20, 4);
            const double value = TExtended::FromBytes(reinterpret_cast<const uint8_t*>(r + 8)).ToDouble();
            array.Add(number, value, time);
        }
    };
    // Without a SIGNAL0 attribute, the whole file is one signal: its size must be a whole number
    // of records, and the points are appended to array 0, which is created if there is none.
    if (!node.attribute("SIGNAL0")) {
        if (bytes.size() % kRecord != 0) throw eInvalidFormat();
        if (arrays.Count() == 0) arrays.Add(std::make_unique<ArrayOfSignalPoint>(100));
        readInto(arrays.GetArray(0), bytes.size() / kRecord);
        return;
    }
    // Counts are read from SIGNAL0, SIGNAL1 and so on, stopping at the first missing index. For
    // example, "2", "-1", "1" reads two records, adds an empty slot, then reads one record.
    for (int32_t i = 0;; ++i) {
        const pugi::xml_attribute a = node.attribute(("SIGNAL" + std::to_string(i)).c_str());
        if (!a) break;
        int count = 0;
        // A count that is not an integer, or is below -1, throws eInvalidFormat.
        if (!TryStrToInt(a.value(), count) || count < -1) throw eInvalidFormat();
        if (count == -1) {
            // A signal without points: an empty slot keeps the later signals at their index.
            context.EmptyArraySlots.push_back(arrays.Count());
            arrays.Add(std::make_unique<ArrayOfSignalPoint>(1));
            continue;
        }
        auto array = std::make_unique<ArrayOfSignalPoint>(100);
        readInto(*array, static_cast<size_t>(count));
        arrays.Add(std::move(array));
    }
}

double TWavesifterResultData::XmlDateTime(const char* text, const TXmlImportContext& context) {
    if (!HasText(text)) return 0;
    const std::string t = Trim(text);
    double number = 0;
    // Text that reads as a number is taken directly as the date-time value, trying the regional
    // decimal separator first and then '.'. The format-based attempts run only when this fails.
    if (TryStrToFloat(t, context.Format.DecimalSeparator, number) || TryStrToFloat(t, '.', number)) return number;
    TDateTime out = 0;
    // First tries the regional short date and long time joined by a space, then the looser
    // date-only reading.
    if (TryStrToDateTime(t, context.Format.ShortDateFormat + " " + context.Format.LongTimeFormat, out, context.Format))
        return out;
    // Other spellings of a date and time, in the short date format's order.
    if (TryStrToDateTime(t, context.Format.ShortDateFormat, out, context.Format, DateTimeReading::Loose)) return out;
    throw Error("'" + t + "' is not a valid date and time");
}

double TWavesifterResultData::XmlFloat(const char* text, const TXmlImportContext& context, double fallback) {
    if (!HasText(text)) return fallback;
    double v = 0;
    // The text is not trimmed here. If the regional-separator attempt fails, a second attempt
    // reads it with a '.' separator.
    if (TryStrToFloat(text, context.Format.DecimalSeparator, v) || TryStrToFloat(text, '.', v)) return v;
    throw Error(std::string("'") + text + "' is not a valid floating point value");
}

int32_t TWavesifterResultData::XmlInteger(const char* text, int32_t fallback) {
    if (!HasText(text)) return fallback;
    int v = 0;
    // The text is not trimmed before parsing, unlike in XmlDateTime and XmlBoolean.
    if (TryStrToInt(text, v)) return v;
    throw Error(std::string("'") + text + "' is not a valid integer value");
}

bool TWavesifterResultData::XmlBoolean(const char* text, bool fallback) {
    if (!HasText(text)) return fallback;
    const std::string t = Trim(text);
    // Any integer is also accepted, and a nonzero value means true, so "2" gives true.
    if (SameText(t, "true")) return true;
    if (SameText(t, "false")) return false;
    int v = 0;
    if (TryStrToInt(t, v)) return v != 0;
    throw Error("'" + t + "' is not a valid boolean value");
}

long double TWavesifterResultData::XmlExtended(const char* text, const TXmlImportContext& context) {
    // Absent text or "nan" gives a quiet NaN. The fallback passed to XmlFloat is never used,
    // because the text is non-empty by then.
    if (!HasText(text) || SameText(Trim(text), "nan")) return std::numeric_limits<long double>::quiet_NaN();
    return XmlFloat(text, context, 0);
}

} // namespace ws
