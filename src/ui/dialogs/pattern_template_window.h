#pragma once
// The template search window (TPatternTemplateWindow, "Pattern template search"): the template as a
// range of sample numbers of the chart's signal (shown as a band on a preview of the signal, optionally
// saved as PatternTemplates/TPL<n>.SDX) or a saved template file; the measure (envelope with its level
// and amplitude options and band size, or correlation), the threshold and the name of the new pattern
// type. "Find" runs the search and shows the candidates on the preview and in a list before OK makes
// them a pattern type. Made once and reused, so it keeps the user's last choices.
#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/template_search.h"

class QButtonGroup;
class QCheckBox;
class QCustomPlot;
class QCPItemRect;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace ws {
class TSignalDocument;
}

namespace ws::ui {

class TSignalPlottable;

class TPatternTemplateWindow : public QDialog {
    Q_OBJECT
public:
    explicit TPatternTemplateWindow(QWidget* parent = nullptr);

    // Runs a search on a chart in memory (the workbench runs it as an operation); false when it did not
    // finish (cancelled, or its error was shown).
    using SearchRunner = std::function<bool(TTemplateSearchRun& run)>;

    // For a search over signal `signal` of the chart: From and To are limited to the signal's first and
    // last sample numbers and keep their last values when those lie inside, else take the defaults (the
    // chart's visible range). The template list is read from <dataRoot>/PatternTemplates.
    void Prepare(TSignalDocument& chart, int32_t signal, int32_t defaultFrom, int32_t defaultTo,
                 const std::filesystem::path& dataRoot, SearchRunner runner);
    // Shows the window modally; true when OK gave a sound request (Request()).
    bool Run();
    // What OK does: the choices checked into a request (name against the chart's types, thresholds,
    // ranges); false with the message shown, the window staying open.
    bool TryAccept();
    // The choices in the command's terms (what `template-search` takes).
    TChartTemplateSearchRequest Choices() const;
    const TTemplateSearchRequest& Request() const { return request_; }
    // "Find": the search with the current choices (the template is not saved); shows the candidates.
    bool FindCandidates();
    const std::vector<TTemplateOccurrence>& Candidates() const { return candidates_; }

    QRadioButton* EnvelopeButton() const { return envelope_; }
    QRadioButton* CorrelationButton() const { return correlation_; }
    QRadioButton* DefineRangeButton() const { return defineRange_; }
    QRadioButton* UseFileButton() const { return useFile_; }
    QSpinBox* FromEdit() const { return from_; }
    QSpinBox* ToEdit() const { return to_; }
    QPushButton* VisibleRangeButton() const { return visibleRange_; }
    QCheckBox* SaveTemplateCheckBox() const { return saveTemplate_; }
    QLineEdit* CommentEdit() const { return comment_; }
    QListWidget* TemplateList() const { return templateList_; }
    QLabel* TemplateComment() const { return templateComment_; }
    QCheckBox* LevelDependantBox() const { return levelDependant_; }
    QLineEdit* LevelMin() const { return levelMin_; }
    QLineEdit* LevelMax() const { return levelMax_; }
    QCheckBox* AmplitudeDependantBox() const { return amplitudeDependant_; }
    QLineEdit* ThresholdEdit() const { return threshold_; }
    QLineEdit* EnvelopeSizeEdit() const { return envelopeSize_; }
    QLineEdit* TemplateNameEdit() const { return name_; }
    QPushButton* FindButton() const { return find_; }
    QTableWidget* CandidateTable() const { return candidateTable_; }
    QLabel* CandidateLabel() const { return candidateLabel_; }
    QCustomPlot* Preview() const { return preview_; }
    // Candidate bars drawn on the preview.
    int CandidateBars() const { return static_cast<int>(bars_.size()); }

    // The percent edits' rule: digits and one decimal separator, "-" first gives "0", empty "0", above
    // 100 "100". And their spin buttons: +-1 keeping the decimals shown; "1" or "-1" for a non-number.
    static QString CleanPercent(const QString& text);
    static QString StepPercent(const QString& text, int step);

private:
    QWidget* PercentEdit(QLineEdit*& edit, const QString& name, const QString& text);
    void UpdateStates();
    void UpdateBand();
    void OnTemplateChosen();
    void ShowCandidates();
    void ClearCandidates();

    TSignalDocument* chart_ = nullptr;
    int32_t signal_ = 0;
    int32_t defaultFrom_ = 0, defaultTo_ = 0;
    std::filesystem::path dataRoot_;
    std::vector<std::filesystem::path> files_;
    SearchRunner runner_;
    TTemplateSearchRequest request_;
    std::vector<TTemplateOccurrence> candidates_;
    bool shownOnce_ = false;
    bool committed_ = false;

    QRadioButton* envelope_;
    QRadioButton* correlation_;
    QRadioButton* defineRange_;
    QRadioButton* useFile_;
    QSpinBox* from_;
    QSpinBox* to_;
    QPushButton* visibleRange_;
    QCheckBox* saveTemplate_;
    QLineEdit* comment_;
    QListWidget* templateList_;
    QLabel* templateComment_;
    QCheckBox* levelDependant_;
    QLineEdit* levelMin_;
    QLineEdit* levelMax_;
    QCheckBox* amplitudeDependant_;
    QLineEdit* threshold_;
    QLineEdit* envelopeSize_;
    QLineEdit* name_;
    QPushButton* find_;
    QPushButton* ok_;
    QTableWidget* candidateTable_;
    QLabel* candidateLabel_;
    QCustomPlot* preview_;
    TSignalPlottable* series_ = nullptr;
    QCPItemRect* band_ = nullptr;
    std::vector<QCPItemRect*> bars_;
};

} // namespace ws::ui
