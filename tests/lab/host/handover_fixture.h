/*
 * Builds a valid hand-over file in memory for the tests to accept or spoil. The constructor fills
 * each record with recognisable values, a test changes the fields it cares about, and Write then
 * serialises them in file order, noting the offset after each field.
 */
#pragma once
// A hand-over file as Dravik writes it, field by field, with each field's end recorded.

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "link/image/file_images.h"
#include "platform/filetransform/packed_block.h"

struct HandoverFixture {
  std::int16_t slot = 5;
  std::int16_t channel = 6;
  std::uint8_t marker = 0x99;
  std::int32_t port = 40123;
  DeviceRecord device;
  std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(4096, 0);
  FirRecord fir;
  std::int16_t language = 1;
  QString token = QStringLiteral("00112233445566778899aabbccddeeff");
  // Byte offsets where each field ends, filled by Write.
  std::vector<std::size_t> ends;

  HandoverFixture() {
    device.LinkText = QStringLiteral("127.0.0.2");
    device.LinkKind = 2;
    device.ModelType = 6;
    device.DeviceName = QStringLiteral("Stage left");
    device.Connected = -1;
    // The first 2112 bytes get a pattern in which neighbours differ by 7, so data read one byte
    // off does not match. The rest stays zero.
    for (std::size_t i = 0; i < 2112; ++i) plain[i] = std::uint8_t(i * 7 + 3);
    fir.ProgramNames[0] = QStringLiteral("Program 1");
    fir.Taps[6][0] = 0x200000;
  }
  // The file as Dravik writes it.
  QByteArray Write() {
    filetransform::RecordWriter w;
    // Without this a second Write would append its offsets to those of the first.
    ends.clear();
    auto mark = [&] { ends.push_back(w.Data().size()); };
    w.Int16(slot), mark();
    w.Int16(channel), mark();
    w.Byte(marker), mark();
    w.Int32(port), mark();
    w.Int32(0x1234), mark();
    WriteDeviceRecord(w, device), mark();
    EXPECT_TRUE(filetransform::WritePackedBlock(w, plain, filetransform::BlockWords::Int16PackedPlain));
    mark();
    WriteFirRecord(w, fir), mark();
    w.Int16(language), mark();
    // A null token leaves the field out altogether, and ends is then one entry shorter.
    if (!token.isNull()) w.Text(token), mark();
    return QByteArray(reinterpret_cast<const char*>(w.Data().data()), qsizetype(w.Data().size()));
  }
};
