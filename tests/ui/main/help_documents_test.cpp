// Help > Manual and Help > Release Notes: the PDF is made from the text an installation ships beside the
// program when there is one, else from the copy built into the program, and made again when the text it
// came from changes (another installation, a newer package).
#include <QtTest>

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "ui/main/help_documents.h"

using namespace ws::ui;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Fingerprint(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().toStdString() + "\n";
}

// The text of a PDF through pdftotext (poppler-utils); empty when the tool is missing.
QString PdfText(const fs::path& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess p;
    p.start(tool, {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestHelpDocuments : public QObject {
    Q_OBJECT
private slots:
    void installedTextIsPreferredAndFollowed() {
        struct Case {
            THelpDocument document;
            const char* installedName;
            const char* builtIn;
        } cases[] = {
            {THelpDocument::Manual, "manual/manual.md", ":/help/manual.md"},
            {THelpDocument::ReleaseNotes, "release_notes.md", ":/help/release_notes.md"},
        };
        for (const Case& c : cases) {
            wstest::TempDir dir("help");
            const fs::path share = dir.path() / "share" / "wavesifter";
            const fs::path pdf = dir.path() / "home" / "Help" / "doc.pdf";
            const fs::path sidecar = pdf.parent_path() / ".doc.pdf.source";

            // An installation without the text: the built-in copy.
            fs::create_directories(share);
            QString error;
            QVERIFY2(EnsureHelpPdfFrom(c.document, pdf, share, &error), qPrintable(error));
            QFile builtIn(QString::fromLatin1(c.builtIn));
            QVERIFY(builtIn.open(QIODevice::ReadOnly));
            const std::string builtInFingerprint = Fingerprint(builtIn.readAll());
            QCOMPARE(Read(sidecar), builtInFingerprint);

            // The installed text replaces the PDF made from another text, and is what the PDF shows.
            const std::string installed = "# Installed help\n\nThe text shipped by the walrus package.\n";
            Write(share / c.installedName, installed);
            QVERIFY2(EnsureHelpPdfFrom(c.document, pdf, share, &error), qPrintable(error));
            QCOMPARE(Read(sidecar), Fingerprint(QByteArray::fromStdString(installed)));
            const QString shown = PdfText(pdf);
            if (!shown.isEmpty()) QVERIFY2(shown.contains(QStringLiteral("walrus")), qPrintable(shown));

            // Made once: the same text leaves the PDF as it is.
            const auto written = fs::last_write_time(pdf);
            QVERIFY(EnsureHelpPdfFrom(c.document, pdf, share, &error));
            QCOMPARE(fs::last_write_time(pdf), written);

            // A build folder (no share folder) goes back to the built-in copy.
            QVERIFY(EnsureHelpPdfFrom(c.document, pdf, fs::path(), &error));
            QCOMPARE(Read(sidecar), builtInFingerprint);
        }
    }

    // Every picture the built-in manual shows is built in beside it; a missing one prints as a gap.
    void builtInManualHasEveryPicture() {
        QFile manual(QStringLiteral(":/help/manual.md"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manual.readAll());
        const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)\\)"));
        int pictures = 0;
        for (auto it = picture.globalMatch(text); it.hasNext(); ++pictures) {
            const QString name = it.next().captured(1);
            QVERIFY2(QFile::exists(QStringLiteral(":/help/") + name), qPrintable(name + " is not built in"));
        }
        QVERIFY(pictures > 0);
    }
};

QTEST_MAIN(TestHelpDocuments)
#include "help_documents_test.moc"
