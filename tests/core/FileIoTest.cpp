#include <gtest/gtest.h>

#include <string>

#include "catalog/FileError.h"
#include "catalog/FileIo.h"
#include "support/TempDir.h"

namespace nemra {
namespace {

TEST(ReadFileBytes, ReadsUpToTheLimit) {
    TempDir dir;
    TempDir::Write(dir.File("f"), "12345");
    EXPECT_EQ(ReadFileBytes(dir.File("f"), 5), "12345");
    EXPECT_EQ(ReadFileBytes(dir.File("f"), 6), "12345");
    try {
        ReadFileBytes(dir.File("f"), 4);
        ADD_FAILURE() << "read past the limit";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("f") + ": too large (more than 4 bytes)");
    }
    TempDir::Write(dir.File("empty"), "");
    EXPECT_EQ(ReadFileBytes(dir.File("empty"), 0), "");
}

}  // namespace
}  // namespace nemra
