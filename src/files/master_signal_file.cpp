#include "files/master_signal_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/user_interface.h"
#include "files/point_run_pipeline.h"
#include "model/signal_definition_manager.h"

namespace ws {

namespace {

// Smallest stored sizes, used to reject counts the remaining bytes cannot hold.
constexpr uint64_t kMinHeaderBytes = 8 + 4 + 6 + 4 + 4 + 4 + 4;
constexpr uint64_t kMinDefinitionBytes = 3 * 4 + 1 + 4 + 2 * 4;
constexpr uint64_t kOldPointBytes = 4 + 8 + 8;
constexpr uint64_t kPointBytes = sizeof(SignalPoint);
// Records of version 2 on are read as memory images of SignalPoint (the stream's byte order is checked
// where the stream is built): Time, Value, Number, Padding at these places.
static_assert(offsetof(SignalPoint, Time) == 0 && offsetof(SignalPoint, Value) == 8 &&
              offsetof(SignalPoint, Number) == 16 && offsetof(SignalPoint, Padding) == 20 &&
              std::is_trivially_copyable_v<SignalPoint>,
              "stored point records are read straight into SignalPoint");
// Points are read in runs small enough to stay in the processor's cache while their padding is cleared
// and the load's sink looks at them, and large enough to go straight from the file into the array.
constexpr int32_t kRunPoints = 1 << 14;
// Points are written in slices of this many; a slice whose padding is not clear goes through a copy.
constexpr int32_t kSlicePoints = 1 << 16;

// A header value outside its stored bound is written as the "not given" value, which every
// derived text treats the same way, so the file stays loadable.
uint8_t Bounded(uint8_t value, uint8_t bound, uint8_t notGiven) { return value < bound ? value : notGiven; }

void ClearPadding(SignalPoint* p, int32_t n) {
    for (int32_t i = 0; i < n; ++i) p[i].Padding = 0;
}

// n records of versions 0 and 1 (Number, Time, Value: 20 bytes) into out. They are read in one block
// into the last 20 * n bytes of the 24 * n the points take, then spread forward: point i ends at byte
// 24 * i + 24, never past the start of record i + 1 at 4 * n + 20 * (i + 1), and record i itself is
// taken out before point i is written over it.
void ReadOldRecords(tBinaryStream& s, SignalPoint* out, int32_t n) {
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    const size_t first = 4 * static_cast<size_t>(n);
    ReadRawBlock(s, bytes + first, static_cast<size_t>(n) * kOldPointBytes);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* rec = bytes + first + kOldPointBytes * static_cast<size_t>(i);
        SignalPoint p;
        std::memcpy(&p.Number, rec, 4);
        std::memcpy(&p.Time, rec + 4, 8);
        std::memcpy(&p.Value, rec + 12, 8);
        p.Padding = 0;
        std::memcpy(out + i, &p, sizeof p);
    }
}

}  // namespace

void TMasterSignalFile::Read(tBinaryStream& s, int loadMode, bool skipPoints, bool commit) {
    const uint8_t version = ReadByte(s);
    if (version > CurrentVersion) throw eUnknownVersion();
    storedVersion_ = version;
    ReadHeaders(s, version);
    ReadDefinitions(s, version);
    if (loadMode == 2) ReadPoints(s, version);
    else if (skipPoints) SkipPoints(s, version);
    if (commit) CommitDefinitions();
}

void TMasterSignalFile::CommitDefinitions() {
    auto& catalogue = SignalDefinitionManager();
    for (PendingDefinition& p : pending_) {
        SignalUnitPtr unit = catalogue.FindOrCreateUnit(p.GroupName, p.UnitName, true, std::nullopt, p.Symbol);
        auto def = std::make_unique<TSignalDefinition>(unit);
        def->Inverted = p.Inverted;
        def->SetDecimals(p.Decimals);
        def->FileSource = std::move(p.FileSource);
        def->Description = std::move(p.Description);
        def->SeriesTag = p.SeriesTag;
        definitions_.Add(std::move(def));
    }
    pending_.clear();
}

