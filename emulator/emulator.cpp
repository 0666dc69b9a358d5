/*
 * Serves emulated devices over loopback TCP, USB-style pseudo-terminals and RS-485 buses. The Add
 * methods describe endpoints, Start opens them and starts one thread running Impl::Loop, and Stop
 * joins it and closes everything. Bytes travel from Read through Parse, which cuts out frames, to
 * Dispatch, which applies faults, asks the Device for a reply, logs the frame and sends or delays
 * the answer. One mutex guards all state; the thread lets go of it only while polling or calling
 * onPtyReopened, so other public calls run between its passes.
 */
#include "emulator/emulator.h"

#include "emulator/pty.h"
#include "emulator/wire_rules.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace emulator {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of an unfinished frame are dropped after this long without more input, so that
// a stray byte cannot hold up the frames after it.
constexpr auto kStaleInput = std::chrono::milliseconds(500);
// Output kept for a peer that does not read, beyond which replies are dropped.
constexpr std::size_t kMaxQueuedOutput = 1 << 20;
// Shortest and longest frame a bus prefix may announce: a block write of one byte is 11
// bytes (10 with no data), the prefix has 10 bits of length.
constexpr int kMinBusFrame = 10;
constexpr int kMaxBusFrame = 1023;

// A device with its scripted misbehaviour. faultFrames counts the requests the fault still has to
// hit, and 0 means that no fault is set.
struct DeviceSlot {
  Device device;
  Fault fault = Fault::None;
  int faultFrames = 0;
  int faultAfter = 0;  // frames still answered normally before the fault starts
  int delayMs = 0;
  int replyDelayMs = 0;  // a slow device's delay of every other reply
};

struct Endpoint {
  EndpointKind kind = EndpointKind::Tcp;
  std::string address;
  std::uint16_t port = 0;
  int listenFd = -1;
  Pty pty;
  std::vector<int> busIds;
  std::map<int, std::unique_ptr<DeviceSlot>> devices;  // by bus id; 0 on TCP and USB
  int sharePortWith = -1;  // a TCP range member takes the port of the range's first endpoint
  std::string deadPath;    // Unopenable: the file standing for the port
};

// One open link. A closed Conn stays in the list until the end of the Loop pass, because callers
// up the stack still hold references to it.
struct Conn {
  std::uint64_t id = 0;
  int fd = -1;
  int endpoint = 0;
  bool pty = false;
  bool closed = false;
  std::vector<std::uint8_t> in, out;
  Clock::time_point lastInput;
};

// A delayed reply. It names its connection by id and not by pointer, since the link may be gone
// when the reply falls due.
struct Pending {
  Clock::time_point due;
  std::uint64_t conn;
  std::vector<std::uint8_t> bytes;
};

void RemoveDeadPath(Endpoint& e) {
  if (!e.deadPath.empty()) ::unlink(e.deadPath.c_str());
  e.deadPath.clear();
}

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

// Methods here expect mu to be held by the caller, apart from Loop, which takes it itself.
struct Emulator::Impl {
  mutable std::mutex mu;
  mutable std::condition_variable logged;
  std::vector<Endpoint> endpoints;
  std::deque<FrameRecord> log;
  std::size_t logCapacity = Emulator::kDefaultLogCapacity;
  std::size_t received = 0, dropped = 0;
  std::map<std::pair<int, int>, std::size_t> counts;  // (endpoint, command)
  std::vector<std::unique_ptr<Conn>> conns;
  std::vector<Pending> pending;
  std::vector<std::pair<int, std::string>> reopened;  // told after the lock is released
  std::thread thread;
  int wakeFd = -1;
  bool running = false;
  std::uint64_t nextConn = 1;
  Emulator* owner = nullptr;

  Endpoint& At(int ep) {
    if (ep < 0 || ep >= int(endpoints.size())) throw std::out_of_range("emulator endpoint");
    return endpoints[std::size_t(ep)];
  }
  // Bus ids count only on RS-485; elsewhere the single device sits under key 0 and busId is
  // ignored. Throws when there is no such device, as on a silent pty.
  DeviceSlot& Slot(int ep, int busId) {
    Endpoint& e = At(ep);
    auto it = e.devices.find(e.kind == EndpointKind::Rs485 ? busId : 0);
    if (it == e.devices.end()) throw std::out_of_range("emulator device");
    return *it->second;
  }

