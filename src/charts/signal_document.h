#pragma once
// Signal access shared by every chart document: chart file headers, signal definitions and point
// arrays of the container's signal section. Signal i is definition i with point array i.
#include <cstdint>
#include <memory>
#include <string>

#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "model/chart_file_header.h"
#include "model/signal_definition.h"
#include "model/signal_point.h"

namespace ws {

class TSignalDocument : public TWavesifterResultData {
public:
    // --- Points ---
    int32_t ArrayCount() const { return Signal().Points().Count(); }
    // ERangeError ("List out of bounds") outside the arrays or points.
    int32_t PointCount(int32_t signal) const { return Signal().Points().GetArray(signal).Count(); }
    const SignalPoint& Point(int32_t signal, int32_t index) const {
        return Signal().Points().GetArray(signal).GetPoint(index);
    }
    ArrayOfSignalPoint& PointArray(int32_t signal) const { return Signal().Points().GetArray(signal); }
    MultiArrayOfSignalPoint& PointArrays() { return Signal().Points(); }
    const MultiArrayOfSignalPoint& PointArrays() const { return Signal().Points(); }

    // --- Definitions ---
    TSignalDefinition* Definition(int32_t index) const { return Signal().Definitions().Get(index); }
    TListOfSignalDefinitions& Definitions() { return Signal().Definitions(); }
    const TListOfSignalDefinitions& Definitions() const { return Signal().Definitions(); }
    int32_t DefinitionCount() const { return Signal().Definitions().Count(); }

    // --- Headers ---
    TChartFileHeader* Header(int32_t index) const { return Signal().Headers().Get(index); }
    TChartFileHeader* Header0() const { return Header(0); }
    tChartFileHeaderList& Headers() { return Signal().Headers(); }
    const tChartFileHeaderList& Headers() const { return Signal().Headers(); }

    int32_t SamplingFrequency() const { return Signal().SamplingFrequency; }

protected:
    // For the constructors taking a loaded container: the container when it is a T, else
    // "Invalid file type".
    template <class T>
    static std::unique_ptr<tBinary> CheckedContainer(std::unique_ptr<tBinary> c) {
        if (!c || dynamic_cast<T*>(c.get()) == nullptr) throw Error("Invalid file type");
        return c;
    }
    using TWavesifterResultData::TWavesifterResultData;

    TMasterSignalFile& Signal() { return container_->Signal(); }
    const TMasterSignalFile& Signal() const { return container_->Signal(); }

    // Appends the definition and an empty point array (room for 100 points); returns the index.
    int32_t AddSignalImpl(std::unique_ptr<TSignalDefinition> definition);
    TChartFileHeader* AddEmptyHeaderImpl() { return Signal().Headers().NewHeader(); }
    void AppendPointImpl(int32_t signal, int32_t number, TDateTime time, double value);

    // The symbol letter of the unit group of signal i; '\0' when there is none or it is blank.
    char UnitLetter(int32_t signal) const;
    // The name token, or the unit letter of signal 0 when the token is empty.
    std::string TokenOrLetter() const;
    char LetterOr(char fallback) const {
        const char c = UnitLetter(0);
        return c ? c : fallback;
    }

    // The signal elements of the XML form. headerPerSignal: every definition brings its own header
    // (multi-signal charts); otherwise header 0 takes the recorder.
    bool HandleSignalElement(const pugi::xml_node& node, TXmlImportContext& context, bool headerPerSignal);
};

} // namespace ws