void TMasterSignalFile::ReadHeaders(tBinaryStream& s, uint8_t version) {
    const int32_t count = ReadInt32(s);
    s.CheckCount(count, kMinHeaderBytes + (version >= 3 ? 8 : 0));
    for (int32_t i = 0; i < count; ++i) {
        auto h = std::make_unique<TChartFileHeader>();
        h->Created = ReadDouble(s);
        h->Recorder = ReadText(s);
        h->DateOrder = ReadEnum(s, 3);
        h->DateSeparator = ReadEnum(s, 4);
        h->ColumnSeparator = ReadEnum(s, 4);
        h->TimeSeparator = ReadEnum(s, 3);
        h->DateTimeColumns = ReadEnum(s, 3);
        h->DecimalSeparator = ReadEnum(s, 3);
        h->Corrections = ReadText(s);
        h->HeaderNote = ReadText(s);
        h->ChannelCount = ReadInt32(s);
        h->RecorderModel = ReadInt32(s);
        if (version >= 3) {
            h->HeaderNumber33 = ReadInt32(s);
            h->HeaderNumber34 = ReadInt32(s);
        }
        // From version 3 on a stored header fills the header already held at its place.
        TChartFileHeader* existing = version >= 3 ? headers_.Get(i) : nullptr;
        if (existing) {
            h->HeaderDate = existing->HeaderDate;  // memory only, so the stored header leaves it alone
            *existing = std::move(*h);
        } else {
            headers_.Add(std::move(h));
        }
    }
    if (version >= 4) {
        int32_t frequency = 0;
        ReadRawBlock(s, &frequency, sizeof frequency);
        SamplingFrequency = frequency;
    }
}

void TMasterSignalFile::ReadDefinitions(tBinaryStream& s, uint8_t version) {
    const int32_t count = ReadInt32(s);
    s.CheckCount(count, kMinDefinitionBytes + (version >= 1 ? 4 : 0));
    for (int32_t i = 0; i < count; ++i) {
        PendingDefinition p;
        p.GroupName = ReadText(s);
        p.UnitName = ReadText(s);
        p.Symbol = ReadText(s);
        p.Inverted = ReadBoolean(s);
        p.Decimals = ReadInt32(s);
        p.FileSource = ReadText(s);
        p.Description = ReadText(s);
        p.SeriesTag = version >= 1 ? ReadInt32(s) : 0;
        pending_.push_back(std::move(p));
    }
}

void TMasterSignalFile::ReadPoints(tBinaryStream& s, uint8_t version) {
    const int32_t arrays = ReadInt32(s);
    s.CheckCount(arrays, 4);
    const uint64_t recordBytes = version >= 2 ? kPointBytes : kOldPointBytes;
    const bool fromZero = numbersFromZero_;
    // What every run gets once read: padding cleared (the memory images of version 2 on; only points that
    // are kept, since nothing else reads it), numbers counted from 1.
    const bool passOnly = !keepPoints_ && sink_;
    const bool clearPadding = version >= 2 && !passOnly;
    const auto prepare = [clearPadding, fromZero](SignalPoint* run, int32_t n) {
        if (clearPadding) ClearPadding(run, n);
        if (fromZero)
            for (int32_t i = 0; i < n; ++i)
                run[i].Number = static_cast<int32_t>(static_cast<uint32_t>(run[i].Number) + 1u);
    };
    // Points that are not kept (only ever with a sink) pass through two runs' worth of memory, one read
    // while the sink works on the other on a thread of its own.
    std::optional<TPointRunPipeline> pipeline;
    for (int32_t a = 0; a < arrays; ++a) {
        const int32_t count = ReadInt32(s);
        // The count fits into the bytes left, so the array allocated for it is no bigger than the file.
        s.CheckCount(count, recordBytes);
        auto array = std::make_unique<ArrayOfSignalPoint>(passOnly ? 0 : count);
        if (!passOnly) array->SetCountUninitialised(count);
        for (int32_t done = 0; done < count;) {
            CheckStop("load");
            const int32_t n = std::min(kRunPoints, count - done);
            if (passOnly && !pipeline) pipeline.emplace(*sink_, kRunPoints);
            SignalPoint* run = passOnly ? pipeline->NextBuffer() : array->data() + done;
            if (version >= 2) {
                // The stored records are the points as they lie in memory: straight from the file into
                // the array, no decoding.
                ReadRawBlock(s, run, static_cast<size_t>(n) * kPointBytes);
            } else {
                ReadOldRecords(s, run, n);
            }
            // Prepared here, while the run is in this thread's cache; a sink on the other thread only
            // reads it.
            prepare(run, n);
            if (passOnly) pipeline->Pass(a, n);
            else if (sink_) (*sink_)(a, {run, static_cast<size_t>(n)});
            done += n;
        }
        points_.Add(std::move(array));
    }
    if (pipeline) pipeline->Finish();
}

