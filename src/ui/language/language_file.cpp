/*
 * Turns the raw bytes of a language file into the entries of one section, in steps that keep no
 * state between calls. DecodeCodePage makes text of the bytes, SplitIniLines cuts and trims it,
 * and SectionEntries scans the lines from the top on each call. The trimming has to come before
 * the scan, which knows a header only by a "[" in the very first position.
 */
#include "ui/language/language_file.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace lang {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// One output unit per input byte, so a double-byte character shows as two marks when neither byte
// is ASCII.
QString DecodeAsciiOnly(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.append(b < 0x80 ? QChar(b) : QChar(kReplacement));
  }
  return out;
}

}  // namespace

QString DecodeCodePage(const QByteArray& bytes, const char* codePage) {
  iconv_t cd = iconv_open("UTF-16LE", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return DecodeAsciiOnly(bytes);

  // Two UTF-16 units per input byte is always enough for a double-byte code page; the
  // loop below still copes with less.
  std::vector<char16_t> out(static_cast<std::size_t>(bytes.size()) * 2 + 16);
  // Kept as an index, not a pointer: a resize moves the buffer, so each pass works out its write
  // position anew.
  std::size_t used = 0;  // char16_t units written

  char* in = const_cast<char*>(bytes.constData());
  std::size_t inLeft = static_cast<std::size_t>(bytes.size());
  while (inLeft > 0) {
    char* dst = reinterpret_cast<char*>(out.data() + used);
    std::size_t dstLeft = (out.size() - used) * sizeof(char16_t);
    const std::size_t before = dstLeft;
    const std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    used += (before - dstLeft) / sizeof(char16_t);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      // iconv has already moved `in` and `inLeft` past what it converted, so the next pass resumes
      // there.
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ (a sequence the code page lacks) or EINVAL (cut off at the end): mark it and
    // resynchronise on the next byte.
    if (used == out.size()) out.resize(out.size() * 2);
    out[used++] = kReplacement;
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(used));
}

QString TrimSpaces(const QString& s) {
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && s.at(b) == u' ') ++b;
  while (e > b && s.at(e - 1) == u' ') --e;
  return s.mid(b, e - b);
}

QStringList SplitIniLines(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\r\n"));
  for (QString& l : lines) l = TrimSpaces(l);
  return lines;
}

QStringList SectionEntries(const QStringList& lines, const QString& tag, EntryPart part) {
  QStringList entries;
  qsizetype i = 0;
  while (i < lines.size() && !(lines.at(i).startsWith(u'[') && lines.at(i).contains(tag))) ++i;
  if (i == lines.size()) return entries;
  // Starts after the header and stops at the next one, so a later section with the same tag is not
  // read.
  for (++i; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    if (line.startsWith(u'[')) break;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (part == EntryPart::Key) {
      entries.append(TrimSpaces(line.left(eq)));
    } else {
      // "A = b = c" gives the key "A" and the text "b". "A=" still adds an empty text, which keeps
      // keys and texts of a section in step by position.
      const qsizetype eq2 = line.indexOf(u'=', eq + 1);
      const qsizetype end = eq2 < 0 ? line.size() : eq2;
      entries.append(TrimSpaces(line.mid(eq + 1, end - eq - 1)));
    }
  }
  return entries;
}

}  // namespace lang
