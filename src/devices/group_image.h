#pragma once
// A group record as project and session files hold it.

#include "devices/groups.h"
#include "platform/filetransform/record_image.h"

// Name, InUse, Reserved3, WindowHandle, Reserved5, the 27 bytes of Params, then the 4102
// words of the tables (DialogSelection, Membership at 260 + slot x 4 + input, Reserved9
// .. Reserved13): a text and 8243 bytes.
void WriteGroupRecord(filetransform::RecordWriter& out, const GroupRecord& g);
// The record, whole, or false with `g` untouched when the image is cut.
bool ReadGroupRecord(filetransform::RecordReader& in, GroupRecord& g);
