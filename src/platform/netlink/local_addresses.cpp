/*
 * Works out the IPv4 addresses and subnets this host counts as its own, and judges from them
 * whether a sender is reachable. The list comes from the test override if set, else from the
 * environment variable if it parses, else from the network interfaces. It is rebuilt on each
 * request, so a changed network shows up without a restart.
 */
#include "platform/netlink/local_addresses.h"

#include <QNetworkInterface>
#include <algorithm>

namespace netlink {
namespace {

// The optional tells "no override" from an override with an empty list, which stands for a host
// without addresses.
std::optional<std::vector<LocalAddress>>& TestList() {
  static std::optional<std::vector<LocalAddress>> list;
  return list;
}

// Also turns an IPv4-mapped IPv6 address into plain IPv4, because isInSubnet does not match
// addresses of different protocols.
std::optional<QHostAddress> AsIPv4(const QHostAddress& address) {
  bool ok = false;
  const quint32 v = address.toIPv4Address(&ok);
  if (!ok) return std::nullopt;
  return QHostAddress(v);
}

std::vector<LocalAddress> MachineAddresses() {
  std::vector<LocalAddress> out;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    if (!nic.flags().testFlag(QNetworkInterface::IsUp)) continue;
    for (const QNetworkAddressEntry& e : nic.addressEntries()) {
      if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      // An unknown netmask counts as the host alone, never as "every address".
      const int prefix = e.prefixLength();
      out.push_back({e.ip(), prefix < 0 || prefix > 32 ? 32 : prefix});
    }
  }
  return out;
}

}  // namespace

std::optional<std::vector<LocalAddress>> ParseLocalAddressList(const QString& text) {
  std::vector<LocalAddress> out;
  for (const QString& raw : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString item = raw.trimmed();
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    const QString addr = slash < 0 ? item : item.left(slash);
    int prefix = 24;
    if (slash >= 0) {
      bool ok = false;
      prefix = item.mid(slash + 1).toInt(&ok);
      if (!ok || prefix < 0 || prefix > 32) return std::nullopt;
    }
    QHostAddress host;
    if (!host.setAddress(addr) || host.protocol() != QAbstractSocket::IPv4Protocol)
      return std::nullopt;
    out.push_back({host, prefix});
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::vector<LocalAddress> LocalInterfaceAddresses() {
  std::vector<LocalAddress> list;
  if (TestList()) {
    list = *TestList();
  } else if (auto env = ParseLocalAddressList(qEnvironmentVariable("DRAVIK_LOCAL_ADDRESSES"))) {
    list = *env;
  } else {
    list = MachineAddresses();
  }
  // Stable, so addresses keep their source order within the non-loopback and loopback groups.
  std::stable_partition(list.begin(), list.end(),
                        [](const LocalAddress& a) { return !a.address.isLoopback(); });
  return list;
}

QStringList LocalAddressTexts() {
  QStringList out;
  for (const LocalAddress& a : LocalInterfaceAddresses()) out << a.address.toString();
  if (out.isEmpty()) out << QStringLiteral("127.0.0.1");
  return out;
}

bool IsReachable(const QHostAddress& sender) {
  const auto v4 = AsIPv4(sender);
  if (!v4) return false;
  for (const LocalAddress& a : LocalInterfaceAddresses())
    if (v4->isInSubnet(a.address, a.prefixLength)) return true;
  return false;
}

// Passing std::nullopt removes the override.
void SetLocalAddressesForTest(std::optional<std::vector<LocalAddress>> list) {
  TestList() = std::move(list);
}

}  // namespace netlink
