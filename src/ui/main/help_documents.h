#pragma once
// Help documents the program ships inside itself (the manual and the release notes) and writes as PDF
// into the data root's Help folder, so Help > Manual and Help > Release Notes always have something
// to open.
#include <QString>

#include <filesystem>

namespace ws::ui {

enum class THelpDocument { Manual, ReleaseNotes };

// Writes the document as a PDF at path (atomically) when none is there, or when the one there was
// written by this program from other text (an older version's or another installation's). A PDF put
// there by someone else is left alone. A side file ".NAME.source" beside the PDF remembers which text
// it was made from. The text is the installed one (manual/manual.md, release_notes.md below the
// installation's share folder, see InstalledShareDirectory) when there is one, else the copy built
// into the program. False with the reason in error when it cannot be written.
bool EnsureHelpPdf(THelpDocument document, const std::filesystem::path& path, QString* error = nullptr);
// The same with the share folder given; an empty one takes the built-in text.
bool EnsureHelpPdfFrom(THelpDocument document, const std::filesystem::path& path,
                       const std::filesystem::path& shareDirectory, QString* error = nullptr);

} // namespace ws::ui
