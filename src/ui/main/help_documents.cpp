#include "ui/main/help_documents.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "core/atomic_file.h"
#include "core/errors.h"

// The resources of a static library are linked in only when registered by name, from the global
// namespace.
static void RegisterHelpResources() { Q_INIT_RESOURCE(help); }

namespace ws::ui {

bool EnsureReleaseNotesPdf(const std::filesystem::path& path, QString* error) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    RegisterHelpResources();
    QFile source(QStringLiteral(":/help/release_notes.md"));
    if (!source.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("The release notes are missing from this build");
        return false;
    }
    QTextDocument notes;
    notes.setMarkdown(QString::fromUtf8(source.readAll()));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setTitle(QStringLiteral("Wavesifter release notes"));
        notes.print(&pdf);
    }
    try {
        std::filesystem::create_directories(path.parent_path(), ec);
        WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const Error& e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

} // namespace ws::ui
