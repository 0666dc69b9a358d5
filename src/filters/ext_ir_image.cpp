#include "filters/ext_ir_image.h"

#include <array>

void WriteExtIrRecord(filetransform::RecordWriter& out, const ExtIrRecord& r) {
  out.Int16s(r.Words);
  for (const QString& s : r.FileNames) out.Text(s);
}

bool ReadExtIrRecord(filetransform::RecordReader& in, ExtIrRecord& r) {
  ExtIrRecord read;
  in.Int16s(read.Words);
  for (QString& s : read.FileNames) in.Text(s);
  if (!in.Ok()) return false;
  r = std::move(read);
  return true;
}

void WriteCurveHolder(filetransform::RecordWriter& out, const CurveBank& bank, int slot, int entry, bool sized) {
  static constexpr std::array<float, 1> kUnsized{0.0f};
  // The bank keeps a curve never written as shared zeros; the file still holds it whole.
  if (sized || bank.Allocated(slot, entry))
    out.SingleArray(bank.Read(slot, entry));
  else
    out.SingleArray(kUnsized);
}