  Conn* AddConn(int fd, int ep, bool pty) {
    auto c = std::make_unique<Conn>();
    c->id = nextConn++;
    c->fd = fd;
    c->endpoint = ep;
    c->pty = pty;
    c->lastInput = Clock::now();
    conns.push_back(std::move(c));
    return conns.back().get();
  }

  Conn* FindConn(std::uint64_t id) {
    for (auto& c : conns)
      if (c->id == id && !c->closed) return c.get();
    return nullptr;
  }

  // Writes as much as the link takes. What remains stays in c.out, and Loop then polls for POLLOUT
  // to continue.
  void Flush(Conn& c) {
    while (!c.out.empty() && !c.closed) {
      // MSG_NOSIGNAL turns a vanished peer into an error return; without it SIGPIPE could end the
      // process.
      const ssize_t n = c.pty ? ::write(c.fd, c.out.data(), c.out.size())
                              : ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
      if (n > 0) {
        c.out.erase(c.out.begin(), c.out.begin() + n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
      } else {
        if (!c.pty) CloseConn(c);
        return;
      }
    }
  }

  void Send(Conn& c, const std::vector<std::uint8_t>& bytes) {
    // A reply that does not fit is dropped whole, so the peer never gets a frame with its tail
    // missing.
    if (c.out.size() + bytes.size() > kMaxQueuedOutput) return;
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    Flush(c);
  }

  void CloseConn(Conn& c) {
    if (c.closed) return;
    c.closed = true;
    // A pty's descriptor belongs to the endpoint's Pty, which closes it; closing it here too could
    // hit a number already reused.
    if (!c.pty) ::close(c.fd);
    c.fd = -1;
  }

  // A pty link closed: the old pair goes away and a new one takes its place.
  void ReopenPty(Conn& c) {
    Endpoint& e = At(c.endpoint);
    c.closed = true;
    c.fd = -1;
    e.pty.Close();
    std::string error;
    if (!e.pty.Open(&error)) return;
    AddConn(e.pty.master, c.endpoint, true);
    // Only queued here because the mutex is held; Loop makes the call once it has let go.
    reopened.emplace_back(c.endpoint, e.pty.path);
  }

  // Totals go up before the log is trimmed, so received and counts still include frames the log
  // has lost.
  void Log(FrameRecord rec) {
    rec.at = Clock::now();
    ++received;
    ++counts[{rec.endpoint, rec.Command()}];
    log.push_back(std::move(rec));
    TrimLog();
    logged.notify_all();
  }
  void TrimLog() {
    while (log.size() > logCapacity) {
      log.pop_front();
      ++dropped;
    }
  }

  // Handles one complete frame; busId is -1 on links without a bus prefix. The record is logged
  // before the reply leaves or the link closes, so it is in place by the time the peer sees the
  // result.
  void Dispatch(Conn& c, std::vector<std::uint8_t> raw, int busId) {
    FrameRecord rec;
    rec.endpoint = c.endpoint;
    rec.busId = busId;
    rec.bytes = std::move(raw);
    const std::vector<std::uint8_t> frame(rec.Frame(), rec.Frame() + rec.FrameLength());
    Endpoint& e = At(c.endpoint);
    auto it = e.devices.find(busId < 0 ? 0 : busId);
    // Nobody lives at this address: the frame is logged as not addressed and gets no answer.
    if (it == e.devices.end()) {
      Log(std::move(rec));
      return;
    }
    DeviceSlot& slot = *it->second;
    rec.addressed = true;
    Fault fault = Fault::None;
    // Frames let through first use up faultAfter and leave faultFrames alone. With 2 to pass and 3
    // to fail, frames 1 and 2 are normal, 3 to 5 are hit and 6 is normal again.
    if (slot.faultFrames > 0 && slot.faultAfter > 0) {
      --slot.faultAfter;
    } else if (slot.faultFrames > 0 && (slot.fault != Fault::WrongMarker || frame[3] == 0)) {
      fault = slot.fault;
      if (--slot.faultFrames == 0) slot.fault = Fault::None;
    }
    rec.fault = fault;
    if (fault == Fault::Silent || fault == Fault::CloseLink) {
      Log(std::move(rec));
      if (fault == Fault::CloseLink) {
        if (c.pty) ReopenPty(c);
        else CloseConn(c);
      }
      return;
    }
    // Silent and CloseLink returned above without reaching the device, so a setter lost that way
    // does not change memory. With the faults below the request is carried out and only its reply
    // suffers.
    std::vector<std::uint8_t> reply = slot.device.Handle(frame);
    switch (fault) {
      // Half the reply but at least one byte: 13 bytes become 6.
      case Fault::Short: reply.resize(std::max<std::size_t>(1, reply.size() / 2)); break;
      case Fault::Garbage:
        for (std::size_t i = 0; i < reply.size(); ++i)
          reply[i] = std::uint8_t(0xA5 ^ (i * 37));
        // The noise must not look like an identify reply, which has the marker in this place.
        if (reply.size() > 4 && reply[4] == kMarker) reply[4] = 0x5A;
        break;
      case Fault::WrongMarker: reply[4] = std::uint8_t(kMarker - 1); break;
      default: break;
    }
    rec.answered = true;
    Log(std::move(rec));
    // A Late fault uses its own delay in place of the device's standing one; the two are not
    // added.
    const int delayMs = fault == Fault::Late ? slot.delayMs : slot.replyDelayMs;
    if (delayMs > 0)
      pending.push_back({Clock::now() + std::chrono::milliseconds(delayMs), c.id, std::move(reply)});
    else
      Send(c, reply);
  }

  // Takes every complete frame out of the connection's input.
  void Parse(Conn& c) {
    const bool bus = At(c.endpoint).kind == EndpointKind::Rs485;
    std::vector<std::uint8_t>& in = c.in;
    // Dropping a single byte after a mismatch lets the search resume at the next one, so a good
    // frame behind stray bytes is still found.
    auto drop = [&](std::size_t n) { in.erase(in.begin(), in.begin() + std::ptrdiff_t(n)); };
    while (!in.empty() && !c.closed) {
      if (bus) {
        if (in.size() < 2) return;
        // The prefix is six bits of bus id and ten of length. 0x15 0x2C means id 5 and length
        // 0x12C = 300; the two prefix bytes are not counted.
        const int length = ((in[0] & 3) << 8) | in[1];
        const int busId = in[0] >> 2;
        if (length < kMinBusFrame || length > kMaxBusFrame) { drop(1); continue; }
        if (in.size() < std::size_t(length) + 2) return;
        const std::uint8_t* f = in.data() + 2;
        // The length the command implies must agree with the prefix, otherwise these two bytes
        // were no prefix.
        if (f[0] != kStart || f[1] != kMarker || f[length - 1] != kEnd ||
            RequestLength(f, std::size_t(length)) != length) {
          drop(1);
          continue;
        }
        // Copied out before the input is erased, and with the prefix still in front.
        std::vector<std::uint8_t> raw(in.begin(), in.begin() + length + 2);
        drop(std::size_t(length) + 2);
        Dispatch(c, std::move(raw), busId);
      } else {
        if (in[0] != kStart) { drop(1); continue; }
        if (in.size() >= 2 && in[1] != kMarker) { drop(1); continue; }
        const int length = RequestLength(in.data(), in.size());
        // A negative length rules out a frame at this position; 0 means more bytes are needed to
        // tell.
        if (length < 0) { drop(1); continue; }
        if (length == 0 || in.size() < std::size_t(length)) return;
        if (in[std::size_t(length) - 1] != kEnd) { drop(1); continue; }
        std::vector<std::uint8_t> raw(in.begin(), in.begin() + length);
        drop(std::size_t(length));
        Dispatch(c, std::move(raw), -1);
      }
    }
  }

  // Reads until the descriptor has nothing more, then parses once. This relies on non-blocking
  // descriptors, as a blocking read would hold the mutex.
  void Read(Conn& c) {
    std::uint8_t buf[4096];
    for (;;) {
      const ssize_t n = ::read(c.fd, buf, sizeof buf);
      if (n > 0) {
        c.in.insert(c.in.end(), buf, buf + n);
        c.lastInput = Clock::now();
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      // End of a TCP connection; a pty whose other side went away waits for a new opener.
      if (!c.pty) CloseConn(c);
      break;
    }
    Parse(c);
  }

  void Accept(int ep) {
    for (;;) {
      const int fd = ::accept(At(ep).listenFd, nullptr, nullptr);
      if (fd < 0) return;
      SetNonBlocking(fd);
      const int one = 1;
      // Replies are small, so they are sent at once and not held back to be merged.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      AddConn(fd, ep, false);
    }
  }

  // Each pass collects the descriptors, waits, serves them, sends due replies and clears up. The
  // mutex is free during the wait, so public calls can change devices then.
  void Loop() {
    std::unique_lock<std::mutex> lock(mu);
    while (running) {
      std::vector<pollfd> fds;
      std::vector<int> listenEp;
      std::vector<Conn*> pollConns;
      // The order is fixed: wake descriptor, listeners, connections. The results are read back by
      // the same positions below.
      fds.push_back({wakeFd, POLLIN, 0});
      for (std::size_t i = 0; i < endpoints.size(); ++i) {
        if (endpoints[i].listenFd >= 0) {
          fds.push_back({endpoints[i].listenFd, POLLIN, 0});
          listenEp.push_back(int(i));
        }
      }
      for (auto& c : conns) {
        if (c->closed) continue;
        fds.push_back({c->fd, short(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
        // These pointers stay good across the unlocked wait, because while the thread runs only
        // this loop removes connections.
        pollConns.push_back(c.get());
      }
      const auto now = Clock::now();
      auto wait = std::chrono::milliseconds(1000);
      // Rounded up so that poll does not return just before the due time: 0.4 ms left waits 1 ms,
      // where 0 would spin.
      for (const Pending& p : pending)
        wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(p.due - now));
      // Unfinished input shortens the wait, so that it is dropped soon after its 500 ms are over.
      for (auto& c : conns)
        if (!c->closed && !c->in.empty()) wait = std::min(wait, std::chrono::milliseconds(100));
      // An overdue reply gives a negative wait, which poll would take as no timeout at all.
      wait = std::max(wait, std::chrono::milliseconds(0));

      lock.unlock();
      ::poll(fds.data(), fds.size(), int(wait.count()));
      lock.lock();
      // Stop may have cleared the flag during the wait.
      if (!running) break;

      if (fds[0].revents & POLLIN) {
        std::uint64_t v;
        // Reading resets the eventfd counter; left set, it would make every later poll return at
        // once.
        [[maybe_unused]] const ssize_t r = ::read(wakeFd, &v, sizeof v);
      }
      for (std::size_t i = 0; i < listenEp.size(); ++i)
        if (fds[1 + i].revents & POLLIN) Accept(listenEp[i]);
      const std::size_t base = 1 + listenEp.size();
      for (std::size_t i = 0; i < pollConns.size(); ++i) {
        Conn& c = *pollConns[i];
        const short ev = fds[base + i].revents;
        if (c.closed) continue;
        if (ev & POLLOUT) Flush(c);
        if (ev & (POLLIN | POLLHUP | POLLERR)) Read(c);
      }
      const auto t = Clock::now();
      for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= t) {
          // A reply whose link has closed meanwhile is thrown away.
          if (Conn* c = FindConn(it->conn)) Send(*c, it->bytes);
          it = pending.erase(it);
        } else {
          ++it;
        }
      }
      for (auto& c : conns)
        if (!c->closed && !c->in.empty() && t - c->lastInput > kStaleInput) c->in.clear();
      conns.erase(std::remove_if(conns.begin(), conns.end(), [](const auto& c) { return c->closed; }),
                  conns.end());
      if (!reopened.empty()) {
        // Moved to a local list because the calls run without the mutex, which lets the callback
        // use the emulator's methods. It runs on this thread, so it must not call Stop, which
        // joins it.
        auto told = std::move(reopened);
        reopened.clear();
        lock.unlock();
        if (owner->onPtyReopened)
          for (auto& [ep, path] : told) owner->onPtyReopened(ep, path);
        lock.lock();
      }
    }
  }

  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t r = ::write(wakeFd, &one, sizeof one);
  }
};

Emulator::Emulator() : d_(std::make_unique<Impl>()) { d_->owner = this; }

// The thread has to be joined before Impl goes, since destroying a joinable std::thread ends the
// program.
Emulator::~Emulator() { Stop(); }

// Returns the endpoint's index, which stays valid because endpoints are not removed. Nothing is
// opened here; an endpoint added while running waits for the next Start after a Stop.
int Emulator::AddTcp(const std::string& address, std::uint16_t port) {
  std::lock_guard<std::mutex> lock(d_->mu);
  Endpoint e;
  e.kind = EndpointKind::Tcp;
  e.address = address;
  e.port = port;
  e.devices[0] = std::make_unique<DeviceSlot>();
  d_->endpoints.push_back(std::move(e));
  return int(d_->endpoints.size()) - 1;
}

std::vector<int> Emulator::AddTcpRange(const std::string& firstAddress, int count,
                                       std::uint16_t port) {
  std::vector<int> out;
  in_addr a{};
  const bool valid = inet_pton(AF_INET, firstAddress.c_str(), &a) == 1;
  for (int k = 0; k < count; ++k) {
    std::string address = firstAddress;  // an invalid one fails in Start
    if (valid) {
      in_addr ak{};
      ak.s_addr = htonl(ntohl(a.s_addr) + std::uint32_t(k));
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &ak, text, sizeof text);
      address = text;
    }
    const int ep = AddTcp(address, port);
    if (!out.empty()) {
      // AddTcp takes and releases the mutex itself, so it can only be taken again after that call.
      std::lock_guard<std::mutex> lock(d_->mu);
      d_->endpoints[std::size_t(ep)].sharePortWith = out.front();
    }
    out.push_back(ep);
  }
  return out;
}

