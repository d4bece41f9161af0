#include <sys/mount.h>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "service/cloud/ReplaceFile.h"
#include "tests/support/Files.h"

namespace CloudQuorral {
namespace {

using namespace Testing;
namespace fs = std::filesystem;
using testing::ElementsAre;

auto FailsTo(const std::string& action, const fs::path& path) {
  return testing::ThrowsMessage<std::runtime_error>(
      testing::StrEq("Failed to " + action + " \"" + path.string() + "\"."));
}

TEST(ReplaceFile, ActsLikeAPlainOverwrite) {
  const TemporaryFolder folder;
  const std::string longest(255, 'n');
  umask(027);
  ReplaceFile(folder / longest, "a longer text");
  EXPECT_EQ(fs::status(folder / longest).permissions(), fs::perms(0640));

  fs::permissions(folder / longest, fs::perms(0705));
  fs::create_symlink(longest, folder / "link");
  fs::create_symlink(folder / "link", folder / "link to link");
  ReplaceFile(folder / "link to link", "");
  EXPECT_EQ(ReadFile(folder / longest), "");
  EXPECT_EQ(fs::status(folder / longest).permissions(), fs::perms(0705));

  fs::create_symlink("new", folder / "dangling");
  ReplaceFile(folder / "dangling", "text");
  EXPECT_EQ(ReadFile(folder / "new"), "text");
  EXPECT_THAT(folder.Names(), ElementsAre("dangling", "link", "link to link", "new", longest));

  ReplaceFile("/dev/null", "text");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_THAT([] { ReplaceFile("/dev/full", "text"); }, FailsTo("write", "/dev/full"));
}

TEST(ReplaceFile, RefusesWhatAPlainOverwriteWould) {
  const TemporaryFolder folder;
  WriteFile(folder / "read-only", "old");
  fs::permissions(folder / "read-only", fs::perms(0444));
  fs::create_symlink("loop", folder / "loop");
  for (const fs::path& path : {folder / "read-only", folder / "loop", folder / "missing/a",
                               folder / "missing/", folder.Path(), fs::path()}) {
    EXPECT_THAT([&] { ReplaceFile(path, "new"); }, FailsTo("open", path));
  }
  EXPECT_EQ(ReadFile(folder / "read-only"), "old");
  EXPECT_THAT(folder.Names(), ElementsAre("loop", "read-only"));
}

TEST(ReplaceFile, AFullDiskLeavesTheOldFile) {
  const TemporaryFolder folder;
  ASSERT_EQ(mount("small", folder.Path().c_str(), "tmpfs", 0, "size=256k"), 0);
  WriteFile(folder / "file", "old");
  EXPECT_THAT([&] { ReplaceFile(folder / "file", BinaryData(1'000'000)); },
              FailsTo("write", folder / "file"));
  EXPECT_EQ(ReadFile(folder / "file"), "old");
  EXPECT_THAT(folder.Names(), ElementsAre("file"));
  umount(folder.Path().c_str());
}

}  // namespace
}  // namespace CloudQuorral
