// Page locks, output tabs and editor locks as decision tables over the lock words, item
// 11 (cover instead of grey), the admin login and the page shown.

#include <functional>
#include <vector>

#include "blocks/view.h"
#include "editor/locks.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "layout_fixture.h"
#include "tables/grids.h"

namespace layout_test {
namespace {

using editor::ControlKey;

// The editor members the locks reach through the block routines' view.
class PageView : public blocks::EditorView {
 public:
  // Writing SelectedPage here as well as recording the page means that a lock which moves the
  // editor off a page really changes the state later calls read, so a second pass sees the new
  // page.
  void SetPageTab(std::int16_t slot, std::int16_t page) override {
    pages.push_back(page);
    SelectedPage[std::size_t(slot)] = page;
  }
  // Grows with every page change until a test clears it, so comparing the whole vector checks both
  // the target page and that it was set exactly once.
  std::vector<int> pages;
};

// Members are public because the checks in LockCase are plain functions taking a LocksTest&; they
// reach Covered and plotCovers from outside the fixture's own methods.
class LocksTest : public LayoutTest {
 public:
  // The view and the plot hooks go in before the layout is arranged and before a test applies a
  // lock. Model type 9 is the default; a test that needs another model selects it itself.
  void SetUp() override {
    LayoutTest::SetUp();
    BuildDisplayGrids();
    ResetFilterState();
    blocks::InstallEditorView(&view);
    editor::PlotWindow.HidePlot = [this](std::int16_t, bool cover) { plotCovers.push_back(cover); };
    // The response plot takes the refreshed sums; it is not here.
    filters::Hooks.RefreshPlot = [](std::int16_t, std::int16_t) {};
    UseType(9);
    editor::ArrangeEditorLayout(kSlot);
  }
  void TearDown() override {
    // The installed view is a member of this fixture, so the pointer has to be withdrawn before
    // the object is destroyed.
    blocks::InstallEditorView(nullptr);
    ResetFilterState();
    LayoutTest::TearDown();
  }
  // Replaces the whole user word: item n becomes bit n, high byte at 47 and low byte at 48. {0,
  // 11} gives 0x0801, stored as 0x08 and 0x01. An empty list clears every lock, and item 15 is the
  // highest that fits.
  static void UserLock(std::initializer_list<int> items) {
    int word = 0;
    for (int i : items) word |= 1 << i;
    HeaderTable[kSlot][47] = std::uint8_t(word >> 8);
    HeaderTable[kSlot][48] = std::uint8_t(word);
  }
  // Same layout in the program image, high byte first. {7} gives 0x0080, so 1749 holds 0 and 1750
  // holds 0x80. The two words are independent; an item set in either one is enough to lock.
  static void ProgramLock(std::initializer_list<int> items) {
    int word = 0;
    for (int i : items) word |= 1 << i;
    P()[1749] = std::uint8_t(word >> 8);
    P()[1750] = std::uint8_t(word);
  }
  // Sets the login only. It lifts the locks just while the program is open too, as the end of
  // HideAllOutputs shows.
  static void Admin(bool on) { FirTable[kSlot].AdminMode = on ? 1 : 0; }
  // Pages 0 to 11 are channels, inputs 0 to 3 and then outputs, and select that channel. Pages 12
  // (routing) and 13 (levels) keep the channel selected before, which the EQ lock flag still
  // follows.
  static void Page(int page) {
    SelectedPage[kSlot] = std::int16_t(page);
    if (page < 12) SelectedChannel[kSlot] = std::int16_t(page);
  }
  // A cover is itself a FramePar frame, laid over the block it hides, so a visible cover means a
  // hidden block.
  bool Covered(int cover) const { return V(W::FramePar, cover); }

