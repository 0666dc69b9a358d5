// Writes a language file (.ini, CP936, CR LF) from its UTF-8 source table.
//
//   make_language_file <table.txt> <out.ini>
//
// The table holds one key a line, "Key = English text = Chinese text"; blank lines and
// lines starting with "#" are skipped. The file gets an English and a Chinese section that
// list the same keys in the same order, which is how the reader pairs them.
//
// Anything the reader could misread is refused with the line number: a missing or extra
// "=", a malformed or repeated key, an empty text, a character CP936 lacks.

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string key;
  std::string english;
  std::string chinese;
};

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool ValidKey(const std::string& k) {
  if (k.empty()) return false;
  for (std::size_t i = 0; i < k.size(); ++i) {
    const char c = k[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!(letter || (digit && i > 0))) return false;
  }
  return true;
}

// UTF-8 -> CP936; false when a character has no CP936 form.
bool ToCp936(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.assign(in.size() * 2 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  out.resize(out.size() - dstLeft);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_language_file <table.txt> <out.ini>\n";
    return 2;
  }
  const std::string tablePath = argv[1];
  const std::string outPath = argv[2];

  std::ifstream table(tablePath, std::ios::binary);
  if (!table) {
    std::cerr << tablePath << ": cannot read\n";
    return 1;
  }

  iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "make_language_file: this system's iconv has no CP936\n";
    return 1;
  }

  std::vector<Entry> entries;
  std::vector<std::string> seen;
  std::string line;
  int lineNo = 0;
  int errors = 0;
  auto fail = [&](const std::string& what) {
    std::cerr << tablePath << ':' << lineNo << ": " << what << '\n';
    ++errors;
  };
  while (std::getline(table, line)) {
    ++lineNo;
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;

    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t eq; (eq = t.find('=', start)) != std::string::npos; start = eq + 1)
      parts.push_back(Trim(t.substr(start, eq - start)));
    parts.push_back(Trim(t.substr(start)));
    if (parts.size() != 3) {
      fail("expected \"Key = English = Chinese\" (exactly two \"=\"; texts cannot hold one)");
      continue;
    }
    Entry e{parts[0], parts[1], parts[2]};
    if (!ValidKey(e.key)) {
      fail("bad key \"" + e.key + "\" (letters, digits and _ only)");
      continue;
    }
    bool dup = false;
    for (const auto& k : seen) dup = dup || k == e.key;
    if (dup) {
      fail("key " + e.key + " is already in the table");
      continue;
    }
    if (e.english.empty() || e.chinese.empty()) {
      fail("key " + e.key + " needs both an English and a Chinese text");
      continue;
    }
    std::string enc;
    if (!ToCp936(cd, e.english, enc) || !ToCp936(cd, e.chinese, enc)) {
      fail("key " + e.key + ": a text holds a character that CP936 cannot store");
      continue;
    }
    seen.push_back(e.key);
    entries.push_back(std::move(e));
  }
  if (errors == 0 && entries.empty()) {
    std::cerr << tablePath << ": no keys\n";
    errors = 1;
  }
  if (errors != 0) {
    iconv_close(cd);
    return 1;
  }

  std::string base = tablePath;
  if (const auto slash = base.find_last_of('/'); slash != std::string::npos) base.erase(0, slash + 1);
  std::ostringstream ini;
  const char* crlf = "\r\n";
  ini << "; Generated from data/languages/" << base << " - edit the table, not this file" << crlf;
  ini << "[StringEN]" << crlf;
  std::string enc;
  for (const auto& e : entries) {
    ToCp936(cd, e.english, enc);
    ini << e.key << '=' << enc << crlf;
  }
  ini << "[StringCN]" << crlf;
  for (const auto& e : entries) {
    ToCp936(cd, e.chinese, enc);
    ini << e.key << '=' << enc << crlf;
  }
  iconv_close(cd);

  // Written beside the target and renamed, so a failed run never leaves half a file.
  const std::string tmp = outPath + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << ini.str();
    if (!out.flush()) {
      std::cerr << tmp << ": cannot write\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), outPath.c_str()) != 0) {
    std::cerr << outPath << ": cannot replace\n";
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
