/*
 * Defines the buffers, flags and link objects that the exchanges share, with one function that
 * returns them to their start-up values.
 */
#include "link/transport/state.h"

std::array<std::uint8_t, 2049> ReplyBuffer{};
std::array<std::uint8_t, 801> PayloadBuffer{};
std::array<std::int16_t, 33> FrameIdTable{};
std::int16_t SuppressSend = 0;
std::int16_t SuppressRecallSend = 0;
std::int16_t ModalBusy = 0;
std::int16_t FirmwareUpdateOpen = 0;
std::array<serial::SerialLink, 2> SerialLinks;
DeviceLinkTcp TcpLink;
bool LastExchangeReplied = false;
double TransportTimeScale = 1.0;
std::function<std::optional<std::uint64_t>(std::int16_t)> WaitingWindowOf;

void ResetTransportState() {
  ReplyBuffer.fill(0);
  PayloadBuffer.fill(0);
  FrameIdTable.fill(0);
  SuppressSend = 0;
  SuppressRecallSend = 0;
  ModalBusy = 0;
  FirmwareUpdateOpen = 0;
  for (serial::SerialLink& l : SerialLinks) {
    l.Disconnect();
    // Cleared so that a callback one test installed does not carry over into the next; the link
    // objects themselves live on.
    l.onConnect = nullptr;
  }
  TcpLink.Init(33);
  LastExchangeReplied = false;
  TransportTimeScale = 1.0;
  WaitingWindowOf = nullptr;
}
