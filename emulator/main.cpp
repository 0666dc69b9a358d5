// dravik-emulator [--tcp ADDR:PORT]... [--tcp-range ADDR:PORT:COUNT]... [--usb]
//                 [--rs485 ID,ID,...] [--silent-pty] [--dead-port] [--model N] [--name TEXT]
//                 [--uid HEX12] [--model-of K:N]... [--uid-of K:HEX12]... [--announce PORT]
//                 [--dyneq-of K]... [--fir-inputs-of K]... [--moving-levels] [--reply-delay MS] [--edits SECONDS] [--log-frames FILE]
//                 [--dump-memory DIR]
// Prints one line per endpoint when ready and runs until SIGINT or SIGTERM. Devices are
// numbered K = 0, 1, ... in the order of the lines printed (a bus's ids in order).
// --log-frames appends one line per frame received to FILE, about once a second.
// --dump-memory writes each device's memory to DIR/device-K.bin on SIGUSR1 and at exit.

#include "emulator/device_edits.h"
#include "emulator/emulator.h"
#include "emulator/factory.h"
#include "emulator/parameters.h"
#include "emulator/plugin_area.h"
#include "program_info.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <pthread.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The input EQ mode of PEQ bands and a FIR (13 or 17 bands with the model).
constexpr int kFirEqMode = 2;

constexpr char kUsage[] =
    "usage: dravik-emulator [--tcp ADDR:PORT]... [--tcp-range ADDR:PORT:COUNT]..."
    " [--usb] [--rs485 ID,ID,...] [--silent-pty] [--dead-port] [--model N]"
    " [--name TEXT] [--uid HEX12] [--model-of K:N]... [--uid-of K:HEX12]..."
    " [--announce PORT] [--dyneq-of K]... [--fir-inputs-of K]... [--moving-levels] [--reply-delay MS] [--edits SECONDS] [--log-frames FILE]"
    " [--dump-memory DIR]\n";

// The returned 2 becomes the exit status, which sets a refused command line apart from the 1 that
// main returns when the emulator cannot start.
int Usage(const std::string& why) {
  std::cerr << "dravik-emulator: " << why << "\n" << kUsage;
  return 2;
}

int Help() {
  const std::string help = std::string(kUsage) +
      "Emulates loudspeaker DSP processors on loopback TCP and on pseudo-terminals (USB and\n"
      "an RS-485 bus), prints one line per endpoint when ready and runs until stopped.\n"
      "Devices are numbered K = 0, 1, ... in the order of the lines printed.\n"
      "\n"
      "  --tcp ADDR:PORT             a device on a loopback TCP address (port 0: any free one)\n"
      "  --tcp-range ADDR:PORT:COUNT COUNT devices on consecutive loopback addresses\n"
      "  --usb                       a device on a pseudo-terminal, as a USB serial port\n"
      "  --rs485 ID,ID,...           an RS-485 bus with these ids on a pseudo-terminal\n"
      "  --silent-pty                a port that never answers\n"
      "  --dead-port                 a port that fails to open\n"
      "  --model N, --name TEXT, --uid HEX12\n"
      "                              the model type, name and unique id of every device\n"
      "  --model-of K:N, --uid-of K:HEX12\n"
      "                              the model type or unique id of device K\n"
      "  --announce PORT             every TCP device announces itself to 127.0.0.1:PORT\n"
      "  --dyneq-of K                device K runs the dynamic-EQ plug-in\n"
      "  --fir-inputs-of K           device K's inputs start with PEQ bands and a FIR\n"
      "  --moving-levels             the meters move\n"
      "  --reply-delay MS            every reply is held back MS milliseconds\n"
      "  --edits SECONDS             the first device renames itself and flips a mute\n"
      "  --log-frames FILE           one line per frame received is appended to FILE\n"
      "  --dump-memory DIR           each device's memory goes to DIR/device-K.bin on SIGUSR1\n"
      "                              and at exit\n"
      "  -h, --help                  print this help and exit\n"
      "  -v, --version               print the version and exit\n";
  return program_info::Answer(program_info::Ask::Help, "dravik-emulator", help.c_str());
}