// With no device behind it, the link takes frames and logs them but never answers.
int Emulator::AddSilentPty() {
  std::lock_guard<std::mutex> lock(d_->mu);
  Endpoint e;
  e.kind = EndpointKind::Usb;
  d_->endpoints.push_back(std::move(e));
  return int(d_->endpoints.size()) - 1;
}

int Emulator::AddUnopenablePort() {
  std::lock_guard<std::mutex> lock(d_->mu);
  Endpoint e;
  e.kind = EndpointKind::Unopenable;
  d_->endpoints.push_back(std::move(e));
  return int(d_->endpoints.size()) - 1;
}

int Emulator::AddUsb() {
  std::lock_guard<std::mutex> lock(d_->mu);
  Endpoint e;
  e.kind = EndpointKind::Usb;
  e.devices[0] = std::make_unique<DeviceSlot>();
  d_->endpoints.push_back(std::move(e));
  return int(d_->endpoints.size()) - 1;
}

// The frame prefix has six bits for the id, so only devices with ids 0 to 63 can be reached.
int Emulator::AddRs485(const std::vector<int>& busIds) {
  std::lock_guard<std::mutex> lock(d_->mu);
  Endpoint e;
  e.kind = EndpointKind::Rs485;
  e.busIds = busIds;
  for (int id : busIds) {
    auto slot = std::make_unique<DeviceSlot>();
    slot->device.identity.frameId = std::uint8_t(id);
    slot->device.ResetMemory();  // the bus id is part of the system data
    e.devices[id] = std::move(slot);
  }
  d_->endpoints.push_back(std::move(e));
  return int(d_->endpoints.size()) - 1;
}

