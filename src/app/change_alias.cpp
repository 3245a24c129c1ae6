/*
 * Changes an entry's alias only when it differs, then saves the project.
 */
#include "app/change_alias.h"

#include "project/wavesifter_project.h"

namespace ws {

bool ChangeAlias(TWavesifterProject& project, const TChangeAliasRequest& request) {
    if (request.Alias == project.GetAlias(request.Index)) return false;
    project.SetAlias(request.Index, request.Alias, request.SaveChart);
    project.Save();
    return true;
}

} // namespace ws
