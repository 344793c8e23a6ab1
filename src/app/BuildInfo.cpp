#include "app/BuildInfo.h"

#include "app/Constants.h"

// Written by the build (cmake/WriteBuildCommit.cmake) into its own folder.
#include "BuildCommit.h"

const char* BuildInfo::commit() {
    return BRIMVEX_COMMIT;
}

std::string BuildInfo::versionText() {
    return Constants::NAME + " " + Constants::VERSION + "\ncommit " + commit();
}