// Opens all endpoints or none, and does nothing when already running. On failure the reason goes
// to error, if given, and what was opened is closed again.
bool Emulator::Start(std::string* error) {
  std::lock_guard<std::mutex> lock(d_->mu);
  if (d_->running) return true;
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    for (Endpoint& e : d_->endpoints) {
      if (e.listenFd >= 0) ::close(e.listenFd);
      e.listenFd = -1;
      e.pty.Close();
      RemoveDeadPath(e);
    }
    d_->conns.clear();
    return false;
  };
  for (std::size_t i = 0; i < d_->endpoints.size(); ++i) {
    Endpoint& e = d_->endpoints[i];
    if (e.kind == EndpointKind::Unopenable) {
      // A plain file: it opens as a file, but no terminal settings can be made on it.
      char name[] = "/tmp/dravik-emulator-dead-XXXXXX";
      const int fd = mkstemp(name);
      if (fd < 0) return fail(std::string("mkstemp: ") + std::strerror(errno));
      ::close(fd);
      e.deadPath = name;
    } else if (e.kind == EndpointKind::Tcp) {
      // The range's first endpoint comes earlier in the list, so its real port is already known
      // here, even if it asked for port 0.
      if (e.sharePortWith >= 0) e.port = d_->endpoints[std::size_t(e.sharePortWith)].port;
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_port = htons(e.port);
      if (inet_pton(AF_INET, e.address.c_str(), &sa.sin_addr) != 1)
        return fail("not an IPv4 address: " + e.address);
      // A test peer listens on this machine only.
      if ((ntohl(sa.sin_addr.s_addr) >> 24) != 127)
        return fail("not a loopback address: " + e.address);
      e.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const int one = 1;
      // Lets a restart bind the port while old connections are still in TIME_WAIT.
      setsockopt(e.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      if (e.listenFd < 0 || ::bind(e.listenFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
          ::listen(e.listenFd, 16) != 0)
        return fail("cannot listen on " + e.address + ":" + std::to_string(e.port) + ": " +
                    std::strerror(errno));
      // With port 0 the system chose one. Storing it makes it visible to TcpPort and keeps it for
      // a later Start.
      socklen_t len = sizeof sa;
      getsockname(e.listenFd, reinterpret_cast<sockaddr*>(&sa), &len);
      e.port = ntohs(sa.sin_port);
      SetNonBlocking(e.listenFd);
    } else {
      std::string why;
      if (!e.pty.Open(&why)) return fail("cannot open a pseudo-terminal: " + why);
      // A pty has nothing to accept, so its connection exists from the start.
      d_->AddConn(e.pty.master, int(i), true);
    }
  }
  d_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (d_->wakeFd < 0) return fail(std::string("eventfd: ") + std::strerror(errno));
  d_->running = true;
  // The thread waits for the mutex until Start returns.
  d_->thread = std::thread([this] { d_->Loop(); });
  return true;
}

// Ends the thread and closes every link; delayed replies are lost. Devices, log and counts remain,
// so Start can be called again.
void Emulator::Stop() {
  {
    std::lock_guard<std::mutex> lock(d_->mu);
    if (!d_->running) return;
    d_->running = false;
    // Cuts short a poll that could otherwise last up to a second.
    d_->Wake();
  }
  // The mutex must be free here, since the loop takes it again before it can see that running is
  // false.
  d_->thread.join();
  std::lock_guard<std::mutex> lock(d_->mu);
  for (auto& c : d_->conns) d_->CloseConn(*c);
  d_->conns.clear();
  d_->pending.clear();
  for (Endpoint& e : d_->endpoints) {
    if (e.listenFd >= 0) ::close(e.listenFd);
    e.listenFd = -1;
    e.pty.Close();
    RemoveDeadPath(e);
  }
  ::close(d_->wakeFd);
  d_->wakeFd = -1;
}

int Emulator::EndpointCount() const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return int(d_->endpoints.size());
}

