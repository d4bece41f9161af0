#include "networking/websocket/SocketClient.h"

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "networking/Log.h"
#include "networking/LogExcerpt.h"
#include "networking/WireSafety.h"
#include "networking/websocket/HTTPChannel.h"
#include "networking/websocket/WebSocketTransport.h"

namespace WebSocketServer {
namespace {

namespace websocket = beast::websocket;

constexpr std::size_t kLargestMessage = 104'857'600;
constexpr std::chrono::seconds kCloseWait{1};

bool IsQuietEnd(error_code error) { return error == websocket::error::closed || error == asio::error::eof; }

Client::Error NotOpen() { return Client::Error("WriteOnClosedSocket"); }

std::string TextOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& standard) {
    return standard.what();
  } catch (...) {
    return "unknown exception";
  }
}

// One WebSocket session. Its thread connects, upgrades, and then runs the connector's I/O context with one
// read outstanding. That thread alone touches the WebSocket; callers post their steps to it.
template <class Stream>
class SocketClient final : public Client::Impl {
 public:
  SocketClient(Client& owner, std::unique_ptr<Connector<Stream>> connector)
      : Impl(owner), connector_(std::move(connector)) {}

  // Should the join fail, ending the process is better than freeing what the thread still uses.
  // NOLINTNEXTLINE(bugprone-exception-escape)
  ~SocketClient() override {
    Log(kWebSocketTag, kLogProgress, "~SocketClient ", serial_);
    EndSession();
  }

  bool OpenSession(const std::string& target, bool raw) override {
    std::unique_lock lock(sessionMutex_);
    if (std::exchange(attemptUsed_, true)) return open_;
    raw_ = raw;
    sessionThread_ = std::thread(&SocketClient::SessionThread, this, target);
    sessionCondition_.wait(lock, [this] { return upgraded_ || threadEnded_; });
    Log(kWebSocketTag, kLogProgress, "OpenSession ", target);
    return upgraded_;
  }

  bool IsOpen() const override { return open_; }

  void Send(std::string text) override {
    const std::lock_guard lock(sessionMutex_);
    if (!open_) throw NotOpen();
    Post([this, text = std::move(text)] { SendNow(text); });
  }

  void Write(const Client::StreamBuffer& buffer, bool binary) override {
    if (!open_) throw NotOpen();
    if (Loop().get_executor().running_in_this_thread()) return WriteFromHook(buffer.data(), binary);

    // The step may refer to this frame: the wait below ends only when the step has run, or never will.
    bool written = false;
    std::unique_lock lock(sessionMutex_);
    if (!open_) throw NotOpen();
    Post([&] {
      if (!WriteNow(buffer.data(), binary)) return;
      Signal([&] { written = true; });
    });
    sessionCondition_.wait(lock, [&] { return written || threadEnded_; });
    if (written) return;
    if (failure_) std::rethrow_exception(failure_);
    throw NotOpen();
  }

  void CloseSession() override {
    const std::lock_guard lock(sessionMutex_);
    if (!open_.exchange(false)) return;
    Log(kWebSocketTag, kLogProgress, "SocketClient::CloseSession WS#", serial_);
    Post([this] { StartClose(); });
  }

  void EndSession() override {
    CloseSession();
    {
      std::unique_lock lock(sessionMutex_);
      attemptUsed_ = true;
      if (!sessionThread_.joinable()) return;
      abandoned_ = !sessionCondition_.wait_for(lock, kCloseWait, [this] { return threadEnded_; });
      CutOffIfAbandoned();
    }
    sessionThread_.join();
  }

  int Request(Verb verb, const std::string& target, const std::string& body, TMediaType type,
              const BodySink& out) override {
    return http_.Request(verb, target, body, type, out);
  }

  int RequestStream(Verb verb, const std::string& target, std::istream& body, const BodySink& out) override {
    return http_.RequestStream(verb, target, body, out);
  }

 private:
  // Needs sessionMutex_. Shutting the socket down also ends a blocked handshake or write.
  void CutOffIfAbandoned() {
    if (!abandoned_) return;
    Loop().stop();
    if (descriptor_) ::shutdown(*descriptor_, SHUT_RDWR);
  }

  // From here on, everything but Loop and Post runs on the session thread.

  void SessionThread(const std::string& target) {
    Log(kWebSocketTag, kLogProgress, "Open WS#", serial_, " = ", target);
    std::exception_ptr failure;
    if (Upgrade(target)) failure = RunLoop();

    open_ = false;
    SetDescriptor(std::nullopt);
    webSocket_.reset();
    if (closeCompleted_) Log(kWebSocketTag, kLogProgress, "connection deleted ", serial_);
    Signal([&] {
      failure_ = std::move(failure);
      threadEnded_ = true;
    });
  }

  bool Upgrade(const std::string& target) {
    try {
      RequireSafeRequest(connector_->Host(), target, Headers());
      std::unique_ptr<Stream> transport =
          connector_->Connect([this](std::optional<int> descriptor) { SetDescriptor(descriptor); });
      if (!transport) {
        Log(kWebSocketTag, kLogExchanges, "Connect FAILED WS#", serial_);
        return false;
      }
      Handshake(std::move(transport), target);
      return true;
    } catch (const std::exception& failure) {
      Log(kWebSocketTag, kLogExchanges, "Upgrade failed WS#", serial_, " : ", failure.what());
      return false;
    }
  }

