/*
 * Reads and writes the binary chart containers. Every file starts with an opening text, a type
 * byte and a version byte. LoadFromStream reads these and lets CreateForType build the matching
 * container. That container's ReadBody then reads the body in the layout of the stored version,
 * calling ReadInfo for the shared file information. Writing runs the other way through WriteAll,
 * which always writes the current version byte and then WriteBody's layout. The kind code of the
 * STA container is checked on read and before writing; the ODX container checks its kind when it
 * is set and when a version 2 or 3 body is read.
 */
#include "files/binary.h"

#include "files/binary_dat.h"

namespace ws {

// ---------------------------------------------------------------------------------------------
// tBinary

void tBinary::ReadInfo(tBinaryStream& s, int baseVersion, int loadMode) {
    // In base version 0 each body keeps the information after its other parts, so only a full load
    // reads it; a summary load leaves info_ as it was.
    switch (baseVersion) {
        case 0:
            if (loadMode == LoadFull) info_.Read(s);
            return;
        case 1:
            info_.Read(s);
            return;
        default:
            throw eUnknownVersion();
    }
}

void tBinary::WriteAll(tBinaryWriteStream& s) const {
    // Mirrors LoadFromStream: opening text, type byte, version byte, then the body.
    WriteString(s, BinaryOpeningText);
    WriteByte(s, TypeCode());
    // A container loaded from an older version is saved in the current layout.
    WriteByte(s, CurrentVersion());
    WriteBody(s);
}

void tBinary::Save() const {
    if (info_.FileName.empty()) throw Error("No file name given");
    // Commit is reached only after the whole container is written; an exception from WriteAll
    // skips it.
    tBinaryWriteStream out(info_.FileName);
    WriteAll(out);
    out.Commit();
}

std::string tBinary::SaveToBytes() const {
    tBinaryWriteStream out;
    WriteAll(out);
    // The same bytes Save would write, kept in memory; LoadFromMemory can read them back.
    return out.Data();
}

std::unique_ptr<tBinary> tBinary::CreateForType(uint8_t typeCode) {
    switch (typeCode) {
        case 0: return std::make_unique<tBinaryDAT>();
        case 1: return std::make_unique<tBinarySDX>();
        case 2: return std::make_unique<tBinaryODX>();
        case 3: return std::make_unique<tBinaryESX>();
        case 4: return std::make_unique<tBinaryMEX>();
        case 5: return std::make_unique<tBinaryPSX>();
        case 6: return std::make_unique<tBinaryMPX>();
        case 7: return std::make_unique<tBinarySTA>();
        // An unknown type byte is reported as an unknown version, the same as an unknown version
        // byte.
        default: throw eUnknownVersion();
    }
}

std::unique_ptr<tBinary> tBinary::CreateForKind(TFileKind kind) {
    // A negative container type means no container holds this kind.
    const int type = ContainerTypeOfKind(kind);
    if (type < 0) throw Error("No chart file holds the file kind " + KindCodeWord(kind));
    auto container = CreateForType(static_cast<uint8_t>(type));
    // Only the ODX and STA containers store a kind; SetKindCode also throws for a kind that is not
    // an overlay kind.
    if (auto* odx = dynamic_cast<tBinaryODX*>(container.get())) odx->SetKindCode(kind);
    if (auto* sta = dynamic_cast<tBinarySTA*>(container.get())) sta->Statistics().KindCode = static_cast<uint8_t>(kind);
    return container;
}

std::unique_ptr<tBinary> tBinary::LoadFromStream(tBinaryStream& s, int loadMode, const std::filesystem::path& fileName,
                                                 const PointRunSink& sink, bool keepPoints) {
    // Checked first, so an invalid mode fails before any byte is read.
    if (loadMode != LoadSummary && loadMode != LoadFull) throw Error("Invalid load mode " + std::to_string(loadMode));
    if (ReadString(s) != BinaryOpeningText) throw eInvalidFormat();
    const uint8_t type = ReadByte(s);
    const uint8_t version = ReadByte(s);
    std::unique_ptr<tBinary> container = CreateForType(type);
    container->info_.FileName = fileName;
    container->loadMode_ = loadMode;
    container->storedVersion_ = version;
    // Points go to the caller's sink only while the body is read; the pointer is cleared right
    // after, because the sink belongs to the caller.
    if (sink) container->signal_.SetPointSink(&sink, keepPoints);
    container->ReadBody(s, version, loadMode);
    container->signal_.SetPointSink(nullptr);
    // A full load must consume every byte, and trailing data makes the file invalid; a summary
    // load may stop early.
    if (loadMode == LoadFull && !s.AtEnd()) throw eInvalidFormat();
    // Only a file that loaded completely may add units to the catalogue.
    container->signal_.CommitDefinitions();
    return container;
}

std::unique_ptr<tBinary> tBinary::Load(const std::filesystem::path& path, int loadMode, const PointRunSink& sink,
                                       bool keepPoints) {
    // The reason as worded, after the file it is about: a command given several files says which one.
    try {
        tBinaryStream s(path);
        return LoadFromStream(s, loadMode, path, sink, keepPoints);
    } catch (const eInvalidFormat& e) {
        // Only these two exception types are rewritten with the path; any other error passes
        // through unchanged.
        throw eInvalidFormat("\"" + path.string() + "\" is not a valid chart file: " + e.what());
    } catch (const eUnknownVersion& e) {
        throw eUnknownVersion("\"" + path.string() + "\" cannot be read: " + e.what());
    }
}

std::unique_ptr<tBinary> tBinary::LoadFromMemory(std::string_view bytes, int loadMode,
                                                 const std::filesystem::path& fileName, const PointRunSink& sink) {
    tBinaryStream s(bytes);
    // keepPoints takes its default here.
    return LoadFromStream(s, loadMode, fileName, sink);
}

// ---------------------------------------------------------------------------------------------
// DAT and SDX

void tBinarySignalContainer::ReadBody(tBinaryStream& s, uint8_t version, int loadMode) {
    switch (version) {
        // Version 0 stores the signal before the information, version 1 the information first;
        // WriteBody always writes the version 1 order.
        case 0:
            Signal().Read(s, loadMode, false, false);
            ReadInfo(s, 0, loadMode);
            return;
        case 1:
            ReadInfo(s, 1, loadMode);
            Signal().Read(s, loadMode, false, false);
            return;
        default:
            throw eUnknownVersion();
    }
}

void tBinarySignalContainer::WriteBody(tBinaryWriteStream& s) const {
    WriteInfo(s);
    Signal().Write(s);
}

// ---------------------------------------------------------------------------------------------
// ODX

tBinaryODX::tBinaryODX(TFileKind kind) { SetKindCode(kind); }

void tBinaryODX::SetKindCode(TFileKind kind) {
    if (!IsOverlayKind(static_cast<int>(kind)))
        throw Error("An overlay chart cannot hold the file kind " + KindCodeWord(kind));
    // Checked before storing, so a refused kind leaves the previous one in place.
    kind_ = static_cast<uint8_t>(kind);
}

void tBinaryODX::AddGroupName(std::string name) {
    // Capped at MaxListItems; WriteBody stores the count as a single byte.
    if (groupNames_.size() >= MaxListItems)
        throw Error("An overlay chart holds at most " + std::to_string(MaxListItems) + " group names");
    groupNames_.push_back(std::move(name));
}

const std::string& tBinaryODX::GroupName(int32_t index) const {
    // ERangeError for a negative index or one at or past the name count.
    if (index < 0 || index >= GroupNameCount()) throw ERangeError();
    return groupNames_[static_cast<size_t>(index)];
}

void tBinaryODX::SetIntegers(std::vector<int32_t> values) {
    if (values.size() > MaxListItems)
        throw Error("An overlay chart holds at most " + std::to_string(MaxListItems) + " integers");
    integers_ = std::move(values);
}

void tBinaryODX::ReadBody(tBinaryStream& s, uint8_t version, int loadMode) {
    switch (version) {
        case 0:
            Signal().Read(s, loadMode, false, false);
            ReadInfo(s, 0, loadMode);
            return;
        case 1:
            ReadInfo(s, 1, loadMode);
            Signal().Read(s, loadMode, false, false);
            return;
        case 2:
        case 3: {
            ReadInfo(s, 1, loadMode);
            // The kind byte is read with FileKindCount as its bound.
            const uint8_t kind = ReadEnum(s, FileKindCount);
            // Only the overlay kinds belong in this container.
            if (!IsOverlayKind(kind)) throw eInvalidFormat();
            kind_ = kind;
            periodText_ = ReadText(s);
            // The count is one byte, so at most 255 names are read; they are appended to any names
            // already present.
            const uint8_t names = ReadByte(s);
            for (int i = 0; i < names; ++i) groupNames_.push_back(ReadText(s));
            // The integer list follows the point arrays; a summary load steps over them to reach it.
            Signal().Read(s, loadMode, version == 3, false);
            if (version == 3) {
                // The count is one byte; the 4 given to CheckCount is the size of each int32_t.
                const uint8_t count = ReadByte(s);
                s.CheckCount(count, 4);
                std::vector<int32_t> values(count);
                // The integers are copied byte for byte as stored, the same way WriteRawBlock
                // writes them; a version 2 body leaves integers_ untouched.
                ReadRawBlock(s, values.data(), values.size() * sizeof(int32_t));
                integers_ = std::move(values);
            }
            return;
        }
        default:
            throw eUnknownVersion();
    }
}

void tBinaryODX::WriteBody(tBinaryWriteStream& s) const {
    WriteInfo(s);
    WriteEnum(s, kind_);
    WriteText(s, periodText_);
    WriteByte(s, static_cast<uint8_t>(groupNames_.size()));
    for (const auto& name : groupNames_) WriteText(s, name);
    Signal().Write(s);
    // Always writes the version 3 layout with the integer list, as a count byte of 0 when the list
    // is empty.
    WriteByte(s, static_cast<uint8_t>(integers_.size()));
    WriteRawBlock(s, integers_.data(), integers_.size() * sizeof(int32_t));
}

// ---------------------------------------------------------------------------------------------
// ESX and MEX

void tBinaryEventContainer::ReadBody(tBinaryStream& s, uint8_t version, int loadMode) {
    switch (version) {
        // Version 0 stores the signal, the events, then the information; version 1 moves the
        // information to the front, the order WriteBody uses.
        case 0:
            Signal().Read(s, loadMode, false, false);
            events_.Read(s, loadMode);
            ReadInfo(s, 0, loadMode);
            return;
        case 1:
            ReadInfo(s, 1, loadMode);
            Signal().Read(s, loadMode, false, false);
            events_.Read(s, loadMode);
            return;
        default:
            throw eUnknownVersion();
    }
}

void tBinaryEventContainer::WriteBody(tBinaryWriteStream& s) const {
    WriteInfo(s);
    Signal().Write(s);
    events_.Write(s);
}

// ---------------------------------------------------------------------------------------------
// PSX and MPX

void tBinaryPatternContainer::ReadBody(tBinaryStream& s, uint8_t version, int loadMode) {
    switch (version) {
        // The same two layouts as the event containers, with patterns in place of events.
        case 0:
            Signal().Read(s, loadMode, false, false);
            patterns_.Read(s, loadMode);
            ReadInfo(s, 0, loadMode);
            return;
        case 1:
            ReadInfo(s, 1, loadMode);
            Signal().Read(s, loadMode, false, false);
            patterns_.Read(s, loadMode);
            return;
        default:
            throw eUnknownVersion();
    }
}

void tBinaryPatternContainer::WriteBody(tBinaryWriteStream& s) const {
    WriteInfo(s);
    Signal().Write(s);
    patterns_.Write(s);
}

// ---------------------------------------------------------------------------------------------
// STA

void tBinarySTA::ReadStatistics(tBinaryStream& s) {
    statistics_.Read(s);
    // Only the statistics kinds belong in this container.
    if (!IsStatisticsKind(statistics_.KindCode)) throw eInvalidFormat();
}

void tBinarySTA::ReadBody(tBinaryStream& s, uint8_t version, int loadMode) {
    switch (version) {
        case 0:
        case 1:
            ReadStatistics(s);
            // Version 0 counted sample numbers from 0.
            Signal().SetNumbersStoredFromZero(version == 0);
            Signal().Read(s, loadMode, false, false);
            Signal().SetNumbersStoredFromZero(false);
            ReadInfo(s, 0, loadMode);
            return;
        case 2:
            // Version 2 moves the information to the front, the order WriteBody uses.
            ReadInfo(s, 1, loadMode);
            ReadStatistics(s);
            Signal().Read(s, loadMode, false, false);
            return;
        default:
            throw eUnknownVersion();
    }
}

void tBinarySTA::WriteBody(tBinaryWriteStream& s) const {
    // Checked before any of the body is written, though by then WriteAll has already written the
    // opening text, type and version.
    if (!IsStatisticsKind(statistics_.KindCode))
        throw Error("A statistics chart cannot hold the file kind " + KindCodeWord(statistics_.KindCode));
    WriteInfo(s);
    statistics_.Write(s);
    Signal().Write(s);
}

}  // namespace ws