// Accepts plain decimal digits only, so signs, spaces and empty text fail. `out` is also written
// when the number is out of range: "70000" against a limit of 65535 returns false but leaves 70000
// in it, so callers use it only after true.
bool ParseInt(const std::string& s, int lo, int hi, int& out) {
  // Six digits at most keep the value below 1000000, so std::stoi can neither overflow nor throw.
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoi(s);
  return out >= lo && out <= hi;
}

// Reads two digits per byte in the order written: "0A1B2C3D4E5F" gives uid[0] = 10 and uid[5] =
// 95. A failure at a later pair leaves the earlier bytes already changed.
bool ParseUid(const std::string& s, std::array<std::uint8_t, 6>& uid) {
  if (s.size() != 12) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string byte = s.substr(2 * i, 2);
    char* end = nullptr;
    const long v = std::strtol(byte.c_str(), &end, 16);
    // strtol stops at the first character that is not a hex digit, so for "1G" the end pointer has
    // moved by one only and the pair is refused.
    if (end != byte.c_str() + 2) return false;
    uid[i] = std::uint8_t(v);
  }
  return true;
}

std::string Join(const std::vector<int>& ids) {
  std::ostringstream o;
  for (std::size_t i = 0; i < ids.size(); ++i) o << (i ? "," : "") << ids[i];
  return o.str();
}

// What the command line asks for.
struct Options {
  struct TcpArg {
    std::string address;
    int port;
  };
  std::vector<TcpArg> tcp;
  struct RangeArg {
    std::string address;
    int port, count;
  };
  std::vector<RangeArg> ranges;
  bool usb = false, silentPty = false, deadPort = false, movingLevels = false;
  int announcePort = 0, editSeconds = 0, replyDelayMs = 0;
  std::string logPath, dumpDir;
  // Keyed by device number. A repeated option for the same device replaces the earlier value, and
  // whether that device exists is checked in SetUpDevices, once the devices can be counted.
  std::map<int, int> modelOf;
  std::map<int, std::array<std::uint8_t, 6>> uidOf;
  std::set<int> dynEqOf, firInputsOf;
  std::vector<int> busIds;
  emulator::Identity identity;
  // Tells SetUpDevices whether to add the device number to the last id byte or to overwrite that
  // byte with it.
  bool uidGiven = false;
};

// Takes the argument's value from the command line: false when there is none.
using ValueReader = std::function<bool(std::string&)>;

// NotMine lets ReadArguments offer the argument to the next reader; Bad comes with `why` filled in
// and ends the parsing.
enum class Read { NotMine, Done, Bad };

