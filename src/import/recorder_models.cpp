/*
 * Holds fixed tables of recorder models and recorder types and gives lookups into them. Models are
 * numbered from 1 by their table position, while types are indexed from 0. CheckRecorderTypes
 * requires each type's Model to be a valid model number. FindRecorderModel matches a free text
 * against the model names regardless of ASCII case. CheckRecorderTypes checks any list of types
 * and throws Error at the first entry with a bad block size or model.
 */
#include "import/recorder_models.h"

#include <array>

#include "core/errors.h"

namespace ws {

namespace {

// No name is a part of another, so the search order only matters for texts naming two models.
constexpr std::array<TRecorderModel, RecorderModelCount> kModels{{
    {"TEMPLOG", "Temperature"},
    {"DEPTHLOG", "Temperature, Depth"},
    {"SALTLOG", "Temperature, Depth, Salinity"},
    {"TILTLOG", "Temperature, Depth, Tilt-X, Tilt-Y, Tilt-Z"},
    {"COMPASSLOG", "Temperature, Depth, Compass, Tilt-X, Tilt-Y"},
    {"LIGHTLOG", "Temperature, Light"},
    {"GEOLOG", "Temperature, Depth, Light"},
    {"HEARTLOG", "Temperature, Heart"},
    {"PULSELOG", "Temperature, Depth, Heart"},
    {"CONDLOG", "Temperature, Depth, Conductivity"},
    {"PRESSLOG", "Temperature, Pressure"},
    {"MAGLOG", "Temperature, Magnetic field"},
    {"CARBOLOG", "Temperature, Co2"},
    {"PASTEURLOG", "Temperature, Pasteurisation"},
    {"VOLTLOG", "Temperature, Electric potential"},
    {"QUALILOG", "Temperature, Quality index"},
}};

// Table order sets the 0-based index that RecorderType and RecorderTypes use.
constexpr std::array<TRecorderType, RecorderTypeCount> kTypes{{
    {'A', 1, "Templog 8 bit", 256},      {'B', 1, "Templog 12 bit", 512},
    {'C', 1, "Templog long life", 1024}, {'D', 2, "Depthlog 100 m", 512},
    {'E', 2, "Depthlog 300 m", 512},     {'F', 2, "Depthlog 1000 m", 1024},
    {'G', 3, "Saltlog", 1024},           {'H', 3, "Saltlog deep", 2048},
    {'I', 4, "Tiltlog", 1024},           {'J', 4, "Tiltlog deep", 2048},
    {'K', 5, "Compasslog", 1024},        {'L', 5, "Compasslog deep", 2048},
    {'M', 6, "Lightlog", 512},           {'N', 6, "Lightlog mini", 256},
    {'O', 7, "Geolog", 1024},            {'P', 7, "Geolog deep", 2048},
    {'Q', 8, "Heartlog", 1024},          {'R', 8, "Heartlog implant", 512},
    {'S', 9, "Pulselog", 1024},          {'T', 9, "Pulselog deep", 2048},
    {'U', 10, "Condlog", 1024},          {'V', 10, "Condlog deep", 2048},
    {'W', 11, "Presslog", 512},          {'X', 11, "Presslog high range", 1024},
    {'Y', 12, "Maglog", 1024},           {'Z', 13, "Carbolog", 512},
    {'a', 14, "Pasteurlog", 256},        {'b', 14, "Pasteurlog wide", 512},
    {'c', 15, "Voltlog", 256},           {'d', 16, "Qualilog", 256},
    {'e', 1, "Templog micro", 128},      {'f', 2, "Depthlog micro", 256},
    {'g', 4, "Tiltlog micro", 512},      {'h', 7, "Geolog micro", 512},
    {'i', 8, "Heartlog micro", 256},
}};

// ASCII only and independent of the locale; other bytes are unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

// Model numbers start at 1, so 0 and anything above RecorderModelCount give nullptr.
const TRecorderModel* RecorderModel(int32_t index) {
    if (index < 1 || index > RecorderModelCount) return nullptr;
    return &kModels[static_cast<size_t>(index - 1)];
}

// Searches an uppercase copy for each name in table order and returns the first hit's 1-based
// number, or 0 for none. For example, "my Saltlog 2" finds SALTLOG and returns 3.
int32_t FindRecorderModel(std::string_view recorderText) {
    std::string upper(recorderText);
    for (char& c : upper) c = Upper(c);
    for (int32_t i = 0; i < RecorderModelCount; ++i)
        if (upper.find(kModels[static_cast<size_t>(i)].Name) != std::string::npos) return i + 1;
    return 0;
}

// Indexed from 0, unlike RecorderModel.
const TRecorderType* RecorderType(int32_t index) {
    if (index < 0 || index >= RecorderTypeCount) return nullptr;
    return &kTypes[static_cast<size_t>(index)];
}

// A view of the static table, valid for the whole run of the program.
std::span<const TRecorderType> RecorderTypes() { return kTypes; }

// Checks entries in order and throws at the first bad one with its 0-based index and caption; an
// empty span passes.
void CheckRecorderTypes(std::span<const TRecorderType> types) {
    for (size_t i = 0; i < types.size(); ++i) {
        const TRecorderType& t = types[i];
        if (t.BlockSize < 0 || t.BlockSize > MaxRecorderBlockSize)
            throw Error("Recorder type " + std::to_string(i) + " (" + t.Caption + ") declares a block size of " +
                        std::to_string(t.BlockSize) + " bytes; at most " + std::to_string(MaxRecorderBlockSize) +
                        " are allowed");
        if (t.Model < 1 || t.Model > RecorderModelCount)
            throw Error("Recorder type " + std::to_string(i) + " (" + t.Caption + ") names an unknown recorder model");
    }
}

} // namespace ws
