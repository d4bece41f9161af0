/*
 * Checks how a request target turns into a decoded path and query and back, how a path picks its
 * handler, and how a path splits into segments. No server or socket is involved. The lookup is
 * observed from the side: a registered factory notes the path it was added under, and the test
 * reads that note after the search.
 */
#include <gtest/gtest.h>

#include "networking/server/HandlerRegistry.h"
#include "networking/server/PathSegments.h"
#include "networking/server/TargetCodec.h"

namespace WebSocketServer {
namespace {

using namespace std::string_literals;

TEST(TargetCodec, Parses) {
  // The target is split before it is decoded, so %3D and %26 end up inside a key or value instead
  // of separating them. A % without two hex digits stays as it is: in "/%%41" the first one
  // remains and %41 becomes A. A raw null byte ends the target, while a decoded %00 is kept in the
  // path. For a repeated key the last value wins, and + is not turned into a blank.
  const struct {
    std::string target, path;
    QueryMap query;
  } cases[] = {
      {"/a%20b+c%2f%3F?x=1&y=%41+", "/a b+c/?", {{"x", "1"}, {"y", "A+"}}},
      {"/?a=1&a=2&&flag&=v&p=q=r&e=", "/", {{"a", "2"}, {"flag", ""}, {"v", ""}, {"q", "r"}, {"e", ""}}},
      {"/x?y?z&a%3Db=c%26d", "/x", {{"y?z", ""}, {"a=b", "c&d"}}},
      {"/p?", "/p", {}},
      {"/a%00b\0c"s, "/a\0b"s, {}},
      {"/docs/50%", "/docs/50%", {}},
      {"/a%zz/%-1/%%41/%4", "/a%zz/%-1/%A/%4", {}},
      {"/a%?a=%G&b=1", "/a%", {{"a", "%G"}, {"b", "1"}}},
  };
  for (const auto& expected : cases) {
    std::string path;
    QueryMap query;
    parseTarget(expected.target, path, query);
    EXPECT_EQ(path, expected.path);
    EXPECT_EQ(query, expected.query) << expected.target;
  }
}

TEST(TargetCodec, Builds) {
  // Slashes and the marks ~-._ pass unescaped, and the raw null byte cuts off the d after it.
  EXPECT_EQ(buildTarget("/a b/c~-._\0d"s, {}), "/a%20b/c~-._");
  // The query comes out in key order, not in the order given, and é is escaped as its two UTF-8
  // bytes.
  EXPECT_EQ(buildTarget("/é", {{"b", "1&2"}, {"a=", "+"}}), "/%C3%A9?a%3D=%2B&b=1%262");
}

TEST(HandlerRegistry, FindsTheLongestPrefixOfWholeSegments) {
  HandlerRegistry handlers;
  std::string called;
  const auto add = [&](const std::string& path) {
    // The path is captured by value because the string made for the call to add is gone by the
    // time the factory runs.
    handlers[path] = [&called, path] {
      called = path;
      return std::make_shared<Handler>();
    };
  };
  // A miss leaves the name from an earlier search in `called`, so the result of findHandler has to
  // be tested before the name is used.
  const auto find = [&](const char* path) { return findHandler(handlers, path) ? called : "none"; };
  for (const char* path : {"/node/v1", "/node/v1/deep", "bare"}) add(path);

  // The last path begins with the text "/node/v1/deep" but does not have "deep" as a whole
  // segment, so the shorter prefix wins.
  for (const char* path : {"/node/v1", "/node/v1/", "/node/v1/a/b", "/node/v1/deeper"}) {
    EXPECT_EQ(find(path), "/node/v1") << path;
  }
  EXPECT_EQ(find("/node/v1/deep/a"), "/node/v1/deep");
  EXPECT_EQ(find("bare/a"), "bare");
  for (const char* path : {"/node/v10", "/node", "/NODE/v1", "/", ""}) EXPECT_EQ(find(path), "none") << path;
  // The empty path is a prefix of everything, so it now catches what found no handler before.
  add("");
  EXPECT_EQ(find("/node/v10"), "");
}

TEST(PathSegments, KeepEmptySegments) {
  // The leading slash opens the first segment and each later slash starts another, so "/a//b/"
  // gives a, an empty one, b and an empty one.
  EXPECT_EQ(splitPath("/a//b/"), (PathSegments{"a", "", "b", ""}));
  EXPECT_EQ(splitPath("/"), PathSegments{""});
  EXPECT_THROW(splitPath(""), std::out_of_range);
}

}  // namespace
}  // namespace WebSocketServer