// The endpoints and how the emulator runs.
Read ReadEndpointArgument(const std::string& a, const ValueReader& value, Options& o, std::string& why) {
  auto bad = [&why](std::string text) {
    why = std::move(text);
    return Read::Bad;
  };
  std::string v;
  if (a == "--usb") {
    o.usb = true;
  } else if (a == "--announce") {
    // The order of the tests matters here and in the branches like it: value() takes the next
    // argument into v, and ParseInt runs only if there was one.
    if (!value(v) || !ParseInt(v, 1, 65535, o.announcePort)) return bad("--announce takes a UDP port");
  } else if (a == "--moving-levels") {
    o.movingLevels = true;
  } else if (a == "--reply-delay") {
    if (!value(v) || !ParseInt(v, 1, 10000, o.replyDelayMs)) return bad("--reply-delay takes 1..10000 ms");
  } else if (a == "--edits") {
    if (!value(v) || !ParseInt(v, 1, 3600, o.editSeconds)) return bad("--edits takes 1..3600 seconds");
  } else if (a == "--log-frames") {
    // An empty path is refused because main reads an empty logPath as no log wanted.
    if (!value(o.logPath) || o.logPath.empty()) return bad("--log-frames needs a file");
  } else if (a == "--dump-memory") {
    if (!value(o.dumpDir) || o.dumpDir.empty()) return bad("--dump-memory needs a folder");
  } else if (a == "--silent-pty") {
    o.silentPty = true;
  } else if (a == "--dead-port") {
    o.deadPort = true;
  } else if (a == "--tcp-range") {
    if (!value(v)) return bad("--tcp-range needs ADDR:PORT:COUNT");
    const auto c2 = v.rfind(':');
    // With the only colon at position 0, c2 - 1 would wrap round to npos and the second search
    // would find that same colon again.
    const auto c1 = c2 == std::string::npos || c2 == 0 ? std::string::npos : v.rfind(':', c2 - 1);
    int port = 0, count = 0;
    if (c1 == std::string::npos || !ParseInt(v.substr(c1 + 1, c2 - c1 - 1), 0, 65535, port) ||
        !ParseInt(v.substr(c2 + 1), 1, 32, count))
      return bad("bad --tcp-range " + v);
    o.ranges.push_back({v.substr(0, c1), port, count});
  } else if (a == "--tcp") {
    if (!value(v)) return bad("--tcp needs ADDR:PORT");
    // The last colon separates the port, so "[::1]:80" keeps "[::1]" as its address.
    const auto colon = v.rfind(':');
    int port = 0;
    if (colon == std::string::npos || !ParseInt(v.substr(colon + 1), 0, 65535, port))
      return bad("bad --tcp " + v);
    o.tcp.push_back({v.substr(0, colon), port});
  } else if (a == "--rs485") {
    if (!value(v)) return bad("--rs485 needs ID,ID,...");
    std::stringstream ss(v);
    std::string item;
    // "1,,2" yields an empty item, which ParseInt refuses, while a trailing comma yields no item
    // at all. Ids from a repeated --rs485 are appended to the same list, so there is one bus at
    // most.
    while (std::getline(ss, item, ',')) {
      int id = 0;
      if (!ParseInt(item, 1, 63, id)) return bad("bad bus id " + item);
      o.busIds.push_back(id);
    }
    // Reached with an empty value, from which getline gives no items and the loop has nothing to
    // refuse.
    if (o.busIds.empty()) return bad("--rs485 needs at least one id");
  } else {
    return Read::NotMine;
  }
  return Read::Done;
}

// What the devices are: every device's identity, or one device's by its number.
Read ReadDeviceArgument(const std::string& a, const ValueReader& value, Options& o, std::string& why) {
  auto bad = [&why](std::string text) {
    why = std::move(text);
    return Read::Bad;
  };
  std::string v;
  if (a == "--model-of" || a == "--uid-of") {
    if (!value(v)) return bad(a + " needs K:VALUE");
    const auto colon = v.find(':');
    int k = 0;
    // The limit of 1000 only bounds the syntax; SetUpDevices later refuses numbers past the last
    // device.
    if (colon == std::string::npos || !ParseInt(v.substr(0, colon), 0, 1000, k)) return bad("bad " + a + " " + v);
    const std::string rest = v.substr(colon + 1);
    if (a == "--model-of") {
      int m = 0;
      if (!ParseInt(rest, 0, 14, m)) return bad("--model-of takes K:0..14");
      o.modelOf[k] = m;
    } else {
      std::array<std::uint8_t, 6> uid{};
      if (!ParseUid(rest, uid)) return bad("--uid-of takes K:HEX12");
      o.uidOf[k] = uid;
    }
  } else if (a == "--dyneq-of") {
    int k = 0;
    if (!value(v) || !ParseInt(v, 0, 1000, k)) return bad("--dyneq-of takes a device number");
    o.dynEqOf.insert(k);
  } else if (a == "--fir-inputs-of") {
    int k = 0;
    if (!value(v) || !ParseInt(v, 0, 1000, k)) return bad("--fir-inputs-of takes a device number");
    o.firInputsOf.insert(k);
  } else if (a == "--model") {
    int m = 0;
    if (!value(v) || !ParseInt(v, 0, 14, m)) return bad("--model takes 0..14");
    o.identity.modelType = std::uint8_t(m);
  } else if (a == "--name") {
    // The limit counts bytes, so a UTF-8 name with accented letters fits fewer than 16 characters.
    // An empty name passes.
    if (!value(v) || v.size() > 16) return bad("--name takes up to 16 characters");
    o.identity.name = v;
  } else if (a == "--uid") {
    if (!value(v) || !ParseUid(v, o.identity.uniqueId)) return bad("--uid takes 12 hex digits");
    o.uidGiven = true;
  } else {
    return Read::NotMine;
  }
  return Read::Done;
}

