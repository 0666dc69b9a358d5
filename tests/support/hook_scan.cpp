/*
 * Finds std::function hooks by running regular expressions over header text, then checks a
 * program's wiring lists against what was found. The scan has two passes, because a type, an alias
 * or an `extern` instance may sit in a header read later than its user: the first collects them
 * from every readable header, the second decides which structs are tables and names their hooks.
 * Nested braces are cut out before members are matched, with an index back into the header so that
 * line numbers stay right. The check then compares in both directions, declared against listed and
 * listed against declared.
 */
#include "support/hook_scan.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <set>
#include <vector>

namespace testing_support {

namespace {

// The two members grow together, one entry of `from` for each character of `flat`, so an offset
// matched in `flat` can be turned back into a header position.
struct Body {
  QString flat;           // the text outside nested braces
  std::vector<int> from;  // position in the header of each character of `flat`
};

struct Aggregate {
  bool isStruct = false;
  std::string header;
  // Kept whole because line numbers are counted only after all headers have been read.
  QString text;  // of the header
  Body body;
};

int LineAt(const QString& text, int pos) { return int(text.left(pos).count(QLatin1Char('\n'))) + 1; }

// A comment is blanked, keeping its line breaks so that lines stay where they were.
QString WithoutComments(const QString& text) {
  // Blanks replace characters one for one, so offsets stay valid as well as lines.
  QString out = text;
  static const QRegularExpression comment(QStringLiteral(R"(//[^\n]*|/\*[\s\S]*?\*/)"));
  auto it = comment.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
      if (out[i] != QLatin1Char('\n')) out[i] = QLatin1Char(' ');
  }
  return out;
}

// `open` is the position of the opening brace. Nested braces vanish with their contents, so
// `std::function<void()> f{g};` becomes `std::function<void()> f;` and still matches as a member.
// Text that ends before the closing brace gives what was gathered so far.
Body BodyAt(const QString& text, int open) {
  Body b;
  int depth = 1;
  for (int i = open + 1; i < text.size() && depth > 0; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('{')) {
      ++depth;
    } else if (c == QLatin1Char('}')) {
      --depth;
    } else if (depth == 1) {
      b.flat += c;
      b.from.push_back(i);
    }
  }
  return b;
}

}  // namespace