  void Handshake(std::unique_ptr<Stream> transport, const std::string& target) {
    webSocket_.emplace(std::move(transport));
    webSocket_->read_message_max(kLargestMessage);
    webSocket_->set_option(websocket::stream_base::decorator(
        [this](websocket::request_type& request) { DecorateRequest(request); }));
    error_code error;
    webSocket_->handshake(connector_->Host(), target, error);
    if (error) throw std::runtime_error(error.message());

    Log(kWebSocketTag, kLogProgress, "WS handshake WS#", serial_, " : OK");
    Signal([&] {
      open_ = true;
      upgraded_ = true;
    });
  }

  void DecorateRequest(websocket::request_type& request) { SetFields(request, Headers()); }

  // Returns what broke the session, if anything did.
  std::exception_ptr RunLoop() {
    try {
      const auto untilStopped = asio::make_work_guard(Loop());
      ReadOne();
      Loop().run();
      return nullptr;
    } catch (...) {
      open_ = false;
      std::exception_ptr failure = std::current_exception();
      Log(kWebSocketTag, kLogFailures, "*** Broken Session : ", TextOf(failure));
      FailPendingCalls(failure);
      return failure;
    }
  }

  void ReadOne() {
    webSocket_->async_read(readBuffer_, [this](error_code error, std::size_t) { OnReadComplete(error); });
  }

  void OnReadComplete(error_code error) {
    if (error) return OnReadFailed(error);
    if (readBuffer_.size() == 0) {
      Log(kWebSocketTag, kLogProgress, "empty message?");
    } else {
      HandleMessage(readBuffer_, webSocket_->got_binary(), raw_);
    }
    if (open_) ReadOne();
  }

  void OnReadFailed(error_code error) {
    const bool aborted = error == asio::error::operation_aborted;
    if (!open_.exchange(false)) {
      if (aborted) return;  // the close has taken the connection over
      Log(kWebSocketTag, kLogProgress, "async_read after close WS#", serial_, " : ", error.message());
    } else if (aborted ||
               IsQuietEnd(error)) {  // an open session's read is aborted when a write met the end first
      Log(kWebSocketTag, kLogProgress, "OnClose WS#", serial_, " : ", error.message());
    } else {
      Log(kWebSocketTag, kLogFailures, "READ ERROR ", " : ", error, " : ", error.message());
      throw Client::Error("ReadError");
    }
    Loop().stop();
  }

  void SendNow(const std::string& text) {
    Log(kRpcTag, kLogProgress, "<<", [&] { return LogExcerpt(text, true); });
    WriteNow(asio::buffer(text), false);
  }

  // False when the session is already ending, and nothing was written.
  bool WriteNow(asio::const_buffer message, bool binary) {
    if (!webSocket_->is_open()) return false;
    error_code error;
    webSocket_->binary(binary);
    webSocket_->write(message, error);
    if (!error || IsQuietEnd(error)) return true;
    open_ = false;
    Log(kWebSocketTag, kLogFailures, "WRITE ERROR on WS#", serial_, " : ", error, " : ", error.message());
    throw Client::Error("WriteError");
  }

  // The hook may swallow the exception, so the loop is given one of its own.
  void WriteFromHook(asio::const_buffer message, bool binary) {
    try {
      if (WriteNow(message, binary)) return;
    } catch (const Client::Error& failure) {
      Post([failure] { throw Client::Error(failure); });
      throw;
    }
    throw NotOpen();
  }

  void StartClose() {
    webSocket_->async_close(websocket::close_code::normal,
                            [this](error_code error) { OnCloseComplete(error); });
  }

  void OnCloseComplete(error_code error) {
    if (error) {
      Log(kWebSocketTag, kLogProgress, "async_close FAILED on WS#", serial_, " : ", error.message());
    } else {
      Log(kWebSocketTag, kLogProgress, "async_close completed on WS#", serial_);
    }
    closeCompleted_ = true;
    Loop().stop();
  }

  void SetDescriptor(std::optional<int> descriptor) {
    const std::lock_guard lock(sessionMutex_);
    descriptor_ = descriptor;
    CutOffIfAbandoned();
  }

  template <class Change>
  void Signal(Change change) {
    const std::lock_guard lock(sessionMutex_);
    change();
    sessionCondition_.notify_all();
  }

  asio::io_context& Loop() { return connector_->IoContext(); }

  template <class Step>
  void Post(Step step) {
    asio::post(Loop(), std::move(step));
  }

  static inline std::atomic<std::uint64_t> serialCounter{0};  // one for each kind of stream

  const std::uint64_t serial_ = ++serialCounter;
  const std::unique_ptr<Connector<Stream>> connector_;
  HTTPChannel<Stream> http_{*connector_, Headers()};
  std::thread sessionThread_;
  std::atomic<bool> open_ = false;

  // Guards the six below. Steps are posted under it, so none gets in behind the close.
  std::mutex sessionMutex_;
  bool attemptUsed_ = false;
  bool upgraded_ = false;
  bool threadEnded_ = false;
  bool abandoned_ = false;  // EndSession has waited long enough
  std::exception_ptr failure_;
  std::optional<int> descriptor_;  // of the session's socket, while that is certain to be open
  std::condition_variable sessionCondition_;

  // The session thread's own.
  bool raw_ = false;
  bool closeCompleted_ = false;
  std::optional<websocket::stream<WebSocketTransport<Stream>, false>> webSocket_;
  Client::StreamBuffer readBuffer_;
};

}  // namespace

std::unique_ptr<Client::Impl> MakeSocketClient(Client& owner, const Address& address) {
  if (address.secure) {
    return std::make_unique<SocketClient<TlsStream>>(
        owner, std::make_unique<SecureConnector>(address.host, address.port));
  }
  return std::make_unique<SocketClient<tcp::socket>>(
      owner, std::make_unique<NormalConnector>(address.host, address.port));
}

}  // namespace WebSocketServer
