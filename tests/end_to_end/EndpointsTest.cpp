/*
 * Runs the service as a process of its own and checks what callers, the cloud, the local disk and
 * the two output streams get to see. Get sends one request over a kept connection and stores what
 * it caused in requests_, output_, errors_ and head_, which Asked and ExpectFailureText then read,
 * so these must be used before the next Get. StandInCloud plays the cloud and its storage, and
 * Override makes it give a chosen answer. TearDown stops the service after each test and checks
 * its exit status and output.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "tests/support/ServiceProcess.h"
#include "tests/support/StandInCloud.h"

namespace Testing {
namespace {

using Json = nlohmann::json;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using Reply = std::pair<int, std::string>;

// The body is an empty JSON string, hence two quotation marks.
const Reply kDone{200, R"("")"};
const std::string kCloudFields =
    "User-Agent: Boost.Beast/351\r\nAccept: application/json\r\nContent-Type: application/json\r\n"
    "OrvuCloud-Token: secret-demo-token\r\n";

Json Local(const std::string& path) {
  // Unsigned bytes become the numbers 0 to 255 that the service expects. The "ï" in file_ takes
  // two of them.
  return {{"path", std::vector<unsigned char>(path.begin(), path.end())}};
}

Json Document(const std::string& path) {
  Json keys = Local(path);
  keys["nodeType"] = "Document";
  return keys;
}

// The real service against the stand-in cloud. Whatever a test does, the service must stop cleanly afterwards
// without having shown the token.
class EndpointsTest : public testing::Test {
 protected:
  EndpointsTest() {
    // The first node to be added gets the id "n1"; those a test adds later go on with "n2".
    cloud_.AddDocument("main/doc", "in the cloud");
    WriteFile(file_, "on the disk");
  }

  void TearDown() override {
    // Uses connection_, so a test that replaces it also shuts the service down through the new
    // one.
    EXPECT_EQ(connection_.Exchange(RequestText("POST", "/shutdown/v1")).status, 200);
    EXPECT_EQ(service_.ExitStatus(), 0) << service_.Errors();
    EXPECT_THAT(service_.Output() + service_.Errors(), testing::Not(HasSubstr(StandInCloud::kToken)));
  }

  // `keys` are merged into the account's; a null removes one.
  Reply Get(const std::string& target, const Json& keys = Json::object()) {
    Json body{{"host", StandInCloud::kHost}, {"token", StandInCloud::kToken}};
    body.merge_patch(keys);
    // The sizes are noted and old requests are thrown away before the exchange, so that what is
    // kept afterwards belongs to this request alone.
    const std::size_t outputBefore = service_.Output().size(), errorsBefore = service_.Errors().size();
    cloud_.TakeRequests();
    const HTTPResponse response = connection_.Exchange(RequestText("GET", target, body.dump()));
    requests_ = cloud_.TakeRequests();
    output_ = service_.Output().substr(outputBefore);
    errors_ = service_.Errors().substr(errorsBefore);
    head_ = response.head;
    return {response.status, response.body};
  }

  std::vector<std::string> Asked() const {
    std::vector<std::string> lines;
    for (const HTTPRequest& request : requests_) {
      const std::string host = request.Field("Host");
      // Shortens the host to its first label. A request without a body leaves a blank at the end,
      // as in "repo GET /NODE/v1/n2?levels=0 ".
      lines.push_back(host.substr(0, host.find('.')) + " " + request.method + " " + request.target + " " +
                      request.body);
    }
    return lines;
  }

  void ExpectFailureText(const std::string& text) const {
    // Holds both when the request's line was still open and when " failed" has a line to itself.
    EXPECT_THAT(output_, testing::EndsWith(" failed\n"));
    EXPECT_EQ(errors_, "\n*** Exception ***: " + text + "\n");
    EXPECT_THAT(head_, HasSubstr("Content-Type: application/json"));
  }

  // Members are destroyed in reverse order, so the connection and the service go before the cloud
  // and the folder they use. file_ needs folder_ to exist already.
  const TemporaryFolder folder_;
  const std::string file_ = folder_ / "fïle";
  StandInCloud cloud_;
  ServiceProcess service_{{"port=9002"}};
  Connection connection_ = ServiceProcess::Connect(9002);

  // What the last Get has caused.
  std::vector<HTTPRequest> requests_;
  std::string output_, errors_, head_;
};

TEST_F(EndpointsTest, ADocumentsWholeLife) {
  const std::string content = BinaryData(3'000'000);
  WriteFile(file_, content);
  // Stands for "café ?#.bin". Left unencoded, the question mark would begin the query.
  const std::string encoded = "main/f/caf%C3%A9%20%3F%23.bin";
  // The reply expected for the document. Its id is "n3", because the folder created before it is
  // "n2" and main/doc is "n1".
  const auto node = [](const std::string& name, int version) {
    return R"({"description":"A Document","descriptiveName":")" + name +
           R"(","id":"n3","isFolder":false,"name":")" + name + R"(","path":"main/f/)" + name +
           R"(","version":)" + std::to_string(version) + "}";
  };

  // The lower-case "document" is not the word that asks for a document, so this makes a folder and
  // needs no local path.
  EXPECT_EQ(Get("/create/v1/main/f", {{"nodeType", "document"}}), kDone);
  EXPECT_EQ(Get("/create/v1/" + encoded, Document(file_)), kDone);
  // Compared outside the macro, which would otherwise print megabytes on failure.
  EXPECT_TRUE(cloud_.ContentOf("main/f/café ?#.bin") == content);
  EXPECT_EQ(Get("/childnodes/v1/main/f"), Reply(200, "[" + node("café ?#.bin", 1) + "]"));
  // The second upload raises the version from 1 to 2, as the node request below shows.
  EXPECT_EQ(Get("/upload/v1/" + encoded, Local(file_)), kDone);
  EXPECT_EQ(Get("/rename/v1/" + encoded, {{"targetName", "50%"}}), kDone);
  // The doubled slash is dropped and the lone percent sign is taken as it stands. The delete below
  // names the same document with %25.
  EXPECT_EQ(Get("/node/v1//main/f/50%"), Reply(200, node("50%", 2)));
  // A node's id serves in place of its path.
  EXPECT_EQ(Get("/download/v1/n3", Local(folder_ / "copy")), kDone);
  EXPECT_TRUE(ReadFile(folder_ / "copy") == content);
  EXPECT_EQ(Get("/delete/v1/main/f/50%25"), kDone);
  EXPECT_EQ(Get("/childnodes/v1/main/f"), Reply(200, "[]"));
  EXPECT_EQ(Get("/organizations/v1"),
            Reply(200, R"([{"organizationID":"org-1","readableName":"Example Press"}])"));

  // The expected log of the ten requests. Two blanks follow the names whose table row has a
  // padding, and one follows the others.
  std::string lines;
  for (const std::string& line :
       {"create/v1'  main/f"s, "create/v1'  main/f/café ?#.bin local " + file_, "childnodes/v1' main/f"s,
        "upload/v1'  main/f/café ?#.bin local " + file_, "rename/v1'  main/f/café ?#.bin to 50%"s,
        "node/v1' main/f/50%"s, "download/v1'  n3 local " + (folder_ / "copy").string(),
        "delete/v1'  main/f/50%"s, "childnodes/v1' main/f"s, "organizations/v1'"s}) {
    lines += "Received GET request '" + line + "\n";
  }
  EXPECT_EQ(service_.Output(), lines);
  EXPECT_EQ(service_.Errors(), "");
}

TEST_F(EndpointsTest, TransfersAreExactOnTheWire) {
  // The escape %2F in the storage address must arrive as the cloud wrote it, neither decoded nor
  // encoded again.
  const std::string storage = " /bucket/n1?sig=a%2Fb HTTP/1.1\r\nHost: storage.cloud.test\r\n";
  const std::string crossOrigin =
      "Access-Control-Request-Headers: content-type\r\nAccess-Control-Request-Method: ";
  const std::string forUpload = crossOrigin + "PUT\r\nOrigin: https://repo.cloud.test\r\nContent-Length: ";

  EXPECT_EQ(Get("/upload/v1/main/doc", Local(file_)), kDone);
  // The order matters: the cloud hands out the addresses, is told that the upload is alive, and
  // hears of its completion after the PUT. The preflight goes to the storage in between.
  ASSERT_THAT(
      Asked(),
      ElementsAre("repo POST /CONTENT/v0/main/doc?contentid=content&s3uri=true&overwrite=true null",
                  R"(repo POST /STATUS/n1?key=a%20b {"status":"alive"})",
                  "storage OPTIONS /bucket/n1?sig=a%2Fb ", "storage PUT /bucket/n1?sig=a%2Fb on the disk",
                  R"(repo POST /STATUS/n1?key=a%20b {"status":"completed"})"));
  // The four bytes are the JSON text null.
  EXPECT_THAT(requests_[0].head,
              testing::EndsWith("Host: repo.cloud.test\r\n" + kCloudFields + "Content-Length: 4\r\n\r\n"));
  // Neither storage request carries the token, which belongs to the cloud's own hosts.
  EXPECT_EQ(requests_[2].head, "OPTIONS" + storage + "Content-Type: */*\r\nUser-Agent: Boost.Beast/351\r\n" +
                                   forUpload + "0\r\n\r\n");
  // The 11 bytes are "on the disk".
  EXPECT_EQ(requests_[3].head,
            "PUT" + storage + "Content-Type: binary/octet-stream\r\n" + forUpload + "11\r\n\r\n");

  EXPECT_EQ(Get("/download/v1/main/doc", Local(file_)), kDone);
  ASSERT_EQ(requests_.size(), 2);
  // The answer to this request tells where the content lies; the second request fetches it from
  // there.
  EXPECT_EQ(requests_[0].head,
            "GET /CONTENT/v0/main/doc?contentid=content HTTP/1.1\r\nHost: repo.cloud.test\r\n" +
                kCloudFields + "\r\n");
  EXPECT_EQ(requests_[1].head, "GET" + storage + "User-Agent: Boost.Beast/351\r\nAccept: */*\r\n" +
                                   crossOrigin + "GET\r\nOrigin: \r\n\r\n");
}

