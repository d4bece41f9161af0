#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "service/cache/ApplicationSupport.h"
#include "service/cache/ZelLocalCache.h"
#include "tests/support/Files.h"
#include "tests/support/StandInCloud.h"

namespace CloudQuorral {
namespace {

using namespace Testing;
using namespace std::string_literals;
namespace fs = std::filesystem;
using testing::ElementsAre;

// Sets a variable of the environment, or with null removes it, for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_ ? old_->c_str() : nullptr); }

 private:
  void Set(const char* value) { value ? setenv(name_, value, 1) : unsetenv(name_); }

  const char* name_;
  std::optional<std::string> old_;
};

TEST(ApplicationSupport, FollowsTheEnvironment) {
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"/data", "/home/a", "/data"},
      {"data", "/home/a", "/home/a/.local/share"},
      {nullptr, "", ""},
      {"", nullptr, ""}};
  for (const auto& [dataHome, home, folder] : cases) {
    const ScopedVariable first("XDG_DATA_HOME", dataHome), second("HOME", home);
    EXPECT_EQ(applicationSupportDirectory(), folder);
  }
}

class ZelLocalCacheTest : public testing::Test {
 protected:
  ZelLocalCacheTest() {
    cloud_.AddFolder("main/a b");
    cloud_.AddDocument("main/a b/é.pdf", "content");
  }

  static ZelLocalCache MakeCache() {
    return ZelLocalCache(
        std::make_unique<ZelCloudContext>(ZelAddress{StandInCloud::kHost}, StandInCloud::kToken));
  }

  std::vector<std::string> HostsAsked() {
    std::vector<std::string> hosts;
    for (const HTTPRequest& request : cloud_.TakeRequests()) hosts.push_back(request.Field("Host"));
    return hosts;
  }

  const TemporaryFolder home_;
  const ScopedVariable dataHome_{"XDG_DATA_HOME", home_.Path().c_str()};
  const fs::path folder_ = home_ / "Vantrel/Quorral/Cache/Main library/a b";
  StandInCloud cloud_;
  ZelLocalCache cache_ = MakeCache();
};

TEST_F(ZelLocalCacheTest, SearchesOnceAndDownloadsOnlyWhatIsMissing) {
  EXPECT_EQ(cache_.GetLocalPath("main/a b/é.pdf"), folder_ / "é.pdf");
  EXPECT_EQ(ReadFile(folder_ / "é.pdf"), "content");
  EXPECT_THAT(HostsAsked(), ElementsAre("search.cloud.test", "repo.cloud.test", "storage.cloud.test"));

  cloud_.AddDocument("main/a b/é.pdf", "newer");
  EXPECT_EQ(ReadFile(cache_.GetLocalPath("main/a b/é.pdf")), "content");
  EXPECT_THAT(HostsAsked(), ElementsAre());

  fs::remove_all(home_ / "Vantrel");
  EXPECT_EQ(ReadFile(cache_.GetLocalPath("main/a b/é.pdf")), "newer");
  EXPECT_THAT(HostsAsked(), ElementsAre("repo.cloud.test", "storage.cloud.test"));
}

TEST_F(ZelLocalCacheTest, AKnownFolderKeepsItsName) {
  cache_.GetLocalPath("main/a b/é.pdf");
  ZelCloudContext({StandInCloud::kHost}, StandInCloud::kToken).Rename("main", "Another name");
  cloud_.AddDocument("main/a b/second", "");
  EXPECT_EQ(cache_.GetLocalPath("main/a b/second"), folder_ / "second");
}

TEST_F(ZelLocalCacheTest, WithoutAHomeItUsesTheTemporaryFolder) {
  const ScopedVariable dataHome("XDG_DATA_HOME", nullptr), home("HOME", nullptr),
      temporary("TMPDIR", home_.Path().c_str());
  EXPECT_EQ(cache_.GetLocalPath("main/a b/é.pdf"), folder_ / "é.pdf");
}

TEST_F(ZelLocalCacheTest, ABrokenDownloadLeavesNoCopy) {
  cloud_.Override("GET /bucket", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 7\r\n\r\ncon");
  EXPECT_THROW(cache_.GetLocalPath("main/a b/é.pdf"), std::runtime_error);
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(ZelLocalCacheTest, CreatesNothingForAnUnknownNodeOrAnUnsafeName) {
  const auto failsNaming = [](const std::string& path) {
    return testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("\"" + path + "\""));
  };
  EXPECT_THAT([&] { cache_.GetLocalPath("main/missing/a"); }, failsNaming("main/missing"));
  EXPECT_THAT([&] { cache_.GetLocalPath("main/a b/"); }, failsNaming("main/a b/"));
  for (const std::string& name : {""s, "."s, ".."s, "/etc"s, "a/b"s, "a\0b"s}) {
    ZelCloudContext({StandInCloud::kHost}, StandInCloud::kToken).Rename("main", name);
    EXPECT_THAT([&] { MakeCache().GetLocalPath("main/a b/é.pdf"); }, failsNaming("main")) << name;
  }
  EXPECT_THAT(home_.Names(), ElementsAre());
}

}  // namespace
}  // namespace CloudQuorral