// Reads the command line into `o`: false with `why` set at the first bad argument.
bool ReadArguments(int argc, char** argv, Options& o, std::string& why) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Captures the loop's i by reference and advances it, so that a value is not read again as an
    // option. The next argument is taken whatever it looks like: "--name --usb" sets the name to
    // "--usb" and adds no port.
    const ValueReader value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    // The endpoint reader goes first and the device reader sees only what it declined; an argument
    // that both decline is unknown.
    Read r = ReadEndpointArgument(a, value, o, why);
    if (r == Read::NotMine) r = ReadDeviceArgument(a, value, o, why);
    if (r == Read::Bad) return false;
    if (r == Read::NotMine) {
      why = "unknown argument " + a;
      return false;
    }
  }
  // Options such as --announce or --edits do not count here, as they add no endpoint; a silent or
  // dead port alone is enough.
  if (o.tcp.empty() && o.ranges.empty() && !o.usb && o.busIds.empty() && !o.silentPty && !o.deadPort) {
    why = "no endpoint given";
    return false;
  }
  return true;
}

// The devices behind an endpoint: a bus's ids, or the one device (id 0).
std::vector<int> DeviceIds(emulator::Emulator& emu, int ep) {
  // Loops over the endpoints and then over these ids visit the devices in the order in which they
  // are numbered, so SetUpDevices and DumpMemory agree on K.
  return emu.Kind(ep) == emulator::EndpointKind::Rs485 ? emu.BusIds(ep) : std::vector<int>{0};
}