TEST_F(EndpointsTest, ListingsAreExactOnTheWireAndWarnBeyondFiftyChildren) {
  cloud_.AddFolder("main/f");
  // One more than the 50 that the search asks for, so the warning must appear.
  for (int i = 0; i < 51; ++i) cloud_.AddFolder("main/f/" + std::to_string(i));
  const Json children = Json::parse(Get("/childnodes/v1/main/f").second);
  EXPECT_EQ(children.size(), 50);
  EXPECT_EQ(children[0]["isFolder"], true);
  // A folder has no content version and shows -1.
  EXPECT_EQ(children[0]["version"], -1);
  EXPECT_THAT(output_, testing::EndsWith("\nWarning: returned 50 nodes from a total of 51 nodes.\n"));
  // The folder is looked up by path and then by its id "n2", and its repository after that. The
  // search needs both the id and the repository's name.
  EXPECT_THAT(
      Asked(),
      ElementsAre(
          "repo GET /NODE/v1/main/f?levels=0 ", "repo GET /NODE/v1/n2?levels=0 ",
          "repo GET /NODE/v1/main?levels=0 ",
          R"(search POST /_orvu/search/nodes/repo/main/_search {"_source":["nodeType","nodeId","path","name",)"
          R"("ov_nio@node.properties.descriptiveName","ov_nio@node.properties.description","ov_i@contentVersion"],)"
          R"("query":{"match":{"parentNodeId":"n2"}},"size":50})"));

  Get("/organizations/v1");
  EXPECT_THAT(Asked(),
              ElementsAre("iam GET /rest/V3/iam/organizations?admin=false&companyCode=&isSiteCreator=false"
                          "&subscriptionFree=true&freeTier=true&hasUserNode=true&start=0&length=500 "));
}