EndpointKind Emulator::Kind(int endpoint) const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->At(endpoint).kind;
}

std::string Emulator::TcpAddress(int endpoint) const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->At(endpoint).address;
}

std::uint16_t Emulator::TcpPort(int endpoint) const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->At(endpoint).port;
}

std::string Emulator::PtyPath(int endpoint) const {
  std::lock_guard<std::mutex> lock(d_->mu);
  const Endpoint& e = d_->At(endpoint);
  return e.kind == EndpointKind::Unopenable ? e.deadPath : e.pty.path;
}

std::vector<int> Emulator::BusIds(int endpoint) const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->At(endpoint).busIds;
}

// fn runs with the mutex held, so no frame is handled halfway through it. It must not call other
// methods of the emulator that lock: the mutex is not recursive and they would hang.
void Emulator::WithDevice(int endpoint, int busId, const std::function<void(Device&)>& fn) {
  std::lock_guard<std::mutex> lock(d_->mu);
  fn(d_->Slot(endpoint, busId).device);
}

// The factory contents depend on the identity, so the memory is rebuilt and earlier edits to it
// are lost.
void Emulator::SetIdentity(int endpoint, int busId, const Identity& identity) {
  WithDevice(endpoint, busId, [&](Device& d) {
    d.identity = identity;
    d.ResetMemory();
  });
}

