/*
 * Replaces a stream's buffer with a recorder that keeps a copy of the output and still passes it
 * on. A stream gets one recorder for the whole process, and a CapturedOutput holds a pointer to it
 * and the text length at its own start, so several can overlap. A mutex in the recorder lets tests
 * read while other threads write.
 */
#include "tests/support/CapturedOutput.h"

#include <iostream>
#include <map>
#include <mutex>

#include "networking/Immortal.h"
#include "networking/Log.h"
#include "tests/support/Waiting.h"

namespace Testing {

// Stays in its stream for good, since background threads may write until the process ends.
class CapturedOutput::Recorder : public std::streambuf {
 public:
  // rdbuf returns the buffer it replaces, so one call installs the recorder and yields the target
  // to forward to.
  explicit Recorder(std::ostream& stream) : original_(stream.rdbuf(this)) {}

  std::size_t Size() {
    const std::lock_guard lock(mutex_);
    return text_.size();
  }

  std::string TextFrom(std::size_t start) {
    const std::lock_guard lock(mutex_);
    return text_.substr(start);
  }

 private:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::lock_guard lock(mutex_);
    text_.append(bytes, count);
    return original_->sputn(bytes, count);
  }

  // There is no put area, so single characters land here. xsputn takes the lock, so this must not
  // hold it.
  int overflow(int byte) override {
    const char character = traits_type::to_char_type(byte);
    xsputn(&character, 1);
    return byte;
  }

  std::mutex mutex_;
  std::string text_;
  std::streambuf* const original_;
};

CapturedOutput::CapturedOutput(std::ostream& stream) {
  static WebSocketServer::Immortal<std::map<std::ostream*, Recorder>> recorders;
  // try_emplace builds a recorder only for a new stream; a second one would wrap the first and
  // print through it.
  recorder_ = &recorders->try_emplace(&stream, stream).first->second;
  start_ = recorder_->Size();
}

std::string CapturedOutput::Text() const { return recorder_->TextFrom(start_); }

std::size_t CapturedOutput::Count(std::string_view piece) const {
  const std::string text = Text();
  std::size_t count = 0;
  // Moves on by a whole match, so overlaps do not count: "aa" is found once in "aaa". The piece
  // must not be empty.
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

bool CapturedOutput::Shows(std::string_view piece, std::size_t times) const {
  return Eventually([&] { return Count(piece) >= times; });
}

CapturedLog::CapturedLog() : CapturedOutput(std::clog) {
  WebSocketServer::SetDefaultLogLevel(WebSocketServer::kLogProgress);
}

CapturedLog::~CapturedLog() { WebSocketServer::ResetLogLevels(); }

}  // namespace Testing