TEST_F(EndpointsTest, ThePortAndTlsFlagApplyToAllButStorage) {
  const HTTPPeer plain(Security::Plain, 8080,
                       [this](const HTTPRequest& request) { return cloud_.Answer(request); });
  Json keys = Local(file_);
  // The fraction must be cut off, or the plain peer on 8080 would not be reached.
  keys.update({{"port", 8080.9}, {"useSSL", false}});
  // 47 + 256 is 303, whose low eight bits are '/' again, so the path still names the same file.
  keys["path"][0] = '/' + 256;
  EXPECT_EQ(Get("/upload/v1/main/doc", keys), kDone);
  // Just the preflight and the PUT: storage keeps its own address, while the rest went to the
  // plain peer.
  ASSERT_EQ(requests_.size(), 2);
  // The scheme of the origin follows the useSSL flag.
  EXPECT_EQ(requests_[1].Field("Origin"), "http://repo.cloud.test");
  EXPECT_EQ(Get("/childnodes/v1/main", keys).first, 200);
  EXPECT_THAT(Asked(), ElementsAre());
}

TEST_F(EndpointsTest, BadInputIs400BeforeAnythingIsSent) {
  const std::string noAccount = "Missing host or token in request";
  // Where two things are missing, the text shows which one the endpoint reads first: create names
  // the account, download the path and rename the target name. The reply is the one from the
  // endpoint's table row. The strings with a zero byte need the s suffix, without which they would
  // end there.
  const struct {
    std::string target;
    Json keys;
    std::string reply, text;
  } cases[] = {
      {"/organizations/v1", {{"host", nullptr}}, "[]", noAccount},
      {"/create/v1/a", {{"host", nullptr}, {"nodeType", "Document"}}, R"("")", noAccount},
      {"/create/v1/a", {{"nodeType", "Document"}}, R"("")", "Missing path in request"},
      {"/download/v1/a", {{"host", nullptr}}, R"("")", "Missing path in request"},
      {"/rename/v1/a", {{"host", nullptr}}, R"("")", "Missing targetName in request"},
      {"/childnodes/v1/a",
       {{"host", "failed with code 200"}},
       "[]",
       "Unexpected Vantrel Cloud host: failed with code 200."},
      {"/node/v1/a", {{"host", "repo.cloud.test\0x"s}}, "null", "Control character in host or token"},
      {"/node/v1/a",
       {{"token", StandInCloud::kToken + "\r\nA: 1"s}},
       "null",
       "Control character in host or token"},
      {"/delete/v1/main/f/%2E%2E", Json::object(), R"("")", "Dot segment in cloud path"},
      {"/create/v1/./a", Document(file_), R"("")", "Dot segment in cloud path"},
      {"/create/v1/main/a", Document(file_ + "\0.txt"s), R"("")", "Zero byte in local path"},
      {"/node/v1/a", {{"token", nullptr}}, "null", noAccount},
  };
  for (const auto& [target, keys, reply, text] : cases) {
    SCOPED_TRACE(target + " " + text);
    EXPECT_EQ(Get(target, keys), Reply(400, reply));
    ExpectFailureText(text);
    EXPECT_THAT(Asked(), ElementsAre());
  }
  // The last case fails before its path is announced, so " failed" completes the request's own
  // line.
  EXPECT_EQ(output_, "Received GET request 'node/v1' failed\n");
}

