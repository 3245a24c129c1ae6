#pragma once
// Saving a new chart document into the folder of the project it belongs to.
#include <filesystem>
#include <string>

#include "charts/wavesifter_result_data.h"
#include "project/wavesifter_project.h"

namespace ws {

// A new name in the project's folder: <project file without extension>_<prefix><n>.<ext>, the first
// n = 1, 2 ... whose file does not exist.
std::filesystem::path NewFileNameInProject(const TWavesifterResultData& document);
// Gives the document a new name in its project's folder, sets the description, saves it and adds it
// to the project. The caller then hands it to the file handler (SaveIntoProject below does both).
void SaveIntoProjectFolder(TWavesifterResultData& document, const std::string& description);
// Saves a document that has no file yet into its project (SaveIntoProjectFolder), saves the project and
// hands the document to the project's file handler; all under the project's lock. Returns the document.
// The handler takes it over (document is then empty) unless there is none or it holds that file already:
// the caller keeps it then. When the project file cannot be written the chart file is removed again, the
// document gets its old name back and stays with the caller, and the ws::Error is passed on (projectError
// receives its text). projectSaved is set when the project file was written.
TWavesifterResultData* SaveIntoProject(ResultDataPtr&& document, const std::string& description,
                                       bool* projectSaved = nullptr, std::string* projectError = nullptr);
// Removes a chart this run wrote into the project folder but could not list: its entry in the project
// held in memory and its file.
void ForgetUnlistedChart(TWavesifterProject& project, const std::filesystem::path& chart);

} // namespace ws