std::vector<std::uint8_t> Emulator::ReadMemory(int endpoint, int busId, std::uint32_t address,
                                               std::size_t n) {
  std::vector<std::uint8_t> out(n);
  WithDevice(endpoint, busId, [&](Device& d) { d.Read(address, out.data(), n); });
  return out;
}

void Emulator::WriteMemory(int endpoint, int busId, std::uint32_t address,
                           const std::vector<std::uint8_t>& bytes) {
  WithDevice(endpoint, busId, [&](Device& d) { d.Write(address, bytes.data(), bytes.size()); });
}

// Replaces any fault already set on the device. A count of 0 or less clears it, and a negative
// afterFrames counts as 0.
void Emulator::InjectFault(int endpoint, int busId, Fault fault, int frames, int delayMs,
                           int afterFrames) {
  std::lock_guard<std::mutex> lock(d_->mu);
  DeviceSlot& s = d_->Slot(endpoint, busId);
  s.fault = frames > 0 ? fault : Fault::None;
  s.faultFrames = fault == Fault::None ? 0 : std::max(frames, 0);
  s.faultAfter = std::max(afterFrames, 0);
  s.delayMs = delayMs;
}

void Emulator::SetReplyDelay(int endpoint, int busId, int delayMs) {
  std::lock_guard<std::mutex> lock(d_->mu);
  d_->Slot(endpoint, busId).replyDelayMs = std::max(delayMs, 0);
}