TEST_F(EndpointsTest, AValueOfTheWrongTypeIsTheServers500) {
  // The keys are present but have the wrong JSON type. The JSON library's errors are not
  // std::runtime_errors, so the endpoint lets them pass and the server answers with an empty body.
  for (const Json& wrong : {Json{{"port", "443"}}, Json{{"useSSL", 0}}, Json{{"token", 1}},
                            Json{{"path", "/a"}}, Json{{"path", Json::array({"a"})}}}) {
    Json keys = Local(file_);
    // Replaces whole keys, so a wrong "path" takes the place of the good one.
    keys.update(wrong);
    EXPECT_EQ(Get("/download/v1/main/doc", keys), Reply(500, "")) << wrong;
    EXPECT_THAT(head_, testing::StartsWith("HTTP/1.1 500 EXC"));
  }
}

TEST_F(EndpointsTest, ACloudFailureGivesItsStatusAndNeverSuccess) {
  EXPECT_EQ(Get("/organizations/v1", {{"token", "wrong"}}), Reply(401, "[]"));
  // Nothing answers on port 1, and a failed connection is reported as 404.
  EXPECT_EQ(Get("/node/v1/main", {{"port", 1}}), Reply(404, "null"));
  // The path carries an encoded line break and the words "failed with code 200". The status must
  // come from the cloud's answer and not from such text, and the message keeps the path encoded.
  EXPECT_EQ(Get("/delete/v1/main/doc%0D%0Afailed%20with%20code%20200"), Reply(404, R"("")"));
  ExpectFailureText(
      "Delete request \"/NODE/v1/main/doc%0D%0Afailed%20with%20code%20200\" failed with code 404: no such "
      "node");

  // The edges of the range that is passed on. 100, 204 and 600 are no failure statuses and become
  // 502.
  for (const auto& [cloudStatus, status] :
       {std::pair{100, 502}, {204, 502}, {300, 300}, {599, 599}, {600, 502}}) {
    cloud_.Override("GET", ResponseText(cloudStatus, ""));
    EXPECT_EQ(Get("/node/v1/main"), Reply(status, "null"));
  }
  // The cloud quotes the token in its answer, and the message must show "<token>" in its place.
  cloud_.Override("GET", ResponseText(401, StandInCloud::kToken + " has expired"s));
  EXPECT_EQ(Get("/node/v1/main"), Reply(401, "null"));
  ExpectFailureText("Requesting \"/NODE/v1/main?levels=0\" failed with code 401: <token> has expired");

  // Overrides the lookup by id alone. The lookup by path still gives "n1", so the two answers
  // disagree.
  cloud_.Override("GET /NODE/v1/n1", ResponseText(200, R"({"id":"other"})"));
  EXPECT_EQ(Get("/childnodes/v1/main/doc"), Reply(500, "[]"));
  ExpectFailureText("Invalid node id \"n1\".");
}

