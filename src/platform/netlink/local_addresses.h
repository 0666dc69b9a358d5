#pragma once
// The host's IPv4 addresses with their subnets: what the search offers as its own address and
// what the announcement listener counts as reachable.

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace netlink {

struct LocalAddress {
  QHostAddress address;  // IPv4
  int prefixLength = 32; // 0..32
};

// Non-loopback addresses first (in interface order), then the loopback ones. Source, first
// found: the list a test set; DRAVIK_LOCAL_ADDRESSES ("ADDR/PREFIX,ADDR/PREFIX,...", a
// missing prefix meaning /24); the machine's interfaces that are up.
std::vector<LocalAddress> LocalInterfaceAddresses();

// The address texts of LocalInterfaceAddresses(); {"127.0.0.1"} when it holds no
// non-loopback address and no loopback one either.
QStringList LocalAddressTexts();

// True when `sender` (IPv4, or IPv4 mapped into IPv6) lies in the subnet of one of
// LocalInterfaceAddresses() (the loopback net included).
bool IsReachable(const QHostAddress& sender);

// Test seam: replaces the list (std::nullopt restores the machine's).
void SetLocalAddressesForTest(std::optional<std::vector<LocalAddress>> list);

// Parses "ADDR/PREFIX,..." as DRAVIK_LOCAL_ADDRESSES holds it; std::nullopt on any bad entry.
std::optional<std::vector<LocalAddress>> ParseLocalAddressList(const QString& text);

}  // namespace netlink
