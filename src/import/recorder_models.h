#pragma once
// Recorder models and recorder types of the logger product range.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ws {

constexpr int32_t RecorderModelCount = 16;
constexpr int32_t RecorderTypeCount = 35;
// Largest per-model block a recorder type may declare; larger values would overrun the
// fixed-size buffers the logger transfer code uses.
constexpr int32_t MaxRecorderBlockSize = 2048;

struct TRecorderModel {
    const char* Name;      // upper-case key searched for in a DAT file's recorder text
    const char* Channels;  // readable list of the channels the model records
};

struct TRecorderType {
    char Letter;           // letter code used in logger file names
    int32_t Model;         // 1..16 into the recorder model table
    const char* Caption;   // readable name of the type
    int32_t BlockSize;     // per-model size in bytes, at most MaxRecorderBlockSize
};

// Index 1..16; nullptr outside the range.
const TRecorderModel* RecorderModel(int32_t index);
// The first model, searching 1..16, whose name occurs in the upper-cased recorder text; 0 when none.
int32_t FindRecorderModel(std::string_view recorderText);

// Index 0..34; nullptr outside the range.
const TRecorderType* RecorderType(int32_t index);
std::span<const TRecorderType> RecorderTypes();

// Start-up check of a recorder type table: throws ws::Error naming the first entry whose block
// size is negative or larger than MaxRecorderBlockSize, or whose model is not 1..16.
void CheckRecorderTypes(std::span<const TRecorderType> types);
inline void CheckRecorderTypes() { CheckRecorderTypes(RecorderTypes()); }

} // namespace ws