// Gives every device the identity (the unique ids differ by the device's number) and what
// the options ask of it by number; false with `why` set when an option names a device there
// is not, or asks what its model cannot run.
bool SetUpDevices(emulator::Emulator& emu, const Options& o, const std::vector<int>& endpoints, std::string& why) {
  // Counts devices, not endpoints: one TCP endpoint followed by a bus with ids 5 and 9 makes
  // devices 0, 1 and 2.
  int k = 0;
  for (int ep : endpoints) {
    for (int id : DeviceIds(emu, ep)) {
      emulator::Identity own = o.identity;
      // Without --uid the last byte becomes the device number. With it the number is added modulo
      // 256: a last byte of 0xFF stays so for device 0 and becomes 0x00 for device 1.
      if (!o.uidGiven) own.uniqueId[5] = std::uint8_t(k);
      else own.uniqueId[5] = std::uint8_t(own.uniqueId[5] + k);
      // Id 0 stands for the one device of an endpoint that is not a bus, and such a device gets
      // frame id 1.
      own.frameId = id > 0 ? std::uint8_t(id) : 1;
      // The settings for a single device come after the general ones, so they win; an id from
      // --uid-of is used exactly as given, with no number added.
      if (auto m = o.modelOf.find(k); m != o.modelOf.end()) own.modelType = std::uint8_t(m->second);
      if (auto u = o.uidOf.find(k); u != o.uidOf.end()) own.uniqueId = u->second;
      emu.SetIdentity(ep, id, own);
      if (o.dynEqOf.count(k) != 0) {
        // Tests the device's own model, after --model-of has been applied, not the general one
        // from --model.
        if (!emulator::HasPlugin(own.modelType)) {
          why = "--dyneq-of names device " + std::to_string(k) + ", whose model runs no plug-in";
          return false;
        }
        emu.WithDevice(ep, id, [](emulator::Device& d) { emulator::RunDynEq(d.memory); });
      }
      if (o.firInputsOf.count(k) != 0)
        emu.WithDevice(ep, id, [&own](emulator::Device& d) {
          // Besides storing the mode, SetInputEqMode resets the input's bands to that mode's
          // defaults and loads a flat one-tap FIR, so this discards what the input held before.
          for (int in = 0; in < emulator::EmulatedInputs(own.modelType); ++in) emulator::SetInputEqMode(d, in, kFirEqMode);
        });
      ++k;
    }
  }
  // By now k is the number of devices, and since numbering starts at 0, K equal to k is already
  // past the end: with three devices, --model-of 3:1 fails as "device 3 of 3".
  auto past = [&](const char* option, int K) {
    why = std::string(option) + " names device " + std::to_string(K) + " of " + std::to_string(k);
    return false;
  };
  for (const auto& [K, m] : o.modelOf)
    if (K >= k) return past("--model-of", K);
  for (int K : o.dynEqOf)
    if (K >= k) return past("--dyneq-of", K);
  for (int K : o.firInputsOf)
    if (K >= k) return past("--fir-inputs-of", K);
  for (const auto& [K, u] : o.uidOf)
    if (K >= k) return past("--uid-of", K);
  return true;
}

// The endpoints as the lines a caller waits for: one line each, then the deviceless ports.
void PrintEndpoints(emulator::Emulator& emu, const std::vector<int>& endpoints, const std::vector<int>& deviceless) {
  for (int ep : endpoints) {
    switch (emu.Kind(ep)) {
      case emulator::EndpointKind::Tcp:
        // The port is asked of the emulator rather than taken from the options, because port 0 on
        // the command line means any free one.
        std::cout << "tcp " << emu.TcpAddress(ep) << ":" << emu.TcpPort(ep) << "\n";
        break;
      case emulator::EndpointKind::Usb: std::cout << "usb " << emu.PtyPath(ep) << "\n"; break;
      case emulator::EndpointKind::Rs485:
        std::cout << "rs485 " << emu.PtyPath(ep) << " ids " << Join(emu.BusIds(ep)) << "\n";
        break;
      // main puts the unopenable port in the deviceless list, so this case only completes the
      // switch.
      case emulator::EndpointKind::Unopenable: break;
    }
  }
  for (int ep : deviceless)
    std::cout << (emu.Kind(ep) == emulator::EndpointKind::Usb ? "silent " : "dead ")
              << emu.PtyPath(ep) << "\n";
  // Output to a pipe is buffered in blocks, so without the flush a waiting caller might not see
  // the lines while the emulator runs.
  std::cout << std::flush;
}

// Writes each device's whole memory to dir/device-K.bin, K as the devices are numbered;
// each file through a temporary and a rename, so that a reader never sees half a dump.
bool DumpMemory(emulator::Emulator& emu, const std::vector<int>& endpoints, const std::string& dir) {
  bool ok = true;
  int k = 0;
  for (int ep : endpoints)
    for (int id : DeviceIds(emu, ep)) {
      std::vector<std::uint8_t> memory;
      // The callback only copies the memory; the slower file work then uses the copy, outside the
      // callback.
      emu.WithDevice(ep, id, [&memory](emulator::Device& d) { memory = d.memory; });
      const std::string path = dir + "/device-" + std::to_string(k++) + ".bin";
      {
        // The inner block ends the stream's life, so the temporary is flushed and closed before it
        // is renamed.
        std::ofstream out(path + ".part", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(memory.data()), std::streamsize(memory.size()));
        ok = ok && bool(out);
      }
      ok = ok && std::rename((path + ".part").c_str(), path.c_str()) == 0;
    }
  if (!ok) std::cerr << "dravik-emulator: cannot write the memory dumps to " << dir << "\n";
  return ok;
}

