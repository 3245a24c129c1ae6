/*
 * Reads the ProjectType line of an SFP project, refusing any other type, and hands every other key
 * back to the base reader.
 */
#include "project/single_file_project.h"

#include "core/errors.h"
#include "core/regional_settings.h"

namespace ws {

bool TSingleFileProject::HandleLine(const std::string& key, const std::string& value, const std::string&) {
    if (SameText(key, "ProjectType")) {
        if (!SameText(Trim(value), "SFP")) throw Error(ProjectTypeError(value, "SFP"));
        typeRead_ = true;
        return true;
    }
    return false;
}

} // namespace ws