std::map<std::string, DeclaredHook> DeclaredHooks(const QString& srcDir) {
  static const QRegularExpression aggregate(
      QStringLiteral(R"(\b(struct|class)\s+(\w+)\s*(?:final\s*)?(?::[^{;()]*)?\{)"));
  // The shortest match still runs on until a name list and a semicolon follow: in
  // `std::function<void(std::vector<int> v)> f;` the first `>` is passed over because `v` is
  // followed by a parenthesis.
  static const QRegularExpression function(
      QStringLiteral(R"(std::function<[^;]*?>\s+(\w+(?:\s*,\s*\w+)*)\s*(?:=[^;]*)?;)"));
  // A member by a type name: a nested table, or hooks by an alias of std::function.
  static const QRegularExpression field(QStringLiteral(R"((?:^|(?<=;))\s*(\w+)\s+(\w+(?:\s*,\s*\w+)*)\s*;)"));
  static const QRegularExpression alias(QStringLiteral(R"(\busing\s+(\w+)\s*=\s*std::function<)"));
  // Only the last part of a qualified type is captured, as aggregates are keyed by their bare
  // names: `extern lab::Hooks Table;` gives `Hooks`.
  static const QRegularExpression instance(
      QStringLiteral(R"(^\s*extern\s+(?:[\w:]+::)?(\w+)\s+\w+\s*;)"), QRegularExpression::MultilineOption);
  static const QRegularExpression global(
      QStringLiteral(R"(^\s*extern\s+std::function<[^;]*?>\s+(\w+)\s*;)"), QRegularExpression::MultilineOption);
  static const QRegularExpression comma(QStringLiteral(R"(\s*,\s*)"));

  std::map<QString, Aggregate> aggregates;
  std::set<QString> aliases, instances;
  std::map<std::string, DeclaredHook> out;
  const QDir root(srcDir);
  QDirIterator files(srcDir, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = WithoutComments(QString::fromUtf8(f.readAll()));
    const std::string header = root.relativeFilePath(path).toStdString();
    // The search resumes just after the opening brace, so a type nested in another is found as an
    // aggregate of its own.
    for (auto it = aggregate.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      Aggregate& a = aggregates[m.captured(2)];
      a.isStruct = m.captured(1) == QLatin1String("struct");
      a.header = header;
      a.text = text;
      a.body = BodyAt(text, int(m.capturedEnd()) - 1);
    }
    for (auto it = alias.globalMatch(text); it.hasNext();) aliases.insert(it.next().captured(1));
    for (auto it = instance.globalMatch(text); it.hasNext();) instances.insert(it.next().captured(1));
    for (auto it = global.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      out[m.captured(1).toStdString()] = {header, LineAt(text, int(m.capturedStart(1)))};
    }
  }

  // Tables: structs with a global instance, and the structs they hold as members.
  std::vector<QString> todo(instances.begin(), instances.end());
  std::set<QString> tables;
  while (!todo.empty()) {
    const QString type = todo.back();
    todo.pop_back();
    const auto a = aggregates.find(type);
    // Field types such as `int` are dropped here because no aggregate has their name. The
    // insertion comes last, so only known structs become tables, and a type already there is not
    // walked again, which ends the loop even on repeated types.
    if (a == aggregates.end() || !a->second.isStruct || !tables.insert(type).second) continue;
    for (auto it = field.globalMatch(a->second.body.flat); it.hasNext();) todo.push_back(it.next().captured(1));
  }
  for (const auto& [type, a] : aggregates) {
    auto add = [&, &type = type, &a = a](const QString& name, qsizetype at) {
      // `at` is an offset in the flat body. Names declared in one list share the line of the
      // first.
      out[(type + QLatin1Char('.') + name).toStdString()] = {
          a.header, LineAt(a.text, a.body.from[std::size_t(at)]), tables.count(type) > 0};
    };
    for (auto it = function.globalMatch(a.body.flat); it.hasNext();) {
      const auto m = it.next();
      for (const QString& name : m.captured(1).split(comma)) add(name, m.capturedStart(1));
    }
    for (auto it = field.globalMatch(a.body.flat); it.hasNext();) {
      const auto m = it.next();
      if (!aliases.count(m.captured(1))) continue;
      for (const QString& name : m.captured(2).split(comma)) add(name, m.capturedStart(2));
    }
  }
  return out;
}

void ExpectEveryHookWired(const std::vector<HookTable>& tables, const std::map<std::string, const char*>& seams,
                          const std::function<bool(const std::string& header)>& ours,
                          const std::vector<std::string>& heldBack) {
  const auto declared = DeclaredHooks(SourceDir() + QStringLiteral("/src"));
  std::set<std::string> expected;
  for (const auto& [key, at] : declared)
    if (at.table && ours(at.header)) expected.insert(key);
  // Without this floor an empty scan would let the search for unlisted hooks pass with nothing to
  // compare.
  ASSERT_GT(expected.size(), 20u) << "the header scan found too little";

  const std::set<std::string> held(heldBack.begin(), heldBack.end());
  std::set<std::string> listed;
  for (const auto& [type, members] : tables)
    for (const HookMember& m : members) {
      // A global is known by its own name, without its namespace.
      const auto colon = m.name.rfind("::");
      // A member becomes `Type.Member`; a global `lab::Load` has its last `::` at 3, so the key
      // starts at 5 and is `Load`.
      const std::string key =
          !type.empty() ? type + "." + m.name : colon == std::string::npos ? m.name : m.name.substr(colon + 2);
      listed.insert(key);
      if (!m.set && !seams.count(key) && !held.count(key)) ADD_FAILURE() << key << " is not installed by the start-up";
    }
  for (const std::string& key : expected)
    EXPECT_TRUE(listed.count(key)) << key << " of " << declared.at(key).header << ":" << declared.at(key).line
                                   << " is missing from the wiring test's tables: wire it, then list it";
  for (const std::string& key : listed)
    EXPECT_TRUE(expected.count(key)) << key << " is listed but no longer declared";
  // Looked up in all declarations, not just the expected ones, since a seam may be a member of an
  // object.
  for (const auto& [key, why] : seams) EXPECT_TRUE(declared.count(key)) << "seam " << key << " is gone";
}

}  // namespace testing_support
