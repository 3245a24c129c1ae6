#pragma once
// Saving a new chart document into the folder of the project it belongs to.
#include <filesystem>
#include <string>

#include "charts/wavesifter_result_data.h"

namespace ws {

// A new name in the project's folder: <project file without extension>_<prefix><n>.<ext>, the first
// n = 1, 2 ... whose file does not exist.
std::filesystem::path NewFileNameInProject(const TWavesifterResultData& document);
// Gives the document a new name in its project's folder, sets the description, saves it and adds it
// to the project. The caller then hands it to the file handler (SaveIntoProject below does both).
void SaveIntoProjectFolder(TWavesifterResultData& document, const std::string& description);
// Saves a document that has no file yet into its project (SaveIntoProjectFolder), hands it to the
// project's file handler and saves the project. Returns the document. The handler takes it over (document
// is then empty) unless there is none or it holds that file already: the caller keeps it then. A failure
// before the document is saved leaves it with the caller. projectSaved tells whether the project file was
// written; projectError receives the reason when it was not.
TWavesifterResultData* SaveIntoProject(ResultDataPtr&& document, const std::string& description,
                                       bool* projectSaved = nullptr, std::string* projectError = nullptr);

} // namespace ws
