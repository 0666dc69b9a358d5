#pragma once
// A bridge client that records what the lab sends and answers from a script, for the
// tests of the frames, requests and upload logic without a socket.

#include <QByteArray>
#include <functional>
#include <vector>

#include "lab/shell/host_link.h"

class FakeClient : public lab::BridgeClientApi {
 public:
  // The reply to `message` of `length` bytes; by default the echo of a host that answers
  // every query with `answerByte`, every store with `storeByte` (1: the device took it
  // all), every switch with its state (taken) and every relay with the device on line.
  std::function<QByteArray(const QByteArray& message, int length)> answer;
  std::uint8_t answerByte = 0;
  std::uint8_t storeByte = 1;
  int connectResult = 0;
  int receiveResult = 0;
  int connects = 0;
  std::vector<QByteArray> sent;
  std::vector<QByteArray> replies;
  std::vector<int> timeouts;

  std::int32_t Connect(std::int32_t, std::int32_t, const QByteArray& token, std::int32_t) override {
    ++connects;
    lastToken = token;
    return connectResult;
  }
  void Disconnect() override { ++disconnects; }
  std::int32_t Send(const QByteArray& m) override {
    sent.push_back(m);
    return 0;
  }
  std::int32_t Receive(QByteArray& reply, std::int32_t length, std::int32_t timeoutMs) override {
    timeouts.push_back(timeoutMs);
    if (receiveResult) return receiveResult;
    reply = answer ? answer(sent.back(), length) : Echo(sent.back(), length);
    return 0;
  }
  std::int32_t Reply(const QByteArray& r) override {
    replies.push_back(r);
    return 0;
  }

  QByteArray Echo(const QByteArray& m, int length) const {
    QByteArray r(length, 0);
    for (int i = 0; i < 5 && i < m.size() && i < length; ++i) r[i] = m[i];
    const std::uint8_t code = std::uint8_t(m[2]);
    if (length > 5)
      r[5] = char(code == 13                 ? 1
                  : code == 33 || code == 34 ? storeByte
                  : code == 30 || code == 31 ? std::uint8_t(m.size() > 5 ? m[5] : 0)
                                             : answerByte);
    if (std::uint8_t(m[2]) == 13) {
      r[6] = m[6];
      r[7] = m[7];
      for (int i = 8; i < length; ++i) r[i] = char(i);
    }
    return r;
  }
  // Codes of the messages sent, in order.
  std::vector<int> Codes() const {
    std::vector<int> c;
    for (const QByteArray& m : sent) c.push_back(std::uint8_t(m[2]));
    return c;
  }

  QByteArray lastToken;
  int disconnects = 0;
};
