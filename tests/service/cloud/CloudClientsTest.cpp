#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "service/cloud/Failures.h"
#include "service/cloud/StorageAddress.h"
#include "service/cloud/ZelCloudContext.h"
#include "tests/support/HTTPPeer.h"
#include "tests/support/Waiting.h"

namespace CloudQuorral {
namespace {

using namespace Testing;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

// A cloud that gives the answers that the test has lined up.
class CloudClientsTest : public testing::Test {
 protected:
  void Answer(const std::string& body, int status = 200) { answers_.Put(ResponseText(status, body)); }

  std::vector<std::string> Asked() {
    std::vector<std::string> lines;
    for (const HTTPRequest& request : peer_.TakeRequests()) {
      lines.push_back(request.method + " " + request.target +
                      (request.body.empty() ? "" : " " + request.body));
    }
    return lines;
  }

  Inbox<std::string> answers_;
  HTTPPeer peer_{Security::Plain, 8080, [this](const HTTPRequest&) { return answers_.Take(); }};
  const ZelAddress address_{"repo.cloud.test", 8080 + 65'536, false};
  const ZelRepositoryClient repository_{address_, "the-token"};
  const ZelCloudContext context_{address_, "the-token"};
};

TEST_F(CloudClientsTest, EveryOperationSendsItsRequestAndNamesItInAFailure) {
  const std::string ref = "a b/?#%é\0:@&+="s;
  const std::string encoded = "a%20b/%3F%23%25%C3%A9%00:@&+=";
  const std::string document = R"("nodeType":"Document","properties":{"type":"DOCUMENT"})";
  const std::string folder = R"("nodeType":"Folder","properties":{"type":"FOLDER"})";
  std::string out;
  const struct {
    std::function<void()> operation;
    std::string method, target, body = "", out = "";
  } cases[] = {
      {[&] { out = repository_.GetNode(ref, -1)["id"]; }, "GET", "/NODE/v1/" + encoded + "?levels=-1", "",
       "i"},
      {[&] { repository_.DeleteNode(ref); }, "DELETE", "/NODE/v1/" + encoded},
      {[&] { repository_.RenameNode(ref, "é ?"); }, "POST", "/NODE/RENAME/v0/" + encoded,
       R"({"targetName":"é ?"})"},
      {[&] { repository_.CreateDocument("a", true, out); }, "PUT", "/NODE/v1/a?overwrite=true",
       "{" + document + "}", "i"},
      {[&] { repository_.CreateFolder("a", false, out); }, "PUT", "/NODE/v1/a?overwrite=false",
       "{" + folder + "}", "i"},
      {[&] { repository_.CreateBranch("p q", "a/b", out); }, "POST",
       "/NODE/NEW/BRANCH/v1/p%20q?existingLeaf=error",
       R"({"children":{"a":{"children":{"b":{"children":{},)" + document + "}}," + folder + "}}}", "i"},
      {[&] { repository_.CreateBranch("p", "", out); }, "POST", "/NODE/NEW/BRANCH/v1/p?existingLeaf=error",
       R"({"children":{}})", "i"},
      {[&] { repository_.SetUploadStatus("s%20?a", "alive"); }, "POST", "/s%20?a", R"({"status":"alive"})"},
      {[&] { repository_.SetProperty("a", "n?", Json::array({1}), true); }, "PUT",
       "/PROPERTY/v1/a/n%3F?overwrite=true", "[1]"},
      {[&] { repository_.SetPropertyV0("a", "n?", "t", 1, false); }, "PUT",
       "/PROPERTY/v0/a/n%3F?overwrite=false",
       R"({"inherited":true,"name":"n?","propertyType":"t","value":1})"},
      {[&] { out = repository_.GetPropertyV0("a", "n")[0]; }, "GET", "/PROPERTY/v0/a/n", "", "v"},
      {[&] { repository_.DeleteProperty("a", "n"); }, "DELETE", "/PROPERTY/v1/a/n"},
      {[&] { repository_.GetSchemaUrl("s t", out); }, "GET", "/SCHEMA/URL/v1/s%20t", "", "u"},
      {[&] { repository_.GetAccount("a b"); }, "GET", "/ACCOUNT/v0/a%20b"},
      {[&] { repository_.Index("a", true, false); }, "GET", "/INDEX/v0/a?recursive=true&eventFlg=false"},
      {[&] { repository_.GetAcl("a", false, true); }, "GET", "/ACL/v0/a?effective=false&user=true"},
      {[&] { repository_.AddAce("a", "p", "c"); }, "PATCH", "/ACL/v1/a",
       R"({"aces":[{"ace":"c","principal":"p"}]})"},
      {[&] { repository_.SetTimer("t", "s", "e", "k", " 12abc", "v"); }, "POST", "/TIMER/v1/t",
       R"({"due":12,"endpoint":"e","key":"k","service":"s","verb":"v"})"},
      {[&] {
         ZelIamClient(address_, "the-token").GetOrganizations(true, "a&b=+ ", false, true, false, true);
       },
       "GET",
       "/rest/V3/iam/"
       "organizations?admin=true&companyCode=a%26b%3D%2B%20&isSiteCreator=false&subscriptionFree=true"
       "&freeTier=false&hasUserNode=true&start=0&length=500"},
      {[&] { HttpPostText(address_, "/t", MakeCloudHeaders("the-token"), "a\"b"); }, "POST", "/t",
       R"("a\"b")"},
      {[&] {
         context_.FindNodesByPath({"r s", "r s/a"});
       },
       "POST", "/_orvu/search/nodes/repo/r%20s/_search",
       R"({"_source":["nodeId","path","name"],"query":{"terms":{"path":["r s","r s/a"]}},"size":2})"},
  };
  const std::map<std::string, std::string> actions{{"GET", "Requesting"},
                                                   {"POST", "Posting"},
                                                   {"PUT", "Put"},
                                                   {"PATCH", "Patch"},
                                                   {"DELETE", "Delete request"}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.target);
    Answer(R"({"id":"i","url":"u","value":["v"]})");
    expected.operation();
    EXPECT_EQ(std::exchange(out, ""), expected.out);
    EXPECT_THAT(Asked(), ElementsAre(expected.method + " " + expected.target +
                                     (expected.body.empty() ? "" : " " + expected.body)));

    Answer("no\nno", 201);
    EXPECT_THAT(expected.operation,
                ThrowsMessage<CloudFailure>(StrEq(actions.at(expected.method) + " \"" + expected.target +
                                                  "\" failed with code 201: no\nno")));
    Asked();
  }
}

TEST_F(CloudClientsTest, AnswersOfTheWrongShapeFail) {
  Answer("");
  EXPECT_THROW(repository_.RenameNode("a", "b"), Json::parse_error);
  std::string id = "untouched";
  Answer("{}");
  EXPECT_THROW(repository_.CreateFolder("a", true, id), Json::type_error);
  EXPECT_EQ(id, "untouched");
  Answer(R"({"id":"A"})");
  EXPECT_THAT([&] { repository_.GetNodeExact("a"); },
              ThrowsMessage<std::runtime_error>(StrEq("Invalid node id \"a\".")));
}

TEST_F(CloudClientsTest, OptionsAcceptsAnyStatus) {
  std::string body;
  std::int64_t status = 0;
  Answer("no", 403);
  EXPECT_TRUE(HttpOptions(address_, "/a", {}, body, status));
  EXPECT_EQ(std::pair(status, body), std::pair(403L, "no"s));
  EXPECT_THAT(Asked(), ElementsAre("OPTIONS /a"));
  EXPECT_TRUE(HttpOptions({"peer.test", 1, false}, "/a", {}, body, status));
  EXPECT_EQ(std::pair(status, body), std::pair(404L, ""s));
}

TEST_F(CloudClientsTest, SomeCallsEndBeforeAnyRequest) {
  std::string id;
  EXPECT_THROW(repository_.CreateBranch("p", "/a", id), InvalidInput);
  EXPECT_THROW(repository_.SetTimer("t", "s", "e", "k", "soon", "v"), std::invalid_argument);
  EXPECT_THROW(repository_.RenameNode("a", "\xFF"), Json::type_error);
  EXPECT_TRUE(context_.FindNodesByPath({}).empty());
  EXPECT_THAT(Asked(), ElementsAre());
}

TEST_F(CloudClientsTest, TheWalkToTheRepositoryEndsAtARootOrACycle) {
  std::vector<NodeInfo> nodes;
  std::int32_t total = 99;
  for (const char* answer : {R"({"id":"a"})", R"({"id":"a","parentId":"b"})", R"({"id":"b","parentId":"a"})"})
    Answer(answer);
  EXPECT_THAT([&] { context_.GetChildNodes("x", nodes, total); },
              ThrowsMessage<std::runtime_error>(testing::HasSubstr("ancestor")));
  EXPECT_EQ(total, 99);
  Asked();

  for (const char* answer : {R"({"id":"a"})", R"({"id":"a","properties":"repoId"})", "{}"}) Answer(answer);
  context_.GetChildNodes("x", nodes, total);
  EXPECT_THAT(Asked().back(), testing::StartsWith("POST /_orvu/search/nodes/repo//_search "));
}

TEST(ZelCloudContext, DerivesTheOtherHostsFromTheRepositorys) {
  EXPECT_THAT(ZelCloudContext({"repo.repo.x", 7, false}, "").ResolveServiceHost("iam."),
              testing::FieldsAre("iam.repo.x", 7, false));
  for (const std::string host : {"", "repo", "REPO.x", "xrepo.x"}) {
    EXPECT_THAT([&] { ZelCloudContext({host}, ""); },
                ThrowsMessage<InvalidInput>(StrEq("Unexpected Vantrel Cloud host: " + host + ".")));
  }
}

TEST(StorageAddress, SplitsAtTheFirstSlashBehindTheHost) {
  const auto [server, target] = SplitStorageAddress("https://h/bucket/a%20b?part=1/2");
  EXPECT_THAT(server, testing::FieldsAre("h", 443, true));
  EXPECT_EQ(target, "/bucket/a%20b?part=1/2");
  for (const char* uri : {"", "http://host/a", "https://h/a b", "https://h/a\n"}) {
    EXPECT_THROW(SplitStorageAddress(uri), std::runtime_error) << uri;
  }
  for (const char* uri : {"https://", "https://host"})
    EXPECT_THROW(SplitStorageAddress(uri), std::out_of_range) << uri;
}

}  // namespace
}  // namespace CloudQuorral