TEST_F(EndpointsTest, AFailedUploadSaysSoAndLeavesTheDocument) {
  // Builds the cloud's answer to the first request of an upload, with the addresses for the
  // content and for status reports.
  const auto transfer = [](const std::string& content, const std::string& status) {
    return ResponseText(200, Json{{"contentUri", content}, {"statusUri", status}}.dump());
  };
  const std::string statusUri = "STATUS/n1?key=a%20b";
  const std::string unusable = "The cloud handed out an address with a blank or a control character";
  const std::string put = "Put \"/bucket/n1?sig=a%2Fb\" failed with code ";
  // lastSent tells how far the upload got. A bad status address stops it after CONTENT and a bad
  // content address after "alive". A refused preflight or a file that cannot be opened stops it
  // after OPTIONS. Once the PUT has begun, the cloud is told "canceled". A 201 to the PUT is no
  // success either, and as it cannot be passed on as a failure it becomes 502. /proc/self/mem can
  // be opened but not read from its start, so it fails in the middle of the transfer.
  const struct {
    std::string overridden, response, path;
    int status;
    std::string text, lastSent;
  } cases[] = {
      {"PUT", ResponseText(403, "denied"), file_, 403, put + "403: denied", "canceled"},
      {"PUT", ResponseText(201, ""), file_, 502, put + "201: ", "canceled"},
      {"PUT", "", file_, 404, put + "404: ", "canceled"},
      {"OPTIONS", ResponseText(403, "failed with code 200"), file_, 500,
       "CORS is not configured correctly: failed with code 200", "OPTIONS"},
      {"POST /CONTENT", transfer("http://storage.cloud.test/a", statusUri), file_, 500, "https expected",
       "alive"},
      {"POST /CONTENT", transfer("https://storage.cloud.test/a b", statusUri), file_, 500, unusable, "alive"},
      {"POST /CONTENT", transfer("https://storage.cloud.test/a", "a\r\n"), file_, 500, unusable, "CONTENT"},
      {"", "", "/\"failed with code 200", 500, R"(Failed to open "/\"failed with code 200".)", "OPTIONS"},
      {"", "", "/", 500, R"(Failed to open "/".)", "OPTIONS"},
      {"", "", "/proc/self/mem", 500, R"(Failed to read "/proc/self/mem".)", "canceled"},
  };
  for (const auto& [overridden, response, path, status, text, lastSent] : cases) {
    SCOPED_TRACE(text);
    cloud_.Override(overridden, response);
    EXPECT_EQ(Get("/upload/v1/main/doc", Local(path)), Reply(status, R"("")"));
    ExpectFailureText(text);
    EXPECT_THAT(Asked().back(), HasSubstr(lastSent));
    // The old content must survive each of these failures.
    EXPECT_EQ(cloud_.ContentOf("main/doc"), "in the cloud");
  }
}

TEST_F(EndpointsTest, UploadsToAStorageThatClosesAfterThePreflight) {
  // The storage closes the connection after the preflight, so the PUT has to open a new one.
  cloud_.Override("OPTIONS", ResponseText(200, "", "Connection: close\r\n"));
  EXPECT_EQ(Get("/upload/v1/main/doc", Local(file_)), kDone);
  EXPECT_EQ(cloud_.ContentOf("main/doc"), "on the disk");
}

TEST_F(EndpointsTest, AFailedDownloadSaysSoAndLeavesTheFile) {
  const std::string get = "Requesting \"/bucket/n1?sig=a%2Fb\" failed with code ";
  // A 200 from /CONTENT is a failure, since an address is expected there, and becomes 502. The
  // last answer promises nine bytes and ends after four, which must not pass for a whole download.
  const struct {
    std::string overridden, response;
    int status;
    std::string text;
  } cases[] = {
      {"GET /CONTENT", ResponseText(200, "x"), 502,
       "Requesting \"/CONTENT/v0/main/doc?contentid=content\" failed with code 200: x"},
      {"GET /CONTENT", ResponseText(303, "http://xstorage.cloud.test/bucket/n1?sig=a%2Fb"), 500,
       "https expected"},
      {"GET /bucket", ResponseText(403, "expired"), 403, get + "403: expired"},
      {"GET /bucket", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 9\r\n\r\nhalf", 500,
       get + "500: "},
  };
  for (const auto& [overridden, response, status, text] : cases) {
    cloud_.Override(overridden, response);
    EXPECT_EQ(Get("/download/v1/main/doc", Local(file_)), Reply(status, R"("")"));
    ExpectFailureText(text);
    // Even the answer that breaks off halfway must leave the old file as it was.
    EXPECT_EQ(ReadFile(file_), "on the disk");
  }
  cloud_.Override("", "");
  EXPECT_EQ(Get("/download/v1/main/doc", Local("/no/such/folder")).first, 500);
  ExpectFailureText(R"(Failed to open "/no/such/folder".)");
}