// Each frame received since the last call: where it came in, the bus id, the command,
// whether a device took it, and its bytes.
class FrameLog {
 public:
  // Keeps a reference, so the emulator must outlive the log; main declares it first.
  explicit FrameLog(emulator::Emulator& emu) : emu_(emu) {}
  bool Open(const std::string& path) {
    // Append mode keeps the lines of earlier runs.
    log_.open(path, std::ios::app);
    return bool(log_);
  }
  bool IsOpen() const { return log_.is_open(); }
  void WriteNew() {
    if (!log_.is_open()) return;
    const std::vector<emulator::FrameRecord> frames = emu_.Frames();
    const std::size_t first = emu_.FramesDropped();  // the log's first frame
    // Frames are numbered from the start of the run, while the emulator holds only the later ones.
    // With 120 dropped, 50 held and logged_ at 100, total is 170: the log notes 20 frames not
    // logged and then writes frames 120 to 169, which are entries 0 to 49 of the vector.
    const std::size_t total = first + frames.size();
    if (logged_ < first) log_ << "(" << first - logged_ << " frames not logged)\n";
    for (std::size_t i = std::max(logged_, first); i < total; ++i) {
      const emulator::FrameRecord& f = frames[i - first];
      const char* kind = emu_.Kind(f.endpoint) == emulator::EndpointKind::Tcp   ? "tcp"
                         : emu_.Kind(f.endpoint) == emulator::EndpointKind::Usb ? "usb"
                                                                                : "rs485";
      log_ << kind << " endpoint " << f.endpoint << " bus " << f.busId << " command " << int(f.Command())
           << (f.addressed ? " taken" : " nobody") << (f.answered ? " answered" : "") << " :";
      // At most 24 bytes are shown, and " ..." marks a longer frame. setw holds for one value
      // only, so it is repeated for each byte, and std::dec is restored because hex would
      // otherwise carry over to the endpoint and command numbers of the next line.
      for (std::size_t b = 0; b < f.bytes.size() && b < 24; ++b)
        log_ << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(f.bytes[b]) << std::dec;
      log_ << (f.bytes.size() > 24 ? " ...\n" : "\n");
    }
    // Moves past the skipped frames as well as the written ones, so neither is reported twice.
    logged_ = total;
    log_.flush();
  }

 private:
  emulator::Emulator& emu_;
  std::ofstream log_;
  std::size_t logged_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Help and version are answered before the parsing, which would refuse a command line without an
  // endpoint.
  switch (program_info::AskedOnCommandLine(argc, argv)) {
    case program_info::Ask::Help: return Help();
    case program_info::Ask::Version: return program_info::Answer(program_info::Ask::Version, "dravik-emulator", "");
    case program_info::Ask::Nothing: break;
  }
  Options o;
  std::string why;
  if (!ReadArguments(argc, argv, o, why)) return Usage(why);

