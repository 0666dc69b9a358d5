/*
 * Sets two values of the lab's shared state, and serialises a handover for a slot, port and token
 * around a made-up device with a zeroed block and a default FIR record; the fields are written in
 * a fixed order.
 */
#include "lab_bench_side.h"

#include "lab/shell/state.h"
#include "link/image/file_images.h"
#include "platform/filetransform/packed_block.h"

namespace lab_bench {

void SetInstallFolder(const QString& folder) { InstallFolder = folder; }
void SetListenPage() { WizardPage = 3; }

QByteArray HandoverFor(std::int16_t slot, std::int32_t port, const QByteArray& token) {
  filetransform::RecordWriter w;
  w.Int16(slot);
  w.Int16(0);
  w.Byte(0x99);
  w.Int32(port);
  w.Int32(0);
  DeviceRecord d;
  d.DeviceName = QStringLiteral("Bench");
  d.LinkText = QStringLiteral("127.0.0.1");
  d.ModelType = 9;
  WriteDeviceRecord(w, d);
  const std::vector<std::uint8_t> plain(4096, 0);
  filetransform::WritePackedBlock(w, plain, filetransform::BlockWords::Int16PackedPlain);
  WriteFirRecord(w, FirRecord());
  w.Int16(0);
  w.Text(QString::fromLatin1(token));
  // Copies the bytes, since the writer's buffer ends with this function.
  return QByteArray(reinterpret_cast<const char*>(w.Data().data()), qsizetype(w.Data().size()));
}

}  // namespace lab_bench
