#include "present/UserManual.h"

#include <filesystem>

// NEMRA_MANUAL_FROM_BIN: the manual's directory relative to the programs' directory when
// installed; NEMRA_BUILD_DIR and NEMRA_MANUAL_BUILT: the build tree and the manual's copy in
// it. The build sets all three for this file alone.
#ifndef NEMRA_MANUAL_FROM_BIN
#error "the build defines where the manual is installed"
#endif

namespace nemra {

namespace {

bool IsBelow(const std::string& path, const std::string& directory) {
    const std::string prefix = directory.back() == '/' ? directory : directory + "/";
    return path.compare(0, prefix.size(), prefix) == 0 || path == directory;
}

}  // namespace

std::string UserManualPath(const std::string& programDir) {
    const std::filesystem::path program = std::filesystem::path(programDir).lexically_normal();
    const std::filesystem::path directory = IsBelow(program.string(), NEMRA_BUILD_DIR)
                                                ? std::filesystem::path(NEMRA_MANUAL_BUILT)
                                                : program / NEMRA_MANUAL_FROM_BIN;
    return (directory / "index.html").lexically_normal().string();
}

Message UserManualFailureMessage(const std::string& path, DocumentProblem problem) {
    if (problem == DocumentProblem::NotOnDisc)
        return {MessageId::UserManualMissing, {path}};
    return {MessageId::CannotOpenUserManual, {path, PhraseText(DocumentProblemReason(problem))}};
}

}  // namespace nemra
