#include "index/extract/ExtractHelper.h"

#include <limits.h>
#include <unistd.h>

// NEMRA_HELPER_FROM_BIN: the helper's directory relative to the programs' directory when
// installed; NEMRA_BUILD_DIR and NEMRA_HELPER_BUILT: the build tree and the helper in it. The
// build sets all three for this file alone.
#ifndef NEMRA_HELPER_FROM_BIN
#error "the build defines where the helper is installed"
#endif

namespace nemra {
namespace {

std::string RunningProgram() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::string FindHelper() {
    const std::string program = RunningProgram();
    if (program.empty() || program[0] != '/')
        return {};  // never a path relative to wherever the program was started from
    const std::string buildTree = std::string(NEMRA_BUILD_DIR) + "/";
    if (program.compare(0, buildTree.size(), buildTree) == 0)
        return NEMRA_HELPER_BUILT;
    return program.substr(0, program.rfind('/')) + "/" + NEMRA_HELPER_FROM_BIN + "/nemra-extract";
}

}  // namespace

const std::string& ExtractHelperPath() {
    static const std::string path = FindHelper();
    return path;
}

}  // namespace nemra
