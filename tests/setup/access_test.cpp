// Passwords of the access prompt and of the settings pages.

#include "setup/access.h"
#include "setup/settings.h"
#include "setup_fixture.h"

namespace setup_testing {
namespace {

using setup::PwdResult;

// These tests type passwords into the access prompt and the settings pages, then compare the
// result with the header bytes, the emulator's memory, the frames sent and the boxes shown. Tests
// that need a password store it first with Password(). Raw() hands over the frames gathered so
// far, so a bare call just before an action leaves only that action's frames for the next call.
// Box answers are queued with Expect() before the step that shows the box.
class AccessTest : public SetupFixture {};

TEST_F(AccessTest, TypedPasswordMatchesTheSixStoredCharactersExactly) {
  Password(setup::kUserPasswordOffset, "ab    ");
  struct Case { QString typed; bool match; };
  const Case cases[] = {
      {QStringLiteral("ab"), false},       {QStringLiteral("ab    "), true},
      {QStringLiteral("AB    "), false},   {QString(), false},
      {QStringLiteral("ab   \u0101"), false}, {QStringLiteral("ab     "), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup::PasswordMatches(kSlot, setup::kUserPasswordOffset, c.typed), c.match) << c.typed.size();
    // The prompt: a wrong password shows one box that names no password, changes nothing.
    testing_support::TestGui().Reset();
    const std::uint8_t before = HeaderTable[kSlot][setup::kGuiLockOffset];
    if (!c.match) testing_support::TestGui().Expect(gui::Answer::Ok);
    const PwdResult r = setup::PwdOk(kSlot, setup::kPwdGuiLock, c.typed);
    if (c.match) {
      EXPECT_EQ(r, PwdResult::Done);
      // A match flips the lock flag, so the old byte goes back and each case starts from the same
      // header.
      HeaderTable[kSlot][setup::kGuiLockOffset] = before;
    } else {
      EXPECT_EQ(r, PwdResult::Wrong);
      ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
      EXPECT_FALSE(testing_support::TestGui().Boxes()[0].text.contains(QStringLiteral("ab")));
      EXPECT_EQ(HeaderTable[kSlot][setup::kGuiLockOffset], before);
    }
  }
}

TEST_F(AccessTest, GuiLockWritesExactlyOneByteAndLoginSendsNothing) {
  Password(setup::kUserPasswordOffset, "111111");
  Password(setup::kAdminPasswordOffset, "000000");
  Raw();
  ASSERT_EQ(setup::PwdOk(kSlot, setup::kPwdGuiLock, QStringLiteral("111111")), PwdResult::Done);
  const std::vector<Bytes> frames = Raw();
  ASSERT_EQ(frames.size(), 1u);
  // The third byte is copied from the frame itself and so is not checked. 0x37 is 55, the address
  // read back below.
  EXPECT_EQ(frames[0], (Bytes{0xF0, 0x99, frames[0][2], 0x15, 0, 0, 0x37, 0, 1, 1, 0xF7}));
  EXPECT_EQ(emu.ReadMemory(ep_, 0, 55, 1)[0], 1);
  // Again: back to 0. A flag above 1 counts as locked and unlocks too.
  ASSERT_EQ(setup::PwdOk(kSlot, setup::kPwdGuiLock, QStringLiteral("111111")), PwdResult::Done);
  EXPECT_EQ(emu.ReadMemory(ep_, 0, 55, 1)[0], 0);
  // 7 tells a locked-or-not test from a bit flip: flipping the lowest bit would leave 6, while the
  // device must end at 0.
  HeaderTable[kSlot][setup::kPanelLockOffset] = 7;
  ASSERT_EQ(setup::PwdOk(kSlot, setup::kPwdPanelLock, QStringLiteral("111111")), PwdResult::Done);
  EXPECT_EQ(emu.ReadMemory(ep_, 0, 57, 1)[0], 0);
  // Drops the frames of the unlocks above, so that the empty check below speaks for the login
  // alone.
  Raw();
  ASSERT_EQ(setup::PwdOk(kSlot, setup::kPwdAdminLogin, QStringLiteral("000000")), PwdResult::Done);
  EXPECT_EQ(F().AdminMode, 1);
  EXPECT_TRUE(Raw().empty());
  EXPECT_EQ(setup::PwdOk(kSlot, 7, QStringLiteral("000000")), PwdResult::Nothing);
}

TEST_F(AccessTest, NewPasswordRules) {
  using E = setup::NewPasswordError;
  // A null stored marks a text that must be refused; otherwise it holds the six bytes expected,
  // padded with blanks.
  struct Case { QString text; E why; const char* stored; };
  const Case cases[] = {
      {QStringLiteral("abc"), E::None, "abc   "},
      {QStringLiteral("abc   "), E::None, "abc   "},
      {QStringLiteral("      "), E::Length, nullptr},
      {QStringLiteral("abcdefg"), E::Length, nullptr},
      {QStringLiteral("a\x01"), E::Character, nullptr},
      {QStringLiteral("a\u20ac"), E::Character, nullptr},  // no one-byte code
      {QStringLiteral("\u00e9t\u00e9"), E::None, "\xe9t\xe9   "},
  };
  for (const Case& c : cases) {
    E why = E::None;
    const auto bytes = setup::NewPasswordBytes(c.text, &why);
    EXPECT_EQ(why, c.why) << c.text.toStdString();
    EXPECT_EQ(bytes.has_value(), c.stored != nullptr);
    if (bytes && c.stored) {
      // The cast matters where char is signed: 0xE9 would otherwise compare as -23 instead of 233.
      for (int k = 0; k < 6; ++k) EXPECT_EQ((*bytes)[k], std::uint8_t(c.stored[k]));
    }
  }
}

TEST_F(AccessTest, SettingsPageChangesThePasswordOnlyWithTheStoredOne) {
  Password(setup::kUserPasswordOffset, "ab    ");
  setup::SettingsPages p;
  p.Load(kSlot);
  p.ShowPage(setup::PageUser);
  auto& gui = testing_support::TestGui();
  // Wrong current password: warned, current box emptied, nothing written.
  p.PasswordBox = {QStringLiteral("ab"), QStringLiteral("xyz"), {}, {}};
  p.Tick();
  Raw();
  // Both answers are queued ahead, one for the wrong password and one for the length message. The
  // count of two at the end shows that the successful change opens no box.
  gui.Expect(gui::Answer::Ok);
  gui.Expect(gui::Answer::Ok);
  p.Apply(3);
  EXPECT_TRUE(p.PasswordBox[0].isEmpty());
  EXPECT_TRUE(Writes(Raw()).empty());
  // Six blanks: the length message.
  p.PasswordBox[0] = QStringLiteral("ab    ");
  p.PasswordBox[1] = QStringLiteral("      ");
  p.Apply(3);
  EXPECT_TRUE(Writes(Raw()).empty());
  // Right one: six bytes at 49, the boxes emptied.
  p.PasswordBox[0] = QStringLiteral("ab    ");
  p.PasswordBox[1] = QStringLiteral("xyz");
  p.Apply(3);
  const auto w = Writes(Raw());
  ASSERT_EQ(w.size(), 1u);
  // Six bytes from 49 end at 54, just before the GUI lock flag at 55.
  EXPECT_EQ(w[0], (std::pair<int, Bytes>{49, Bytes{'x', 'y', 'z', ' ', ' ', ' '}}));
  EXPECT_TRUE(p.PasswordBox[0].isEmpty() && p.PasswordBox[1].isEmpty());
  ASSERT_EQ(gui.Boxes().size(), 2u);
  EXPECT_EQ(gui.Boxes()[1].text, GetLangText(QStringLiteral("StrWrongPasswordLenght")));
  for (const auto& b : gui.Boxes()) EXPECT_FALSE(b.text.contains(QStringLiteral("ab")));
}

TEST_F(AccessTest, LockItemsChangeOnlyInAdminMode) {
  setup::SettingsPages p;
  p.Load(kSlot);
  p.ShowPage(setup::PageUser);
  testing_support::TestGui().Expect(gui::Answer::Ok);
  p.ClickLockItem(3);
  // The refused click must leave the page's mask equal to the two header bytes, high byte first:
  // 0x01 and 0x02 would give 0x0102.
  EXPECT_EQ(p.UserLockMask, HeaderTable[kSlot].HdrUserLockMask(0) << 8 | HeaderTable[kSlot].HdrUserLockMask(1));
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  F().AdminMode = 1;
  p.ClickLockItem(3);
  p.Tick();
  EXPECT_EQ(p.PageDirty[setup::kApplyUserLocks], -1);
  Raw();
  p.Apply(setup::kApplyUserLocks);
  const auto w = Writes(Raw());
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].first, 47);
  // Comparing with the page's own mask checks the byte order without fixing which bit item 3
  // stands for.
  EXPECT_EQ((w[0].second[0] << 8 | w[0].second[1]), p.UserLockMask);
}

}  // namespace
}  // namespace setup_testing