void TMasterSignalFile::SkipPoints(tBinaryStream& s, uint8_t version) {
    const int32_t arrays = ReadInt32(s);
    s.CheckCount(arrays, 4);
    const uint64_t recordBytes = version >= 2 ? kPointBytes : kOldPointBytes;
    for (int32_t a = 0; a < arrays; ++a) {
        const int32_t count = ReadInt32(s);
        s.CheckCount(count, recordBytes);
        s.Skip(static_cast<uint64_t>(count) * recordBytes);
    }
}

void TMasterSignalFile::Write(tBinaryWriteStream& s) const {
    WriteByte(s, CurrentVersion);
    WriteHeaders(s);
    WriteDefinitions(s);
    WritePoints(s);
}

void TMasterSignalFile::WriteHeaders(tBinaryWriteStream& s) const {
    WriteInt32(s, headers_.Count());
    for (int32_t i = 0; i < headers_.Count(); ++i) {
        const TChartFileHeader& h = *headers_.Get(i);
        WriteDouble(s, h.Created);
        WriteText(s, h.Recorder);
        WriteEnum(s, Bounded(h.DateOrder, 3, 2));
        WriteEnum(s, Bounded(h.DateSeparator, 4, 3));
        WriteEnum(s, Bounded(h.ColumnSeparator, 4, 3));
        WriteEnum(s, Bounded(h.TimeSeparator, 3, 2));
        WriteEnum(s, Bounded(h.DateTimeColumns, 3, 2));
        WriteEnum(s, Bounded(h.DecimalSeparator, 3, 2));
        WriteText(s, h.Corrections);
        WriteText(s, h.HeaderNote);
        WriteInt32(s, h.ChannelCount);
        WriteInt32(s, h.RecorderModel);
        WriteInt32(s, h.HeaderNumber33);
        WriteInt32(s, h.HeaderNumber34);
    }
    const int32_t frequency = SamplingFrequency;
    WriteRawBlock(s, &frequency, sizeof frequency);
}

void TMasterSignalFile::WriteDefinitions(tBinaryWriteStream& s) const {
    WriteInt32(s, definitions_.Count());
    for (int32_t i = 0; i < definitions_.Count(); ++i) {
        const TSignalDefinition& d = *definitions_.Get(i);
        WriteText(s, d.GroupName());
        WriteText(s, d.UnitName());
        WriteText(s, d.UnitSymbol());
        WriteBoolean(s, d.Inverted);
        WriteInt32(s, d.Decimals);
        WriteText(s, d.FileSource);
        WriteText(s, d.Description);
        WriteInt32(s, d.SeriesTag);
    }
}

void TMasterSignalFile::WritePoints(tBinaryWriteStream& s) const {
    WriteInt32(s, points_.Count());
    std::vector<SignalPoint> scratch;
    for (int32_t a = 0; a < points_.Count(); ++a) {
        const ArrayOfSignalPoint& array = points_.GetArray(a);
        const int32_t count = array.Count();
        WriteInt32(s, count);
        const SignalPoint* p = array.data();
        // Records go out as they lie in memory; a slice whose padding is not clear goes through a
        // scratch copy so the file always holds zero padding.
        for (int32_t done = 0; done < count;) {
            const int32_t n = std::min(kSlicePoints, count - done);
            const SignalPoint* slice = p + done;
            int32_t padding = 0;
            for (int32_t i = 0; i < n; ++i) padding |= slice[i].Padding;
            if (padding != 0) {
                scratch.assign(slice, slice + n);
                ClearPadding(scratch.data(), n);
                slice = scratch.data();
            }
            WriteRawBlock(s, slice, static_cast<size_t>(n) * kPointBytes);
            done += n;
        }
    }
}

}  // namespace ws
