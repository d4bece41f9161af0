/*
 * Sends requests to a server whose routes map path segments and verbs to functions on JSON. The
 * functions describe what they were given, so the reply shows both which route was chosen and how
 * the path and body were parsed.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "networking/server/TypedXHRServer.h"
#include "tests/networking/server/RunningServer.h"

namespace WebSocketServer {
namespace {

using namespace Testing;
using Json = nlohmann::json;

TypedHandler<Json>::Function Describing(const char* name) {
  return [name](const TypedRequest<Json>& request) -> TypedHandler<Json>::Result {
    return {Json{{"z", name}, {"path", request.path}, {"body", request.body.type_name()}}, 201, "a/b"};
  };
}

TEST(TypedXHRServer, ServesEachVerbWithItsFunction) {
  // The second route for a/v1 adds nothing to the first: PUT /a/v1 gets 405, and does not fall
  // through to the PUT of the empty path either. The route with the empty path serves paths such
  // as /x and / that match no longer one.
  TypedXHRServer<Json> server({
      {{"a", "v1"}, {{VerbKey::Get, Describing("get")}, {VerbKey::Post, Describing("post")}}},
      {{"a", "v1"}, {{VerbKey::Put, Describing("a second route for one path")}}},
      {{}, {{VerbKey::Put, Describing("put")}, {VerbKey::Delete, Describing("delete")}}},
  });
  // Nested 500'000 levels deep, which would exhaust the stack if parsing or destruction recursed
  // once per level. Its 1'000'000 bytes still fit under the server's body limit of 1'048'576.
  const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
  // A request without a body hands the function null, but a body of one blank is a parse error and
  // gives 500. PUT /a/v1 with the broken body "{" gives 405, so the verb is settled before the
  // body matters.
  const struct {
    std::string request;
    int status;
    std::string body;
  } cases[] = {
      {RequestText("GET", "/a/v1/"), 201, R"({"body":"null","path":["a","v1",""],"z":"get"})"},
      {RequestText("POST", "/a/v1/b", deep), 201, R"({"body":"array","path":["a","v1","b"],"z":"post"})"},
      {RequestText("PUT", "/x", "{ }"), 201, R"({"body":"object","path":["x"],"z":"put"})"},
      {RequestText("DELETE", "/", "1"), 201, R"({"body":"number","path":[""],"z":"delete"})"},
      {RequestText("PUT", "/a/v1", "{"), 405, ""},
      {RequestText("PATCH", "/a/v1"), 405, ""},
      {RequestText("GET", "/a/v1", "{"), 500, ""},
      {RequestText("GET", "/a/v1", " "), 500, ""},
      {RequestText("GET", "/a/v1", "{} x"), 500, ""},
      {RequestText("PUT", "?no-path"), 500, ""},
  };
  RunningServer running(server);
  // One connection carries the whole table, so an error reply must leave it usable for the next
  // request.
  Connection connection = running.Connect();
  for (const auto& [request, status, body] : cases) {
    SCOPED_TRACE(request.substr(0, 80));
    const HTTPResponse response = connection.Exchange(request);
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.body, body);
    // The function's content type may appear only when the function has answered, not on a 405 or
    // 500.
    EXPECT_EQ(response.head.find("Content-Type: a/b") != std::string::npos, status == 201);
  }
}

}  // namespace
}  // namespace WebSocketServer
