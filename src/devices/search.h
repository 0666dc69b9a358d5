#pragma once
// The device search: identify candidates on the USB link, the RS-485 bus and a TCP/IP
// address range with an exchange of its own, and take the new ones into free slots.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class DeviceLinkTcp;

namespace search {

// The candidate's link for SearchExchange.
struct Candidate {
  std::int16_t LinkKind = 2;
  std::int16_t ComPort = 0;
  std::int16_t BusId = 0;
  std::int32_t TcpSlot = 0;
};

// State of one search window run.
struct SearchRun {
  DeviceLinkTcp* Tcp = nullptr;  // the window's own TCP1
  int LastEntry = -1;            // last filled SearchTable entry
  std::uint8_t LearnedId = 0;    // id byte of the release after an identify
  // Shows the status line while the hosts of a TCP/IP scan are identified.
  std::function<void(const QString&)> Status;
};

// SearchTable entries at window open: link kind 255, COM 0, model 0, not found, no id.
void ResetSearchTable();
// One identify (0) or release (15) exchange with a candidate; 0 or -1.
std::int16_t SearchExchange(SearchRun& run, const Candidate& c, std::uint8_t command);
void ScanUsb(SearchRun& run);
void ScanRs485(SearchRun& run, std::int16_t first, std::int16_t last);
bool IdentifyTcpHost(SearchRun& run, const QString& address, std::int32_t slot);
// The addresses of SearchIpRange left after those of devices in use (at most 254).
QStringList BuildScanList();
// Identifies and releases each answering host, filling entries in order.
void TakeScanResponse(SearchRun& run, const QStringList& hostFound);

// Box i (0..7) corrected as the window's change handler does; `boxes` are the eight
// octet texts; returns true when something was rewritten. A number outside its octet's
// range is kept as typed, for CheckIpRange to refuse.
bool CorrectOctetBox(std::array<QString, 8>& boxes, int i);
// The TCP/IP range check; empty when fine, else the text to show: "StrWrongIP" for a box
// without a number, "StrInvalidIPaddress" (as adding a device says) for one out of range.
QString CheckIpRange(const std::array<QString, 8>& boxes);
// The RS-485 range check; empty when fine, else the message key text to show.
QString CheckIdRange(const QString& first, const QString& last, std::int16_t& a, std::int16_t& b);

// After the window closed: adds every found entry that is new to a free slot, with a
// tile; the "no new devices" warning when none was added. Then SearchCancelled and
// PollingPaused 0.
void TakeSearchResults();

}  // namespace search
