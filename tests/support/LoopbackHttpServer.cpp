/*
 * A single background thread accepts and serves connections in turn, and each of its blocking
 * waits also polls mStopFd, so the destructor's write to that eventfd unwinds whatever the thread
 * is doing. The test's setters write the answer set-up under mMutex, and ServeConnection copies it
 * once per request, so a change affects only later requests. The counters and long-answer flags
 * are atomics the test reads without the lock.
 */
#include "tests/support/LoopbackHttpServer.h"

#include "tests/support/PollUntil.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace corveltest
{
namespace
{
// A request is read until its blank line or until at least this many bytes have arrived; either
// way it is then answered, and any body is left unread.
constexpr size_t kMaxRequestBytes = 64 * 1024;
constexpr size_t kFillerChunkBytes = 64 * 1024;

const char* ReasonPhrase(int status)
{
  switch (status)
  {
  case 200:
    return "OK";
  case 302:
    return "Found";
  case 404:
    return "Not Found";
  default:
    return "Status";
  }
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
  mListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // mStopFd is written once and never read, so after the destructor signals it every later poll on
  // it returns at once; mDropFd is non-blocking so that draining it never waits.
  mStopFd = eventfd(0, EFD_CLOEXEC);
  mDropFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (mListenFd < 0 || mStopFd < 0 || mDropFd < 0 || bind(mListenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(mListenFd, 8) != 0 || getsockname(mListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return; // Port() stays 0; the test fails on it
  mPort = ntohs(address.sin_port);
  // The thread starts only after mPort is known; on any set-up failure no thread runs and the
  // destructor has nothing to join.
  mThread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mGateChanged.notify_all();
  if (mStopFd >= 0)
  {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(mStopFd, &one, sizeof(one));
  }
  // The join comes before the descriptors close, so no poll of the thread is left on a closed
  // descriptor; mStopping and the notify above free it from the gate wait.
  if (mThread.joinable()) mThread.join();
  if (mListenFd >= 0) close(mListenFd);
  if (mStopFd >= 0) close(mStopFd);
  if (mDropFd >= 0) close(mDropFd);
}

void LoopbackHttpServer::AnswerRaw(std::string response)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mMode = Mode::kRaw;
  mResponse = std::move(response);
}

void LoopbackHttpServer::Answer(const std::string& body, int status, const std::string& extraHeaders)
{
  AnswerRaw("HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) +
            "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
}

void LoopbackHttpServer::AnswerLong(const std::string& prefix, size_t totalBytes)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mMode = Mode::kLong;
  mResponse = prefix;
  mLongTotal = std::max(totalBytes, prefix.size());
}

void LoopbackHttpServer::Stall()
{
  std::lock_guard<std::mutex> lock(mMutex);
  mMode = Mode::kStall;
}

void LoopbackHttpServer::DropStalled()
{
  // The round changes before the eventfd is written, so a held connection woken by it sees a new
  // round and leaves; a request read after this increment keeps being held.
  ++mDropRound;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(mDropFd, &one, sizeof(one));
}

void LoopbackHttpServer::DelayAnswers(std::chrono::milliseconds delay)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mDelay = delay;
}

void LoopbackHttpServer::CloseGate()
{
  std::lock_guard<std::mutex> lock(mMutex);
  mGateOpen = false;
}

void LoopbackHttpServer::OpenGate()
{
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mGateOpen = true;
  }
  mGateChanged.notify_all();
}

std::string LoopbackHttpServer::Address() const
{
  return "http://127.0.0.1:" + std::to_string(mPort);
}

std::string LoopbackHttpServer::LastRequestLine() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mLastRequestLine;
}

bool LoopbackHttpServer::WaitFor(int fd, short events) const
{
  pollfd fds[2] = {{fd, events, 0}, {mStopFd, POLLIN, 0}};
  for (;;)
  {
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // The stop descriptor wins: when both are ready the result is false. The wait has no time
    // limit.
    if (ready < 0 || fds[1].revents != 0) return false;
    return fds[0].revents != 0;
  }
}

bool LoopbackHttpServer::Pause(std::chrono::milliseconds delay) const
{
  const auto end = std::chrono::steady_clock::now() + delay;
  for (;;)
  {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    pollfd stop = {mStopFd, POLLIN, 0};
    // The extra millisecond keeps poll from returning just before the end after left was rounded
    // down; the loop then rechecks. A zero delay returns true without polling.
    const int ready = poll(&stop, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 0) return false;
  }
}

void LoopbackHttpServer::HoldUntilDropped(int fd, int dropRound) const
{
  pollfd fds[3] = {{fd, POLLIN, 0}, {mStopFd, POLLIN, 0}, {mDropFd, POLLIN, 0}};
  char buffer[4096];
  while (mDropRound.load() == dropRound)
  {
    const int ready = poll(fds, 3, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return;
    if (fds[2].revents != 0)
    {
      uint64_t count = 0;
      // Reading resets the eventfd's counter to zero, so it does not stay readable; the loop
      // condition then compares the round.
      [[maybe_unused]] const ssize_t got = read(mDropFd, &count, sizeof(count));
    }
    if (fds[0].revents != 0)
    {
      const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return; // the client left
    }
  }
}

bool LoopbackHttpServer::SendAll(int fd, const char* data, size_t size) const
{
  while (size > 0)
  {
    if (!WaitFor(fd, POLLOUT)) return false;
    // MSG_NOSIGNAL makes a send to a client that has gone an error instead of a SIGPIPE; partial
    // sends advance data and repeat.
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

bool LoopbackHttpServer::LongAnswerCompleted() const
{
  PollUntil([this] { return !mLongAnswerSending.load(); }, std::chrono::seconds(10));
  return mLongAnswerCompleted.load();
}

void LoopbackHttpServer::Serve()
{
  while (WaitFor(mListenFd, POLLIN))
  {
    const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    ++mConnections;
    ServeConnection(fd);
    close(fd);
  }
}

void LoopbackHttpServer::ServeConnection(int fd)
{
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes)
  {
    if (!WaitFor(fd, POLLIN)) return;
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  Mode mode;
  std::string response;
  size_t longTotal = 0;
  std::chrono::milliseconds delay{0};
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mLastRequestLine = request.substr(0, request.find("\r\n"));
    mode = mMode;
    response = mResponse;
    longTotal = mLongTotal;
    delay = mDelay;
  }
  // The round is taken before the request is counted, so a DropStalled call made after a test sees
  // Requests() rise ends this hold.
  const int dropRound = mDropRound.load();
  ++mRequests;
  if (mode == Mode::kStall)
  {
    HoldUntilDropped(fd, dropRound);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mMutex);
    // The gate is waited on only after the request was counted, so a test can see the request
    // while its answer is held back.
    mGateChanged.wait(lock, [this] { return mGateOpen || mStopping; });
    if (mStopping) return;
  }
  if (!Pause(delay)) return;

  if (mode == Mode::kRaw)
  {
    SendAll(fd, response.data(), response.size());
  }
  else if (mode == Mode::kLong)
  {
    // The completed flag is cleared before sending starts, so the result of an earlier long answer
    // is not reported for this one.
    mLongAnswerCompleted = false;
    mLongAnswerSending = true;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(longTotal) + "\r\nConnection: close\r\n\r\n" + response;
    bool sending = SendAll(fd, head.data(), head.size());
    const std::string filler(kFillerChunkBytes, 'x');
    // left cannot underflow, since AnswerLong keeps mLongTotal at least the prefix's size. For a
    // 10-byte prefix and 200000 bytes in all, 199990 filler bytes go out as 65536, 65536, 65536
    // and 3382.
    for (size_t left = longTotal - response.size(); sending && left > 0;)
    {
      const size_t chunk = std::min(left, filler.size());
      sending = SendAll(fd, filler.data(), chunk);
      left -= chunk;
    }
    mLongAnswerCompleted = sending;
    mLongAnswerSending = false;
  }
  // Hold the connection until the client leaves (so that it reads everything that was sent) or
  // the server stops.
  shutdown(fd, SHUT_WR);
  // Anything the client still sends is read and dropped; the loop ends at its close, an error or
  // the server's stop.
  while (WaitFor(fd, POLLIN))
  {
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
  }
}

} // namespace corveltest
