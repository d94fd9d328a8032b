#pragma once
// A small HTTP server for tests, on 127.0.0.1 at a port the system picks. One thread serves one
// connection at a time: it reads a request up to its blank line, counts it, and then answers as
// the test told it: with fixed bytes, with a body of many bytes, or not at all (it holds the
// connection until the client leaves, the test drops it or the server is destroyed), and at once or after a delay.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace corveltest
{

class LoopbackHttpServer
{
public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Every later request gets these bytes, as they stand (status line, headers, body).
  void AnswerRaw(std::string response);
  // Every later request gets a response with this status, body and Content-Length.
  void Answer(const std::string& body, int status = 200, const std::string& extraHeaders = "");
  // Every later request gets a 200 whose body is prefix followed by filler, totalBytes long.
  void AnswerLong(const std::string& prefix, size_t totalBytes);
  // Every later request is read and never answered.
  void Stall();
  // Closes the connections held by Stall() now, without an answer, as a service that gives up.
  void DropStalled();
  // Every later answer is sent no sooner than delay after its request was read, as over a slow
  // connection; zero (the default) answers at once.
  void DelayAnswers(std::chrono::milliseconds delay);
  // While the gate is closed, a request is read and counted at once, and its answer waits until
  // the test opens the gate (or the server ends): a test decides when the client hears back.
  void CloseGate();
  void OpenGate();

  // "http://127.0.0.1:PORT", without a trailing slash.
  std::string Address() const;
  int Port() const { return mPort; }
  int Connections() const { return mConnections.load(); }
  int Requests() const { return mRequests.load(); }
  // The first line of the latest request ("GET /path HTTP/1.1").
  std::string LastRequestLine() const;
  // Whether the latest long answer was sent in full (the client read to its end). The client can
  // finish reading before the server thread has noted the end of its sending, so this waits (a few
  // seconds at most) until the server has stopped sending that answer.
  bool LongAnswerCompleted() const;

private:
  enum class Mode
  {
    kRaw,
    kLong,
    kStall
  };

  void Serve();
  void ServeConnection(int fd);
  // Waits until fd is ready for events or the server stops; false on stop, error or time-out.
  bool WaitFor(int fd, short events) const;
  bool SendAll(int fd, const char* data, size_t size) const;
  // Holds a stalled request's connection until the client leaves, the server stops or a drop
  // after dropRound.
  void HoldUntilDropped(int fd, int dropRound) const;
  // Waits for delay; false when the server stops first.
  bool Pause(std::chrono::milliseconds delay) const;

  int mListenFd = -1;
  int mStopFd = -1; // an eventfd that wakes the thread for the end
  int mDropFd = -1; // an eventfd that wakes a held connection for DropStalled
  std::atomic<int> mDropRound{0};
  int mPort = 0;
  std::atomic<int> mConnections{0};
  std::atomic<int> mRequests{0};
  std::atomic<bool> mLongAnswerCompleted{false};
  std::atomic<bool> mLongAnswerSending{false};
  mutable std::mutex mMutex; // guards the answer set-up, the request line and the gate
  std::condition_variable mGateChanged;
  bool mGateOpen = true;
  bool mStopping = false;
  Mode mMode = Mode::kRaw;
  std::string mResponse;
  size_t mLongTotal = 0;
  std::chrono::milliseconds mDelay{0};
  std::string mLastRequestLine;
  std::thread mThread;
};

} // namespace corveltest