  // Signals are taken by sigwait below; the emulator's thread must not get them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGUSR1);
  // A thread inherits the signal mask of the one that creates it, so the blocking must come before
  // the emulator is built and started. It also keeps SIGUSR1 from ending the process by its
  // default action when no dump folder is set.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  emulator::Emulator emu;
  std::vector<int> endpoints;
  for (const Options::TcpArg& t : o.tcp) endpoints.push_back(emu.AddTcp(t.address, std::uint16_t(t.port)));
  for (const Options::RangeArg& r : o.ranges)
    for (int ep : emu.AddTcpRange(r.address, r.count, std::uint16_t(r.port))) endpoints.push_back(ep);
  if (o.usb) endpoints.push_back(emu.AddUsb());
  if (!o.busIds.empty()) endpoints.push_back(emu.AddRs485(o.busIds));
  // Kept apart so that the loops over devices skip these ports and they take no device number.
  std::vector<int> deviceless;
  if (o.silentPty) deviceless.push_back(emu.AddSilentPty());
  if (o.deadPort) deviceless.push_back(emu.AddUnopenablePort());
  // Runs before Start, so that devices have their identities and modes before the emulator begins
  // to run.
  if (!SetUpDevices(emu, o, endpoints, why)) return Usage(why);

  // Set before Start and prints the same line format as PrintEndpoints, so a caller can read a new
  // path as it read the first; std::endl flushes it at once.
  emu.onPtyReopened = [&emu](int ep, const std::string& path) {
    if (emu.Kind(ep) == emulator::EndpointKind::Usb)
      std::cout << "usb " << path << std::endl;
    else
      std::cout << "rs485 " << path << " ids " << Join(emu.BusIds(ep)) << std::endl;
  };

  std::string error;
  if (!emu.Start(&error)) {
    std::cerr << "dravik-emulator: " << error << "\n";
    return 1;
  }
  if (o.replyDelayMs > 0)
    for (int ep : endpoints)
      for (int id : DeviceIds(emu, ep)) emu.SetReplyDelay(ep, id, o.replyDelayMs);
  if (o.movingLevels)
    for (int ep : endpoints)
      for (int id : DeviceIds(emu, ep))
        emu.WithDevice(ep, id, [](emulator::Device& d) { d.statusScript.movingLevels = true; });
  // Comes after the reply delays and moving levels are set, so a caller that waits for these lines
  // meets devices already configured.
  PrintEndpoints(emu, endpoints, deviceless);

  FrameLog log(emu);
  if (!o.logPath.empty() && !log.Open(o.logPath)) return Usage("cannot write " + o.logPath);

  // Every TCP device announces itself to loopback every two seconds when asked to; the
  // first device changes on its own every `editSeconds`.
  for (int second = 1;; ++second) {
    log.WriteNew();
    // Odd passes make the first announcement go out at once, on pass 1, and not two seconds later.
    if (o.announcePort > 0 && second % 2 == 1)
      for (int ep : endpoints)
        if (emu.Kind(ep) == emulator::EndpointKind::Tcp) emu.Announce(ep, std::uint16_t(o.announcePort));
    // The edit gets its own running number: with --edits 10, pass 10 makes edit 1 and pass 20
    // makes edit 2. The empty test guards endpoints[0] when there are only deviceless ports.
    if (o.editSeconds > 0 && !endpoints.empty() && second % o.editSeconds == 0)
      emu.WithDevice(endpoints[0], [&](emulator::Device& d) { emulator::DemoEdit(d, second / o.editSeconds); });
    const timespec period{1, 0};
    const bool timed = o.announcePort > 0 || o.editSeconds > 0 || log.IsOpen();
    // With nothing periodic to do, the null timeout makes Linux wait until a signal arrives, so an
    // idle emulator does not wake this thread every second.
    const int sig = sigtimedwait(&stop, nullptr, timed ? &period : nullptr);
    if (sig == SIGUSR1) {
      if (!o.dumpDir.empty()) DumpMemory(emu, endpoints, o.dumpDir);
      continue;
    }
    // A timeout returns -1 and the loop goes on; SIGUSR1 was handled above, so a positive value
    // here is SIGINT or SIGTERM.
    if (sig > 0) break;
  }
  // Picks up the frames that came in since the last pass, then dumps the final memory, both before
  // the emulator is stopped.
  log.WriteNew();
  if (!o.dumpDir.empty()) DumpMemory(emu, endpoints, o.dumpDir);
  emu.Stop();
  return 0;
}