// Builds the 26-byte announcement: marker, kind at byte 2 (a negative kind means the model type),
// unique id at 3 to 8, blank-padded name at 9 to 24. Byte 25 is the low byte of the sum of the 25
// before it.
std::vector<std::uint8_t> Emulator::AnnouncementBytes(const Identity& identity, int kind) {
  std::vector<std::uint8_t> d(26, 0);
  d[0] = kMarker;
  d[2] = std::uint8_t(kind < 0 ? identity.modelType : kind);
  std::copy(identity.uniqueId.begin(), identity.uniqueId.end(), d.begin() + 3);
  for (std::size_t i = 0; i < 16; ++i)
    d[9 + i] = i < identity.name.size() ? std::uint8_t(identity.name[i]) : std::uint8_t(' ');
  unsigned sum = 0;
  for (std::size_t i = 0; i < 25; ++i) sum += d[i];
  d[25] = std::uint8_t(sum);
  return d;
}

bool Emulator::Announce(int endpoint, std::uint16_t udpPort, int kind) {
  std::string address;
  std::vector<std::uint8_t> bytes;
  {
    std::lock_guard<std::mutex> lock(d_->mu);
    const Endpoint& e = d_->At(endpoint);
    if (e.kind != EndpointKind::Tcp) return false;
    address = e.address;
    const Device& device = e.devices.at(0)->device;
    // A device in its boot loader announces kind 255, unless the caller names a kind.
    bytes = AnnouncementBytes(device.identity, kind < 0 && device.boot.active ? 255 : kind);
  }
  sockaddr_in from{}, to{};
  from.sin_family = to.sin_family = AF_INET;
  if (inet_pton(AF_INET, address.c_str(), &from.sin_addr) != 1) return false;
  if ((ntohl(from.sin_addr.s_addr) >> 24) != 127) return false;  // loopback only
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(udpPort);
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Binding to the endpoint's own address makes the datagram come from there, which is how a
  // receiver can tell several loopback devices apart.
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                  ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                           sizeof to) == ssize_t(bytes.size());
  ::close(fd);
  return ok;
}

// Reply delays set by SetReplyDelay stay, and late replies already queued are still sent.
void Emulator::ClearFaults() {
  std::lock_guard<std::mutex> lock(d_->mu);
  for (Endpoint& e : d_->endpoints)
    for (auto& [id, s] : e.devices) {
      s->fault = Fault::None;
      s->faultFrames = 0;
      s->faultAfter = 0;
    }
}

std::vector<FrameRecord> Emulator::Frames() const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return {d_->log.begin(), d_->log.end()};
}

// A negative endpoint or command matches all of them. The sum uses the counters, so frames trimmed
// from the log are included.
std::size_t Emulator::FrameCount(int endpoint, int command) const {
  std::lock_guard<std::mutex> lock(d_->mu);
  std::size_t n = 0;
  for (const auto& [key, count] : d_->counts)
    if ((endpoint < 0 || key.first == endpoint) && (command < 0 || key.second == command))
      n += count;
  return n;
}

std::size_t Emulator::FramesReceived() const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->received;
}

std::size_t Emulator::FramesDropped() const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->dropped;
}

// Counting starts again from zero, so a later WaitForFrames counts from here.
void Emulator::ClearLog() {
  std::lock_guard<std::mutex> lock(d_->mu);
  d_->log.clear();
  d_->counts.clear();
  d_->received = d_->dropped = 0;
}

void Emulator::SetLogCapacity(std::size_t frames) {
  std::lock_guard<std::mutex> lock(d_->mu);
  // At least one record is kept, so the newest frame can always be looked at.
  d_->logCapacity = std::max<std::size_t>(frames, 1);
  d_->TrimLog();
}

std::size_t Emulator::LogCapacity() const {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->logCapacity;
}

// True once received reaches count, including frames that came before the call; false when the
// time runs out first.
bool Emulator::WaitForFrames(std::size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(d_->mu);
  return d_->logged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return d_->received >= count; });
}

}  // namespace emulator
