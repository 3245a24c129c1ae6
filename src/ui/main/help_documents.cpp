#include "ui/main/help_documents.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <fstream>
#include <sstream>

#include "core/atomic_file.h"
#include "core/data_root.h"
#include "core/errors.h"

// The resources of a static library are linked in only when registered by name, from the global
// namespace.
static void RegisterHelpResources() { Q_INIT_RESOURCE(help); }

namespace ws::ui {

namespace {

// Pixels of a picture across the page: the text's width on an A4 page at the screen's 96 dpi.
constexpr int PictureWidth = 620;

struct TDocumentSource {
    const char* Resource;
    const char* Installed;  // below the installation's share folder
    const char* Title;
    const char* Missing;
};

TDocumentSource SourceOf(THelpDocument document) {
    switch (document) {
        case THelpDocument::Manual:
            return {":/help/manual.md", "manual/manual.md", "Wavesifter manual", "The manual is missing from this build"};
        case THelpDocument::ReleaseNotes:
        default:
            return {":/help/release_notes.md", "release_notes.md", "Wavesifter release notes",
                    "The release notes are missing from this build"};
    }
}

// The text's file: the installed one when the installation ships it, else the built-in resource.
// Pictures the text names lie beside it.
QString TextFile(const TDocumentSource& source, const std::filesystem::path& shareDirectory) {
    if (!shareDirectory.empty()) {
        const std::filesystem::path installed = shareDirectory / source.Installed;
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed, ec)) return QString::fromStdString(installed.string());
    }
    return QString::fromLatin1(source.Resource);
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

bool EnsureHelpPdf(THelpDocument document, const std::filesystem::path& path, QString* error) {
    return EnsureHelpPdfFrom(document, path, InstalledShareDirectory(ExecutableDirectory()), error);
}

bool EnsureHelpPdfFrom(THelpDocument document, const std::filesystem::path& path,
                       const std::filesystem::path& shareDirectory, QString* error) {
    RegisterHelpResources();
    const TDocumentSource source = SourceOf(document);
    const QString textFile = TextFile(source, shareDirectory);
    const QString pictureFolder = QFileInfo(textFile).path() + QLatin1Char('/');
    QFile file(textFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QString::fromLatin1(source.Missing);
        return false;
    }
    const QByteArray text = file.readAll();
    const std::string fingerprint =
        QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().toStdString() + "\n";
    const std::filesystem::path sidecar = path.parent_path() / ("." + path.filename().string() + ".source");

    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Someone else's PDF (no side file), or ours from this very text: keep it.
        if (!std::filesystem::exists(sidecar, ec) || ReadText(sidecar) == fingerprint) return true;
    }

    QTextDocument page;
    page.setMarkdown(QString::fromUtf8(text));
    // The pictures the text names are resources beside it, scaled to the width of the page's text.
    const QRegularExpression picture(QStringLiteral(R"(\]\(([^)\s]+\.png)\))"));
    for (auto it = picture.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
        const QString name = it.next().captured(1);
        QImage image(pictureFolder + name);
        if (image.isNull()) continue;
        if (image.width() > PictureWidth) image = image.scaledToWidth(PictureWidth, Qt::SmoothTransformation);
        page.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setTitle(QString::fromLatin1(source.Title));
        page.print(&pdf);
    }
    try {
        std::filesystem::create_directories(path.parent_path(), ec);
        WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        WriteFileAtomic(sidecar, fingerprint);
    } catch (const Error& e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

} // namespace ws::ui
