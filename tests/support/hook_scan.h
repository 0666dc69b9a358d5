#pragma once
// The hooks that the sources declare, read from the headers under src/. The tables: every
// std::function member of a struct that has a global instance (`extern Type Name;`) or is
// a member of such a struct, and every global std::function (`extern std::function<...>
// Name;`). The wiring tests compare their own lists with the tables, so a table or member
// added to the sources fails them until it is wired or named a seam. Members of classes and
// of records without a global instance belong to their objects: they are listed too, marked,
// so that a seam named on an object is known to exist.

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct DeclaredHook {
  std::string header;  // relative to src/, e.g. "shell/hooks.h"
  int line = 0;
  bool table = true;  // false: a member of an object
};

// "Type.Member" for table members, "Name" for global hooks; headers under `srcDir`.
std::map<std::string, DeclaredHook> DeclaredHooks(const QString& srcDir);

// A program's tables as its wiring test reads them after the start-up: the struct's type
// name ("" for a global hook) and each member with whether it is set.
struct HookMember {
  std::string name;
  bool set;
};
using HookTable = std::pair<std::string, std::vector<HookMember>>;

#define HOOK_MEMBER(member) ::testing_support::HookMember{#member, static_cast<bool>(t.member)}
#define HOOK_TABLE(Type, object, ...)                                                              \
  ::testing_support::HookTable(#Type, [](const auto& t) {                                           \
    return std::vector<::testing_support::HookMember>{__VA_ARGS__};                                 \
  }(object))
#define HOOK_GLOBAL(name) \
  ::testing_support::HookTable("", {::testing_support::HookMember{#name, static_cast<bool>(name)}})

// Fails the running test for every listed member left unset that is not a seam (with its
// reason) or held back, for every table member declared in the program's headers (those
// `ours` accepts, relative to src/) that `tables` misses, for every listed one no longer
// declared and for every seam that is gone.
void ExpectEveryHookWired(const std::vector<HookTable>& tables, const std::map<std::string, const char*>& seams,
                          const std::function<bool(const std::string& header)>& ours,
                          const std::vector<std::string>& heldBack = {});

}  // namespace testing_support
