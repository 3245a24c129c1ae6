#pragma once
// The logger data document (kind DAT): the channels of a logger file. A logger's text export is read
// by the DAT reader (tDATChartData); the project keeps its own copy in the binary form.
#include <string>

#include "charts/signal_document.h"
#include "files/binary_dat.h"

namespace ws {

class TDATChartDocument : public TSignalDocument {
public:
    explicit TDATChartDocument(int loadMode = LoadFull);
    explicit TDATChartDocument(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override { return {}; }
    std::string RootTag() const override { return {}; }
    char KindLetter() const override { return '#'; }
    // A document of a project starts its history with the project and the DAT file.
    THistoryList& OperationHistory() override;
    // Reads the logger's text export (headers only without loadData).
    void Import(const std::filesystem::path& fileName, bool loadData,
                IChannelDefinitionProvider* channelDefinitions) override;
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override {
        return TWavesifterResultData::HandleXmlNode(node, context);
    }

    // Appends an empty header, a definition for the unit and the points; only in full mode.
    bool AddChannel(SignalUnitPtr unit, std::unique_ptr<ArrayOfSignalPoint> points);
    // Header line 36 of the text export; not kept in the binary form.
    int32_t SeriesKind() const { return seriesKind_; }
    // Data lines the text reader skipped.
    int64_t SkippedLines() const { return skippedLines_; }

protected:
    void SwapState(TWavesifterResultData& other) override;

private:
    int32_t seriesKind_ = 0;
    int64_t skippedLines_ = 0;
};

} // namespace ws
