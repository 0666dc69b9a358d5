#pragma once
// The external-IR record and curves as project and session files hold them.

#include <cstdint>

#include "filters/state.h"
#include "platform/filetransform/record_image.h"

// The 12 IR-loaded flags, the 12 add-to-response flags, then the 12 file names.
void WriteExtIrRecord(filetransform::RecordWriter& out, const ExtIrRecord& r);
// The record, whole, or false with `r` untouched when the image is cut.
bool ReadExtIrRecord(filetransform::RecordReader& in, ExtIrRecord& r);

// One curve of the bank as a curve holder (a Single array): all its points (zeros for a
// curve never computed) when `sized` (the slot is in use, or its curve was written),
// else the one value 0 of a curve not sized. A reader takes it back with
// RecordReader::SingleArray.
void WriteCurveHolder(filetransform::RecordWriter& out, const CurveBank& bank, int slot, int entry, bool sized);
