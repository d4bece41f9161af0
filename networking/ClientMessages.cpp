#include "networking/ClientMessages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace WebSocketServer {
namespace {

std::uint64_t PhysicalMemory() {
  static const auto bytes = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  return bytes;
}

// Filling a large body would otherwise spend most of its time in page faults.
void PreferHugePages([[maybe_unused]] std::string& reserved) {
#ifdef MADV_HUGEPAGE
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  void* start = reserved.data();
  std::size_t size = reserved.capacity();
  if (std::align(kHugePage, kHugePage, start, size)) madvise(start, size - size % kHugePage, MADV_HUGEPAGE);
#endif
}

// A system that overcommits would grant a size that it can never deliver, so that is not left to the
// allocator.
error_code MakeRoom(std::string& body, std::uint64_t size) {
  if (size <= body.capacity()) return {};
  if (size > PhysicalMemory()) return http::error::bad_alloc;
  try {
    body.reserve(std::max<std::uint64_t>(size, 2 * body.capacity()));
  } catch (const std::bad_alloc&) {
    return http::error::bad_alloc;
  }
  PreferHugePages(body);
  return {};
}

}  // namespace

ClientRequest MakeClientRequest(http::verb verb, std::string_view host, std::string_view target) {
  ClientRequest request(verb, target, kHTTP11);
  request.set(http::field::host, host);
  return request;
}

void SetContentType(http::fields& fields, TMediaType type) {
  if (const char* text = ContentTypeOf(type)) fields.set(http::field::content_type, text);
}

void SetFields(http::fields& fields, const HeaderMap& headers) {
  for (const auto& [name, value] : headers) fields.set(name, value);
}

void ResponseBody::reader::init(const boost::optional<std::uint64_t>& length, error_code& error) {
  error = MakeRoom(body_, length.value_or(0));
}

std::size_t ResponseBody::reader::put(asio::const_buffer bytes, error_code& error) {
  error = MakeRoom(body_, body_.size() + bytes.size());
  if (error) return 0;
  body_.append(static_cast<const char*>(bytes.data()), bytes.size());
  return bytes.size();
}

bool LeavesStrayBytes(const ResponseParser& parser, const beast::flat_buffer& buffer) {
  return buffer.size() != 0 ||
         http::to_status_class(parser.get().result_int()) == http::status_class::informational;
}

}  // namespace WebSocketServer