TEST_F(EndpointsTest, AWriteThatRaisesASignalOnlyFailsTheDownload) {
  cloud_.AddDocument("main/doc", BinaryData(2'000'000));
  const std::string pipe = folder_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe waits for its other end, so the reader needs a thread. It takes one byte and
  // closes, and the service's next write would raise SIGPIPE.
  const std::jthread reader([&] { std::ifstream(pipe).get(); });
  const rlimit small{1'000'000, 1'000'000};
  // Limits the service's process and not the test's. The document has twice as many bytes, so
  // writing it to file_ would raise SIGXFSZ.
  EXPECT_EQ(prlimit(service_.Id(), RLIMIT_FSIZE, &small, nullptr), 0);
  for (const std::string& path : {pipe, file_}) {
    EXPECT_EQ(Get("/download/v1/main/doc", Local(path)).first, 500);
    ExpectFailureText("Failed to write \"" + path + "\".");
  }
  // No partial or temporary file may be left behind.
  EXPECT_THAT(folder_.Names(), ElementsAre("fïle", "pipe"));
}

TEST_F(EndpointsTest, LocalFilesAreServedOnlyToThisMachine) {
  // Pairs of the address called and the address called from. A caller is local over loopback, and
  // also when it uses the machine's own outside address.
  for (const auto& [to, from] :
       {std::pair{"::1", "::1"}, {"127.0.0.1", "127.0.0.2"}, {"192.0.2.1", "192.0.2.1"}}) {
    connection_ = Connection::To(9002, to, from);
    EXPECT_EQ(Get("/download/v1/main/doc", Local("/dev/null")), kDone) << from;
  }
  connection_ = Connection::To(9002, "192.0.2.1", "192.0.2.2");
  // These three touch local files. The keys of Document suit them all, as download and upload do
  // not look at "nodeType".
  for (const std::string route : {"download", "upload", "create"}) {
    EXPECT_EQ(Get("/" + route + "/v1/main/doc", Document(file_)), Reply(403, R"("")"));
    // The refusal comes before the cloud is asked.
    EXPECT_THAT(Asked(), ElementsAre());
  }
  // A folder needs no local file, so a remote caller may create one.
  EXPECT_EQ(Get("/create/v1/main/folder"), kDone);
}

TEST_F(EndpointsTest, DeeplyNestedJsonDoesNoHarm) {
  // Deep enough that code which calls itself once per level could exhaust the stack.
  const std::string deep = std::string(300'000, '[') + std::string(300'000, ']');
  // Has the fields of a node and of an organization at once, so that one answer serves the three
  // endpoints below.
  const std::string node =
      R"("id":"a","nodeId":"a","name":"a","path":"a","organizationID":"a","readableName":"a","nodeType":)" +
      deep;
  cloud_.Override(
      "GET", ResponseText(200, "{" + node + R"(,"properties":{"repoId":"main"},"data":[{)" + node + "}]}"));
  for (const char* target : {"/node/v1/a", "/childnodes/v1/a", "/organizations/v1"})
    EXPECT_EQ(Get(target).first, 200) << target;
  // The children of a repository come from the search, which is a POST and needs an answer of its
  // own.
  cloud_.Override("POST", ResponseText(200, R"({"hits":{"total":1,"hits":[{"_source":{)" + node + "}}]}}"));
  EXPECT_EQ(Get("/childnodes/v1/main").first, 200);

  const std::string body = R"({"host":"repo.cloud.test","token":"wrong","nodeType":)" + deep + "}";
  // A 401 shows that the nested body was read and the request went on to the cloud, which refused
  // the wrong token.
  EXPECT_EQ(connection_.Exchange(RequestText("GET", "/create/v1/a", body)).status, 401);
}

}  // namespace
}  // namespace Testing
