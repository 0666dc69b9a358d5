/*
 * Turns a group record into the byte image that files hold, and back. Writer and reader name the
 * fields one by one in the same order, so a field added or moved on one side needs the same change
 * on the other. The parameter block goes through one shared template, which keeps its order equal
 * in both directions.
 */
#include "devices/group_image.h"

#include <memory>

namespace {

// The 27-byte block, byte for byte, in field order; one template for both directions.
template <class Params, class Bytes>
void EachParamField(Params& p, Bytes&& visit) {
  visit(std::span(&p.Mute, 1));
  visit(std::span(&p.GainHigh, 1));
  visit(std::span(&p.GainLow, 1));
  visit(std::span(&p.Reserved4, 1));
  visit(std::span(p.Reserved5));
  visit(std::span(p.Reserved6));
  visit(std::span(p.Reserved7));
  visit(std::span(p.Reserved8));
  visit(std::span(p.Reserved9));
  visit(std::span(p.Reserved10));
}

}  // namespace

void WriteGroupRecord(filetransform::RecordWriter& out, const GroupRecord& g) {
  out.Text(g.Name);
  out.Int16(g.InUse);
  out.Int16(g.Reserved3);
  out.Int32(g.WindowHandle);
  out.Int32(g.Reserved5);
  EachParamField(g.Params, [&](auto bytes) { out.Bytes(bytes); });
  out.Int16s(g.DialogSelection);
  out.Int16s(g.Membership);
  out.Int16s(g.Reserved9);
  out.Int16(g.Reserved10);
  out.Int16s(g.Reserved11);
  out.Int16s(g.Reserved12);
  out.Int16(g.Reserved13);
}

// Fills a scratch record on the heap, which keeps its more than 8 KB of tables off the stack. Ok
// is asked once, after the last field, and only then does the record replace the caller's.
bool ReadGroupRecord(filetransform::RecordReader& in, GroupRecord& g) {
  auto r = std::make_unique<GroupRecord>();
  in.Text(r->Name);
  in.Int16(r->InUse);
  in.Int16(r->Reserved3);
  in.Int32(r->WindowHandle);
  in.Int32(r->Reserved5);
  EachParamField(r->Params, [&](auto bytes) { in.Bytes(bytes); });
  in.Int16s(r->DialogSelection);
  in.Int16s(r->Membership);
  in.Int16s(r->Reserved9);
  in.Int16(r->Reserved10);
  in.Int16s(r->Reserved11);
  in.Int16s(r->Reserved12);
  in.Int16(r->Reserved13);
  if (!in.Ok()) return false;
  g = std::move(*r);
  return true;
}