  PageView view;
  // One entry per HidePlot call; back() is the state the plot was last left in.
  std::vector<bool> plotCovers;
};

// One row: the items set in each word, the login and the page, with the check run after a single
// ApplyChannelPageLocks call.
struct LockCase {
  const char* name;
  std::vector<int> user, program;
  bool admin;
  int page;
  std::function<void(LocksTest&)> check;
};

TEST_F(LocksTest, ChannelPageDecisionTable) {
  const std::vector<LockCase> cases{
      {"output limiter greyed", {0}, {}, false, 6, [](LocksTest& t) {
         EXPECT_FALSE(t.E(W::FramePar, 15));
         EXPECT_FALSE(t.Covered(30));
         EXPECT_TRUE(t.E(W::FramePar, 14));
         EXPECT_EQ(ChannelEqLockActive, 0);
       }},
      {"output limiter covered", {0, 11}, {}, false, 6, [](LocksTest& t) {
         EXPECT_FALSE(t.E(W::FramePar, 15));
         EXPECT_TRUE(t.Covered(30));
       }},
      {"output filters greyed, AUTO EQ free", {}, {3}, false, 4, [](LocksTest& t) {
         for (int b : {6, 9, 17, 18, 19}) EXPECT_FALSE(t.E(W::FramePar, b)) << b;
         // Block 25 stays usable although item 3 locks the other filter blocks, and the covered
         // row below expects the same.
         EXPECT_TRUE(t.E(W::FramePar, 25));
         EXPECT_FALSE(t.Covered(29));
         EXPECT_FALSE(t.Covered(33));
         // Greying leaves the plot in view, yet the EQ flag is still raised; only item 11 asks for
         // the plot to be covered.
         EXPECT_EQ(t.plotCovers.back(), false);
         EXPECT_EQ(ChannelEqLockActive, -1);
       }},
      {"output filters covered with plot", {3, 11}, {}, false, 11, [](LocksTest& t) {
         EXPECT_TRUE(t.Covered(29));
         EXPECT_TRUE(t.Covered(33));
         EXPECT_TRUE(t.E(W::FramePar, 25));
         EXPECT_EQ(t.plotCovers.back(), true);
         EXPECT_EQ(ChannelEqLockActive, -1);
       }},
      {"output delay, gain and polarity", {4, 5, 11}, {}, false, 5, [](LocksTest& t) {
         EXPECT_FALSE(t.E(W::FramePar, 10));
         EXPECT_FALSE(t.E(W::FrameParPol, 12));
         EXPECT_FALSE(t.E(W::FrameParGain, 12));
         for (int c : {22, 32, 27}) EXPECT_TRUE(t.Covered(c)) << c;
       }},
      {"admin with the program open frees everything", {0, 1, 2, 3, 4, 5, 11}, {7}, true, 7,
       [](LocksTest& t) {
         // Both words hold locks here, item 11 included, and none takes effect: neither greying
         // nor covers, and the EQ flag is 0.
         for (int b : {15, 14, 16, 6, 9, 17, 18, 19, 10, 25}) EXPECT_TRUE(t.E(W::FramePar, b)) << b;
         for (int c : {30, 28, 31, 29, 33, 22, 32, 27}) EXPECT_FALSE(t.Covered(c)) << c;
         EXPECT_EQ(ChannelEqLockActive, 0);
       }},
      {"input page keeps delay, gain, polarity free", {4, 5, 7, 11}, {}, false, 0, [](LocksTest& t) {
         // Items 4 and 5 concern outputs only, so on input page 0 they change nothing; item 7 is
         // the one that acts there.
         EXPECT_TRUE(t.E(W::FramePar, 10));
         EXPECT_TRUE(t.E(W::FrameParPol, 12));
         EXPECT_TRUE(t.E(W::FrameParGain, 12));
         EXPECT_FALSE(t.Covered(22));
         EXPECT_FALSE(t.E(W::FramePar, 4));
         EXPECT_TRUE(t.Covered(35));
         // Locking the input EQ also closes view 1 of the page and falls back to view 0.
         EXPECT_FALSE(t.V(W::FramePageInOut, 1));
         EXPECT_TRUE(t.V(W::FramePageInOut, 0));
         EXPECT_EQ(t.plotCovers.back(), true);
         EXPECT_EQ(ChannelEqLockActive, -1);
       }},
      {"input EQ locked in the program word, greyed", {}, {7}, false, 2, [](LocksTest& t) {
         EXPECT_FALSE(t.E(W::FramePar, 4));
         EXPECT_FALSE(t.Covered(35));
         EXPECT_EQ(t.plotCovers.back(), false);
         EXPECT_EQ(ChannelEqLockActive, -1);
       }},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a fresh form and layout with an empty plot record, so no state from the
    // row before can satisfy a check.
    form.Reset();
    editor::ArrangeEditorLayout(kSlot);
    plotCovers.clear();
    UserLock(std::initializer_list<int>{});
    ProgramLock(std::initializer_list<int>{});
    HeaderTable[kSlot][47] = 0;
    int user = 0, program = 0;
    // The words are built by hand because the helpers take an initializer_list, which cannot be
    // made from a row's vector. {3, 11} gives 0x0808, so both bytes are 8.
    for (int i : c.user) user |= 1 << i;
    for (int i : c.program) program |= 1 << i;
    HeaderTable[kSlot][47] = std::uint8_t(user >> 8);
    HeaderTable[kSlot][48] = std::uint8_t(user);
    P()[1749] = std::uint8_t(program >> 8);
    P()[1750] = std::uint8_t(program);
    Admin(c.admin);
    // 5 is neither 0 nor -1, so a row expecting 0 passes only if the call really wrote the flag.
    ChannelEqLockActive = 5;
    Page(c.page);
    editor::ApplyChannelPageLocks(kSlot, std::int16_t(c.page));
    c.check(*this);
    // Freed again: every block back, every cover gone.
    UserLock({});
    ProgramLock({});
    editor::ApplyChannelPageLocks(kSlot, std::int16_t(c.page));
    // The list holds output and input blocks alike, so block 4 must be enabled on output pages as
    // well.
    for (int b : {15, 14, 16, 6, 9, 17, 18, 19, 10, 25, 4}) EXPECT_TRUE(E(W::FramePar, b)) << b;
    for (int cover : {30, 28, 31, 29, 33, 22, 32, 27, 35}) EXPECT_FALSE(Covered(cover)) << cover;
    EXPECT_EQ(ChannelEqLockActive, 0);
  }
}

TEST_F(LocksTest, EqViewWordAndPluginBlock) {
  Page(1);
  FirTable[kSlot].InpEqPageOpen[1] = 1;
  editor::ApplyChannelPageLocks(kSlot, 1);
  EXPECT_TRUE(V(W::FramePageInOut, 1));
  EXPECT_FALSE(V(W::FramePageInOut, 0));
  UserLock({7});
  editor::ApplyChannelPageLocks(kSlot, 1);
  EXPECT_FALSE(V(W::FramePageInOut, 1));
  UserLock({});
  // InpEqPageOpen is not set again here: the lock only hides the view and leaves the word alone,
  // so unlocking brings the view back.
  editor::ApplyChannelPageLocks(kSlot, 1);
  EXPECT_TRUE(V(W::FramePageInOut, 1));

  // A dynamic EQ whose units serve inputs A and C.
  P()[1742] = 3;
  AppTable[kSlot].DeqInput = {0, 2};
  // With units on inputs 0 and 2, the block shows on pages 0 and 2 and is hidden on 1 and 3. It
  // stays enabled throughout, since visibility alone follows the input.
  for (int page = 0; page < 4; ++page) {
    Page(page);
    editor::ApplyChannelPageLocks(kSlot, std::int16_t(page));
    EXPECT_EQ(V(W::FramePar, 34), page == 0 || page == 2) << page;
    EXPECT_TRUE(E(W::FramePar, 34));
  }
  Page(2);
  UserLock({10});
  editor::ApplyChannelPageLocks(kSlot, 2);
  EXPECT_TRUE(V(W::FramePar, 34));
  EXPECT_FALSE(E(W::FramePar, 34));
  // Item 11 hides this block itself instead of laying a cover over it.
  UserLock({10, 11});
  editor::ApplyChannelPageLocks(kSlot, 2);
  EXPECT_FALSE(V(W::FramePar, 34));
  P()[1742] = 2;  // the analyser plug-in has no block
  UserLock({});
  editor::ApplyChannelPageLocks(kSlot, 2);
  EXPECT_FALSE(V(W::FramePar, 34));
  // Models without a plug-in never show it.
  UseType(4);
  // The same plug-in value that showed the block on page 0 for the earlier model, so only the
  // model type can account for it being hidden.
  P()[1742] = 3;
  editor::ApplyChannelPageLocks(kSlot, 0);
  EXPECT_FALSE(V(W::FramePar, 34));
  // Routing and levels pages, and other slots, leave everything as it is.
  const int before = form.changes;
  editor::ApplyChannelPageLocks(kSlot, 12);
  CurrentDevice = 7;
  editor::ApplyChannelPageLocks(kSlot, 0);
  EXPECT_EQ(form.changes, before);
}

// The strip's right edge is fixed by the gap before ImageBtn 6 and its width by the last tab, so
// its left edge moves. For type 2 shown, the width is the right edge of tab 9 plus 30, and links 4
// to 9 are visible, six in all.
TEST_F(LocksTest, OutputTabsFitTheStripToTheLastTabShown) {
  struct TabCase {
    int type;
    bool show;
    int lastTab;
    double extra, gap;
    int links;
  };
  const TabCase cases[] = {
      {2, false, 1, 30, 240, 0}, {2, true, 9, 30, 240, 6}, {14, true, 11, 0, 120, 8},
      {14, false, 3, 30, 120, 0}, {0, true, 7, 30, 240, 4}, {3, false, 2, 30, 240, 0},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + (c.show ? " shown" : " hidden"));
    LayOut(c.type);
    editor::ShowOutputTabs(kSlot, c.show ? -1 : 0);
    EXPECT_EQ(L(W::FramePar, 7) + Wd(W::FramePar, 7), L(W::ImageBtn, 6) - c.gap);
    EXPECT_EQ(Wd(W::FramePar, 7), L(W::UCBtnPage, c.lastTab) + Wd(W::UCBtnPage, c.lastTab) + c.extra);
    EXPECT_EQ(V(W::LblNameTab, 3), c.show);
    EXPECT_EQ(V(W::LabelOutLink, 0), c.show);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(V(W::UCBtnLink, 4 + j), j < c.links) << j;
    // The levels page's empty frame covers the output gains while they are hidden.
    if (c.show) {
      // With outputs shown, the empty frame stops 60 short of the first output gain. Hidden, it
      // reaches the page's right edge and must be the last control brought to the front, or the
      // gains would show through.
      EXPECT_EQ(L(W::FrameParEmpty, 0) + Wd(W::FrameParEmpty, 0) + 60, L(W::FrameParGain, 4));
    } else {
      EXPECT_EQ(L(W::FrameParEmpty, 0) + Wd(W::FrameParEmpty, 0), Wd(W::FramePage, 1));
      EXPECT_EQ(form.fronts.back(), (ControlKey{W::FrameParEmpty, 0}));
    }
  }
}

// Header byte 55 switches the lock on and stays 1 for the whole test, so the second half shows the
// login alone overriding it.
TEST_F(LocksTest, GuiLockAndAdmin) {
  const int locked[] = {0, 1, 2, 3, 7, 8, 12, 13, 14, 16, 17, 18};
  Page(13);
  HeaderTable[kSlot][55] = 1;
  editor::ApplyEditorLocks(kSlot);
  for (int p = 0; p < 3; ++p) EXPECT_FALSE(E(W::FramePage, p)) << p;
  for (int n : locked) EXPECT_FALSE(E(W::ImageBtn, n)) << n;
  for (int n : {4, 5, 6, 15}) EXPECT_TRUE(E(W::ImageBtn, n)) << n;
  // They write the device too.
  for (int n = 0; n < 12; ++n) EXPECT_FALSE(E(W::UCBtnLink, n)) << n;
  EXPECT_FALSE(E(W::UCLatencyShow, 0));
  EXPECT_FALSE(E(W::ImageDspApp, 0));
  EXPECT_EQ(form.Colour(W::LblBtn, 4), 33023);
  EXPECT_EQ(GuiLockActive, -1);

  // An admin logged in with the program open: nothing locked, the GUI icon disabled.
  Admin(true);
  editor::ApplyEditorLocks(kSlot);
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(E(W::FramePage, p)) << p;
  for (int n : locked) EXPECT_TRUE(E(W::ImageBtn, n)) << n;
  EXPECT_TRUE(E(W::UCBtnLink, 5));
  EXPECT_FALSE(E(W::ImageBtn, 4));
  EXPECT_EQ(form.Colour(W::LblBtn, 4), 12632256);
  EXPECT_EQ(GuiLockActive, 0);
}

TEST_F(LocksTest, HideAllOutputs) {
  // A user on the levels page: every output hidden, then off to the routing page.
  UserLock({15});
  Page(13);
  editor::ApplyEditorLocks(kSlot);
  EXPECT_EQ(view.pages, std::vector<int>{12});
  EXPECT_TRUE(V(W::FrameRoutCover, 0));
  // The lookup throws if the block was never written, so this also proves the call reached all
  // eight outputs.
  for (int o = 0; o < 8; ++o) EXPECT_FALSE(form.shownBlocks.at({o, editor::kBlockGain})) << o;
  for (int n : {3, 4}) EXPECT_FALSE(V(W::Label17, n));
  EXPECT_FALSE(V(W::LblNameTab, 3));
  EXPECT_FALSE(V(W::UCBtnLink, 4));
  EXPECT_TRUE(E(W::ImageBtn, 4));

  // An input page stays where it is.
  view.pages.clear();
  Page(2);
  editor::ApplyEditorLocks(kSlot);
  EXPECT_TRUE(view.pages.empty());

  // The admin with the program open sees every output.
  Admin(true);
  // The earlier steps left the levels page, so it is selected again; otherwise an empty page
  // record would prove nothing.
  Page(13);
  editor::ApplyEditorLocks(kSlot);
  EXPECT_TRUE(view.pages.empty());
  EXPECT_FALSE(V(W::FrameRoutCover, 0));
  for (int o = 0; o < 8; ++o) EXPECT_TRUE(form.shownBlocks.at({o, editor::kBlockGain})) << o;
  EXPECT_TRUE(V(W::LblNameTab, 3));
  EXPECT_TRUE(V(W::UCBtnLink, 11));

  // An admin whose program stays closed (its password not typed) is a user here: the
  // outputs are hidden and the editor leaves the levels page.
  for (int k = 0; k < 6; ++k) P()[1743 + k] = std::uint8_t('7');
  editor::ApplyEditorLocks(kSlot);
  EXPECT_EQ(view.pages, std::vector<int>{12});
  EXPECT_TRUE(V(W::FrameRoutCover, 0));
}

TEST_F(LocksTest, EqLockFlagFollowsTheSelectedChannelOnEveryPage) {
  // Output 3 selected, the routing page shown: a logout with item 3 locked still stops
  // the floating plot's handles.
  SelectedChannel[kSlot] = 6;
  SelectedPage[kSlot] = 12;
  ChannelEqLockActive = 0;
  UserLock({3});
  editor::ApplyEditorLocks(kSlot);
  EXPECT_EQ(ChannelEqLockActive, -1);
  UserLock({7});
  editor::ApplyEditorLocks(kSlot);
  EXPECT_EQ(ChannelEqLockActive, 0);
  SelectedChannel[kSlot] = 1;
  SelectedPage[kSlot] = 13;
  editor::ApplyEditorLocks(kSlot);
  EXPECT_EQ(ChannelEqLockActive, -1);
}

TEST_F(LocksTest, LevelsAndRoutingPages) {
  // Item 5 in the program word only still locks the output gains.
  ProgramLock({5});
  editor::ApplyLevelsPageLocks(kSlot);
  for (int c = 4; c < 12; ++c) EXPECT_FALSE(E(W::FrameParGain, c)) << c;
  EXPECT_EQ(L(W::FrameParEmpty, 0) + Wd(W::FrameParEmpty, 0) + 60, L(W::FrameParGain, 4));
  // Item 11 stretches the empty frame over the gains; with item 5 alone they are disabled but
  // remain in view.
  ProgramLock({5, 11});
  editor::ApplyLevelsPageLocks(kSlot);
  EXPECT_EQ(L(W::FrameParEmpty, 0) + Wd(W::FrameParEmpty, 0), Wd(W::FramePage, 1));
  ProgramLock({});
  editor::ApplyLevelsPageLocks(kSlot);
  for (int c = 4; c < 12; ++c) EXPECT_TRUE(E(W::FrameParGain, c)) << c;

  // Routing page: the blocks of each item, the matrices and the input EQ blocks.
  UserLock({0, 3, 6, 7});
  editor::ApplyRoutingPageLocks(kSlot);
  EXPECT_FALSE(E(W::FrameRout, 0));
  EXPECT_FALSE(E(W::FrameRout, 1));
  EXPECT_FALSE(V(W::FrameRoutCover, 0));
  EXPECT_TRUE(form.shownBlocks.at({7, editor::kBlockLim}));  // greyed, not hidden
  EXPECT_TRUE(form.shownEq.at(3));
  UserLock({0, 3, 6, 7, 11});
  editor::ApplyRoutingPageLocks(kSlot);
  EXPECT_TRUE(V(W::FrameRoutCover, 0));
  // Only blocks whose items are set disappear, on every output: items 0 and 3 take the limiter,
  // crossover filters and EQ, while compressor, delay and gain stay.
  for (int o = 0; o < 8; ++o) {
    for (int b : {editor::kBlockLim, editor::kBlockHpLp, editor::kBlockPeq})
      EXPECT_FALSE(form.shownBlocks.at({o, b})) << o << " " << b;
    for (int b : {editor::kBlockCmp, editor::kBlockDelay, editor::kBlockGain})
      EXPECT_TRUE(form.shownBlocks.at({o, b})) << o << " " << b;
  }
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(form.shownEq.at(i)) << i;
  UserLock({});
  editor::ApplyRoutingPageLocks(kSlot);
  EXPECT_FALSE(V(W::FrameRoutCover, 0));
  EXPECT_TRUE(E(W::FrameRout, 0));
  EXPECT_TRUE(form.shownBlocks.at({0, editor::kBlockPeq}));
}

}  // namespace
}  // namespace layout_test
