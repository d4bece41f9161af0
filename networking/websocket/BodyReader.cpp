/*
 * Turns a stream into a length followed by pieces. The constructor reads a first piece and
 * measures the rest by seeking; if that finds nothing, it reads to the end, so the whole body is
 * the first piece. NextPiece gives that piece out, then reads on while it counts unread_ down.
 */
#include "networking/websocket/BodyReader.h"

#include <algorithm>
#include <istream>

namespace WebSocketServer {
namespace {

constexpr std::size_t kPieceSize = 262'144;

}  // namespace

// A piece is read before the stream is measured, because small special files report sizes that they do not
// have.
BodyReader::BodyReader(std::istream& stream) : stream_(stream) {
  ReadMore(kPieceSize);
  // Of 600,000 bytes, 262,144 are read first and 337,856 measured; NextPiece later reads 262,144
  // and 75,712.
  if (stream_.good()) unread_ = MeasureRest();
  while (unread_ == 0 && stream_.good()) ReadMore(kPieceSize);
  length_ = piece_.size() + unread_;
}

bool BodyReader::Failed() const { return stream_.bad(); }

std::string_view BodyReader::NextPiece() {
  if (pieceGiven_) {
    piece_.clear();
    if (unread_ == 0 || Failed()) return {};
    const std::size_t wanted = std::min<std::uint64_t>(unread_, kPieceSize);
    ReadMore(wanted);
    unread_ -= wanted;
    // Checked before the last piece is given out, so a stream that has grown fails while its body
    // is still incomplete.
    const bool grew = unread_ == 0 && stream_.peek() != std::istream::traits_type::eof();
    if (piece_.size() != wanted || grew) stream_.setstate(std::ios::badbit);
  }
  pieceGiven_ = true;
  return Failed() ? std::string_view() : piece_;
}

void BodyReader::ReadMore(std::size_t count) {
  const std::size_t start = piece_.size();
  piece_.resize(start + count);
  stream_.read(&piece_[start], static_cast<std::streamsize>(count));
  piece_.resize(start + stream_.gcount());
  // Reaching the end sets fail together with eof and is no error. Fail alone becomes bad, the one
  // state that Failed looks at.
  if (stream_.fail() && !stream_.eof()) stream_.setstate(std::ios::badbit);
}

// 0 when the stream cannot tell.
std::uint64_t BodyReader::MeasureRest() {
  const std::streampos unknown = -1;
  std::streambuf& buffer = *stream_.rdbuf();
  const std::streampos here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == unknown) return 0;
  const std::streampos end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
  if (end == unknown) return 0;
  if (buffer.pubseekpos(here, std::ios::in) != here) stream_.setstate(std::ios::badbit);
  return std::max<std::streamoff>(end - here, 0);
}

}  // namespace WebSocketServer
